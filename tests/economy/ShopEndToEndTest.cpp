// From the hall's shop button through every goods page, with the real HTTP
// agent and hall client against the loopback servers and the Java stand-in
// taking the payment: the wait for the goods list, packs from diamonds, the
// limited pack's follow-up, a real-money purchase credited by the hall
// server, a physical prize through the form, and the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/Shop/ExchangeDialog.h"
#include "Scene/Shop/ExchangeRecord.h"
#include "Scene/Shop/OnlineShop.h"
#include "Scene/Shop/ShopParts.h"
#include "tests/economy/ShopFixture.h"
#include "widgets/TextField.h"

namespace {

using namespace shoptest;
namespace hall = testsupport::hall;

class ShopEndToEndTest : public ShopTest {
protected:
    MyListView* packs() const { return list(Shop::kOnlinePage, OnlineShop::kListTag); }
    std::string rowName(int row) const {
        const std::vector<std::string> all = texts(packs()->getItem(row));
        return all.empty() ? "" : all.front();
    }
    void pickTab(int index) { tapOn(shop()->getChildByTag(Shop::kTabTag)->getChildByTag(index)); }
    void fill(int tag, const std::string& text) {
        eng::Node* form = scene()->getChildByTag(ExchangeDialog::kTag);
        ASSERT_NE(form, nullptr);
        eng::Node* field = form->getChildByTag(tag);
        ASSERT_NE(field, nullptr);
        const eng::Point at = form->convertToWorldSpace(field->getPosition());
        driver().tap(at.x + 20, at.y);
        driver().frames(1);
        driver().type(text);
        driver().frames(1);
    }
    std::string bar(int tag) const { return labelText(page(Shop::kOnlinePage), tag); }
};

TEST_F(ShopEndToEndTest, APlayerBuysPacksAndExchangesAPrizeFromTheHall) {
    Lists lists;
    lists.g1 = {{201, "限量礼包", 80, 1, 2, 301}, {202, "钻石礼包", 50, 2}};
    lists.g3 = {{301, "续购礼包", 90, 0, 3, -1}};
    lists.g2 = {{401, "换牌卡", 30, 1, -1, -1, 1, 3}, {402, "智能手机", 500, 2, -1, -1, 0, 3}};
    ASSERT_TRUE(loggedIntoHall());
    model_->hide_exchange = 0;
    model_->shopLoaded = 0;
    model_->rmb = 200;
    // The lobby's request is still under way when the player opens the shop.
    api_.script("GoodsList", {ApiServer::Reply::json(goodsText(lists)).heldBack()});
    HttpAgent::getInstance()->doGoodsList();
    ASSERT_TRUE(testsupport::tapHallButton(driver(), GameHall::kShopTag));
    ASSERT_TRUE(pump([&] { return shop() != nullptr; }));
    live(1.0);
    EXPECT_NE(driver().findByType("Loading", shop()), nullptr);
    EXPECT_EQ(page(Shop::kOnlinePage), nullptr);
    api_.release();
    ASSERT_TRUE(settled());
    ASSERT_NE(packs(), nullptr) << driver().dump();
    EXPECT_EQ(api_.requestsFor("GoodsList").size(), 1u);

    // Packs from diamonds: one unit of the limited pack, then another pack.
    api_.script("ExchangeMoney", {balancesReply(600000, 120, 0), balancesReply(700000, 70, 0)});
    tapRow(packs(), 0);
    answer(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(labelText(packs()->getItem(0), OnlineShop::kLeftTag), "1");
    tapRow(packs(), 1);
    answer(true);
    ASSERT_TRUE(settled());
    const std::vector<ApiServer::Request> bought = api_.requestsFor("ExchangeMoney");
    ASSERT_EQ(bought.size(), 2u);
    EXPECT_EQ(goodsIdSent(bought[0]), 201);
    EXPECT_EQ(goodsIdSent(bought[1]), 202);
    live(1.0);
    EXPECT_EQ(bar(shopparts::kGoldTag), "700000");
    EXPECT_EQ(bar(shopparts::kDiamondTag), "70");
    EXPECT_EQ(seen().toasts,
              textsOf({"onLineShop_waitFor_buying", "onLineShop_exchangeGold_successed",
                       "onLineShop_waitFor_buying", "onLineShop_exchangeGold_successed"}));

    // The limited pack's last unit, too dear now: the platform's payment,
    // credited by the hall server; its follow-up takes the row.
    tapRow(packs(), 0);
    EXPECT_TRUE(dialogs().empty());
    const Seen paying = seen();
    ASSERT_EQ(paying.payments.size(), 1u);
    EXPECT_EQ(payInfo(paying.payments[0]), "1_201_-1");
    EXPECT_EQ(paying.payments[0].args[kSource], "101");
    hall::Credit credit;
    credit.money = 1700000;
    credit.rmb = 70;
    credit.result = 1;
    ASSERT_TRUE(push(hall::rechargeCredited(credit), [&] { return model_->money == 1700000; }));
    EXPECT_EQ(seen().toasts, textsOf({"kazmodel_pay_succ"}));
    driver().advance(1.0);
    EXPECT_EQ(bar(shopparts::kGoldTag), "1700000");
    EXPECT_EQ(rowName(0), "续购礼包") << "the list was rebuilt";
    EXPECT_EQ(labelText(packs()->getItem(0), OnlineShop::kLeftTag), "3");

    // A physical prize through the form.
    model_->coin = 600;
    api_.script("ExchangeAward", {balancesReply(1700000, 40, 100), balancesReply(1, 2, 70)});
    pickTab(Shop::kExchangePage);
    MyListView* cards = list(Shop::kExchangePage, 100);
    ASSERT_NE(cards, nullptr);
    tapRow(cards, 1);
    fill(ExchangeDialog::kNameTag, "李 四&#+");
    fill(ExchangeDialog::kPhoneTag, "13700001111");
    fill(ExchangeDialog::kAddressTag, "上海市 #8+9&10 号");
    tapOn(scene()->getChildByTag(ExchangeDialog::kTag)->getChildByTag(ExchangeDialog::kOkTag));
    ASSERT_TRUE(settled());
    const ApiServer::Request award = api_.requestsFor("ExchangeAward").at(0);
    const Json::Value param = award.param();
    EXPECT_EQ(param["goods_id"].asInt(), 402);
    EXPECT_EQ(param["name"].asString(), "李 四&#+");
    EXPECT_EQ(param["mobile"].asString(), "13700001111");
    EXPECT_EQ(param["addr"].asString(), "上海市 #8+9&10 号");
    EXPECT_EQ(seen().toasts, textsOf({"exchange_exchange_success"}));
    EXPECT_EQ(model_->coin, 100);

    // The record: fetched once, again after the next exchange.
    api_.script("GoodsLog", {ApiServer::Reply::json(R"({"ret":0,"data":{"goodslogs":[
        {"text":"兑换 智能手机","date":1700000000}]}})")});
    pickTab(Shop::kRecordPage);
    ASSERT_TRUE(settled());
    pickTab(Shop::kVipPage);
    pickTab(Shop::kRecordPage);
    ASSERT_TRUE(settled());
    EXPECT_EQ(api_.requestsFor("GoodsLog").size(), 1u);
    MyListView* record = list(Shop::kRecordPage, ExchangeRecord::kListTag);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(labelText(record->getItem(0), ExchangeRecord::kTextTag), "兑换 智能手机");

    pickTab(Shop::kExchangePage);
    cards = list(Shop::kExchangePage, 100);
    tapRow(cards, 0);
    answer(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(seen().toasts, textsOf({"exchange_waitting", "exchange_tool_success"}));
    pickTab(Shop::kRecordPage);
    ASSERT_TRUE(settled());
    EXPECT_EQ(api_.requestsFor("GoodsLog").size(), 2u);

    // Back to the hall.
    tapOn(shop()->getChildByTag(Shop::kReturnTag));
    ASSERT_TRUE(pump([&] { return showsHall() && !shop(); })) << driver().dump();
}

}  // namespace
