// The table lottery pop-up with the real lottery service and client against
// the loopback lottery server: what it shows of the period the server plays,
// what it sends, its slides, switches and celebration; and, end to end, the
// lottery opened from the classic table's action bar.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "Scene/Bonus/Lottery.h"
#include "Scene/Bonus/WinEffect.h"
#include "Scene/Room/Room.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/globally/LotteryTestSupport.h"
#include "utils/TextFormat.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MySwitch.h"

namespace {

using namespace lotterytest;

// requestPay's source argument, by place.
constexpr size_t kPaySourceArg = 7;
// The number of bets the server's period starts with. It also serves as the sign that the watch
// answer has arrived, and a bet of the player's raises it to 8.
constexpr int kTotalCount = 7;

// Fixture for the pop-up with helpers that read its labels, buttons and cards by tag. Two kinds of
// waiting are kept apart: runUntil waits for something to travel to or from the server, while live
// lets the pop-up's own slide and refresh happen. A record that has changed is not yet on the
// labels, so tests wait for both.
class LotteryPopupTest : public LotteryTest {
protected:
    void SetUp() override {
        LotteryTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The pop-up raises the level when it opens; starting from 0 makes that visible.
        Level::getInstance()->setLevel(0);
        model_->money = 500000;
        // Both automatic ways of betting are off, so a bet found at the server comes from what the
        // test did.
        model_->lotteryAutoBuy = 0;
        model_->lottery_shake_buy = 0;
        model_->soundon = 1;
    }
    void TearDown() override {
        // The type names are global, and a test overwrites this one, so it is set back for the
        // tests that follow.
        strs_type[0] = "没牛";
        LotteryTest::TearDown();
    }

    // A period of the server: betting open for two minutes, or drawn.
    LotteryScript::Period betting() const {
        LotteryScript::Period p;
        // State 1 is open betting; drawn() changes it to 0, the state with a result.
        p.lstate = 1;
        p.totalCount = kTotalCount;
        p.totalMoney = 1000000;
        p.currentTs = serverNow();
        // 125 seconds ahead, which the countdown shows as 02:05.
        p.bettingTs = serverNow() + 125;
        p.waitTs = serverNow() + 185;
        return p;
    }
    LotteryScript::Period drawn(int cardType) const {
        // Starts from an open period and replaces what a draw changes, so the bet count that
        // watchAnswered waits for stays the same.
        LotteryScript::Period p = betting();
        p.lstate = 0;
        p.bettingTs = serverNow() - 5;
        // 61 seconds ahead while the betting end lies in the past, so a countdown that used the
        // wrong one of the two times would not show about a minute.
        p.waitTs = serverNow() + 61;
        // Taken from the caller and not worked out from the cards below; tests may combine any
        // type with this hand.
        p.cardType = cardType;
        p.singleMoney = 30000;
        p.winNumbers = 4;
        p.cards = {0x01, 0x1c, 0x2a, 0x3d, 0x05};
        return p;
    }

    // The pop-up opened on the running scene, once the watch answer is in.
    Lottery* open() {
        // -1 is a count the scripted period never has. Without it the count of an earlier watch
        // would end the wait at once.
        record_->total_count = -1;
        Lottery* popup = Lottery::startLottery(0);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns nothing.
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(watchAnswered());
        return popup;
    }
    // The 4003 of the latest watch has been applied (total_count was set to
    // -1 before it was asked for).
    bool watchAnswered() {
        // Compares with the script's current period, so a test that changes the period has to do
        // so before it opens the pop-up.
        return runUntil([&] { return record_->total_count == script_->period().totalCount; });
    }
    // Until the pop-up has slid in and refreshed once.
    void settle() { live(Lottery::kSlideSeconds + Lottery::kRefreshInterval); }
    // Looked up in the running scene at each call, so it turns null once the pop-up has slid out
    // and been removed. The helpers below go through it and need the pop-up to be open.
    Lottery* popup() const { return dynamic_cast<Lottery*>(scene()->getChildByTag(Lottery::kTag)); }
    static eng::Scene* scene() { return eng::Director::getInstance()->getRunningScene(); }

