// The card slot machine and its reels in the launched game, with the real API
// agent against the loopback API server: reels stepped frame by frame, the
// machine's buttons tapped, its answers scripted.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "Scene/Bonus/ScollView.h"
#include "Scene/Bonus/TiggerHelp.h"
#include "Scene/Bonus/TiggerScene.h"
#include "Scene/Shop/FastBuy.h"
#include "engine/scene/LabelTTF.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/HallButtons.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using namespace halltest;
using Reply = ApiServer::Reply;

// A 31-bit source that gives the same numbers for the same seed.
std::function<long()> shuffleSource(unsigned seed) {
    // The state sits behind a shared pointer because std::function copies its target: each copy of
    // the source then goes on with one sequence instead of replaying it from the seed.
    auto state = std::make_shared<unsigned long long>(seed * 2654435761ULL + 1);
    return [state] {
        *state = *state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift by 33 leaves the top 31 bits of the 64-bit state, which in a generator of this
        // kind are better mixed than the low ones. The result is never negative.
        return static_cast<long>((*state >> 33) & 0x7fffffff);
    };
}

// The card value (suit x 16 + rank) of a strip index.
int cardOf(int index) {
    // Thirteen ranks to a suit, ranks counted from 1. Index 14 gives 1 x 16 + 1 + 1 = 0x12, and
    // the last index, 51, gives 3 x 16 + 12 + 1 = 0x3d.
    return index / 13 * 16 + index % 13 + 1;
}

// Builds the body in which the scripted server answers. The tests use ret 0 for an accepted
// request and other values for a refusal, whose desc may be shown as a toast.
std::string reply(int ret, const Json::Value& data, const std::string& desc = "") {
    Json::Value answer;
    answer["ret"] = ret;
    answer["desc"] = desc;
    answer["data"] = data;
    return Json::FastWriter().write(answer);
}

// Builds the data of an accepted start or change. A start carries its extra number under
// "luck_color"; a change passes "count" as the key, and there the number is the changes left.
Json::Value dealt(int id, const std::vector<int>& cards, int money, int extra = -1,
                  const char* extraKey = "luck_color") {
    Json::Value data;
    data["id"] = id;
    for (int card : cards) {
        data["card"].append(card);
    }
    data["cur_money"] = money;
    // Only a negative extra falls back to 1, so a count of 0 reaches the machine as 0. The last
    // change of a game depends on that.
    data[extraKey] = extra < 0 ? 1 : extra;
    return data;
}

