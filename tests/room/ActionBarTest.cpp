// The classic table's action bar on a test scene: the ids its buttons report,
// the stake-multiple row and its 1026 on the table client, the lottery button
// and the badges.

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Bonus/Lottery.h"
#include "Scene/Bonus/RewardLayer.h"
#include "Scene/Bonus/RewardNums.h"
#include "Scene/Room/RoomAction.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "globally/GlobalInstance.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/room/RoomTestSupport.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace roomtest {
namespace {

// The table's handler, noting every id.
class ActionRecorder : public eng::Ref {
public:
    // Keeps the ids in the order reported, repeats included, so a button that fires twice shows
    // up.
    void onAction(int id) { ids.push_back(id); }
    std::vector<int> ids;
};

// Runs the action bar in a headless scene. The model, the draw state and the level are singletons
// shared by all tests, so SetUp puts them into a known state, and a test changes the model before
// show() when the bar reads the value while it is being built.
class ActionBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        model_ = KazModel::getInstance();
        model_->init();
        // An open pop-up changes this shared level, so a test that stopped with one open must not
        // affect the next.
        Level::getInstance()->setLevel(0);
        draw_ = GlobalInstance::getInstance();
        resetDraw();
    }
    void TearDown() override {
        driver_.reset();
        resetDraw();
    }

    // Clears the draw fields that the lottery button shows: state, win flag, time left and the
    // bets of each type. It runs before and after each test because the object outlives them.
    void resetDraw() {
        draw_->lstate = 0;
        draw_->is_win = 0;
        draw_->betting_left = 0;
        for (int& bets : draw_->my_bets) {
            bets = 0;
        }
    }

    // Builds the bar and runs one frame so that it is on the scene. A function that returns a
    // value cannot use ASSERT, so the callers check the result for null themselves.
    RoomAction* show() {
        bar_ = RoomAction::create();
        EXPECT_NE(bar_, nullptr);
        if (bar_) {
            driver_->runLayer(bar_);
            driver_->frames(1);
        }
        return bar_;
    }

    // The bar's button centred at the point, or null.
    MyButton* buttonAt(float x, float y, eng::Node* from = nullptr) const {
        for (eng::Node* node : driver_->findAllByType("MyButton", from ? from : bar_)) {
            const eng::Point at = node->getPosition();
            // Exact float comparison works here because the positions are whole numbers. They are
            // relative to the button's parent, not to the screen.
            if (at.x == x && at.y == y) {
                return static_cast<MyButton*>(node);
            }
        }
        return nullptr;
    }

    // The first child of `parent` showing the picture.
    static eng::Node* childShowing(eng::Node* parent, const std::string& picture) {
        // Looks at direct children and no deeper. The text of a label counts as its picture too,
        // as the badge checks below use it.
        for (eng::Node* child : parent->getChildren()) {
            if (pictureOf(child) == picture) {
                return child;
            }
        }
        return nullptr;
    }

    std::unique_ptr<HeadlessDriver> driver_;
    KazModel* model_ = nullptr;
    GlobalInstance* draw_ = nullptr;
    RoomAction* bar_ = nullptr;
};

// Taps every spot twice over, first without a handler and then with one. The first round must do
// no harm, and its ids must not be delivered late to the handler set afterwards.
TEST_F(ActionBarTest, ButtonsReportTheirIdsOnlyOnceAHandlerIsSet) {
    ASSERT_NE(show(), nullptr);
    // The bull, hint and card buttons report nothing until they are shown or enabled, so this has
    // to come before the taps.
    bar_->setDouniuBtnVisible(true);
    bar_->setYesBtnEnable(true);
    bar_->setTipBtnEnable(true);
    bar_->setCardBtnEnable(true);
    struct Case {
        const char* what;
        float x, y;
        int id;  // -1: reports nothing
    };
    const Case cases[] = {
        {"leave", 40, 450, 11},         {"quick purchase", 733, 450, 10},
        {"chat", 625, 449, 6},          {"has bull", 722, 95, 35},
        {"hint", 722, 45, 37},          {"card area 0", 268, 70, 40},
        {"card area 2", 443, 70, 42},   {"card area 4", 618, 70, 44},
        {"hidden ready", 400, 200, -1},
    };
    for (const Case& c : cases) {
        driver_->tap(c.x, c.y);
    }
    driver_->frames(1);

    ActionRecorder recorder;
    bar_->setSelector(&recorder, eng::selector(&ActionRecorder::onAction));
    std::vector<int> expected;
    for (const Case& c : cases) {
        driver_->tap(c.x, c.y);
        if (c.id >= 0) {
            expected.push_back(c.id);
        }
        // The whole list is compared after each tap: {11} after "leave", {11, 10} after "quick
        // purchase". A double report or a wrong order is thus pinned to the tap that caused it.
        EXPECT_EQ(recorder.ids, expected) << c.what << "\n" << driver_->dump(bar_);
    }
    // The recorder is a local and dies before TearDown destroys the bar, so the bar must not keep
    // pointing to it.
    bar_->setSelector(nullptr, nullptr);
}