    eng::Node* inPanel(int tag) const { return popup()->getPanel()->getChildByTag(tag); }
    std::string labelText(int tag) const {
        auto* label = dynamic_cast<eng::LabelTTF*>(inPanel(tag));
        return label ? label->getString() : "(no label)";
    }
    // Buttons count from 0 and the server's card types from 1: button 2 bets on type 3.
    eng::MenuItemImage* button(int i) const {
        return dynamic_cast<eng::MenuItemImage*>(
            popup()->getMenu()->getChildByTag(Lottery::kFirstButtonTag + i));
    }
    std::vector<bool> enabledButtons() const {
        std::vector<bool> on;
        for (int i = 0; i < Lottery::kTypes; ++i) {
            // A button that is missing counts as disabled, so the vector has one entry per type in
            // any case.
            on.push_back(button(i) && button(i)->isEnabled());
        }
        return on;
    }
    // A point of the panel's space on the screen.
    eng::Point onScreen(const eng::Point& p) const {
        return popup()->getPanel()->convertToWorldSpace(p);
    }
    void tapButton(int i) {
        // The position is relative to the menu, so the menu converts it to the screen.
        const eng::Point at = button(i)->getParent()->convertToWorldSpace(button(i)->getPosition());
        driver().tap(at.x, at.y);
    }
    // The picture card i shows, from "Room/".
    std::string cardPicture(int i) const {
        auto* card = dynamic_cast<eng::Sprite*>(inPanel(Lottery::kFirstCardTag + i));
        if (!card || !card->getTexture()) {
            return "(none)";
        }
        const std::string& path = card->getTexture()->getPath();
        // Cuts off the folder the resources lie in, which differs from machine to machine.
        return path.substr(path.find("Room/"));
    }
    // The bets the server got, after a watch stop queued behind them has
    // arrived: nothing sent before it is still on its way.
    std::vector<Json::Value> betsSent() {
        // The stop is sent over the same connection, so it arrives after the bets sent before it.
        // Waiting for one more watch action therefore also makes a missing bet certain without a
        // fixed delay. The price is that the server has now seen a stop, and the list returned
        // holds the bets of the whole test, not just the latest.
        const size_t watches = script_->watchActions().size();
        service_->sendLotteryAction(0);
        EXPECT_TRUE(runUntil([&] { return script_->watchActions().size() > watches; }));
        return received(*lotteryServer_, 1003);
    }
    size_t bursts() const {
        size_t n = 0;
        for (int tag = WinEffect::kFirstTag; tag < WinEffect::kFirstTag + WinEffect::kBursts;
             ++tag) {
            // The cast counts particle systems alone, so another node that happened to have a tag
            // of this range would not pass for a burst.
            n += dynamic_cast<eng::ParticleSystem*>(popup()->getChildByTag(tag)) != nullptr;
        }
        return n;
    }
    // The firework effects asked for so far (sound is on in the fixture).
    size_t fireworks() {
        // The total since the recording began; tests with earlier effects take the difference of
        // two calls.
        size_t n = 0;
        for (const auto& call : driver().audio().callsOf("playEffect")) {
            n += call.name.find("Sound/fire.ogg") != std::string::npos;
        }
        return n;
    }
    static std::string text(const char* key) { return KazModel::getStr(key); }
};

TEST_F(LotteryPopupTest, OpensOnceSlidingInFromAboveAndReadsTheTypeNames) {
    ASSERT_TRUE(startLottery(betting()));
    // A wrong name put in on purpose: opening has to read the names from the texts again and not
    // keep what is there.
    strs_type[0] = "stale";
    // Done by hand because open() would wait for the watch answer, and the first checks are about
    // the moment before the slide has moved.
    record_->total_count = -1;
    Lottery* first = Lottery::startLottery(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPanel()->getPosition(), eng::Point(400, 240 + Lottery::kDrop));
    EXPECT_TRUE(first->isMoving());
    // A second call while the pop-up is up hands back the same one and adds no other node to the
    // scene.
    EXPECT_EQ(Lottery::startLottery(0), first);
    EXPECT_EQ(driver().findAllByType("Lottery").size(), 1u);
    EXPECT_EQ(Level::getInstance()->getLevel(), Lottery::kLevel);
    for (int i = 0; i < Lottery::kTypes; ++i) {
        EXPECT_EQ(strs_type[i], text(TextFormat::format("lottery_cardType_%d", {i}).c_str()));
    }
    EXPECT_EQ(strs_type[0], "没牛");
    live(Lottery::kSlideSeconds);
    EXPECT_EQ(first->getPanel()->getPosition(), eng::Point(400, 240));
    EXPECT_FALSE(first->isMoving());
    EXPECT_EQ(eng::Director::getInstance()->getTouchDispatcher()->priorityOf(first),
              Lottery::kTouchPriority);
    ASSERT_TRUE(watchAnswered());
    // One start of the watch in spite of the two calls to open it.
    EXPECT_EQ(script_->watchActions(), std::vector<int>{1});
    // The labels follow the record at the refresh and not at the moment the answer arrives.
    live(Lottery::kRefreshInterval);
    EXPECT_EQ(labelText(Lottery::kBetCountTag), std::to_string(kTotalCount));
    EXPECT_EQ(labelText(Lottery::kPoolTag), "1,000,000");
    // The pool without the bets already made: 1,000,000 - 7 x 20,000 = 860,000.
    EXPECT_EQ(first->getJackpotLabel()->getString(), "860,000") << "the pool before the bets";
    EXPECT_EQ(labelText(Lottery::kResultTag), text("lottery_not_begin"));
    EXPECT_EQ(labelText(Lottery::kTimeCaptionTag), text("lottery_leftTime"));
    EXPECT_EQ(labelText(Lottery::kCountdownTag), "02:05");
    EXPECT_EQ(cardPicture(0), "Room/card/card_00.png");
    EXPECT_EQ(enabledButtons(), std::vector<bool>(5, true));
}

TEST_F(LotteryPopupTest, TouchesAndTheBackKeyCloseOnlyWhileThePanelRests) {
    ASSERT_TRUE(startLottery(betting()));
    Lottery* shown = Lottery::startLottery(0);
    ASSERT_NE(shown, nullptr);
    enum Act { kTapOutside, kTapInside, kBack, kWait };
    struct Step {
        const char* what;
        Act act;
        bool moving;  // afterwards
    };
    // One pop-up goes through the steps in this order, each starting from the state the one before
    // has left. While the panel moves, a tap or the back key changes nothing. At rest a tap on the
    // panel is swallowed and one outside begins the closing.
    const Step steps[] = {
        {"tap outside while sliding in", kTapOutside, true},
        {"back while sliding in", kBack, true},
        {"slid in", kWait, false},
        {"tap on the panel", kTapInside, false},
        {"tap outside", kTapOutside, true},
        {"back while sliding out", kBack, true},
        {"tap outside while sliding out", kTapOutside, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        switch (s.act) {
            case kTapOutside:
                // Near the corner of the screen, clear of the panel, which rests around (400,
                // 240).
                driver().tap(20, 20);
                break;
            case kTapInside:
                driver().tap(400, 200);
                break;
            case kBack:
                driver().pressBack();
                break;
            case kWait:
                // The position is checked together with the flag: had a tap during the slide-in
                // begun the closing, the panel would not rest in the middle now.
                live(Lottery::kSlideSeconds);
                EXPECT_EQ(shown->getPanel()->getPosition(), eng::Point(400, 240))
                    << "nothing during the slide-in started closing";
                break;
        }
        ASSERT_EQ(popup(), shown) << "still there until slid out";
        EXPECT_EQ(shown->isMoving(), s.moving);
    }
    live(Lottery::kSlideSeconds);
    driver().frames(1);
    EXPECT_EQ(popup(), nullptr);
    // The stop still has to travel to the server after the node is gone, so it is waited for.
    EXPECT_TRUE(runUntil([&] {
        return script_->watchActions() == std::vector<int>{1, 0};
    })) << "closing stops the watch";
}

TEST_F(LotteryPopupTest, TheCloseButtonClosesAndStopsTheWatch) {
    ASSERT_TRUE(startLottery(betting()));
    ASSERT_NE(open(), nullptr);
    settle();
    const eng::Size size = popup()->getPanel()->getContentSize();
    // The button is 25 in from the panel's top right corner; it is reached through the panel's
    // size, so the tap follows the picture.
    const eng::Point close = onScreen(eng::Point(size.width - 25, size.height - 25));
    driver().tap(close.x, close.y);
    EXPECT_TRUE(popup()->isMoving());
    live(Lottery::kSlideSeconds);
    driver().frames(1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(runUntil([&] { return script_->watchActions() == std::vector<int>{1, 0}; }));
}

TEST_F(LotteryPopupTest, ABetNeedsSeventyThousandGoldAndOpenBetting) {
    // A bet and an offer to pay exclude each other, and with closed betting neither happens, even
    // with plenty of gold. That last case keeps a closed period from being answered with a
    // recharge.
    struct Case {
        const char* what;
        int money;
        int lstate;
        bool bets;
        bool offers;
    };
    const Case cases[] = {
        {"exactly 70,000", 70000, 1, true, false},
        {"69,999", 69999, 1, false, true},
        {"betting closed", 500000, 0, false, false},
    };
    LotteryScript::Period period = betting();
    ASSERT_TRUE(startLottery(period));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        period.lstate = c.lstate;
        // Set before opening, since the watch answer brings the state into the record.
        script_->setPeriod(period);
        ASSERT_NE(open(), nullptr);
        settle();
        takeJavaCalls();
        // The server's list goes on growing over the cases, so the new bet is found by the
        // difference.
        const size_t before = received(*lotteryServer_, 1003).size();
        // Changed only after the pop-up has opened: what counts is the gold at the time of the
        // tap.
        model_->money = c.money;
        model_->paySource = 0;
        tapButton(2);
        const std::vector<Json::Value> bets = betsSent();
        ASSERT_EQ(bets.size(), before + (c.bets ? 1 : 0));
        if (c.bets) {
            EXPECT_EQ(bets.back()["card_type"].asInt(), 3);
            EXPECT_TRUE(bets.back().isMember("my_bet"));
        }
        std::vector<JavaCall> pays;
        for (const JavaCall& call : takeJavaCalls()) {
            if (call.method == "requestPay") {
                pays.push_back(call);
            }
        }
        ASSERT_EQ(pays.size(), c.offers ? 1u : 0u);
        if (c.offers) {
            EXPECT_EQ(model_->paySource, Lottery::kPaySource);
            EXPECT_EQ(pays[0].args.at(kPaySourceArg), "602");
        }
        // Closed and removed before the next case; otherwise open() would get this pop-up again
        // instead of a new one.
        Lottery::stopLottery();
        live(Lottery::kSlideSeconds);
        driver().frames(1);
        ASSERT_EQ(popup(), nullptr);
    }
}

TEST_F(LotteryPopupTest, TheResultShowsTheNamedTypeOnlyForTheFiveWithButtons) {
    // Type 3 lights button 2 and shows the name at index 2. Types without a button, 0, 6 and 7,
    // are the ones that could lead an index out of the row, so they must leave the text of an
    // undecided period and no highlight.
    struct Case {
        const char* what;
        int cardType;
        int highlighted;  // button index, -1 none
    };
    const Case cases[] = {
        {"type 3", 3, 2},   {"type 5", 5, 4},  {"type 6, the auto-bet's", 6, -1},
        {"no type", 0, -1}, {"type 7", 7, -1},
    };
    ASSERT_TRUE(startLottery(drawn(1)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script_->setPeriod(drawn(c.cardType));
        ASSERT_NE(open(), nullptr);
        settle();
        EXPECT_EQ(labelText(Lottery::kResultTag),
                  c.highlighted < 0 ? text("lottery_not_begin") : strs_type[c.highlighted]);
        eng::Sprite* highlight = popup()->getHighlight();
        EXPECT_EQ(highlight->isVisible(), c.highlighted >= 0);
        // The running action is the highlight's animation; hidden, it must not keep running in the
        // background.
        EXPECT_EQ(highlight->numberOfRunningActions(), c.highlighted >= 0 ? 1u : 0u);
        if (c.highlighted >= 0) {
            EXPECT_EQ(highlight->getPosition(), button(c.highlighted)->getPosition());
        }
        EXPECT_EQ(labelText(Lottery::kTimeCaptionTag), text("lottery_next_time"));
        // The wait for the next period, about a minute, not the betting's 0.
        const std::string countdown = labelText(Lottery::kCountdownTag);
        // The 61 seconds were counted from when the period was made, so one of them may have
        // passed by the time the label is read.
        EXPECT_TRUE(countdown == "01:00" || countdown == "01:01") << countdown;
        EXPECT_TRUE(popup()->getWinCountLabel()->isVisible());
        EXPECT_EQ(popup()->getWinCountLabel()->getString(), "4");
        // The file names carry the card's code as two hexadecimal digits, so 0x1c is card_1c.png.
        // The five are compared at once to show the whole hand on a mismatch.
        const std::vector<std::string> faces = {cardPicture(0), cardPicture(1), cardPicture(2),
                                                cardPicture(3), cardPicture(4)};
        EXPECT_EQ(faces, (std::vector<std::string>{"Room/card/card_01.png", "Room/card/card_1c.png",
                                                   "Room/card/card_2a.png", "Room/card/card_3d.png",
                                                   "Room/card/card_05.png"}));
        Lottery::stopLottery();
        live(Lottery::kSlideSeconds);
        driver().frames(1);
    }
}

TEST_F(LotteryPopupTest, OpenedOverAWonResultItShowsTheWinButNoCelebration) {
    ASSERT_TRUE(startLottery(drawn(2)));
    // The win is put into the record before the pop-up exists, so it finds a result it has not
    // seen being drawn.
    record_->is_win = 1;
    record_->win_money = 60000;
    ASSERT_NE(open(), nullptr);
    // Several refreshes pass, so a celebration begun by a later one would be noticed too, not just
    // one at opening.
    live(Lottery::kSlideSeconds + 3 * Lottery::kRefreshInterval);
    // Built from the record as it stands now, so the check is about the label following the
    // record, whatever amount the watch answer has left in it.
    EXPECT_EQ(popup()->getTipLabel()->getString(),
              text("lottery_you_get") + std::to_string(record_->win_money) + text("lottery_chip"));
    EXPECT_EQ(popup()->getTipLabel()->getPosition(), eng::Point(322, 125));
    EXPECT_EQ(bursts(), 0u);
    EXPECT_EQ(fireworks(), 0u);
}

TEST_F(LotteryPopupTest, TheHighlightRestartsAtEachResultAndHidesDuringBetting) {
    ASSERT_TRUE(startLottery(drawn(4)));
    ASSERT_NE(open(), nullptr);
    settle();
    eng::Sprite* highlight = popup()->getHighlight();
    ASSERT_TRUE(highlight->isVisible());
    ASSERT_EQ(highlight->numberOfRunningActions(), 1u);
    // Two rounds, because a highlight that starts with the first result might fail to come back
    // after it has once been hidden.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(script_->push(script_->openPeriod(serverNow() + 60, serverNow() + 90, 0)));
        ASSERT_TRUE(runUntil([&] { return record_->lstate == 1; }));
        // The record has changed by now, but the pop-up shows it at its next refresh.
        live(Lottery::kRefreshInterval);
        EXPECT_FALSE(highlight->isVisible());
        EXPECT_EQ(highlight->numberOfRunningActions(), 0u);
        EXPECT_EQ(labelText(Lottery::kResultTag), text("lottery_not_begin"));
        EXPECT_EQ(cardPicture(0), "Room/card/card_00.png");
        // A ten, three face cards and another ten. Every one counts 10, so three make 30 and the
        // other two 20, both full tens: type 5, which is button 4.
        ASSERT_TRUE(script_->push(script_->drawHand({0x0a, 0x0b, 0x0c, 0x0d, 0x1a}, 0)));
        ASSERT_TRUE(runUntil([&] { return record_->lstate == 0; }));
        live(Lottery::kRefreshInterval);
        EXPECT_TRUE(highlight->isVisible());
        // One action and not two: a restart replaces the animation and does not pile another on
        // top.
        EXPECT_EQ(highlight->numberOfRunningActions(), 1u);
        EXPECT_EQ(highlight->getPosition(), button(4)->getPosition()) << "bull-bull";
        EXPECT_EQ(labelText(Lottery::kResultTag), strs_type[4]);
    }
}

TEST_F(LotteryPopupTest, TheAutoBuyButtonTurnsTheAutoBetOnAndOff) {
    ASSERT_TRUE(startLottery(betting()));
    // The random source then gives 4, and the auto-bet's type is that value plus one. It is set
    // before the button is tapped because the bet follows at once.
    nextRandom_ = 4;  // type 5
    ASSERT_NE(open(), nullptr);
    settle();
    const eng::Size size = popup()->getPanel()->getContentSize();
    const eng::Point at = onScreen(eng::Point(size.width - 100, size.height - 50));
    ASSERT_FALSE(popup()->getAutoBuyMark()->isVisible());
    driver().tap(at.x, at.y);
    EXPECT_EQ(model_->lotteryAutoBuy, 1);
    EXPECT_TRUE(popup()->getAutoBuyMark()->isVisible());
    // This also sends a watch stop, but the pop-up stays open, so the button can be tapped a
    // second time below.
    std::vector<Json::Value> bets = betsSent();
    ASSERT_EQ(bets.size(), 1u) << "the auto-bet runs at once";
    EXPECT_EQ(bets[0]["card_type"].asInt(), 5);
    driver().tap(at.x, at.y);
    EXPECT_EQ(model_->lotteryAutoBuy, 0);
    EXPECT_FALSE(popup()->getAutoBuyMark()->isVisible());
    // Still the one bet from before: turning the auto-bet off sends none.
    EXPECT_EQ(betsSent().size(), 1u);
    takeJavaCalls();
}

TEST_F(LotteryPopupTest, TheShakeSwitchFlipsTheFlagAndStoresIt) {
    ASSERT_TRUE(startLottery(betting()));
    ASSERT_NE(open(), nullptr);
    settle();
    EXPECT_EQ(popup()->getShakeStateLabel()->getString(), text("lottery_shakeOff"));
    EXPECT_EQ(popup()->getShakeTipLabel()->getString(), text("lottery_shakeOffTips"));
    const eng::Point at = onScreen(eng::Point(60, 380));
    // On and back off, so that storing 0 is checked as well as storing 1.
    for (int expected : {1, 0}) {
        SCOPED_TRACE(expected);
        driver().tap(at.x, at.y);
        // The switch slides before it rests in its new place; one more frame makes sure that the
        // slide is over.
        live(MySwitch::kSlideSeconds + testsupport::HeadlessDriver::kFrame);
        EXPECT_EQ(model_->lottery_shake_buy, expected);
        EXPECT_EQ(popup()->getShakeStateLabel()->getString(),
                  text(expected ? "lottery_shakeOn" : "lottery_shakeOff"));
        EXPECT_EQ(popup()->getShakeTipLabel()->getString(),
                  text(expected ? "lottery_shakeOnTips" : "lottery_shakeOffTips"));
        // What the file holds, not what memory does.
        eng::UserDefault::purgeSharedUserDefault();
        // The default of -1 sets a key that was never written apart from a stored 0.
        EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey(Lottery::kShakeKey, -1),
                  expected);
    }
}

// --- from the classic table ---

class LotteryAtTableTest : public LotteryPopupTest {
protected:
    // Used both as the index into the model's rooms and as the room's id, which have to agree with
    // roomId.
    static constexpr int kRoom = 2;

