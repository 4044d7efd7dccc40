// The million table's button bar on a table scene: what its buttons report,
// the audience's bet and go-up requests on the real million-table client, and
// the shortfalls that open the recharge offer instead.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Bonus/RewardLayer.h"
#include "Scene/Room/RoomSetting.h"
#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "Scene/RoomMillion/RoomMillionUserInfo.h"
#include "engine/core/Director.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "net/RoomMillionTcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/JvmFixture.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace {

using B = RoomMillionButtonLayer;
using nettest::FrameServer;

// Requests are compared as parsed values, so neither the order of the keys nor the spacing of the
// text matters. Bad text fails the test without stopping it.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) << text;
    return value;
}

// Keeps the ids in order of arrival, repeats included, so one comparison checks what was reported,
// how often and in which sequence.
class ActionRecorder : public eng::Ref {
public:
    void onAction(int id) { ids.push_back(id); }
    std::vector<int> ids;
};

// Runs the bar against the real client singleton and a local FrameServer. A tap goes through the
// driver to the bar, which either reports an id to recorder_, sends a request that received()
// reads back from the server, or asks Java for a payment that payments() counts. The models and
// the client are singletons that outlive a test, so SetUp and TearDown both put them back.
class MillionBarTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) {
            return;
        }
        model_ = KazModel::getInstance();
        model_->init();
        model_->configTable.load(eng::readPlistDictionary("gameconfig.xml"));
        // Ten million is enough for the bets and for going up in these tests, so only a test that
        // lowers it meets a shortfall.
        model_->money = 10000000;
        million_ = RoomMillionModel::getInstance();
        million_->init();
        // A latch left set would hold back the first bet of the test.
        million_->betLatch = 0;
        million_->audienceRatio = 1;
        Level::getInstance()->setLevel(0);
        key_ = nettest::useBuildSettings();
        server_ = std::make_unique<FrameServer>(key_);
        // The server has to be listening before the client is told to connect to it further down.
        ASSERT_TRUE(server_->start());
        RoomMillionTcpClient* client = RoomMillionTcpClient::getInstance();
        // The fast timings are set before init and the connection, so that the client works with
        // them from the start.
        client->setTimings(testsupport::fastTimings());
        ASSERT_EQ(client->init(), 1);
        // An earlier table's exit may have left the listener's events behind.
        client->reset_response_queue();
        ASSERT_TRUE(nettest::connectTo(*client, *server_));
        table_ = RoomMillionScene::create();
        ASSERT_NE(table_, nullptr);
        driver().runLayer(table_);
        // The bar alone on the table: the seats under it take their own taps.
        table_->removeChildByTag(RoomMillionScene::kSeatsLayerTag, true);
        // Done last, so that payments() counts only what the test itself causes and nothing from
        // building the table.
        testsupport::clearJavaCalls();
    }
    void TearDown() override {
        // The client hangs up before the server is destroyed, and its queue is emptied afterwards
        // so that no event of this test reaches the next one.
        RoomMillionTcpClient::getInstance()->disconnect(1);
        RoomMillionTcpClient::getInstance()->reset_response_queue();
        server_.reset();
        million_->init();
        model_->init();
        JvmFixture::TearDown();
    }
    // Made as the table makes it: centred, reporting, hand buttons off.
    B* show() {
        B* bar = B::create();
        EXPECT_NE(bar, nullptr);
        if (!bar) {
            return nullptr;
        }
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        bar->setPosition(win.width / 2, win.height / 2);
        bar->setSelector(&recorder_, eng::selector(&ActionRecorder::onAction));
        table_->addChild(bar, 50);
        driver().frames(1);
        return bar;
    }
    // The ASSERT leaves only this helper. With a missing child the test is marked as failed but
    // runs on without the tap.
    void tapChild(B* bar, int tag) {
        eng::Node* child = bar->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        tapNode(child);
    }
    // Taps the middle of the node, worked out in its own coordinates and converted to the world,
    // so the tests do not depend on where the bar puts its buttons. The two frames let the tap
    // take effect before the test looks.
    void tapNode(eng::Node* node) {
        const eng::Point at = node->convertToWorldSpace(
            eng::Point(node->getContentSize().width / 2, node->getContentSize().height / 2));
        driver().tap(at.x, at.y);
        driver().frames(2);
    }
    // The requests the server read, after waiting for `count` of them.
    std::vector<Json::Value> received(size_t count) {
        EXPECT_TRUE(server_->waitForMessages(count));
        std::vector<Json::Value> out;
        for (const FrameServer::Message& m : server_->messages()) {
            out.push_back(parsed(m.text));
        }
        return out;
    }
    // Ends a series with a go-up request, so that what came before it is all
    // that was sent.
    std::vector<Json::Value> receivedUpTo1017(B* bar, size_t before) {
        tapChild(bar, B::kUpTag);
        std::vector<Json::Value> got = received(before + 1);
        EXPECT_EQ(got.size(), before + 1);
        // back() and pop_back() on an empty vector are undefined, and EXPECT above does not stop
        // an empty result from getting here.
        if (!got.empty()) {
            EXPECT_EQ(got.back(), parsed(R"({"cmd":1017})"));
            got.pop_back();
        }
        return got;
    }
    // Counts since the last clearJavaCalls(), so a test that checks several cases clears after
    // each.
    size_t payments() { return testsupport::javaCallsNamed("requestPay").size(); }

    KazModel* model_ = nullptr;
    RoomMillionModel* million_ = nullptr;
    RoomMillionScene* table_ = nullptr;
    unsigned char key_ = 0;
    std::unique_ptr<FrameServer> server_;
    ActionRecorder recorder_;
};

