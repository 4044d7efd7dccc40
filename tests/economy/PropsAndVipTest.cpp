// The props page and the VIP page in the launched game: buying props from
// diamonds or with real money, the VIP header, rows and quick buys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Shop/Props.h"
#include "Scene/Shop/UserVIP.h"
#include "tests/economy/ShopFixture.h"
#include "widgets/MyButton.h"

namespace {

using namespace shoptest;

// Taps through the props page and the VIP page and checks how each purchase is paid: from
// diamonds, as an ExchangeMoney request whose reply sets the balances, or with real money, as a
// recorded Java payment. Goods or VIP levels are set first, then the player's balance or level,
// and then the page is opened and tapped. The two props are listed against their sort values, so
// the tax card (1) becomes row 0 and the key (2) row 1.
Lists props() {
    Lists lists;
    lists.g5 = {{71, "钥匙", 20, 2, -1, -1, 1, 1, "prop_key", "打开保险箱"},
                {72, "免税卡", 40, 1, -1, -1, 1, 1, "prop_tax", "一次免税"}};
    return lists;
}

// Five levels; the first without a discount.
Json::Value levels(const std::vector<int>& ids = {1, 2, 3, 4, 5}) {
    // These are totals paid since the start, not steps from one level to the next: with 70 paid,
    // VIP3 at 100 is 30 away.
    const int prices[] = {10, 50, 100, 500, 1000};
    Json::Value vip(Json::arrayValue);
    for (size_t i = 0; i < ids.size(); ++i) {
        Json::Value level(Json::objectValue);
        level["id"] = ids[i];
        level["name"] = "VIP" + std::to_string(ids[i]);
        // The price goes by place and not by id, so in {1, 2, 7} the id 7 costs 100. The modulo
        // keeps longer lists inside the table.
        level["rmb"] = prices[i % 5];
        level["loginMoney"] = 1000 * ids[i];
        level["discount"] = i == 0 ? 0 : 9;
        vip.append(level);
    }
    Json::Value data(Json::objectValue);
    data["vip"] = vip;
    return data;
}

class PropsAndVipTest : public ShopTest {
protected:
    MyListView* propRows() const { return list(Shop::kPropsPage, Props::kListTag); }
    MyListView* vipRows() const { return list(Shop::kVipPage, UserVIP::kListTag); }
    eng::Node* header() const {
        return page(Shop::kVipPage) ? page(Shop::kVipPage)->getChildByTag(UserVIP::kHeaderTag)
                                    : nullptr;
    }
    // Null covers a missing list, row or button, so a test can also use it to check that there is
    // no button.
    MyButton* buyButton(int row, int tag) const {
        MyListView* rows = vipRows();
        eng::Node* item = rows ? rows->getItem(row) : nullptr;
        return item ? dynamic_cast<MyButton*>(item->getChildByTag(tag)) : nullptr;
    }
    static float pricePaid(const JavaCall& pay) {
        // -1 marks a call with too few arguments, a value no real price has.
        return pay.args.size() > kPrice ? std::stof(pay.args[kPrice]) : -1;
    }
};

TEST_F(PropsAndVipTest, APropIsBoughtFromDiamondsOrWithMoneyWhenOneShort) {
    ASSERT_TRUE(goods(props()));
    api_.script("ExchangeMoney", {balancesReply(5000, 77, 3, 6)});
    ASSERT_TRUE(openShop(4));
    ASSERT_NE(propRows(), nullptr);
    EXPECT_EQ(model_->selectorTarget, nullptr);
    // Ascending "sort": the tax card first.
    EXPECT_TRUE(has(texts(propRows()->getItem(0)), "免税卡"));

    // One diamond short of 40: the tap goes straight to a money payment, without a dialog, and
    // asks for the full 40 and not for the missing 1.
    model_->rmb = 39;
    tapRow(propRows(), 0);
    EXPECT_TRUE(dialogs().empty());
    Seen paid = seen();
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(payInfo(paid.payments[0]), "0_72_-1");
    EXPECT_EQ(paid.payments[0].args[kSource], "103");
    EXPECT_FLOAT_EQ(pricePaid(paid.payments[0]), 40);

    // Exactly the price is enough for the diamond way, which asks first; a no must leave the
    // server without a request.
    model_->rmb = 40;
    tapRow(propRows(), 0);
    answer(false);
    EXPECT_TRUE(api_.requestsFor("ExchangeMoney").empty());
    tapRow(propRows(), 0);
    answer(true);
    ASSERT_TRUE(settled());
    ASSERT_EQ(api_.requestsFor("ExchangeMoney").size(), 1u);
    EXPECT_EQ(goodsIdSent(api_.requestsFor("ExchangeMoney")[0]), 72);
    EXPECT_EQ(seen().toasts, textsOf({"onLineShop_waitFor_buying", "prop_buy_successed"}));
    EXPECT_EQ(model_->rmb, 77);
    EXPECT_EQ(model_->money, 5000);
    // The reply's fourth number, 6, is the count for all five cards alike.
    for (int count : {model_->forbidden_card, model_->double_card, model_->change_card,
                      model_->tax_card, model_->keys_card}) {
        EXPECT_EQ(count, 6);
    }
    EXPECT_TRUE(has(texts(page(Shop::kPropsPage)), "77")) << "the diamond label at once";

    // The key costs 20 and 77 diamonds are left, so this tap takes the diamond way again. A reply
    // with ret 2 must leave diamonds and cards as they were.
    api_.script("ExchangeMoney", {ApiServer::Reply::json(R"({"ret":2,"desc":"no"})")});
    tapRow(propRows(), 1);
    answer(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(seen().toasts, textsOf({"onLineShop_waitFor_buying", "prop_buy_failed"}));
    EXPECT_EQ(model_->rmb, 77);
    EXPECT_EQ(model_->tax_card, 6);
}

TEST_F(PropsAndVipTest, TheHeaderShowsTheLevelAndWhatTheNextTakes) {
    config(levels());
    const std::string money = KazModel::getStr("uservip_need_money");
    const struct {
        int vlevel, vmoney;
        std::string current, next, need;
    } cases[] = {
        {0, 0, KazModel::getStr("uservip_not_get"),
         std::string(KazModel::getStr("uservip_level_to")) + "VIP1" +
             KazModel::getStr("uservip_need"),
         "10" + money},
        {2, 70, "VIP2",
         std::string(KazModel::getStr("uservip_level_to")) + "VIP3" +
             KazModel::getStr("uservip_need"),
         "30" + money},
        {5, 1000, "VIP5", KazModel::getStr("uservip_to_max"), ""},
    };
    // What is needed is the next level's total less what was paid: 10 - 0 = 10 for a newcomer, 100
    // - 70 = 30 from level 2. At level 5 there is no next level, so that label is empty.
    for (const auto& c : cases) {
        model_->vlevel = c.vlevel;
        model_->vmoney = c.vmoney;
        ASSERT_TRUE(openShop(1));
        EXPECT_EQ(labelText(header(), UserVIP::kCurrentTag), c.current) << c.vlevel;
        EXPECT_EQ(labelText(header(), UserVIP::kNextTag), c.next) << c.vlevel;
        EXPECT_EQ(labelText(header(), UserVIP::kNeedTag), c.need) << c.vlevel;
    }
}

TEST_F(PropsAndVipTest, RowsListTheLevelsFromTheTopWithTheirBenefits) {
    config(levels());
    const struct {
        int payOpen;
        float wrap;
        bool buttons;
    } cases[] = {{1, 320, true}, {0, 400, false}};
    model_->vlevel = 5;
    for (const auto& c : cases) {
        model_->payOpen = c.payOpen;
        ASSERT_TRUE(openShop(1));
        ASSERT_NE(vipRows(), nullptr);
        ASSERT_EQ(vipRows()->getCount(), 5);
        for (int row = 0; row < 5; ++row) {
            // The highest level is on top: row 0 is id 5, row 4 is id 1.
            const int id = 5 - row;
            eng::Node* item = vipRows()->getItem(row);
            EXPECT_EQ(labelText(item, UserVIP::kNameTag), "VIP" + std::to_string(id));
            EXPECT_NE(driver().findByText("user-info-vip-" + std::to_string(id) + ".png", item),
                      nullptr)
                << row;
            auto* benefit = dynamic_cast<eng::LabelTTF*>(item->getChildByTag(UserVIP::kBenefitTag));
            ASSERT_NE(benefit, nullptr);
            // The benefit text wraps at 320 where a buy button shares the row, and at 400 where
            // payments are closed.
            EXPECT_FLOAT_EQ(benefit->getContentSize().width, c.wrap);
            const bool discounted =
                benefit->getString().find(KazModel::getStr("uservip_desc_content5")) !=
                std::string::npos;
            EXPECT_EQ(discounted, id != 1) << "the first level has no discount";
            MyButton* buy = buyButton(row, UserVIP::kFirstBuyTag + row);
            EXPECT_EQ(buy != nullptr, c.buttons) << row;
            if (buy) {
                EXPECT_FALSE(buy->isEnabled()) << "at the top level every quick buy is off";
            }
        }
    }
}

TEST_F(PropsAndVipTest, AQuickBuyAsksForWhatIsStillMissing) {
    model_->payOpen = 1;
    const struct {
        const char* what;
        std::vector<int> ids;
        int vlevel, vmoney;
        int row, tag;
        float price;  // -1: no payment but the toast
    } cases[] = {
        {"level 3 from level 1", {1, 2, 3, 4, 5}, 1, 30, 2, 15, 70},
        {"level 5 from nothing", {1, 2, 3, 4, 5}, 0, 0, 0, 13, 1000},
        {"already paid for level 2", {1, 2, 3, 4, 5}, 1, 60, 3, 16, -1},
        // Rows follow the ids, not their places: the top row has id 7.
        {"level 2 of three", {1, 2, 7}, 0, 20, 1, 16, 30},
    };
    // A quick buy charges the level's total less vmoney: 100 - 30 = 70 and 1000 - 0 = 1000. In the
    // third case 60 is already past the 50 of level 2, so a toast replaces the payment. The
    // button's tag is 18 less the id, which gives id 2 the tag 16 in row 3 of five as well as in
    // row 1 of three.
    for (const auto& c : cases) {
        config(levels(c.ids));
        model_->vlevel = c.vlevel;
        model_->vmoney = c.vmoney;
        ASSERT_TRUE(openShop(1)) << c.what;
        MyButton* buy = buyButton(c.row, c.tag);
        ASSERT_NE(buy, nullptr) << c.what << "\n" << driver().dump(vipRows());
        // The button is on even in the case that ends in the toast; the paid sum is looked at when
        // it is tapped.
        EXPECT_TRUE(buy->isEnabled()) << c.what;
        tapOn(buy);
        Seen after = seen();
        if (c.price < 0) {
            EXPECT_TRUE(after.payments.empty()) << c.what;
            EXPECT_EQ(after.toasts, textsOf({"uservip_vip_has_max"})) << c.what;
            continue;
        }
        ASSERT_EQ(after.payments.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(pricePaid(after.payments[0]), c.price) << c.what;
        EXPECT_EQ(after.payments[0].args[kSource], "501");
        // A goods id of -1, because a VIP payment names no goods.
        EXPECT_EQ(payInfo(after.payments[0]), "0_-1_-1");
    }
    // An id outside 1..5 gets neither badge nor button.
    eng::Node* top = vipRows()->getItem(0);
    EXPECT_EQ(labelText(top, UserVIP::kNameTag), "VIP7");
    // Ids 1 to 5 use the tags 17 down to 13. The range starts lower because id 7 would get 11 by
    // the same count.
    for (int tag = 10; tag <= 17; ++tag) {
        EXPECT_EQ(dynamic_cast<MyButton*>(top->getChildByTag(tag)), nullptr) << tag;
    }
    EXPECT_EQ(driver().findByText("user-info-vip-7.png", top), nullptr);

    // The help button opens the help dialog.
    tapOn(header()->getChildByTag(UserVIP::kHelpTag));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(static_cast<AlertDialog*>(dialogs()[0])->getKind(), 10);
}

}  // namespace