    // The classic table on its own server, its action bar showing the
    // lottery button.
    Room* openTable() {
        // Comes first because the table server's port is needed for the room below.
        EXPECT_TRUE(connectTable());
        model_->roomId = kRoom;
        RoomModel& room = model_->rooms[kRoom];
        room.id = kRoom;
        room.ip = "127.0.0.1";
        room.port = tableServer_->port();
        // Set before the table is created, so that its action bar has the lottery button when the
        // test taps it.
        model_->lotteryOpen = 1;
        Room* table = Room::create();
        EXPECT_NE(table, nullptr);
        if (table) {
            driver().runLayer(table);
            driver().frames(1);
        }
        return table;
    }
};

TEST_F(LotteryAtTableTest, ABetAndAWinOfAPeriodThePlayerWatches) {
    ASSERT_TRUE(startLottery(betting()));
    ASSERT_NE(openTable(), nullptr);
    // The stake kept from the table travels with a lottery bet: the server later finds these 5000
    // as my_bet.
    model_->keepTableBet(5000);
    // The tap below opens the pop-up instead of open(), so the mark for the watch answer has to be
    // set here.
    record_->total_count = -1;
    driver().tap(138, 122);  // the action bar's lottery button
    ASSERT_NE(popup(), nullptr) << driver().dump();
    ASSERT_TRUE(watchAnswered());
    EXPECT_EQ(script_->watchActions(), std::vector<int>{1});
    settle();
    EXPECT_EQ(popup()->getTipLabel()->getString(), text("lottery_second_tips_8"));

    tapButton(1);
    // Checked straight after the tap, before any answer can have been applied: the buttons are
    // locked by the sending itself.
    EXPECT_EQ(enabledButtons(), std::vector<bool>(5, false)) << "no second bet until answered";
    // The bets are kept from index 0, so type 2 is counted at index 1.
    ASSERT_TRUE(runUntil([&] { return record_->my_bets[1] == 1; })) << "no 4005";
    const std::vector<Json::Value> bets = received(*lotteryServer_, 1003);
    ASSERT_EQ(bets.size(), 1u);
    EXPECT_EQ(bets[0]["card_type"].asInt(), 2);
    EXPECT_EQ(bets[0]["my_bet"].asInt(), 5000);
    live(Lottery::kRefreshInterval);
    // After the answer the type already bet on is open again and the other four stay locked for
    // the period.
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_TRUE(inPanel(Lottery::kFirstBadgeTag + 1)->isVisible());
    EXPECT_FALSE(inPanel(Lottery::kFirstBadgeTag + 2)->isVisible());
    EXPECT_EQ(labelText(Lottery::kFirstBadgeCountTag + 1), "1" + text("lottery_times"));
    EXPECT_EQ(popup()->getTipLabel()->getString(), text("lottery_second_tips_7") + "20000");
    EXPECT_EQ(labelText(Lottery::kBetCountTag), std::to_string(kTotalCount + 1));

    // A small bull: 10 + 3 + 7 and 1 + 2.
    const std::vector<int> cards = {0x0a, 0x13, 0x27, 0x31, 0x02};
    // Makes sure that the cards really form type 2, the type bet on, before the draw is sent;
    // otherwise a mistake in the hand would look like one in the pop-up.
    ASSERT_EQ(LotteryScript::handType(cards), 2);
    ASSERT_TRUE(script_->push(script_->drawHand(cards, 45000)));
    ASSERT_TRUE(runUntil([&] { return record_->lstate == 0; }));
    // Taken before the first burst, so that the effects counted from here belong to this
    // celebration.
    const size_t before = fireworks();
    // The refresh that sees the draw may come in any frame of its interval:
    // the first burst comes one interval after it.
    for (int frame = 0; frame < 30 && bursts() == 0; ++frame) {
        live(testsupport::HeadlessDriver::kFrame);
    }
    ASSERT_EQ(bursts(), 1u);
    EXPECT_EQ(cardPicture(0), "Room/card/card_0a.png");
    EXPECT_EQ(cardPicture(3), "Room/card/card_31.png");
    // Type 2 has its name at index 1, the index of the button that was tapped.
    EXPECT_EQ(labelText(Lottery::kResultTag), strs_type[1]);
    EXPECT_EQ(popup()->getTipLabel()->getString(),
              text("lottery_you_get") + "45000" + text("lottery_chip"));
    EXPECT_EQ(popup()->getWinCountLabel()->getString(), "1");
    EXPECT_EQ(fireworks() - before, 1u);
    // From the second to the sixth tick one burst and one sound are added each time, while the
    // earlier bursts stay.
    for (size_t n = 2; n <= 6; ++n) {
        live(WinEffect::kInterval);
        EXPECT_EQ(bursts(), n);
        EXPECT_EQ(fireworks() - before, n);
    }
    live(WinEffect::kInterval);
    EXPECT_EQ(bursts(), 0u) << "the seventh tick removes all six";
    // The draw remains in the record while the refreshes go on; three more intervals show that
    // they don't start the celebration again.
    live(3 * WinEffect::kInterval);
    EXPECT_EQ(fireworks() - before, 6u) << "once per draw";
    takeJavaCalls();
}

}  // namespace