// Drives the machine through its buttons and follows it by its state: 0 is idle, 1 waits for the
// start's answer, 2 for a change's answer, and 3 is reels turning. The slots 1029, 1030 and 1031
// belong to start, change and collect.
class TiggerTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a fixture that is half built.
        if (HasFatalFailure()) {
            return;
        }
        // A fixed seed makes the reels' strips the same in each run. The limits below give a first
        // bet of 100 and steps of 300 up to 1000, which the expected bets in the tests are worked
        // out from.
        model_->setRandomIntSource(shuffleSource(1));
        model_->soltOpen = 1;
        model_->soltMinMoney = 100;
        model_->soltMaxBet = 1000;
        model_->soltMinBet = 100;
        model_->soltPerModify = 300;
        model_->money = 100000;
    }
    void TearDown() override {
        // The model is missing when the base SetUp failed early, and TearDown runs even then.
        if (model_) {
            model_->setRandomIntSource(nullptr);
        }
        HallTest::TearDown();
    }

    // A scene of `count` reels side by side, each with the shuffle of its
    // own place in the source.
    std::vector<ScollView*> reels(int count) {
        eng::Layer* layer = eng::Layer::create();
        std::vector<ScollView*> made;
        for (int k = 0; k < count; ++k) {
            ScollView* reel = ScollView::create();
            // With 52 reels the last one stands at 40 + 510 = 550, so reels overlap. That does no
            // harm, as restingIndex reads card positions inside their own reel.
            reel->setPosition(40 + 10 * k, 240);
            layer->addChild(reel);
            made.push_back(reel);
        }
        driver().runLayer(layer);
        return made;
    }
    // Frames until every reel is at rest; false after `limit` frames.
    bool stepUntilStopped(const std::vector<ScollView*>& list, int limit = 2000) {
        // Rest is tested before a frame is stepped, so reels already at rest cost no frame, and an
        // empty list returns true at once.
        for (int frame = 0; frame < limit; ++frame) {
            bool stopped = true;
            for (ScollView* reel : list) {
                stopped = stopped && reel->isStop();
            }
            if (stopped) {
                return true;
            }
            driver().frames(1);
        }
        return false;
    }
    // The card holder whose centre is in the window's centre; -1 for none.
    static int restingIndex(ScollView* reel) {
        // The positions are compared exactly, without a tolerance: a reel that stops even a
        // fraction off its rest line gives -1 and fails the test that asked.
        int found = -1;
        for (int index = 0; index < ScollView::kCards; ++index) {
            eng::Node* item = reel->getItem(index);
            if (item->getPositionY() == ScollView::kRestY &&
                item->getPositionX() == ScollView::kWidth / 2.0f) {
                // This has to be an EXPECT, since gtest's fatal assertions can't be used in a
                // function that returns a value.
                EXPECT_EQ(found, -1) << "two cards at rest in the window";
                found = item->getTag();
            }
        }
        return found;
    }

    // Each call runs a new scene, so a test that loops over cases gets a machine with its starting
    // bet and no game in progress. The model's values carry over and are set by the test where
    // they matter.
    TiggerScene* openMachine() {
        driver().runScene(TiggerScene::scene());
        driver().frames(1);
        return machine();
    }
    TiggerScene* machine() const {
        return scene() ? dynamic_cast<TiggerScene*>(scene()->getChildByTag(TiggerScene::kTag))
                       : nullptr;
    }
    // Null when no machine is on screen or it has no such button. Tests that use the result
    // directly have first asserted that the machine opened.
    MyButton* button(int tag) const { return machine() ? machine()->getButton(tag) : nullptr; }
    // A tap at the middle of a button of the machine.
    void tap(int tag) {
        MyButton* b = button(tag);
        // A failure here returns from tap alone. The calling test goes on, and its later checks
        // then fail too, so the first message is the one to read.
        ASSERT_NE(b, nullptr) << tag << "\n" << driver().dump();
        const eng::Size size = b->getContentSize();
        // The tap is made in world coordinates and goes through the touch path, so a disabled
        // button gets no callback. Tests that must get past that call ScollToolCallBack
        // themselves.
        const eng::Point at = b->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    std::string labelText(int tag) const {
        auto* label =
            machine() ? dynamic_cast<eng::LabelTTF*>(machine()->getChildByTag(tag)) : nullptr;
        // The text for a missing label turns a wrong tag or a closed machine into a readable
        // mismatch instead of a crash.
        return label ? label->getString() : "(none)";
    }
    // Frames until the slot of `action` is no longer waiting.
    bool answered(int action) {
        // Status 0 is still waiting. A lost request counts as answered as well, with status 1
        // after a 500, so true here doesn't mean that the server accepted anything.
        return pump([action] { return slot(action).status != 0; });
    }
    // Frames until the machine is idle, the reels at rest; false after a
    // bound.
    bool settle() {
        for (int frame = 0; frame < 3000; ++frame) {
            TiggerScene* m = machine();
            // Both conditions are needed. A machine waiting for an answer has its reels at rest
            // but isn't idle, and the machine returns to 0 only after it has noticed that the last
            // reel stopped.
            if (m && m->getState() == 0) {
                bool stopped = true;
                for (ScollView* reel : all) {
                    stopped = stopped && reel && reel->isStop();
                }
                if (stopped) {
                    return true;
                }
            }
            driver().frames(1);
        }
        return false;
    }
    // A started game whose reels have stopped and whose result shows.
    ::testing::AssertionResult started(const Json::Value& data) {
        // Counted before the tap, so that the helper also works in a test that starts several
        // games and isn't misled by earlier requests.
        const size_t before = api_.requestsFor("SoltStart").size();
        api_.script("SoltStart", {Reply::json(reply(0, data))});
        tap(TiggerScene::kStartTag);
        // The request may not have reached the server right after the tap. That is a failure only
        // if the slot doesn't get its answer either.
        if (api_.requestsFor("SoltStart").size() != before + 1 && !answered(1029)) {
            return ::testing::AssertionFailure() << "no start was sent";
        }
        if (!answered(1029) || !settle()) {
            return ::testing::AssertionFailure() << "the start did not settle";
        }
        // The win animation ends in the result callback.
        driver().advance(4);
        return ::testing::AssertionSuccess();
    }
    std::vector<std::string> toastTexts() {
        std::vector<std::string> out;
        // Taking the Java calls empties the record, so a second look sees only what came later. A
        // test that needs both toasts and pay requests must take the calls once and search that
        // copy.
        for (const JavaCall& call : toasts(takeJavaCalls())) {
            out.push_back(call.args.empty() ? "" : call.args[0]);
        }
        return out;
    }
    // Counts how often the game asked the platform to open a payment, which is how a test sees
    // that the player was sent to recharge.
    static int paySources(const Calls& calls) {
        int count = 0;
        for (const JavaCall& call : calls) {
            count += call.method == "requestPay" ? 1 : 0;
        }
        return count;
    }
};

// ---------------------------------------------------------------- the reel

TEST_F(TiggerTest, EveryCardRestsCentredInTheWindowUnderEveryShuffle) {
    for (const unsigned seed : {1u, 2u, 77u}) {
        SCOPED_TRACE(seed);
        model_->setRandomIntSource(shuffleSource(seed));
        // One reel for each of the 52 cards, so a single spin covers the whole strip. Each seed
        // repeats it with other shuffles.
        const std::vector<ScollView*> list = reels(ScollView::kCards);
        for (int index = 0; index < ScollView::kCards; ++index) {
            list[index]->callRun(0);
            // callStop takes the card value less one: index 14 is card 0x12, or 18, and is passed
            // as 17. The last argument is the reel to wait for, and null lets this one stop on its
            // own.
            list[index]->callStop(1.0f, cardOf(index) - 1, nullptr);
        }
        ASSERT_TRUE(stepUntilStopped(list));
        for (int index = 0; index < ScollView::kCards; ++index) {
            EXPECT_EQ(restingIndex(list[index]), index) << "card " << cardOf(index);
        }
    }
}

TEST_F(TiggerTest, AReelRunsUpToEightyAndCruisesDownToSixtyAfterTheStopDelay) {
    ScollView* reel = reels(1)[0];
    reel->callRun(0);
    reel->callStop(1.0f, 0x21 - 1, nullptr);
    std::vector<float> speeds;
    int framesBeforeSlowing = 0;
    for (int frame = 0; frame < 120 && !reel->isStoping(); ++frame) {
        driver().frames(1);
        // Recording begins with the first frame that moves, so speeds[0] is the first step of the
        // run-up however many frames the reel needs to get going.
        if (reel->getSpeed() != 0 || !speeds.empty()) {
            speeds.push_back(reel->getSpeed());
        }
        // Phase 0 is the run before the stop order takes effect. Its frames are counted to check
        // the delay of 1.0 given to callStop.
        if (reel->getPhase() == 0) {
            ++framesBeforeSlowing;
        }
    }
    // Fatal, because the fixed indexes below would otherwise read past the end of a short record.
    ASSERT_GE(speeds.size(), 60u);
    EXPECT_EQ(speeds[0], 70);
    EXPECT_EQ(speeds[1], 80);
    // A second of frames at full speed before the stop order takes effect.
    EXPECT_GE(framesBeforeSlowing, 29);
    // Starts at 1 to pass over the 70 of the run-up, then skips the full-speed frames, whose
    // number depends on the delay.
    size_t at = 1;
    while (at < speeds.size() && speeds[at] == 80) {
        ++at;
    }
    // The speed must fall by exactly one a frame, 79, 78 and so on to 60, which takes twenty
    // frames. A skipped or repeated value fails at its own frame.
    for (int expected = 79; expected >= 60; --expected, ++at) {
        ASSERT_LT(at, speeds.size());
        EXPECT_EQ(speeds[at], expected);
    }
    for (; at < speeds.size(); ++at) {
        EXPECT_EQ(speeds[at], 60);
    }
}