TEST_F(MillionBarTest, HandAndToolButtonsReportTheirIdsAndDisabledOnesStaySilent) {
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    // The ids are not consecutive and differ from the order of the buttons after 2, so each tag is
    // paired with its id here.
    const struct {
        int tag;
        int id;
    } hands[] = {{B::kCallTag, 0},
                 {B::kRaiseTag, 1},
                 {B::kCompareTag, 2},
                 {B::kFoldTag, 4},
                 {B::kAllInTag, 7}};
    bar->setBetEnable(false);
    for (const auto& hand : hands) {
        tapChild(bar, hand.tag);
    }
    // Checked before the buttons are enabled, so the list compared at the end can only come from
    // the second round and the three taps by point.
    EXPECT_TRUE(recorder_.ids.empty());
    bar->setBetEnable(true);
    for (const auto& hand : hands) {
        tapChild(bar, hand.tag);
    }
    // Leave, queue list and chat by their points.
    for (const eng::Point& at : {eng::Point(40, 450), eng::Point(740, 450), eng::Point(643, 449)}) {
        driver().tap(at.x, at.y);
        driver().frames(2);
    }
    // The five hand ids come first, then 11 for leave, 10 for the queue list and 6 for chat, in
    // the order of the taps.
    EXPECT_EQ(recorder_.ids, (std::vector<int>{0, 1, 2, 4, 7, 11, 10, 6}));
}

TEST_F(MillionBarTest, OneHandSetterSwitchesOnlyItsButton) {
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    const struct {
        // A pointer to the setter under test, which lets one loop drive all five.
        void (B::*set)(bool);
        int tag;
    } cases[] = {{&B::setCallEnable, B::kCallTag},
                 {&B::setRaiseEnable, B::kRaiseTag},
                 {&B::setCompareEnable, B::kCompareTag},
                 {&B::setFoldEnable, B::kFoldTag},
                 {&B::setAllInEnable, B::kAllInTag}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Switches all five on again, so that the button turned off in the previous case does not
        // spoil this one.
        bar->setBetEnable(true);
        (bar->*c.set)(false);
        for (const auto& other : cases) {
            auto* button = dynamic_cast<MyButton*>(bar->getChildByTag(other.tag));
            ASSERT_NE(button, nullptr);
            // Each setter is checked against all five buttons, so one wired to the wrong button
            // fails twice: its own stays on and another goes off.
            EXPECT_EQ(button->isEnabled(), other.tag != c.tag);
        }
    }
}

