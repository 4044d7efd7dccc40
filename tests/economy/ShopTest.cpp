// The shop's frame and its gold shop page in the launched game: the tab bar,
// the entry codes, the wait for the goods list, the rows, buying from
// diamonds or with real money, and the daily limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Shop/OnlineShop.h"
#include "Scene/Shop/ShopParts.h"
#include "tests/economy/ShopFixture.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace {

using namespace shoptest;
namespace hall = testsupport::hall;

// The braces fill Lists in order, g1 to g5: the two packs go into g1_list and the last entry into
// g5_list, with the three lists between left empty. Within an entry the two -1 values are the
// limit and the follow-up id, so both packs sell without a daily limit.
const Lists kTwoPacks = {{{11, "小包金币", 10, 1, -1, -1, 1, 1, "gold_1", "10万金币"},
                          {12, "大包金币", 50, 2, -1, -1, 1, 1, "gold_2", "60万金币"}},
                         {},
                         {},
                         {},
                         {{31, "禁比卡", 5, 1, -1, -1, 1, 1, "prop_forbid", "禁止比牌"}}};

// The lookups below search the current scene again on each call and give null when the shop or
// page is not there. A test may use them to prove absence, but must not keep their pointers across
// openShop() or a change of tab.
class ShopPagesTest : public ShopTest {
protected:
    Tab* tabBar() const {
        return shop() ? dynamic_cast<Tab*>(shop()->getChildByTag(Shop::kTabTag)) : nullptr;
    }
    // The buttons in the bar are tagged with page numbers, so index is one of Shop's page
    // constants. The tap goes to a screen position, which lets a disabled tab be tried just as a
    // player would. A failed assertion leaves only this helper; the test itself runs on.
    void pickTab(int index) {
        Tab* bar = tabBar();
        ASSERT_NE(bar, nullptr);
        tapOn(bar->getChildByTag(index));
    }
    OnlineShop* onlineShop() const { return dynamic_cast<OnlineShop*>(page(Shop::kOnlinePage)); }
    MyListView* packs() const { return list(Shop::kOnlinePage, OnlineShop::kListTag); }
    // The first label of a row of the gold shop: the pack's name.
    std::string rowName(int row) const {
        MyListView* view = packs();
        // The labels come in scene graph order, so this gives the name only while no other label
        // precedes it in the row.
        const std::vector<std::string> all =
            view ? texts(view->getItem(row)) : std::vector<std::string>();
        return all.empty() ? "" : all.front();
    }
};

TEST_F(ShopPagesTest, TheTabBarPlacesItsTabsByTheExchangeSwitch) {
    // The tabs stand 120 apart and end at 730 in both layouts. Showing the exchange tab puts it at
    // 610, so the VIP tab moves from 610 to 490 and the gold tab from 490 to 370.
    const struct {
        int hide;
        std::vector<std::pair<int, float>> tabs;  // index, x
        bool exchange;
    } cases[] = {
        {1, {{Shop::kOnlinePage, 490}, {Shop::kVipPage, 610}, {Shop::kRecordPage, 730}}, false},
        {0,
         {{Shop::kOnlinePage, 370},
          {Shop::kVipPage, 490},
          {Shop::kExchangePage, 610},
          {Shop::kRecordPage, 730}},
         true},
    };
    ASSERT_TRUE(goods(kTwoPacks));
    for (const auto& c : cases) {
        // Set ahead of openShop(), which replaces the whole scene; the bar has to be fetched anew
        // in each round.
        model_->hide_exchange = c.hide;
        ASSERT_TRUE(openShop(1));
        Tab* bar = tabBar();
        ASSERT_NE(bar, nullptr);
        for (const auto& [index, x] : c.tabs) {
            eng::Node* tab = bar->getChildByTag(index);
            ASSERT_NE(tab, nullptr) << "hide " << c.hide << " tab " << index;
            EXPECT_FLOAT_EQ(tab->getPositionX(), x) << "hide " << c.hide << " tab " << index;
        }
        // The loop above looks only at tabs that should exist, so the absence of the exchange tab
        // needs its own check.
        EXPECT_EQ(bar->getChildByTag(Shop::kExchangePage) != nullptr, c.exchange);
    }
}