// No handler is set, so the sounds come from the buttons themselves and not from the table's
// reaction.
TEST_F(ActionBarTest, LeavingPlaysTheClosingSoundAndChatTheClick) {
    model_->soundon = 1;
    ASSERT_NE(show(), nullptr);
    driver_->tap(40, 450);
    driver_->tap(625, 449);
    const auto played = driver_->audio().callsOf("playEffect");
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].name, "Sound/sound_guanbi.ogg");
    EXPECT_EQ(played[1].name, "Sound/click.ogg");
}

TEST_F(ActionBarTest, DisabledAreasAndHiddenBullButtonsReportNothing) {
    ASSERT_NE(show(), nullptr);
    ActionRecorder recorder;
    bar_->setSelector(&recorder, eng::selector(&ActionRecorder::onAction));
    // In the initial state none of these three spots reports: the bull buttons are hidden and the
    // card area is disabled.
    driver_->tap(722, 95);
    driver_->tap(722, 45);
    driver_->tap(268, 70);
    bar_->setDouniuBtnVisible(true);
    bar_->setTipBtnEnable(false);
    // The hint button is visible now but disabled, so it stays silent, while the tap after it
    // reports 35. That 35 is the one id expected in the whole test.
    driver_->tap(722, 45);
    driver_->tap(722, 95);
    bar_->setCardBtnEnable(true);
    // Enabling and then disabling has to leave the area as silent as it was at the start.
    bar_->setCardBtnEnable(false);
    driver_->tap(268, 70);
    EXPECT_EQ(recorder.ids, std::vector<int>{35});
    bar_->setSelector(nullptr, nullptr);
}

TEST_F(ActionBarTest, RowsReplaceEachOtherAndALoneItemIsCentred) {
    ASSERT_NE(show(), nullptr);
    auto count = [&](int tag) {
        int n = 0;
        for (eng::Node* child : bar_->getChildren()) {
            n += child->getTag() == tag;
        }
        return n;
    };
    bar_->createRatioTable({1, 2, 3});
    // The second call has to remove the first row together with its marker; counting by tag shows
    // any that were left behind.
    bar_->createRatioTable({5});
    EXPECT_EQ(count(RoomAction::kRatioTag), 1);
    EXPECT_EQ(count(RoomAction::kMarkerTag), 1);

    Tab* row = dynamic_cast<Tab*>(bar_->getChildByTag(RoomAction::kRatioTag));
    ASSERT_NE(row, nullptr);
    // getCur gives the multiple itself, here 5, and not the position in the row. The first item
    // starts as the current one.
    EXPECT_EQ(row->getCur(), 5);
    std::vector<eng::Node*> items = driver_->findAllByType("MyButton", row);
    ASSERT_EQ(items.size(), 1u) << driver_->dump(row);
    // A lone item takes x 400, the same place as the middle one of three.
    EXPECT_FLOAT_EQ(items[0]->getPosition().x, 400);
    EXPECT_FLOAT_EQ(items[0]->getPosition().y, 155);
    EXPECT_NE(driver_->findByText("5倍", row), nullptr);
    eng::Node* marker = bar_->getChildByTag(RoomAction::kMarkerTag);
    // The marker stands 40 to the right of its item and 12 higher in y: 400 + 40 = 440 and 155 +
    // 12 = 167.
    EXPECT_FLOAT_EQ(marker->getPosition().x, 440);
    EXPECT_FLOAT_EQ(marker->getPosition().y, 167);
    EXPECT_EQ(pictureOf(marker), "select-fg.png");

    // The marker is a child of the bar beside the row, not inside it, so it has to be hidden and
    // shown along with the row.
    bar_->setRatioVisible(false);
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(marker->isVisible());
    bar_->setRatioVisible(true);
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_TRUE(marker->isVisible());
}

