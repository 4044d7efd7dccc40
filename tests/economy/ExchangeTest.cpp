// The exchange page, the delivery form and the exchange record in the
// launched game against the loopback API server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Shop/Exchange.h"
#include "Scene/Shop/ExchangeDialog.h"
#include "Scene/Shop/ExchangeRecord.h"
#include "Scene/Shop/ShopParts.h"
#include "tests/economy/ShopFixture.h"
#include "widgets/TextField.h"

namespace {

using namespace shoptest;

// Drives the exchange page, the delivery form and the record page with taps and typed text, then
// compares the requests that reached the loopback server, the toasts and dialogs, and the balances
// in the model. Goods are set before the shop opens, and a reply is scripted before the tap or
// visit that asks for it. openShop(2) shows the exchange, openShop(3) the record. Balances change
// with the reply, so tests wait for settled() before reading them.
constexpr int kVirtual = 61;
constexpr int kPhysical = 62;

// The fourth value is the sort key, so the card (1) is row 0 and the phone (2) row 1, and the
// tests tap by these numbers. The third is the price in vouchers, 30 and 500.
Lists prizes() {
    Lists lists;
    lists.g2 = {{kVirtual, "换牌卡", 30, 1, -1, -1, 1, 3, "prize_card", "换一张牌"},
                {kPhysical, "智能手机", 500, 2, -1, -1, 0, 3, "prize_phone", "包邮到家"}};
    return lists;
}

class ExchangePagesTest : public ShopTest {
protected:
    MyListView* cards() const { return list(Shop::kExchangePage, Exchange::kListTag); }
    ExchangeDialog* form() const {
        return dynamic_cast<ExchangeDialog*>(scene()->getChildByTag(ExchangeDialog::kTag));
    }
    // Taps a field of the form and types into it.
    void fill(int tag, const std::string& text) {
        auto* field = dynamic_cast<TextField*>(form()->getChildByTag(tag));
        ASSERT_NE(field, nullptr) << tag;
        // The field's position is in the form's space, while the tap takes a world point.
        const eng::Point at = form()->convertToWorldSpace(field->getPosition());
        driver().tap(at.x + 20, at.y);
        driver().frames(1);
        // An empty text still taps the field but types nothing, so it stands for a field left as
        // the form opened it.
        if (!text.empty()) {
            driver().type(text);
        }
        driver().frames(1);
    }
    void tapFormButton(int tag) { tapOn(form()->getChildByTag(tag)); }
    // The physical prize's form, open.
    ::testing::AssertionResult formOpen() {
        // Exactly the phone's price, so the tap gets past the voucher check. It is set on every
        // opening because a finished exchange overwrites coin from the reply.
        model_->coin = 500;
        tapRow(cards(), 1);
        if (!form()) {
            return ::testing::AssertionFailure() << "no form\n" << driver().dump();
        }
        return ::testing::AssertionSuccess();
    }
    static std::string sent(const ApiServer::Request& request, const char* key) {
        const Json::Value param = request.param();
        return param.isObject() && param[key].isString() ? param[key].asString() : "<none>";
    }
};

TEST_F(ExchangePagesTest, CardsShowTheirNameOnlyForVirtualPrizes) {
    ASSERT_TRUE(goods(prizes()));
    ASSERT_TRUE(openShop(2));
    ASSERT_NE(cards(), nullptr);
    ASSERT_EQ(cards()->getCount(), 2);
    EXPECT_TRUE(has(texts(cards()->getItem(0)), "换牌卡"));
    EXPECT_FALSE(has(texts(cards()->getItem(1)), "智能手机"));
    EXPECT_TRUE(has(texts(cards()->getItem(1)), "500"));
}

TEST_F(ExchangePagesTest, AVirtualPrizeGoesAfterTheConfirmationForEnoughVouchers) {
    ASSERT_TRUE(goods(prizes()));
    ASSERT_TRUE(openShop(2));
    // One voucher below the price of 30: even a yes to this dialog sends nothing.
    model_->coin = 29;
    tapRow(cards(), 0);
    EXPECT_EQ(dialogText(), KazModel::getStr("exchange_ticket_less"));
    answer(true);
    EXPECT_TRUE(api_.requestsFor("ExchangeAward").empty());

    api_.script("ExchangeAward", {balancesReply(1000, 2, 0, 4)});
    // Exactly the price is enough. The reply's third number is the voucher balance and its fourth
    // the card count, hence coin 0 and both card counts 4 below.
    model_->coin = 30;
    tapRow(cards(), 0);
    EXPECT_EQ(dialogText(), shopparts::confirmText("exchange_exchange_enquire", 30, "换牌卡"));
    answer(true);
    ASSERT_TRUE(settled());
    const std::vector<ApiServer::Request> asked = api_.requestsFor("ExchangeAward");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(goodsIdSent(asked[0]), kVirtual);
    // A virtual prize still sends the three delivery keys, as empty strings.
    for (const char* key : {"mobile", "name", "addr"}) {
        EXPECT_EQ(sent(asked[0], key), "") << key;
    }
    EXPECT_EQ(seen().toasts, textsOf({"exchange_waitting", "exchange_tool_success"}));
    EXPECT_EQ(model_->coin, 0);
    EXPECT_EQ(model_->change_card, 4);
    EXPECT_EQ(model_->forbidden_card, 4);
    EXPECT_EQ(labelText(page(Shop::kExchangePage), shopparts::kVoucherTag), "0");

    // The waiting toast appears on failure too, and coin stays at 30: vouchers change with a
    // successful reply, not when the request goes out.
    api_.script("ExchangeAward", {ApiServer::Reply::withStatus(500)});
    model_->coin = 30;
    tapRow(cards(), 0);
    answer(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(seen().toasts, textsOf({"exchange_waitting", "exchange_wrong"}));
    EXPECT_EQ(model_->coin, 30);
}

// Length and characters both count: "1380013 800" and "+8613800138" have eleven characters and are
// still refused, for the space and the plus. Twelve digits pass because the text is cut to
// "13800138000", which is what the server must receive.
TEST_F(ExchangePagesTest, ThePhoneNumberMustBeElevenDigits) {
    const struct {
        std::string typed;
        bool taken;
    } cases[] = {
        {"13800138000", true},  {"1380013800", false},  {"", false},
        {"1380013 800", false}, {"+8613800138", false}, {"138001380001", true},  // cut to 11
    };
    ASSERT_TRUE(goods(prizes()));
    api_.script("ExchangeAward", {balancesReply(1000, 2, 0)});
    ASSERT_TRUE(openShop(2));
    for (const auto& c : cases) {
        ASSERT_TRUE(formOpen()) << c.typed;
        const size_t before = api_.requestsFor("ExchangeAward").size();
        fill(ExchangeDialog::kPhoneTag, c.typed);
        tapFormButton(ExchangeDialog::kOkTag);
        if (c.taken) {
            EXPECT_EQ(form(), nullptr) << c.typed;
            ASSERT_TRUE(settled());
            ASSERT_EQ(api_.requestsFor("ExchangeAward").size(), before + 1) << c.typed;
            EXPECT_EQ(sent(api_.requestsFor("ExchangeAward").back(), "mobile"),
                      c.typed.substr(0, 11));
            EXPECT_EQ(seen().toasts, textsOf({"exchange_exchange_success"})) << c.typed;
        } else {
            EXPECT_EQ(seen().toasts, textsOf({"exchangeDialog_numberWrong"})) << c.typed;
            ASSERT_NE(form(), nullptr) << c.typed;
            EXPECT_EQ(form()->getChildByTag(ExchangeDialog::kPhoneTag) != nullptr, true);
            EXPECT_EQ(static_cast<TextField*>(form()->getChildByTag(ExchangeDialog::kPhoneTag))
                          ->getString(),
                      c.typed)
                << "what was typed stays";
            tapFormButton(ExchangeDialog::kCancelTag);
            EXPECT_EQ(form(), nullptr);
            EXPECT_EQ(api_.requestsFor("ExchangeAward").size(), before) << c.typed;
        }
    }
    EXPECT_TRUE(seen().toasts.empty()) << "a cancel does nothing more";
}

// The texts hold spaces and characters with a meaning in a query string (& = + # %) and must
// arrive unchanged under a valid signature. The second case shows that name and address may be
// empty.
TEST_F(ExchangePagesTest, TheFormSendsNameAndAddressAsTyped) {
    const struct {
        std::string name, address;
    } cases[] = {
        {"张 三&#+", "北京市 朝阳区#1+2&3 号"},
        {"", ""},
        {"a+b=c&d", "100% 路 #5"},
    };
    ASSERT_TRUE(goods(prizes()));
    // One reply serves all three cases. Its third number is the voucher balance, so coin goes from
    // the 500 set in formOpen() to 9 each time.
    api_.script("ExchangeAward", {balancesReply(7, 8, 9)});
    ASSERT_TRUE(openShop(2));
    for (const auto& c : cases) {
        ASSERT_TRUE(formOpen());
        fill(ExchangeDialog::kNameTag, c.name);
        fill(ExchangeDialog::kPhoneTag, "13912345678");
        fill(ExchangeDialog::kAddressTag, c.address);
        tapFormButton(ExchangeDialog::kOkTag);
        ASSERT_TRUE(settled());
        const ApiServer::Request asked = api_.requestsFor("ExchangeAward").back();
        EXPECT_TRUE(asked.signatureOk);
        EXPECT_EQ(goodsIdSent(asked), kPhysical);
        EXPECT_EQ(sent(asked, "name"), c.name);
        EXPECT_EQ(sent(asked, "mobile"), "13912345678");
        EXPECT_EQ(sent(asked, "addr"), c.address);
        EXPECT_EQ(seen().toasts, textsOf({"exchange_exchange_success"}));
        EXPECT_EQ(model_->money, 7);
        EXPECT_EQ(model_->coin, 9);
    }
}

TEST_F(ExchangePagesTest, TheRecordIsFetchedOnceUntilTheNextExchange) {
    ASSERT_TRUE(goods(prizes()));
    // 1700000000 is 2023-11-14 22:13:20 UTC, 2023-11-15 06:13:20 here.
    api_.script("GoodsLog", {ApiServer::Reply::json(
                                R"({"ret":0,"data":{"goodslogs":[
                                {"text":"兑换 换牌卡","date":1700000000},
                                {"text":"兑换 智能手机","date":1700003600}]}})")});
    // 0 is the value that calls for a fetch, whatever the name suggests: it is set here before a
    // visit that must ask the server, and expected after an exchange and after a failed log.
    model_->shopDirty = 0;
    ASSERT_TRUE(openShop(3));
    ASSERT_TRUE(settled());
    MyListView* rows = list(Shop::kRecordPage, ExchangeRecord::kListTag);
    ASSERT_NE(rows, nullptr) << driver().dump();
    ASSERT_EQ(rows->getCount(), 2);
    EXPECT_EQ(labelText(rows->getItem(0), ExchangeRecord::kTextTag), "兑换 换牌卡");
    EXPECT_EQ(labelText(rows->getItem(0), ExchangeRecord::kDateTag), "2023-11-15 06:13:20");
    EXPECT_EQ(labelText(rows->getItem(1), ExchangeRecord::kDateTag), "2023-11-15 07:13:20");

    ASSERT_TRUE(openShop(3));
    EXPECT_EQ(api_.requestsFor("GoodsLog").size(), 1u);
    ASSERT_NE(list(Shop::kRecordPage, ExchangeRecord::kListTag), nullptr);

    // A virtual exchange makes the next visit fetch again.
    api_.script("ExchangeAward", {balancesReply(1, 1, 1)});
    api_.script("GoodsLog", {ApiServer::Reply::json(R"({"ret":0,"data":{"goodslogs":[]}})")});
    ASSERT_TRUE(openShop(2));
    model_->coin = 30;
    tapRow(cards(), 0);
    answer(true);
    ASSERT_TRUE(settled());
    // Throws away the exchange's toasts, so that the list checked after the failed log holds that
    // failure alone.
    seen();
    EXPECT_EQ(model_->shopDirty, 0);
    ASSERT_TRUE(openShop(3));
    ASSERT_TRUE(settled());
    EXPECT_EQ(api_.requestsFor("GoodsLog").size(), 2u);
    // An empty log puts a label under the list's tag in place of the list.
    EXPECT_EQ(labelText(page(Shop::kRecordPage), ExchangeRecord::kListTag),
              KazModel::getStr("exchangeDialog_notBuy"));

    // A failed log: a toast, an empty page, and the next visit asks again.
    model_->shopDirty = 0;
    api_.script("GoodsLog", {ApiServer::Reply::broken()});
    ASSERT_TRUE(openShop(3));
    ASSERT_TRUE(settled());
    EXPECT_EQ(seen().toasts, textsOf({"common_retry_Network"}));
    // Neither list nor label here: a failed log does not pass for an empty one.
    EXPECT_EQ(page(Shop::kRecordPage)->getChildByTag(ExchangeRecord::kListTag), nullptr);
    EXPECT_EQ(model_->shopDirty, 0);
}

}  // namespace