TEST_F(ShopPagesTest, EntryCodesOpenTheirPagesAndMarkTheirTabs) {
    // Entry codes differ from page numbers: code 0 leads to the online page, and page 0 means that
    // none is open. Code 4 has a page but no tab, so its current of -1 matches no index and all
    // four tabs must be enabled.
    const struct {
        int code;
        const char* type;  // null: no page
        int page;
        int current;  // the tab shown as current (disabled); -1 none
    } cases[] = {
        {0, "OnlineShop", Shop::kOnlinePage, Shop::kOnlinePage},
        {1, "UserVIP", Shop::kVipPage, Shop::kVipPage},
        {2, "Exchange", Shop::kExchangePage, Shop::kExchangePage},
        {3, "ExchangeRecord", Shop::kRecordPage, Shop::kRecordPage},
        {4, "Props", Shop::kPropsPage, -1},
        {5, nullptr, 0, -1},
        {-1, nullptr, 0, -1},
    };
    ASSERT_TRUE(goods(kTwoPacks));
    api_.script("GoodsLog", {ApiServer::Reply::json(R"({"ret":0,"data":{"goodslogs":[]}})")});
    for (const auto& c : cases) {
        ASSERT_TRUE(openShop(c.code)) << c.code;
        // openShop() looks for a spinner under the shop only; this waits for one anywhere in the
        // scene, so a page's own request is over before the checks.
        ASSERT_TRUE(settled());
        EXPECT_EQ(shop()->getCurPage(), c.page) << c.code;
        for (int index :
             {Shop::kOnlinePage, Shop::kExchangePage, Shop::kRecordPage, Shop::kVipPage}) {
            // All four tabs are required here, so the exchange switch must not be hiding its tab
            // when this test runs.
            auto* tab = dynamic_cast<MyButton*>(tabBar()->getChildByTag(index));
            ASSERT_NE(tab, nullptr) << index;
            EXPECT_EQ(tab->isEnabled(), index != c.current) << c.code << " tab " << index;
        }
        if (c.type) {
            ASSERT_NE(page(c.page), nullptr) << c.code << "\n" << driver().dump();
            EXPECT_STREQ(page(c.page)->typeName(), c.type);
        } else {
            // An unknown code must leave no page behind, not merely report page 0, so every number
            // from 1 to 5 is looked up.
            for (int number = 1; number <= 5; ++number) {
                EXPECT_EQ(page(number), nullptr) << c.code;
            }
        }
    }
    // The exchange, record and props pages start with no result callback;
    // the gold shop registers its own.
    EXPECT_EQ(model_->selectorTarget, nullptr);
    ASSERT_TRUE(openShop(0));
    EXPECT_EQ(model_->selectorTarget, onlineShop());
    // A tap on the tab shown does nothing: it is the disabled one.
    OnlineShop* before = onlineShop();
    pickTab(Shop::kOnlinePage);
    // The same object is still there, so the tap did not replace the page.
    EXPECT_EQ(onlineShop(), before);
    seen();
}