TEST_F(TiggerTest, ReelsToldAtOnceBrakeAndStopFromLeftToRight) {
    const struct {
        // The last case gives all three reels the same card, so their order has to come from the
        // waiting and can't come from the distance to the target.
        int cards[3];
    } cases[] = {{{0x01, 0x02, 0x03}}, {{0x3d, 0x11, 0x0a}}, {{0x27, 0x27, 0x27}}};
    unsigned seed = 5;
    for (const auto& c : cases) {
        model_->setRandomIntSource(shuffleSource(seed++));
        const std::vector<ScollView*> list = reels(3);
        int braked[3] = {-1, -1, -1};
        int stopped[3] = {-1, -1, -1};
        for (int k = 0; k < 3; ++k) {
            list[k]->callRun(0);
            // The delays are equal. Each reel after the first is handed its left neighbour, and
            // this link is what spreads the stops out.
            list[k]->callStop(1.0f, c.cards[k] - 1, k > 0 ? list[k - 1] : nullptr);
        }
        for (int frame = 0; frame < 2000 && stopped[2] < 0; ++frame) {
            driver().frames(1);
            for (int k = 0; k < 3; ++k) {
                // Only the first frame in phase 2 or later is kept, so the comparison below is
                // between the moments at which braking began.
                if (braked[k] < 0 && list[k]->getPhase() >= 2) {
                    braked[k] = frame;
                }
                if (stopped[k] < 0 && list[k]->isStop()) {
                    stopped[k] = frame;
                }
            }
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(restingIndex(list[k]), ScollView::indexOfCard(c.cards[k] - 1)) << k;
        }
        EXPECT_LT(braked[0], braked[1]);
        EXPECT_LT(braked[1], braked[2]);
        EXPECT_LT(stopped[0], stopped[1]);
        EXPECT_LT(stopped[1], stopped[2]);
    }
}

TEST_F(TiggerTest, ARestartedReelRestsOnItsNewCard) {
    ScollView* reel = reels(1)[0];
    reel->callRun(0);
    reel->callStop(1.0f, 0x05 - 1, nullptr);
    ASSERT_TRUE(stepUntilStopped({reel}));
    // Card 0x05 is passed as 4 and lies at strip index 4. The loop then asks for the same card
    // again, to show that a reel already resting on its target still turns.
    ASSERT_EQ(restingIndex(reel), 4);
    for (const int card : {0x05, 0x3c, 0x11}) {
        reel->callRun(0);
        // The longer delay of 3.0 keeps the reel running well past the two frames after which it's
        // checked to be moving.
        reel->callStop(3.0f, card - 1, nullptr);
        driver().frames(2);
        EXPECT_FALSE(reel->isStop());
        ASSERT_TRUE(stepUntilStopped({reel}));
        EXPECT_EQ(restingIndex(reel), ScollView::indexOfCard(card - 1)) << card;
    }
}

TEST_F(TiggerTest, AReelToldACardOutsideTheFiftyTwoStopsOnTheNextToWrap) {
    // Valid values have a suit of 0 to 3 and a rank of 1 to 13. These have rank 0, 14 or 15, a
    // suit of 4, or a negative value.
    for (const int card : {0, 0x0e, 0x0f, 0x41, 0x4e, -7}) {
        SCOPED_TRACE(card);
        ScollView* reel = reels(1)[0];
        reel->callRun(0);
        reel->callStop(1.0f, card - 1, nullptr);
        ASSERT_TRUE(stepUntilStopped({reel}));
        // Checked apart from the target, because -1 for no card at rest could otherwise equal a
        // target of -1 and pass.
        EXPECT_GE(restingIndex(reel), 0);
        EXPECT_EQ(restingIndex(reel), reel->getTargetIndex());
    }
}

// ------------------------------------------------------------- the machine

TEST_F(TiggerTest, TheBetStaysBetweenTheMinimumAndTheMaximum) {
    ASSERT_NE(openMachine(), nullptr);
    EXPECT_EQ(labelText(TiggerScene::kBetTag), "100");
    // From 100, raises of 300 give 400, 700 and 1000. A fourth would reach 1300 and is held at
    // 1000, and lowering from 100 would give -200 and is held at 100.
    const struct {
        std::vector<int> taps;
        int bet;
    } cases[] = {
        {{TiggerScene::kLowerTag}, 100},
        {{TiggerScene::kRaiseTag}, 400},
        {{TiggerScene::kRaiseTag, TiggerScene::kRaiseTag, TiggerScene::kRaiseTag}, 1000},
        {{TiggerScene::kRaiseTag, TiggerScene::kRaiseTag, TiggerScene::kRaiseTag,
          TiggerScene::kRaiseTag},
         1000},
        {{TiggerScene::kMaxBetTag}, 1000},
        {{TiggerScene::kMaxBetTag, TiggerScene::kLowerTag}, 700},
    };
    for (const auto& c : cases) {
        // A new machine for each case puts the bet back to 100, so the cases don't build on each
        // other.
        ASSERT_NE(openMachine(), nullptr);
        for (int tag : c.taps) {
            tap(tag);
        }
        EXPECT_EQ(machine()->getBet(), c.bet);
        EXPECT_EQ(labelText(TiggerScene::kBetTag), std::to_string(c.bet));
    }
}