TEST_F(ActionBarTest, PickingAnotherMultipleSendsOne1026AndAHiddenRowSendsNothing) {
    const unsigned char key = nettest::useBuildSettings();
    testsupport::FrameServer server(key);
    ASSERT_TRUE(server.start());
    TcpClient* client = TcpClient::getInstance();
    client->setTimings(testsupport::fastTimings());
    ASSERT_EQ(client->init(), 1);
    // Connected before the bar is used, because picking a multiple sends its message through this
    // client.
    ASSERT_TRUE(nettest::connectTo(*client, server));

    ASSERT_NE(show(), nullptr);
    bar_->createRatioTable({1, 2, 3});  // items at x 285, 400, 515
    Tab* row = dynamic_cast<Tab*>(bar_->getChildByTag(RoomAction::kRatioTag));
    ASSERT_NE(row, nullptr);
    eng::Node* marker = bar_->getChildByTag(RoomAction::kMarkerTag);
    ASSERT_NE(marker, nullptr);
    // The first item is the current one: 285 + 40 = 325.
    EXPECT_FLOAT_EQ(marker->getPosition().x, 325);

    // A tap on the current multiple must send nothing. If it did, a message with 1 would arrive
    // ahead of the 2 expected first.
    driver_->tap(285, 155);  // the current one
    driver_->tap(400, 155);
    EXPECT_EQ(row->getCur(), 2);
    EXPECT_FLOAT_EQ(marker->getPosition().x, 440);
    EXPECT_FLOAT_EQ(marker->getPosition().y, 167);

    bar_->setRatioVisible(false);
    driver_->tap(515, 155);
    driver_->frames(2);
    // Checked before the row is shown again: had the hidden row taken the tap, its current item
    // would already be 3, and the next tap on that item would send nothing, which would leave the
    // same two messages on the server.
    EXPECT_EQ(row->getCur(), 2) << "a hidden row keeps its current item";
    EXPECT_FLOAT_EQ(marker->getPosition().x, 440);

    // Whatever the hidden row had sent would arrive before this one.
    bar_->setRatioVisible(true);
    driver_->tap(515, 155);
    // Two messages are due, for the picks of 2 and 3. The taps on the current item and on the
    // hidden row must have added none.
    ASSERT_TRUE(server.waitForMessages(2));
    const std::vector<testsupport::FrameServer::Message> sent = server.messages();
    ASSERT_EQ(sent.size(), 2u);
    const int expected[] = {2, 3};
    for (size_t i = 0; i < sent.size(); ++i) {
        Json::Value body;
        ASSERT_TRUE(Json::Reader().parse(sent[i].text, body)) << sent[i].text;
        EXPECT_EQ(sent[i].cmd, 1026);
        EXPECT_EQ(body["multi_num"], expected[i]) << sent[i].text;
    }
    // The client is a singleton, so its connection and its unread events have to go before another
    // test uses it.
    client->disconnect(1);
    client->reset_response_queue();
}

// When the lottery is closed as the bar is built, the button is not made at all. There is then
// nothing to update, so no timer runs, and a tap on the empty place opens nothing.
TEST_F(ActionBarTest, AClosedLotteryHasNoButtonAndNoTimer) {
    model_->lotteryOpen = 0;
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(buttonAt(138, 122), nullptr) << driver_->dump(bar_);
    EXPECT_FALSE(bar_->isScheduled(eng::selector(&RoomAction::updateEffect)));
    driver_->tap(138, 122);
    EXPECT_EQ(driver_->findByType("Lottery"), nullptr);
}

// The badge shows the first count that is not zero, not their sum: {0, 0, 3, 5, 0, 0} gives 3, not
// 8 or 5. With all six at zero it is hidden.
TEST_F(ActionBarTest, TheLotteryBadgeShowsTheFirstTypeWithBets) {
    model_->lotteryOpen = 1;
    ASSERT_NE(show(), nullptr);
    MyButton* lottery = buttonAt(138, 122);
    ASSERT_NE(lottery, nullptr) << driver_->dump(bar_);
    EXPECT_TRUE(bar_->isScheduled(eng::selector(&RoomAction::updateEffect)));
    eng::Node* badge = childShowing(lottery, "lottery_tips.png");
    ASSERT_NE(badge, nullptr) << driver_->dump(lottery);
    eng::Node* number = driver_->findByType("LabelTTF", badge);
    ASSERT_NE(number, nullptr);

    struct Case {
        int bets[6];
        const char* shown;  // null: hidden
    };
    const Case cases[] = {
        {{0, 0, 3, 5, 0, 0}, "3"},
        {{0, 0, 0, 0, 0, 0}, nullptr},
        {{0, 0, 0, 0, 0, 12}, "12"},
        {{7, 1, 0, 0, 0, 0}, "7"},
    };
    for (const Case& c : cases) {
        std::copy(std::begin(c.bets), std::end(c.bets), draw_->my_bets);
        // The badge follows the shared bets on the bar's timer, so one interval has to pass before
        // a change can be seen.
        driver_->advance(RoomAction::kLotteryInterval);
        if (c.shown) {
            EXPECT_TRUE(badge->isVisible());
            EXPECT_TRUE(number->isVisible());
            EXPECT_EQ(pictureOf(number), c.shown);
        } else {
            EXPECT_FALSE(badge->isVisible());
            EXPECT_FALSE(number->isVisible());
        }
    }
}