TEST_F(ShopPagesTest, TheShopWaitsForTheGoodsListAndAsksAgainAfterAFailure) {
    // The lobby never asked: the shop asks and waits with its spinner.
    slot(1008) = HttpPacket();
    // The answer is held until release(), which keeps the shop in its waiting state long enough to
    // look at it.
    api_.script("GoodsList", {ApiServer::Reply::json(goodsText(kTwoPacks)).heldBack()});
    model_->shopPage = 0;
    // openShop() cannot be used here: it returns only once the spinner has gone, and that needs
    // the answer still held back.
    eng::Director::getInstance()->replaceScene(Shop::scene());
    driver().frames(2);
    // A zero timeout makes this a mere poll, so pump() can keep the game running while the request
    // travels.
    ASSERT_TRUE(pump([&] { return api_.waitForArrivals(1, std::chrono::milliseconds(0)); }));
    live(1.0);
    EXPECT_NE(driver().findByType("Loading", shop()), nullptr);
    EXPECT_EQ(page(Shop::kOnlinePage), nullptr);
    api_.release();
    ASSERT_TRUE(settled());
    EXPECT_NE(onlineShop(), nullptr);
    EXPECT_EQ(model_->shopLoaded, 1);
    EXPECT_EQ(api_.requestsFor("GoodsList").size(), 1u);

    // A refused list: a toast, no page; the VIP page needs none, and the
    // next goods page asks again.
    model_->shopLoaded = 0;
    // A refusal inside a valid answer; the later status 500 fails at the HTTP level. Both must end
    // in the same toast and no page.
    api_.script("GoodsList", {ApiServer::Reply::json(R"({"ret":1,"desc":"busy"})")});
    HttpAgent::getInstance()->doGoodsList();
    // The refused answer has to be in the slot before the shop opens, so that opening it meets a
    // finished but failed list.
    ASSERT_TRUE(pump([] { return slot(1008).status != 0; }));
    // This succeeds even without a list, since openShop() waits for the spinner to go and not for
    // a page to appear.
    ASSERT_TRUE(openShop(0));
    // One request was held back above, one was made directly, and the third comes from opening the
    // shop.
    EXPECT_EQ(api_.requestsFor("GoodsList").size(), 3u) << "asked again on opening";
    EXPECT_EQ(seen().toasts, textsOf({"common_retry_Network"}));
    EXPECT_EQ(page(Shop::kOnlinePage), nullptr);
    pickTab(Shop::kVipPage);
    EXPECT_NE(page(Shop::kVipPage), nullptr);

    api_.script("GoodsList", {ApiServer::Reply::withStatus(500)});
    pickTab(Shop::kRecordPage);
    ASSERT_TRUE(settled());
    // Only the record tab added a request; the visit to the VIP page before it sent none.
    EXPECT_EQ(api_.requestsFor("GoodsList").size(), 4u);
    EXPECT_EQ(seen().toasts, textsOf({"common_retry_Network"}));

    api_.script("GoodsList", {ApiServer::Reply::json(goodsText(kTwoPacks))});
    pickTab(Shop::kOnlinePage);
    ASSERT_TRUE(settled());
    EXPECT_EQ(api_.requestsFor("GoodsList").size(), 5u);
    // The page of the entry code opens, whichever tab started the wait.
    EXPECT_NE(onlineShop(), nullptr) << driver().dump();
    EXPECT_EQ(model_->shopLoaded, 1);
}

TEST_F(ShopPagesTest, RowsFollowTheSortAndShowLogosAndBonusFromAPriceOfTen) {
    Lists lists;
    // The fourth value is the sort, and it places the rows, not the order in the array: the pack
    // priced 10 is second here but has sort 1, so it becomes row 0, ahead of the one priced 9 with
    // sort 2.
    lists.g1 = {
        {1, "九元包", 9, 2}, {2, "十元包", 10, 1}, {3, "五十元包", 50, 3}, {4, "七十元包", 70, 3}};
    ASSERT_TRUE(goods(lists));
    // The bonus table must be in the model before the shop builds its rows. Its percent is a
    // string while its rmb is a number.
    model_->payOpen = 1;
    model_->pay = Json::Value(Json::arrayValue);
    Json::Value low, high;
    low["rmb"] = 10;
    low["percent"] = "5";
    high["rmb"] = 50;
    high["percent"] = "10";
    model_->pay.append(low);
    model_->pay.append(high);
    ASSERT_TRUE(openShop(0));
    ASSERT_NE(packs(), nullptr);
    ASSERT_EQ(packs()->getCount(), 4);
    // Two entries of the same sort both show the first of them.
    EXPECT_EQ(rowName(0), "十元包");
    EXPECT_EQ(rowName(1), "九元包");
    EXPECT_EQ(rowName(2), "五十元包");
    EXPECT_EQ(rowName(3), "五十元包");
    const std::string diamond = KazModel::getStr("onLineShop_diamond");
    // The label carries the percent figure itself, not a share of the price: 10 gives "+5" and 50
    // gives "+10". Row 1 costs 9, below the lowest step, so it has neither logos nor bonus.
    const struct {
        int row;
        bool logos;
        std::string bonus;  // "" none
    } cases[] = {{0, true, "+5" + diamond}, {1, false, ""}, {2, true, "+10" + diamond}};
    for (const auto& c : cases) {
        eng::Node* item = packs()->getItem(c.row);
        EXPECT_EQ(driver().findByText("shop-zhifubao.png", item) != nullptr, c.logos) << c.row;
        const std::vector<std::string> all = texts(item);
        if (c.bonus.empty()) {
            // Any plus sign would betray a bonus, whatever its figure, so the sign is searched for
            // and not a full text.
            for (const std::string& text : all) {
                EXPECT_EQ(text.find('+'), std::string::npos) << c.row << ": " << text;
            }
        } else {
            EXPECT_TRUE(has(all, c.bonus)) << c.row << "\n" << driver().dump(item);
        }
    }
}