TEST_F(TiggerTest, AStartIsRefusedBeforeAnythingIsSentWhenClosedOrTooPoor) {
    const struct {
        int open;
        int money;
        bool recharge;
        const char* toast;
    } cases[] = {
        {0, 100000, false, "tigger_tip3"},
        {1, 99, true, nullptr},   // below the minimum to play
        {1, 299, true, nullptr},  // below the bet of 300
    };
    for (const auto& c : cases) {
        model_->soltOpen = c.open;
        // Opening with this minimum makes the bet 300. A player with 299 then passes the minimum
        // of 100 to play but can't cover the bet, while one with 99 fails at the first limit.
        model_->soltMinBet = 300;
        model_->money = c.money;
        ASSERT_NE(openMachine(), nullptr);
        tap(TiggerScene::kStartTag);
        driver().frames(2);
        // Taken once and used for both checks below, since taking them again would find nothing.
        const Calls calls = takeJavaCalls();
        EXPECT_EQ(paySources(calls), c.recharge ? 1 : 0) << c.money;
        if (c.recharge) {
            EXPECT_EQ(model_->paySource, TiggerScene::kRechargeSource);
        }
        const Calls shown = toasts(calls);
        // Fatal, so that shown[0] exists. It also makes sure that a player sent to recharge gets
        // no toast on top.
        ASSERT_EQ(shown.size(), c.toast ? 1u : 0u);
        if (c.toast) {
            EXPECT_EQ(shown[0], toast(c.toast));
        }
        EXPECT_EQ(machine()->getState(), 0);
    }
    // Checked after all three cases: each refusal was decided on the client.
    EXPECT_TRUE(api_.requestsFor("SoltStart").empty());
}

TEST_F(TiggerTest, TheReelsStopFromLeftToRightAndTheResultWaitsForTheLast) {
    ASSERT_NE(openMachine(), nullptr);
    const std::vector<int> cards = {0x11, 0x2d, 0x01, 0x3a, 0x07};
    api_.script("SoltStart", {Reply::json(reply(0, dealt(3, cards, 99000, 2)))});
    tap(TiggerScene::kStartTag);
    ASSERT_TRUE(answered(1029));
    // The frame at which each reel was first seen at rest. The loop ends with the fifth reel,
    // which has to be the last to stop.
    int stoppedAt[5] = {-1, -1, -1, -1, -1};
    for (int frame = 0; frame < 2000 && stoppedAt[4] < 0; ++frame) {
        driver().frames(1);
        for (int k = 0; k < 5; ++k) {
            if (stoppedAt[k] < 0 && all[k]->isStop()) {
                stoppedAt[k] = frame;
            }
        }
        if (stoppedAt[4] < 0) {
            // State 3 has to hold until the last reel rests. If it ended earlier, a change or a
            // collect could be accepted with reels still turning.
            ASSERT_EQ(machine()->getState(), 3) << frame;
        }
        // The poll of the frame that took the answer has not looked yet.
        if (stoppedAt[4] < 0 && frame > 0) {
            // At a height of 10000 the pointer is parked far off the screen, so the result isn't
            // given away while reels turn.
            EXPECT_EQ(machine()->getChildByTag(TiggerScene::kPointerTag)->getPositionY(), 10000);
        }
    }
    for (int k = 1; k < 5; ++k) {
        EXPECT_LT(stoppedAt[k - 1], stoppedAt[k]) << k;
    }
    // The machine polls its reels once a frame, so the end of the spin may show one frame after
    // the last reel stops.
    driver().frames(1);
    EXPECT_EQ(machine()->getState(), 0);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(restingIndex(all[k]), ScollView::indexOfCard(cards[k] - 1)) << k;
    }
    // Beside the result's row, the win shown, the gold as answered.
    EXPECT_EQ(machine()->getChildByTag(TiggerScene::kPointerTag)->getPositionY(), 365 - 24 * 3);
    EXPECT_TRUE(machine()->getChildByTag(TiggerScene::kWinBackgroundTag)->isVisible());
    EXPECT_EQ(model_->money, 99000);
    EXPECT_EQ(labelText(TiggerScene::kGoldTag), "99000");
    EXPECT_EQ(api_.requestsFor("SoltStart")[0].param()["bet"].asInt(), 100);
    // The reel sound once, then the collect button after the animation.
    const auto sounds = audio().callsOf("playEffect");
    int runs = 0;
    for (const auto& sound : sounds) {
        runs += sound.name == "Sound/slot_run.ogg" && !sound.loop ? 1 : 0;
    }
    EXPECT_EQ(runs, 1);
    // The collect button replaces the start button only when the win animation has ended. From
    // then on the cards may be changed, but the bet is locked.
    driver().advance(4);
    EXPECT_FALSE(button(TiggerScene::kStartTag)->isVisible());
    EXPECT_TRUE(button(TiggerScene::kCollectTag)->isVisible());
    EXPECT_TRUE(button(TiggerScene::kCollectTag)->isEnabled());
    EXPECT_TRUE(button(TiggerScene::kFirstChangeTag)->isEnabled());
    EXPECT_FALSE(button(TiggerScene::kMaxBetTag)->isEnabled());
}