TEST_F(MillionBarTest, CallAllTogglesOnlyWhileItsPictureShows) {
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    tapChild(bar, B::kCallAllTag);
    tapChild(bar, B::kCallAllTag);
    // An odd number of taps, so the state goes 0, 1, 0, 1 and ends switched on. Each tap reports
    // -1 whichever way it switches.
    tapChild(bar, B::kCallAllTag);
    EXPECT_EQ(recorder_.ids, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(bar->callAllState(), 1);
    auto* picture = dynamic_cast<eng::Sprite*>(bar->getChildByTag(B::kCallAllPictureTag));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance().spriteFrameByName("room-callall02.png")));
    // The reset has to change both the state and the picture, or the bar would show a choice it no
    // longer holds.
    bar->resetCallAll();
    EXPECT_EQ(bar->callAllState(), 0);
    EXPECT_TRUE(picture->isFrameDisplayed(
        eng::SpriteFrameCache::getInstance().spriteFrameByName("room-callall01.png")));

    bar->hideBetBtn(true);
    // Emptied so that the check below speaks only of the tap on the hidden control.
    recorder_.ids.clear();
    tapChild(bar, B::kCallAllTag);
    EXPECT_TRUE(recorder_.ids.empty());
    // The button is still a child of the bar, or tapChild would fail. The tap has to be ignored
    // because its picture is hidden, and the state must not move either.
    EXPECT_EQ(bar->callAllState(), 0);
}

TEST_F(MillionBarTest, ShowingTheHandButtonsAgainNeedsASeat) {
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    for (int seat : {-1, 2}) {
        SCOPED_TRACE(seat);
        // The seat changes after the bar was made, so hideBetBtn has to read it at the time of the
        // call.
        million_->mySeatId = seat;
        bar->hideBetBtn(true);
        // Asking to show the buttons again is not enough by itself: with seat -1 they stay hidden,
        // with seat 2 they come back.
        bar->hideBetBtn(false);
        for (int tag : {B::kCallTag, B::kRaiseTag, B::kCompareTag, B::kFoldTag, B::kAllInTag,
                        B::kCallAllPictureTag}) {
            EXPECT_EQ(bar->getChildByTag(tag)->isVisible(), seat >= 0) << tag;
        }
    }
}

TEST_F(MillionBarTest, BetButtonsSendTheSeatShownWithTheRatioAndLatch) {
    million_->mySeatId = -1;
    million_->prevSeatId = 3;  // gone down from seat 3: position 0 shows seat 3
    // The stake that both requests carry as my_bet. It is sent unmultiplied, and the ratio goes
    // beside it as my_count.
    model_->keepTableBet(60000);
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    bar->hideBetBtn(true);  // the audience's bar
    bar->setRatioTableVisible(true);
    bar->setAllBetVisble(true);
    auto* tab = dynamic_cast<Tab*>(bar->getChildByTag(B::kRatioTag));
    ASSERT_NE(tab, nullptr);
    tapNode(tab->getChildByTag(5));
    // Choosing an item in the tab stores the ratio at once, before any bet is placed.
    EXPECT_EQ(million_->audienceRatio, 5);

    tapChild(bar, B::kBetTagBase + 1);
    // A bet sets the latch to 1, and while it is set a further tap sends nothing.
    tapChild(bar, B::kBetTagBase + 1);  // before any answer: the latch holds
    EXPECT_EQ(million_->betLatch, 1);
    million_->betLatch = 0;  // the server answered
    tapChild(bar, B::kBetTagBase + 0);
    // Three taps on bet buttons must give two requests, because the second was held by the latch.
    // The helper's own 1017 closes the series.
    const std::vector<Json::Value> got = receivedUpTo1017(bar, 2);
    ASSERT_EQ(got.size(), 2u);
    // With position 0 showing seat 3, position 1 shows seat 4, so the first tap sends seatid 4 and
    // the later tap on position 0 sends 3.
    EXPECT_EQ(got[0], parsed(R"({"cmd":1015,"seatid":4,"my_bet":60000,"my_count":5})"));
    EXPECT_EQ(got[1], parsed(R"({"cmd":1015,"seatid":3,"my_bet":60000,"my_count":5})"));
    // Bets go straight to the client and are not reported to the table's selector.
    EXPECT_TRUE(recorder_.ids.empty());
}