TEST_F(ShopPagesTest, DiamondsCoveringThePriceConfirmOneShortPaysWithMoney) {
    ASSERT_TRUE(goods(kTwoPacks));
    // The reply holds the new balances, not differences: gold 880000, diamonds 0, coins 7. The
    // model has to take them over as they are.
    api_.script("ExchangeMoney", {balancesReply(880000, 0, 7)});
    ASSERT_TRUE(openShop(0));

    // One diamond short of the price of 10: no confirmation, and the payment is requested at once.
    model_->rmb = 9;
    tapRow(packs(), 0);
    EXPECT_TRUE(dialogs().empty());
    Seen one = seen();
    ASSERT_EQ(one.payments.size(), 1u);
    // Kind 1, goods id 11, and -1 in the last place.
    EXPECT_EQ(payInfo(one.payments[0]), "1_11_-1");
    EXPECT_EQ(one.payments[0].args[kSource], "101");
    EXPECT_EQ(model_->paySource, 101);

    // Exactly the price is enough, so the purchase turns from real money to a confirmed exchange.
    model_->rmb = 10;
    tapRow(packs(), 0);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogText(), shopparts::confirmText("onLineShop_enquireBuy_golden", 10, "小包金币"));
    // answer() also waits for the dialog to slide out, which leaves the row free for the next tap.
    answer(false);
    EXPECT_TRUE(api_.requestsFor("ExchangeMoney").empty()) << "a cancel sends nothing";
    tapRow(packs(), 0);
    answer(true);
    ASSERT_TRUE(settled());
    ASSERT_EQ(api_.requestsFor("ExchangeMoney").size(), 1u);
    EXPECT_EQ(goodsIdSent(api_.requestsFor("ExchangeMoney")[0]), 11);
    // The payment's Java calls were already taken by the earlier seen(), so these are the
    // exchange's own toasts: one for the wait, then one for the result.
    EXPECT_EQ(seen().toasts,
              textsOf({"onLineShop_waitFor_buying", "onLineShop_exchangeGold_successed"}));
    EXPECT_EQ(model_->money, 880000);
    EXPECT_EQ(model_->rmb, 0);
    EXPECT_EQ(model_->coin, 7);
    // The model is already up to date here; the page's gold label is given another second of
    // frames to follow it.
    live(1.0);
    EXPECT_EQ(labelText(onlineShop(), shopparts::kGoldTag), "880000");

    // A refusal keeps the balances.
    api_.script("ExchangeMoney", {ApiServer::Reply::json(R"({"ret":3,"desc":"no"})")});
    // The purchase left 0 diamonds. Without this refill the tap would request a payment and open
    // no dialog.
    model_->rmb = 10;
    tapRow(packs(), 0);
    answer(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(seen().toasts, textsOf({"onLineShop_waitFor_buying", "onLineShop_wrong_exchange"}));
    EXPECT_EQ(model_->money, 880000);
    EXPECT_EQ(model_->rmb, 10);
}

TEST_F(ShopPagesTest, ALongNameIsCutAtAWholeCharacterInTheConfirmation) {
    std::string name;
    // Each of these characters takes three bytes in UTF-8, so the name alone is 120 bytes long.
    for (int i = 0; i < 40; ++i) {
        name += "金";
    }
    Lists lists;
    lists.g1 = {{81, name, 10, 1}};
    ASSERT_TRUE(goods(lists));
    ASSERT_TRUE(openShop(0));
    model_->rmb = 10;
    tapRow(packs(), 0);
    const std::string shown = dialogText();
    const std::string whole =
        TextFormat::format(KazModel::getStr("onLineShop_enquireBuy_golden"), {10, name});
    // Unless the full text exceeds the limit, nothing is cut and the checks below prove nothing.
    ASSERT_GT(whole.size(), shopparts::kConfirmBytes);
    EXPECT_LE(shown.size(), shopparts::kConfirmBytes);
    // Dropping a split three-byte character costs at most two bytes below the limit, so a shorter
    // text was cut too early.
    EXPECT_GT(shown.size(), shopparts::kConfirmBytes - 3) << "cut no earlier than needed";
    EXPECT_EQ(whole.compare(0, shown.size(), shown), 0);
    // Walks from character to character; a cut inside one would show up at the last step.
    for (size_t at = 0; at < shown.size(); at += Utils::characterLength(shown, at)) {
        ASSERT_TRUE(Utils::isWholeCharacter(shown, at)) << at;
    }
    answer(false);
}