TEST_F(TiggerTest, StartDuringAGameSendsNothingButRetriesALostStart) {
    ASSERT_NE(openMachine(), nullptr);
    api_.script("SoltStart",
                {Reply::withStatus(500), Reply::json(reply(0, dealt(10, {1, 2, 3, 4, 5}, 99900)))});
    tap(TiggerScene::kStartTag);
    ASSERT_TRUE(answered(1029));
    EXPECT_EQ(slot(1029).status, 1);
    // A lost start leaves the machine in state 1, not idle. The start button still works in that
    // state, which is what makes the retry possible.
    EXPECT_EQ(machine()->getState(), 1);
    // The retry.
    tap(TiggerScene::kStartTag);
    ASSERT_TRUE(answered(1029));
    driver().frames(1);
    ASSERT_EQ(machine()->getState(), 3);
    // While the reels turn, and once the result shows.
    tap(TiggerScene::kStartTag);
    ASSERT_TRUE(settle());
    tap(TiggerScene::kStartTag);
    driver().frames(3);
    // Two requests are the lost one and its retry. The taps made while the reels turned and after
    // the result add none.
    EXPECT_EQ(api_.requestsFor("SoltStart").size(), 2u);
    EXPECT_TRUE(machine()->isGameInProgress());
}

TEST_F(TiggerTest, NothingWonGoesStraightToCollectAndCollectingItResets) {
    ASSERT_NE(openMachine(), nullptr);
    // Result 10 is a hand that wins nothing, so there is no win display and the game goes directly
    // to collecting.
    ASSERT_TRUE(started(dealt(10, {0x01, 0x12, 0x23, 0x34, 0x05}, 99900)));
    EXPECT_FALSE(machine()->getChildByTag(TiggerScene::kWinBackgroundTag)->isVisible());
    EXPECT_TRUE(button(TiggerScene::kCollectTag)->isVisible());
    Json::Value paid;
    paid["cur_money"] = 99900;
    paid["add_money"] = 0;
    api_.script("SoltEnd", {Reply::json(reply(0, paid))});
    // Drops the sounds of the spin, so that the last one found below belongs to the collect.
    audio().clear();
    tap(TiggerScene::kCollectTag);
    ASSERT_TRUE(answered(1031));
    driver().frames(1);
    const auto sounds = audio().callsOf("playEffect");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().name, "Sound/sound_laohujibuzhongjiang.ogg");
    EXPECT_TRUE(button(TiggerScene::kStartTag)->isVisible());
    EXPECT_FALSE(button(TiggerScene::kCollectTag)->isVisible());
    EXPECT_TRUE(button(TiggerScene::kRaiseTag)->isEnabled());
    EXPECT_FALSE(machine()->isGameInProgress());
    // Tags from 1001 on belong to the coin bursts, and none may appear when nothing was paid.
    EXPECT_EQ(machine()->getChildByTag(1001), nullptr);
}

TEST_F(TiggerTest, AWinningCollectBurstsSixTimesRisesOnceAndResets) {
    ASSERT_NE(openMachine(), nullptr);
    ASSERT_TRUE(started(dealt(2, {0x01, 0x02, 0x03, 0x04, 0x05}, 99900)));
    Json::Value paid;
    paid["cur_money"] = 100900;
    paid["add_money"] = 1000;
    api_.script("SoltEnd", {Reply::json(reply(0, paid))});
    audio().clear();
    tap(TiggerScene::kCollectTag);
    ASSERT_TRUE(answered(1031));
    driver().frames(1);
    // The gold changes with the answer, before the first burst: 99900 + 1000 = 100900.
    EXPECT_EQ(labelText(TiggerScene::kGoldTag), "100900");
    int most = 0;
    // One burst is added every 0.3 seconds and the earlier ones stay, so after tick n exactly n of
    // the tags 1001 to 1006 exist.
    for (int tick = 1; tick <= 6; ++tick) {
        driver().advance(0.3);
        int bursts = 0;
        for (int tag = 1001; tag <= 1006; ++tag) {
            bursts += machine()->getChildByTag(tag) ? 1 : 0;
        }
        most = std::max(most, bursts);
        EXPECT_EQ(bursts, tick);
    }
    EXPECT_EQ(most, 6);
    // The seventh interval takes all six away together. The extra frame keeps rounding in the
    // summed time from ending the wait just short of it.
    driver().advance(0.3 + kFrame);
    for (int tag = 1001; tag <= 1006; ++tag) {
        EXPECT_EQ(machine()->getChildByTag(tag), nullptr) << tag;
    }
    int coins = 0;
    int wins = 0;
    for (const auto& sound : audio().callsOf("playEffect")) {
        coins += sound.name == "Sound/sound_huodejinbi.ogg" ? 1 : 0;
        wins += sound.name == "Sound/sound_zhongjiang.ogg" ? 1 : 0;
    }
    // The sounds belong to the collect as a whole and not to a burst, so each is heard once
    // although there are six bursts.
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(button(TiggerScene::kStartTag)->isVisible());
    EXPECT_FALSE(machine()->isGameInProgress());
}