TEST_F(MillionBarTest, AShortfallOpensTheRechargeOfferAndSendsNothing) {
    million_->mySeatId = -1;
    // Sets the gold needed to go up. The case below is one short of it at 4999999.
    model_->rooms[model_->roomId].min_money = 5000000;
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    bar->setAllBetVisble(true);
    const struct {
        const char* what;
        int money;
        int tag;
    } cases[] = {
        {"a bet of ratio 1", 19999, B::kBetTagBase + 2},
        {"going up", 4999999, B::kUpTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_->money = c.money;
        // Cleared for each case, so the value checked after the tap was stored by that tap.
        model_->paySource = 0;
        tapChild(bar, c.tag);
        EXPECT_EQ(payments(), 1u);
        testsupport::clearJavaCalls();
        EXPECT_EQ(model_->paySource, B::kPaySource);
        // A bet refused for lack of gold must leave the latch open, or the player could not bet
        // after recharging.
        EXPECT_EQ(million_->betLatch, 0);
    }
    // Exactly the minimum is enough to go up. The helper then receives 1017 as the only message,
    // which also proves that neither shortfall above sent anything.
    model_->money = 5000000;
    EXPECT_TRUE(receivedUpTo1017(bar, 0).empty());
}

TEST_F(MillionBarTest, WithoutTheRoomsRecordGoingUpNeedsNoGold) {
    // No record means no minimum, so even a player with 0 gold may go up and no payment is asked
    // for.
    model_->rooms.clear();
    model_->money = 0;
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(receivedUpTo1017(bar, 0).empty());
    EXPECT_EQ(payments(), 0u);
    // Reading a std::map with [] inserts a missing key, so a lookup written that way would leave a
    // default record behind and show up here.
    EXPECT_TRUE(model_->rooms.empty()) << "the lookup made a record";
}

TEST_F(MillionBarTest, TheRatioTabIgnoresTheChosenItemAndTakesNoTouchWhenHidden) {
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    auto* tab = dynamic_cast<Tab*>(bar->getChildByTag(B::kRatioTag));
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(tab->isVisible());
    // The first item is chosen from the start, in line with the ratio of 1 set in SetUp.
    EXPECT_EQ(tab->getCur(), 1);
    bar->hideBetBtn(true);        // the audience's bar
    million_->audienceRatio = 7;  // a marker: any store overwrites it
    tapNode(tab->getChildByTag(5));
    EXPECT_EQ(million_->audienceRatio, 7) << "a hidden tab changed the ratio";
    bar->setRatioTableVisible(true);
    // Item 1 is already the chosen one, so tapping it reports nothing and the marker of 7
    // survives. Only the change to item 5 below is stored.
    tapNode(tab->getChildByTag(1));
    EXPECT_EQ(million_->audienceRatio, 7) << "the chosen item reported";
    tapNode(tab->getChildByTag(5));
    EXPECT_EQ(million_->audienceRatio, 5);
}

TEST_F(MillionBarTest, BetAndProfileButtonsShowByPosition) {
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    // Lists the visible positions of one button family, whose tags run from the base upwards by
    // position.
    auto shown = [&](int base) {
        std::vector<int> on;
        for (int p = 0; p < B::kPositions; ++p) {
            if (bar->getChildByTag(base + p)->isVisible()) {
                on.push_back(p);
            }
        }
        return on;
    };
    EXPECT_TRUE(shown(B::kBetTagBase).empty());
    EXPECT_TRUE(shown(B::kProfileTagBase).empty());
    bar->setAllBetVisble(true);
    // All five are on beforehand, so the call has to switch off the four others and leave position
    // 3.
    bar->hideAllBetVisbleBut(3);
    EXPECT_EQ(shown(B::kBetTagBase), std::vector<int>{3});
    // Changes one position and keeps the rest, hence positions 1 and 3 together.
    bar->setBetVisble(1, true);
    EXPECT_EQ(shown(B::kBetTagBase), (std::vector<int>{1, 3}));
    bar->setAllUserInfoVisble(true);
    bar->setUserInfoVisble(2, false);
    EXPECT_EQ(shown(B::kProfileTagBase), (std::vector<int>{0, 1, 3, 4}));
    bar->setUpTableVisible(false);
    EXPECT_FALSE(bar->getChildByTag(B::kUpTag)->isVisible());
}

TEST_F(MillionBarTest, SettingsAndRewardsOpenTheirPopups) {
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    driver().tap(109, 450);
    driver().frames(3);
    EXPECT_NE(driver().findByType("RoomSetting"), nullptr) << driver().dump();
    // Closed by hand: this is about what the bar opens.
    driver().findByType("RoomSetting")->removeFromParentAndCleanup(true);
    Level::getInstance()->setLevel(0);
    model_->rewardTab = 3;
    driver().tap(260, 125);
    driver().frames(3);
    EXPECT_NE(driver().findByType("RewardLayer"), nullptr) << driver().dump();
    EXPECT_EQ(model_->rewardTab, RewardLayer::kOnlineTab);
    testsupport::clearJavaCalls();
}

TEST_F(MillionBarTest, TheHelpAndQuickPurchaseButtonsOpenTheirPopUps) {
    ASSERT_NE(show(), nullptr);
    driver().tap(170, 448);  // help
    driver().frames(2);
    EXPECT_NE(driver().findByType("RoomMillionHelp"), nullptr) << driver().dump();
    // Gives the help time to open before the back key, and the same again to close after it.
    driver().advance(0.5);
    driver().pressBack();
    driver().advance(0.5);
    // Fatal on purpose, since help that is still open would lie over the quick purchase button
    // tapped next.
    ASSERT_EQ(driver().findByType("RoomMillionHelp"), nullptr) << driver().dump();
    driver().tap(611, 89);  // quick purchase
    driver().frames(2);
    EXPECT_NE(driver().findByType("FastBuy"), nullptr) << driver().dump();
}

TEST_F(MillionBarTest, AProfileButtonOpensTheMillionPlayerCardOfItsSeat) {
    B* bar = show();
    ASSERT_NE(bar, nullptr);
    // Compare the bet test, where a former seat 3 turns the positions round. Without a former
    // seat, position 3 is simply seat 3.
    million_->mySeatId = -1;  // in the audience, never seated: positions are seats
    million_->players[3].uid = 4242;
    million_->players[3].name = "台上的人";
    // A new bar hides its profile buttons, and a hidden one could not be tapped.
    bar->setAllUserInfoVisble(true);
    driver().frames(1);
    tapChild(bar, B::kProfileTagBase + 3);
    auto* card = dynamic_cast<RoomMillionUserInfo*>(driver().findByType("RoomMillionUserInfo"));
    ASSERT_NE(card, nullptr) << driver().dump();
    // The card must carry the seat and not merely be open, as a wrong mapping would show another
    // player.
    EXPECT_EQ(card->getSeatId(), 3);
}

}  // namespace