TEST_F(ShopPagesTest, TheLastUnitOfALimitedPackGivesWayToItsFollowUp) {
    // It goes into g3_list, so it is no row of the gold page until a purchase brings it there. Its
    // own limit is 5 and nothing follows it.
    const Item followUp{99, "续购礼包", 20, 0, 5, -1};
    // A limit of 3 drops to 2 and the pack stays. A limit of 1 runs out: follow-up 99 then takes
    // the row with its own 5 units unspent, while -1 or an id found in no list, such as 77, leaves
    // the old pack at 0 and marked sold out.
    const struct {
        const char* what;
        int limit, next;
        std::string name;  // the row's name afterwards
        std::string left;
        const char* badge;
        int limitNum;  // the cached entry's
    } cases[] = {
        {"decrement", 3, 99, "限购礼包", "2", "shop-minbuy.png", 2},
        {"follow-up", 1, 99, "续购礼包", "5", "shop-minbuy.png", 5},
        {"sold out", 1, -1, "限购礼包", "0", "shop-sellout.png", 0},
        {"no such follow-up", 1, 77, "限购礼包", "0", "shop-sellout.png", 0},
    };
    for (const auto& c : cases) {
        Lists lists;
        lists.g1 = {{21, "限购礼包", 10, 1, c.limit, c.next}, {22, "普通礼包", 30, 2}};
        lists.g3 = {followUp};
        // Loaded afresh in each round because a purchase changes the cached list itself.
        ASSERT_TRUE(goods(lists)) << c.what;
        api_.script("ExchangeMoney", {balancesReply(1000, 90, 0)});
        ASSERT_TRUE(openShop(0)) << c.what;
        model_->rmb = 100;
        tapRow(packs(), 0);
        answer(true);
        ASSERT_TRUE(settled()) << c.what;
        seen();
        // Fetched only after the purchase has settled, since the list may have been rebuilt and
        // older row pointers would be stale.
        eng::Node* row = packs()->getItem(0);
        EXPECT_EQ(rowName(0), c.name) << c.what;
        EXPECT_EQ(labelText(row, OnlineShop::kLeftTag), c.left) << c.what;
        eng::Node* badge = row->getChildByTag(OnlineShop::kBadgeTag);
        ASSERT_NE(badge, nullptr) << c.what;
        EXPECT_EQ(badge->describe(), c.badge) << c.what;
        // The cached entry must change as well as the label, or a page built later would show the
        // old count. The namespace is spelled out because the fixture's own goods() would hide
        // this function.
        const Json::Value& entry = JsonRead::element(shopparts::goods("g1_list"), 0);
        EXPECT_EQ(JsonRead::intOf(entry, "limit_num"), c.limitNum) << c.what;
        // The follow-up takes over the old entry's place; it is not appended.
        EXPECT_EQ(JsonRead::sizeOf(shopparts::goods("g1_list")), 2) << c.what;
        if (c.left == "0") {
            // Sold out: a notice, nothing bought.
            const size_t bought = api_.requestsFor("ExchangeMoney").size();
            tapRow(packs(), 0);
            EXPECT_EQ(dialogText(), KazModel::getStr("onLineShop_todayTimes_zero")) << c.what;
            answer(true);
            EXPECT_EQ(api_.requestsFor("ExchangeMoney").size(), bought) << c.what;
            EXPECT_TRUE(seen().payments.empty());
        }
    }
}