TEST_F(TiggerTest, AChangeNeedsHalfTheBetForEachChangeLeft) {
    // The bet starts at the minimum, so it's 1000 here, and a change costs 500 for each change
    // still left: 1500, then 1000, then 500.
    model_->soltMinBet = 1000;
    model_->soltMaxBet = 5000;
    ASSERT_NE(openMachine(), nullptr);
    ASSERT_TRUE(started(dealt(10, {0x01, 0x02, 0x03, 0x04, 0x05}, 99000)));
    const struct {
        int left;  // before the change
        int need;
    } cases[] = {{3, 1500}, {2, 1000}, {1, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        ASSERT_EQ(machine()->getChangesLeft(), c.left);
        const size_t sent = api_.requestsFor("SoltExchange").size();
        // One coin short, the tap must open the payment and leave the machine idle. The request
        // count below, one more than before, also proves that this tap sent nothing.
        model_->money = c.need - 1;
        tap(TiggerScene::kFirstChangeTag + 1);
        EXPECT_EQ(paySources(takeJavaCalls()), 1);
        EXPECT_EQ(machine()->getState(), 0);
        model_->money = c.need;
        Json::Value data = dealt(10, {0x01, 0x12, 0x03, 0x04, 0x05}, c.need, c.left - 1, "count");
        api_.script("SoltExchange", {Reply::json(reply(0, data))});
        tap(TiggerScene::kFirstChangeTag + 1);
        ASSERT_TRUE(answered(1030));
        ASSERT_TRUE(settle());
        ASSERT_EQ(api_.requestsFor("SoltExchange").size(), sent + 1);
        // The server gets the reel's place counted from 0, which is the button's tag less
        // kFirstChangeTag.
        EXPECT_EQ(api_.requestsFor("SoltExchange").back().param()["index"].asInt(), 1);
    }
    EXPECT_FALSE(button(TiggerScene::kFirstChangeTag)->isEnabled());
    // The buttons are disabled with none left; asked anyway, the toast.
    machine()->ScollToolCallBack(TiggerScene::kFirstChangeTag);
    driver().frames(2);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{KazModel::getStr("tigger_tip4")});
    EXPECT_EQ(api_.requestsFor("SoltExchange").size(), 3u);
}

TEST_F(TiggerTest, TheRightTwoChangeButtonsChangeNothing) {
    ASSERT_NE(openMachine(), nullptr);
    ASSERT_TRUE(started(dealt(10, {0x01, 0x02, 0x03, 0x04, 0x05}, 99000)));
    for (int tag : {TiggerScene::kFirstChangeTag + 3, TiggerScene::kFirstChangeTag + 4}) {
        // The player has far more gold than a change costs, so a missing request can't be put down
        // to the price, and no payment may be opened either.
        machine()->ScollToolCallBack(tag);
        driver().frames(2);
        EXPECT_EQ(machine()->getState(), 0);
    }
    EXPECT_TRUE(api_.requestsFor("SoltExchange").empty());
    EXPECT_EQ(paySources(takeJavaCalls()), 0);
}