TEST_F(ActionBarTest, TheLotteryButtonShowsTheCountdownOrTheWinHalo) {
    model_->lotteryOpen = 1;
    ASSERT_NE(show(), nullptr);
    MyButton* lottery = buttonAt(138, 122);
    ASSERT_NE(lottery, nullptr);
    eng::Node* halo = childShowing(lottery, "lottery_win.png");
    ASSERT_NE(halo, nullptr) << driver_->dump(lottery);
    eng::Node* countdown = nullptr;
    // The countdown is the label directly under the button. The badge holds a label of its own one
    // level further down, which a search through the whole subtree could return instead.
    for (eng::Node* child : lottery->getChildren()) {
        if (child->typeName() == std::string("LabelTTF")) {
            countdown = child;
        }
    }
    ASSERT_NE(countdown, nullptr);

    draw_->lstate = 1;
    // 75 whole seconds are one minute and 15, shown as 01:15; the fraction does not appear.
    draw_->betting_left = 75.6f;
    driver_->advance(RoomAction::kLotteryInterval);
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_EQ(pictureOf(countdown), "01:15");
    EXPECT_FALSE(halo->isVisible());

    draw_->lstate = 0;
    draw_->is_win = 1;
    // Three ticks with the win flag set. If each tick started the spin again without a check,
    // three actions would be running instead of one.
    driver_->advance(RoomAction::kLotteryInterval * 3);
    EXPECT_FALSE(countdown->isVisible());
    EXPECT_TRUE(halo->isVisible());
    EXPECT_EQ(halo->numberOfRunningActions(), 1u) << "one spin however many ticks";

    draw_->is_win = 0;
    driver_->advance(RoomAction::kLotteryInterval);
    EXPECT_FALSE(halo->isVisible());
    // Hiding the halo must also stop its spin; otherwise the next win would find an old action
    // still running.
    EXPECT_EQ(halo->numberOfRunningActions(), 0u);
}

TEST_F(ActionBarTest, TheLotteryAndRewardsButtonsOpenTheirPopUps) {
    model_->lotteryOpen = 1;
    model_->rewardTab = 2;
    ASSERT_NE(show(), nullptr);
    driver_->tap(138, 122);
    driver_->frames(1);
    eng::Node* popup = driver_->find(std::to_string(Lottery::kTag));
    ASSERT_NE(popup, nullptr) << driver_->dump();
    EXPECT_EQ(popup->typeName(), std::string("Lottery"));
    EXPECT_EQ(Level::getInstance()->getLevel(), Lottery::kLevel);
    // Asking for the lottery while it is open returns the pop-up that is there instead of building
    // a second.
    EXPECT_EQ(Lottery::startLottery(0), popup) << "one pop-up under its tag";
    driver_->tap(138, 122);
    EXPECT_EQ(driver_->findAllByType("Lottery").size(), 1u) << "the pop-up takes the touch";
    driver_->advance(Lottery::kSlideSeconds);  // slid in: the back key counts from now
    driver_->pressBack();
    driver_->advance(Lottery::kSlideSeconds);  // slid out
    // One more frame after the slide lets the scene drop the node before it is searched for.
    driver_->frames(1);
    EXPECT_EQ(driver_->findByType("Lottery"), nullptr);

    // Possible at this point because the lottery has gone; an open pop-up would take this touch.
    driver_->tap(170, 448);
    driver_->frames(1);
    EXPECT_EQ(model_->rewardTab, RewardLayer::kOnlineTab);
    eng::Node* rewards = driver_->find(std::to_string(RewardLayer::kTag));
    ASSERT_NE(rewards, nullptr) << driver_->dump();
    EXPECT_EQ(rewards->typeName(), std::string("RewardLayer"));
}