TEST_F(ShopPagesTest, AFollowUpWithoutALimitSellsLikeAnyPack) {
    Lists lists;
    // The only unit of 23 leads to 97, whose limit keeps the default -1.
    lists.g1 = {{23, "限购礼包", 10, 1, 1, 97}};
    lists.g3 = {{97, "常驻礼包", 15}};
    ASSERT_TRUE(goods(lists));
    api_.script("ExchangeMoney", {balancesReply(1000, 90, 0)});
    ASSERT_TRUE(openShop(0));
    model_->rmb = 100;
    tapRow(packs(), 0);
    answer(true);
    ASSERT_TRUE(settled());
    seen();
    EXPECT_EQ(rowName(0), "常驻礼包");
    EXPECT_EQ(packs()->getItem(0)->getChildByTag(OnlineShop::kBadgeTag), nullptr);
    // With the limited pack replaced, no limited goods remain on the page, which -1 stands for.
    EXPECT_EQ(onlineShop()->getLimitedGoods(), -1);
    tapRow(packs(), 0);
    EXPECT_EQ(dialogText(), shopparts::confirmText("onLineShop_enquireBuy_golden", 15, "常驻礼包"));
    answer(true);
    ASSERT_TRUE(settled());
    // The second request must carry 97: the row sells what it now shows, not the pack it was built
    // with. The 90 diamonds left by the first answer cover its price of 15.
    ASSERT_EQ(api_.requestsFor("ExchangeMoney").size(), 2u);
    EXPECT_EQ(goodsIdSent(api_.requestsFor("ExchangeMoney")[1]), 97);
    seen();
}

TEST_F(ShopPagesTest, ARebuiltListStaysBehindTheNextConfirmation) {
    Lists lists;
    // Pack A is limited, so buying it changes its count from 5 to 4 and has the list rebuilt. Pack
    // B has no limit.
    lists.g1 = {{41, "甲礼包", 10, 1, 5, -1}, {42, "乙礼包", 20, 2}};
    ASSERT_TRUE(goods(lists));
    api_.script("ExchangeMoney", {balancesReply(1000, 500, 0)});
    ASSERT_TRUE(openShop(0));
    model_->rmb = 500;
    tapRow(packs(), 0);
    answer(true);
    ASSERT_TRUE(settled());
    seen();

    // Pack B's row, then a tap on pack A's row outside the dialog.
    tapRow(packs(), 1);
    ASSERT_EQ(dialogs().size(), 1u);
    // The dialog must have finished sliding in, so that the next tap meets it in its final place.
    driver().advance(AlertDialog::kSlideSeconds + 2 * kFrame);
    // Aims at the row's place on the screen, where the rebuilt list would take the tap if it lay
    // in front of the dialog.
    tapRow(packs(), 0);
    EXPECT_EQ(dialogs().size(), 1u) << "a second dialog opened behind the first";
    answer(true);
    ASSERT_TRUE(settled());
    const std::vector<ApiServer::Request> bought = api_.requestsFor("ExchangeMoney");
    ASSERT_EQ(bought.size(), 2u);
    // Confirming must still buy pack B, the one the dialog asked about.
    EXPECT_EQ(goodsIdSent(bought[1]), 42);
    seen();
}

TEST_F(ShopPagesTest, ARealMoneyResultReachesOnlyAPageThatIsThere) {
    Lists lists;
    lists.g1 = {{51, "限购礼包", 10, 1, 1, 98}};
    lists.g3 = {{98, "续购礼包", 30, 0, 2, -1}};
    ASSERT_TRUE(goods(lists));
    // The credit arrives as a push on the hall connection, which therefore has to be up first.
    ASSERT_TRUE(loggedIntoHall());
    ASSERT_TRUE(openShop(0));
    // Without diamonds the tap requests a real payment, whose result is still open when the page
    // is left.
    model_->rmb = 0;
    tapRow(packs(), 0);
    ASSERT_EQ(seen().payments.size(), 1u);
    // Leaving the page withdraws its result callback.
    tapOn(dynamic_cast<Tab*>(shop()->getChildByTag(Shop::kTabTag))->getChildByTag(Shop::kVipPage));
    EXPECT_EQ(page(Shop::kOnlinePage), nullptr);
    EXPECT_EQ(model_->selectorTarget, nullptr);
    hall::Credit credit;
    credit.money = 123456;
    credit.rmb = 3;
    credit.result = 1;
    // The balance must follow the push even though the page that started the payment has gone.
    ASSERT_TRUE(push(hall::rechargeCredited(credit), [&] { return model_->money == 123456; }));
    // Exactly one toast, the general one for a paid recharge; the page that has gone adds none of
    // its own.
    EXPECT_EQ(seen().toasts, textsOf({"kazmodel_pay_succ"}));
}

}  // namespace