TEST_F(TiggerTest, ARefusedChangeReturnsToIdleWithTheChangeButtonsEnabled) {
    const struct {
        int ret;
        const char* toastKey;  // null: the answer's desc, "" for none
        const char* desc;
    } cases[] = {{102, "tigger_tip2", ""}, {101, "", ""}, {7, nullptr, "换牌失败"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ret);
        ASSERT_NE(openMachine(), nullptr);
        ASSERT_TRUE(started(dealt(10, {0x01, 0x02, 0x03, 0x04, 0x05}, 99000)));
        api_.script("SoltExchange", {Reply::json(reply(c.ret, Json::Value(), c.desc))});
        tap(TiggerScene::kFirstChangeTag + 2);
        ASSERT_TRUE(answered(1030));
        driver().frames(2);
        EXPECT_EQ(machine()->getState(), 0);
        for (int k = 0; k < 5; ++k) {
            EXPECT_TRUE(all[k]->isStop()) << k;
            EXPECT_TRUE(button(TiggerScene::kFirstChangeTag + k)->isEnabled()) << k;
        }
        // The third reel must still show its old card and the count must still be 3: a refused
        // change costs the player nothing.
        EXPECT_EQ(restingIndex(all[2]), ScollView::indexOfCard(0x03 - 1));
        EXPECT_EQ(machine()->getChangesLeft(), 3);
        const std::vector<std::string> shown = toastTexts();
        // The null key has to be tested first, since the next branch dereferences it.
        if (!c.toastKey) {
            EXPECT_EQ(shown, std::vector<std::string>{c.desc});
        } else if (*c.toastKey) {
            EXPECT_EQ(shown, std::vector<std::string>{KazModel::getStr(c.toastKey)});
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(TiggerTest, AChangeLostInTransportCanBeAskedAgainOrCollected) {
    ASSERT_NE(openMachine(), nullptr);
    ASSERT_TRUE(started(dealt(10, {0x01, 0x02, 0x03, 0x04, 0x05}, 99000)));
    api_.script("SoltExchange", {Reply::withStatus(500)});
    for (int attempt = 1; attempt <= 2; ++attempt) {
        tap(TiggerScene::kFirstChangeTag);
        ASSERT_TRUE(answered(1030));
        driver().frames(1);
        // Unlike a refusal, a lost answer leaves the machine waiting in state 2. The change button
        // stays enabled all the same, so the second attempt sends a second request.
        EXPECT_EQ(machine()->getState(), 2);
        EXPECT_TRUE(button(TiggerScene::kFirstChangeTag)->isEnabled());
        EXPECT_EQ(api_.requestsFor("SoltExchange").size(), static_cast<size_t>(attempt));
    }
    Json::Value paid;
    paid["cur_money"] = 99000;
    paid["add_money"] = 0;
    api_.script("SoltEnd", {Reply::json(reply(0, paid))});
    // Collecting is accepted from state 2 as well, so a player whose change got lost can still end
    // the game.
    tap(TiggerScene::kCollectTag);
    ASSERT_TRUE(answered(1031));
    driver().frames(1);
    EXPECT_EQ(api_.requestsFor("SoltEnd").size(), 1u);
    EXPECT_FALSE(machine()->isGameInProgress());
    EXPECT_EQ(machine()->getState(), 0);
}

TEST_F(TiggerTest, AnAcceptedChangeRestsThatReelOnItsNewCard) {
    ASSERT_NE(openMachine(), nullptr);
    ASSERT_TRUE(started(dealt(10, {0x01, 0x02, 0x03, 0x04, 0x05}, 99000)));
    api_.script(
        "SoltExchange",
        {Reply::json(reply(0, dealt(4, {0x01, 0x02, 0x3b, 0x04, 0x05}, 98500, 2, "count")))});
    tap(TiggerScene::kFirstChangeTag + 2);
    ASSERT_TRUE(answered(1030));
    driver().frames(1);
    EXPECT_EQ(machine()->getState(), 3);
    // Only the reel that was changed turns. Its neighbour stays at rest, and collecting is locked
    // until the new result is known.
    EXPECT_FALSE(all[2]->isStop());
    EXPECT_TRUE(all[1]->isStop());
    EXPECT_FALSE(button(TiggerScene::kCollectTag)->isEnabled());
    ASSERT_TRUE(settle());
    EXPECT_EQ(restingIndex(all[2]), ScollView::indexOfCard(0x3b - 1));
    EXPECT_EQ(restingIndex(all[1]), ScollView::indexOfCard(0x02 - 1));
    EXPECT_EQ(machine()->getChangesLeft(), 2);
    // The result is the one sent with the change, 4 in place of the 10 from the start.
    EXPECT_EQ(machine()->getResultId(), 4);
    EXPECT_EQ(model_->money, 98500);
}

TEST_F(TiggerTest, OnlyAnAcceptedCollectPays) {
    ASSERT_NE(openMachine(), nullptr);
    ASSERT_TRUE(started(dealt(10, {0x01, 0x02, 0x03, 0x04, 0x05}, 99000)));
    // The first answer refuses with a text. The second accepts but carries an empty object, so it
    // has neither a balance nor an amount won.
    api_.script("SoltEnd", {Reply::json(reply(3, Json::Value(), "结算失败")),
                            Reply::json(reply(0, Json::Value(Json::objectValue)))});
    tap(TiggerScene::kCollectTag);
    ASSERT_TRUE(answered(1031));
    driver().frames(1);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"结算失败"});
    EXPECT_EQ(model_->money, 99000);
    EXPECT_EQ(labelText(TiggerScene::kGoldTag), "99000");
    // A refused collect must leave the game open and the button enabled, or the player would lose
    // the win with no way to ask again.
    EXPECT_TRUE(machine()->isGameInProgress());
    ASSERT_TRUE(button(TiggerScene::kCollectTag)->isEnabled());
    // Accepted without a balance: the gold shown stays.
    tap(TiggerScene::kCollectTag);
    ASSERT_TRUE(answered(1031));
    driver().frames(1);
    EXPECT_EQ(api_.requestsFor("SoltEnd").size(), 2u);
    EXPECT_EQ(model_->money, 99000);
    EXPECT_FALSE(machine()->isGameInProgress());
}

TEST_F(TiggerTest, AReelToldACardOutsideTheFiftyTwoStillEndsTheSpin) {
    ASSERT_NE(openMachine(), nullptr);
    ASSERT_TRUE(started(dealt(10, {0x01, 0x4e, 0x0f, 0x04, 0x05}, 99000)));
    EXPECT_TRUE(button(TiggerScene::kCollectTag)->isVisible());
    // The reels stop in order from the left, so the fourth resting on its own card shows that the
    // two odd cards before it didn't hold up the row.
    EXPECT_EQ(restingIndex(all[3]), ScollView::indexOfCard(0x04 - 1));
}

TEST_F(TiggerTest, BuyGoldOpensTheQuickPurchaseThatRefreshesTheGold) {
    ASSERT_NE(openMachine(), nullptr);
    tap(TiggerScene::kBuyGoldTag);
    EXPECT_EQ(model_->paySource, TiggerScene::kBuyGoldSource);
    ASSERT_NE(FastBuy::find(), nullptr) << driver().dump();
    model_->money = 123456;
    // The panel is closed only after it has slid in fully, and the wait after closing has frames
    // to spare so that it's gone when looked for.
    driver().advance(FastBuy::kSlideInSeconds + kFrame);
    FastBuy::stopFastBuy();
    driver().advance(FastBuy::kSlideOutSeconds + 2 * kFrame);
    EXPECT_EQ(FastBuy::find(), nullptr);
    EXPECT_EQ(labelText(TiggerScene::kGoldTag), "123456");
}

TEST_F(TiggerTest, ARechargeCreditedOnTheHallConnectionRefreshesTheGold) {
    // The credit arrives on the hall connection and not as an answer from the API, so the test
    // needs a logged-in hall before it opens the machine.
    ASSERT_TRUE(loggedIntoHall());
    ASSERT_NE(openMachine(), nullptr);
    testsupport::hall::Credit credit;
    credit.money = 250000;
    credit.rmb = 10;
    ASSERT_TRUE(
        push(testsupport::hall::rechargeCredited(credit), [&] { return model_->money == 250000; }));
    driver().frames(1);
    EXPECT_EQ(labelText(TiggerScene::kGoldTag), "250000");
    takeJavaCalls();
}

TEST_F(TiggerTest, TheHelpSlidesInAndAnyTouchSendsItAway) {
    ASSERT_NE(openMachine(), nullptr);
    tap(TiggerScene::kHelpTag);
    TiggerHelp* help = TiggerHelp::find();
    ASSERT_NE(help, nullptr);
    // Asking for the help while it's open returns the panel already there, so a second request
    // doesn't stack another on top.
    EXPECT_EQ(TiggerHelp::startFastBuy(0, 0), help);
    driver().advance(TiggerHelp::kSlideInSeconds);
    EXPECT_EQ(help->getPanel()->getPosition(), eng::Point(400, 240));
    // The corner lies far from the panel's centre at 400, 240: the touch needn't hit the panel to
    // close it.
    driver().tap(20, 20);
    driver().advance(TiggerHelp::kSlideOutSeconds + 2 * kFrame);
    EXPECT_EQ(TiggerHelp::find(), nullptr);
    // The machine's buttons work again.
    tap(TiggerScene::kRaiseTag);
    // One raise from 100 gives 400, which also shows that the touch that closed the help changed
    // no bet.
    EXPECT_EQ(machine()->getBet(), 400);
}

TEST_F(TiggerTest, TheBackKeyAsksFirstDuringAGame) {
    ASSERT_NE(openMachine(), nullptr);
    ASSERT_TRUE(started(dealt(10, {0x01, 0x02, 0x03, 0x04, 0x05}, 99000)));
    driver().pressBack();
    driver().frames(1);
    auto* dialog = dynamic_cast<AlertDialog*>(driver().findByType("AlertDialog", scene()));
    ASSERT_NE(dialog, nullptr) << driver().dump();
    EXPECT_NE(driver().findByText(KazModel::getStr("tigger_exit_ask"), dialog), nullptr);
    EXPECT_NE(machine(), nullptr);
    // 0 is the answer to stay. The test waits as long as leaving would take before it checks that
    // the machine is still there; 1 then leaves for the hall.
    machine()->quitCallback(0);
    driver().advance(TiggerScene::kLeaveSeconds + 2 * kFrame);
    EXPECT_NE(machine(), nullptr);
    machine()->quitCallback(1);
    driver().advance(TiggerScene::kLeaveSeconds + 2 * kFrame);
    EXPECT_TRUE(showsHall()) << driver().dump();
}

TEST_F(TiggerTest, LeavingClearsTheResultCallbackOnlyWhenItNamesTheMachine) {
    for (const bool replaced : {false, true}) {
        ASSERT_NE(openMachine(), nullptr);
        EXPECT_EQ(model_->selectorTarget, machine());
        if (replaced) {
            // Another receiver takes over the callback while the machine is open. Leaving must
            // then keep it, and clear the target only when it's still the machine, which would
            // otherwise be called after it's gone.
            model_->setSelector(&recorder_, eng::selector(&ResultRecorder::onResult));
        }
        // No game is in progress, so the back key leaves at once without the question.
        driver().pressBack();
        driver().advance(TiggerScene::kLeaveSeconds + 2 * kFrame);
        ASSERT_TRUE(showsHall());
        EXPECT_EQ(model_->selectorTarget, replaced ? &recorder_ : nullptr);
    }
}

// ------------------------------------------------------------ end to end

TEST_F(TiggerTest, ARoundFromTheHallsFunListPlaysAgainstTheServer) {
    ASSERT_TRUE(loggedIntoHall());
    // A hall built with the machine open lists it among the fun games.
    eng::Director::getInstance()->replaceScene(GameHall::scene());
    driver().frames(1);
    GameHall* hall = GameHall::find();
    ASSERT_NE(hall, nullptr);
    auto* list = dynamic_cast<MyListView*>(hall->getChildByTag(GameHall::kListTag));
    ASSERT_NE(list, nullptr);
    // The main menu's last item lies below the list's window until scrolled;
    // the fun list it opens is tapped.
    hall->ItemClick(GameHall::kYuLeItem);
    driver().frames(1);
    // Looked up again because opening the fun games may have put another list under the same tag,
    // which would leave the earlier pointer stale.
    list = dynamic_cast<MyListView*>(hall->getChildByTag(GameHall::kListTag));
    ASSERT_NE(list, nullptr);
    eng::Node* item = list->getItemByTag(GameHall::kSlotItem);
    ASSERT_NE(item, nullptr) << driver().dump();
    const eng::Size size = item->getContentSize();
    const eng::Point at = item->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
    driver().tap(at.x, at.y);
    driver().advance(TiggerScene::kLeaveSeconds + 0.5);
    ASSERT_NE(machine(), nullptr) << driver().dump();

    // Rank 13 of each suit and then the first card: strip indexes 12, 25, 38, 51 and 0, which
    // takes in both ends of the strip.
    const std::vector<int> cards = {0x0d, 0x1d, 0x2d, 0x3d, 0x01};
    api_.script("SoltStart", {Reply::json(reply(0, dealt(10, cards, 99900, 3)))});
    tap(TiggerScene::kStartTag);
    ASSERT_TRUE(answered(1029));
    ASSERT_TRUE(settle());
    ASSERT_EQ(api_.requestsFor("SoltStart").size(), 1u);
    EXPECT_EQ(api_.requestsFor("SoltStart")[0].param()["bet"].asInt(), 100);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(restingIndex(all[k]), ScollView::indexOfCard(cards[k] - 1)) << k;
    }
    driver().frames(1);

    api_.script(
        "SoltExchange",
        {Reply::json(reply(0, dealt(5, {0x0d, 0x1d, 0x2c, 0x3d, 0x01}, 99850, 2, "count")))});
    tap(TiggerScene::kFirstChangeTag + 2);
    ASSERT_TRUE(answered(1030));
    ASSERT_TRUE(settle());
    ASSERT_EQ(api_.requestsFor("SoltExchange").size(), 1u);
    EXPECT_EQ(api_.requestsFor("SoltExchange")[0].param()["index"].asInt(), 2);
    // Card 0x2c lies at 2 x 13 + 11 = 37, one place before the 0x2d it replaces.
    EXPECT_EQ(restingIndex(all[2]), ScollView::indexOfCard(0x2c - 1));
    driver().advance(4);

    Json::Value paid;
    paid["cur_money"] = 100850;
    paid["add_money"] = 1000;
    api_.script("SoltEnd", {Reply::json(reply(0, paid))});
    tap(TiggerScene::kCollectTag);
    ASSERT_TRUE(answered(1031));
    driver().frames(1);
    EXPECT_EQ(api_.requestsFor("SoltEnd").size(), 1u);
    EXPECT_EQ(model_->money, 100850);
    EXPECT_EQ(labelText(TiggerScene::kGoldTag), "100850");
    // The six bursts and their removal take seven steps of 0.3, or 2.1 seconds, so after 3 the
    // start button must be back.
    driver().advance(3);
    EXPECT_TRUE(button(TiggerScene::kStartTag)->isVisible());
}

}  // namespace