// An open pop-up blocks the bar beneath it, so the second button does nothing until the first
// pop-up has been closed, and the same tap then works.
TEST_F(ActionBarTest, TheSettingsAndHandTypeButtonsOpenOneOfTheirPopUps) {
    ASSERT_NE(show(), nullptr);
    driver_->tap(109, 450);  // settings
    driver_->frames(1);
    ASSERT_NE(driver_->findByType("RoomSetting"), nullptr) << driver_->dump();
    driver_->tap(55, 122);  // hand types, under the open settings: nothing more opens
    driver_->frames(1);
    EXPECT_EQ(driver_->findByType("GameHelp"), nullptr);
    EXPECT_EQ(driver_->findAllByType("RoomSetting").size(), 1u);
    // The back key counts once the pop-up has finished sliding in, and after it the slide out
    // needs the same time.
    driver_->advance(0.5);  // slid in
    driver_->pressBack();
    driver_->advance(0.5);
    ASSERT_EQ(driver_->findByType("RoomSetting"), nullptr) << driver_->dump();
    driver_->tap(55, 122);
    driver_->frames(1);
    EXPECT_NE(driver_->findByType("GameHelp"), nullptr) << driver_->dump();
}

TEST_F(ActionBarTest, TheHintBadgeShowsTheFreeHintsLeft) {
    // Set before show(), as the badge takes its first number from the model. Later changes come
    // through setTipTimes, and 0 is shown as a number rather than hiding the badge.
    model_->tips = 4;
    ASSERT_NE(show(), nullptr);
    eng::Node* hint = bar_->getChildByTag(RoomAction::kTipTag);
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(driver_->findByText("4", hint), nullptr) << driver_->dump(hint);
    bar_->setTipTimes(0);
    EXPECT_NE(driver_->findByText("0", hint), nullptr) << driver_->dump(hint);
}

TEST_F(ActionBarTest, TheRewardsBadgeCountsFreeSpinsEveryThreeSeconds) {
    model_->roulette_free = Json::Value(Json::objectValue);
    // The free spins are in place before the bar is built, because the badge counts them at once
    // and not just at its first tick.
    model_->roulette_free["open"] = 1;
    model_->roulette_free["free_num"] = 2;
    ASSERT_NE(show(), nullptr);
    MyButton* rewards = buttonAt(170, 448);
    ASSERT_NE(rewards, nullptr);
    RewardNums* badge = dynamic_cast<RewardNums*>(driver_->findByType("RewardNums", rewards));
    ASSERT_NE(badge, nullptr) << driver_->dump(rewards);
    EXPECT_EQ(badge->getKind(), -1);
    const eng::Size button = rewards->getContentSize();
    const eng::Size size = badge->getContentSize();
    // Half its own size in from the right and upper edges of the button: a badge 20 wide on a
    // button 60 wide sits at x 50.
    EXPECT_FLOAT_EQ(badge->getPosition().x, button.width - size.width / 2);
    EXPECT_FLOAT_EQ(badge->getPosition().y, button.height - size.height / 2);
    eng::Node* number = driver_->findByType("LabelTTF", badge);
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(badge->isVisible()) << "counted at once";
    EXPECT_EQ(pictureOf(number), "2");

    struct Case {
        int spins;
        const char* shown;  // null: hidden
    };
    // The badge starts out visible with 2 spins. This carries what the last tick left over to the
    // next case, where it has to hold until the new tick.
    bool wasShown = true;
    for (const Case& c : {Case{0, nullptr}, Case{5, "5"}, Case{1, "1"}}) {
        model_->roulette_free["free_num"] = c.spins;
        // Stops 0.1 s short of the tick and then crosses it. Together the two steps make exactly
        // one interval, so each case starts in step with the timer: 0 spins hide the badge, 5
        // bring it back and 1 changes its number.
        driver_->advance(RoomAction::kRewardInterval - 0.1);
        EXPECT_EQ(badge->isVisible(), wasShown) << "not before the interval, " << c.spins;
        driver_->advance(0.1);
        EXPECT_EQ(badge->isVisible(), c.shown != nullptr) << c.spins;
        if (c.shown) {
            EXPECT_EQ(pictureOf(number), c.shown);
        }
        wasShown = c.shown != nullptr;
    }
}

}  // namespace
}  // namespace roomtest
