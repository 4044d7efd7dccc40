// The big wheel in the launched hall: the disc stepped frame by frame to rest
// on the server's prize, the spin against the loopback API server with its
// refusals and failures, the layout by the visible area and the way back to
// the stretched design space.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Scene/Bonus/BigWheelScene.h"
#include "Scene/Bonus/WheelView.h"
#include "Scene/Bonus/WinEffect.h"
#include "Scene/Shop/FastBuy.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/servers/WheelScripts.h"
#include "utils/JsonRead.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

using namespace halltest;
using Reply = ApiServer::Reply;
namespace wheelapi = testsupport::wheelapi;

// requestPay's arguments, by place.
enum PayArg { kCallback, kPrice, kTitle, kProduct, kUid, kChannel, kPoint, kSource, kMode };

constexpr long kTopRandom = 2147483647;  // the largest 31-bit draw: u just under 1

// An angle in (-180, 180].
float centred(float degrees) {
    // fmod keeps the sign of its argument, so the remainder lies between -360 and 360 and one
    // correction of a full turn is enough. A disc at 350 with a holder at 36 gives 386, which
    // becomes 26; 190 becomes -170, and -180 becomes 180 because the lower end is excluded.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) {
        a -= 360;
    } else if (a <= -180) {
        a += 360;
    }
    return a;
}

// What the wheel did, frame by frame, until it rested.
struct Motion {
    // The three vectors grow together, so one index reads the speed, the phase and the frame
    // number of the same turning frame. Frames in which the disc stood still leave no entry, so an
    // index and a frame number need not agree.
    std::vector<float> speeds;  // after each frame that turned the disc
    std::vector<int> phases;
    std::vector<int> frames;  // the frame of each, counted from the start
    // Stays false when the frame limit runs out first; the tests assert it before they trust the
    // vectors.
    bool rested = false;
};

// Fixture for the scene and for the bare disc. It feeds the model a scripted random source and
// puts a ready configuration into the agent's slot, so a test can predict the sector and the
// jitter. The helpers look the scene up again at each call and keep no pointer across a scene
// change.
class BigWheelTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // checked here before model_ is used.
        if (HasFatalFailure()) {
            return;
        }
        // The draws come from randoms_ in order and start over at its end; an empty list yields 0.
        // The lambda holds this fixture's pointer, which is why TearDown takes it out of the model
        // again.
        model_->setRandomIntSource([this] {
            const long value = randoms_.empty() ? 0 : randoms_[nextRandom_ % randoms_.size()];
            ++nextRandom_;
            return value;
        });
        // The list is filled before the configuration that is built from it. A prize's index here
        // is also the sector the tests expect it on.
        prizes_ = wheelapi::tenPrizes();
        setConfig(wheelapi::roulette(1, 100, prizes_));
        model_->rouletteOpen = 1;
        model_->rouletteMinBet = 100;
        model_->money = 1000000;
    }
    void TearDown() override {
        // TearDown runs even after a SetUp that failed, so model_ may still be null.
        if (model_) {
            model_->setRandomIntSource(nullptr);
            model_->rouletteOpen = model_->rouletteMinBet = 0;
        }
        // The slots are reached through a static accessor and are not part of the fixture; an
        // answer left in them could pass for the next test's own.
        slot(1034) = HttpPacket();
        slot(BigWheelScene::kSpinAction) = HttpPacket();
        // The wheel scene switches the director to NoBorder, and a test may end while that scene
        // is still up, so the stretched 800 x 480 space is put back here.
        eng::Director::getInstance()->setDesignResolutionSize(800, 480,
                                                              eng::ResolutionPolicy::ExactFit);
        HallTest::TearDown();
    }

    // The game configuration's answer as the agent keeps it.
    static void setConfig(const Json::Value& roulette) {
        // Builds the state a successful request leaves: ret 0 in the body and status 3, the same
        // status the test through the hall's list asserts after a real fetch. The old response is
        // dropped first, so no field of an earlier configuration survives.
        slot(1034).response = Json::Value();
        slot(1034).response["ret"] = 0;
        slot(1034).response["data"]["roulette"] = roulette;
        slot(1034).status = 3;
    }

    // One frame is stepped so that the replacement has taken place before the lookup. The result
    // is null when the scene did not come up, which callers assert.
    BigWheelScene* openWheel() {
        eng::Director::getInstance()->replaceScene(BigWheelScene::scene());
        driver().frames(1);
        return wheelScene();
    }
    BigWheelScene* wheelScene() const {
        // The cast makes this null when there is no such node or it is of another class. Tests
        // rely on that to tell that the wheel has been left.
        return dynamic_cast<BigWheelScene*>(driver().find("100000"));
    }
    // A wheel of its own on a scene of its own.
    WheelView* openDisc() {
        driver().runLayer(WheelView::create());
        return dynamic_cast<WheelView*>(driver().findByType("WheelView"));
    }

    // Steps frames until the wheel rests (at most 600).
    static Motion stepToRest(testsupport::HeadlessDriver& d, WheelView* wheel) {
        Motion run;
        for (int frame = 0; frame < 600; ++frame) {
            const float before = wheel->getDisc()->getRotation();
            d.frames(1);
            if (wheel->isStop()) {
                run.rested = true;
                return run;
            }
            if (wheel->getDisc()->getRotation() != before) {
                run.speeds.push_back(wheel->getSpeed());
                run.phases.push_back(wheel->getPhase());
                // Frames are numbered from 1, so the value is the number of frames stepped since
                // the call.
                run.frames.push_back(frame + 1);
            }
        }
        return run;
    }

    // The prize holder nearest the pointer (straight up) and how far off it is.
    static std::pair<int, float> underPointer(WheelView* wheel) {
        eng::Node* disc = wheel->getDisc();
        int best = -1;
        // Larger than any centred angle, whose absolute value is at most 180, so the first holder
        // is taken in any case.
        float off = 360;
        for (eng::Node* holder : disc->getChildren()) {
            const float a = centred(disc->getRotation() + holder->getRotation());
            if (std::fabs(a) < std::fabs(off)) {
                off = a;
                best = holder->getTag();
            }
        }
        return {best, off};
    }
    static std::string holderName(WheelView* wheel, int sector) {
        eng::Node* holder = wheel->getDisc()->getChildByTag(sector);
        // A missing sector is walked as an empty vector, so the function falls through to the
        // empty name instead of using a null holder. The first text label among the children
        // decides.
        for (eng::Node* child : holder ? holder->getChildren() : std::vector<eng::Node*>{}) {
            if (auto* label = dynamic_cast<eng::LabelTTF*>(child)) {
                return label->getString();
            }
        }
        return "";
    }

    void tapNode(eng::Node* node) {
        // The assertion ends this helper alone; the calling test goes on, with the failure
        // recorded and the node tree printed.
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size size = node->getContentSize();
        // The middle is taken in the node's own space and then converted, so the tap hits whatever
        // the node's anchor, its parents' offsets or the current resolution policy are.
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
    }
    // Null when the wheel scene is not up, when nothing carries the tag, or when the node is not a
    // MyButton; tapNode reports that null as a failure.
    MyButton* buttonOf(int tag) const {
        BigWheelScene* w = wheelScene();
        return w ? dynamic_cast<MyButton*>(w->getChildByTag(tag)) : nullptr;
    }
    std::string labelOf(int tag) const {
        BigWheelScene* w = wheelScene();
        auto* label = w ? dynamic_cast<eng::LabelTTF*>(w->getChildByTag(tag)) : nullptr;
        // The placeholder keeps a missing label apart from one whose text is empty.
        return label ? label->getString() : "(none)";
    }
    // A tab's tag within the bar is its multiplier, so tabOf(5) is the x5 tab.
    eng::Node* tabOf(int multiplier) const {
        BigWheelScene* w = wheelScene();
        eng::Node* tabs = w ? w->getChildByTag(BigWheelScene::kTabsTag) : nullptr;
        return tabs ? tabs->getChildByTag(multiplier) : nullptr;
    }
    // Taps spin and waits for the answer to be taken.
    bool spinAnswered() {
        // The count is taken before the tap, so requests of earlier spins in the same test don't
        // end the wait. The answer counts as taken once a new request has arrived, the slot has a
        // status, and the scene has left state 1, in which it waits for the server. It then stands
        // in 3, turning, or is back in 0, idle.
        const size_t before = api_.requestsFor("RouletteReward").size();
        tapNode(buttonOf(BigWheelScene::kSpinTag));
        return pump([&] {
            return api_.requestsFor("RouletteReward").size() > before &&
                   slot(BigWheelScene::kSpinAction).status != 0 && wheelScene() &&
                   wheelScene()->getState() != 1;
        });
    }
    // Frames until the scene is idle again (at most 20 s).
    bool idle() {
        // 600 frames are the 20 seconds at 30 frames a second. The state is read before each step,
        // so a scene that is already idle returns without a frame passing.
        for (int frame = 0; frame < 600; ++frame) {
            if (wheelScene() && wheelScene()->getState() == 0) {
                return true;
            }
            driver().frames(1);
        }
        return false;
    }
    std::vector<std::string> toastTexts() {
        std::vector<std::string> texts;
        for (const JavaCall& call : toasts(takeJavaCalls())) {
            // A toast without arguments enters as an empty string, so it still counts when a test
            // compares the whole list.
            texts.push_back(call.args.empty() ? "" : call.args[0]);
        }
        return texts;
    }
    // The visible rising gain's text, or "".
    std::string gainShown() const {
        for (eng::Node* node : driver().findAllByType("LabelAtlas")) {
            // Visibility is checked through the parents too, so a label inside a hidden node does
            // not pass for a shown gain.
            if (node->isVisibleInTree()) {
                return static_cast<eng::LabelAtlas*>(node)->getString();
            }
        }
        return "";
    }
    static std::string text(const char* key) { return KazModel::getStr(key); }

    std::vector<wheelapi::Prize> prizes_;
    // With a single entry every draw gives that value, however many the wheel makes; most tests
    // set it that way and need not know the order of the draws.
    std::vector<long> randoms_;
    size_t nextRandom_ = 0;
};

TEST_F(BigWheelTest, EveryTargetRestsUnderThePointerFromEveryStartAtBothEndsOfTheJitter) {
    // Standing, fractional and near-complete turns: the distance to the target has to be worked
    // out from where the disc is, and 359.9 lies just before the wrap to 0.
    const float starts[] = {0, 35.5f, 90, 179.25f, 271, 359.9f};
    // The extremes of the jitter. A draw of 0 gives u = 0 and (0 - 1) x 10 = -10; the top draw
    // gives u just under 1 and so nearly +10. If both ends stay in the sector, the values between
    // them do too.
    const struct {
        long draw;
        float jitter;  // (2u - 1) x 10
    } ends[] = {{0, -10}, {kTopRandom, 10}};
    for (int target = 0; target < WheelView::kSectors; ++target) {
        for (float start : starts) {
            for (const auto& end : ends) {
                SCOPED_TRACE(::testing::Message() << "target " << target << ", start " << start
                                                  << ", u draw " << end.draw);
                randoms_ = {end.draw};
                WheelView* wheel = openDisc();
                ASSERT_NE(wheel, nullptr);
                // Set before the run starts, because the braking distance depends on the angle the
                // disc sets out from.
                wheel->getDisc()->setRotation(start);
                wheel->callRun(0);
                // The order to stop is given while the wheel has hardly started; it takes effect
                // after the delay. The target is already fixed when the call returns, which the
                // next check uses.
                wheel->callStop(BigWheelScene::kStopDelay, prizes_[target].id);
                EXPECT_EQ(wheel->getTarget(), target);
                const Motion run = stepToRest(driver(), wheel);
                ASSERT_TRUE(run.rested);
                const auto [sector, off] = underPointer(wheel);
                EXPECT_EQ(sector, target);
                EXPECT_EQ(holderName(wheel, sector), prizes_[target].name);
                // Half a degree is allowed for the rounding that adds up over the frames of the
                // braking.
                EXPECT_NEAR(off, end.jitter, 0.5f) << "the braking covers the distance";
                // Ten sectors of 36 degrees reach 18 to either side of their middle. The jitter of
                // 10 plus the tolerance of 0.5 leaves 7.5 degrees to the border.
                EXPECT_LT(std::fabs(off), 18.0f) << "inside the prize's sector";
                // At rest the rotation has been brought back into one turn, although the disc has
                // gone round several times.
                EXPECT_GE(wheel->getDisc()->getRotation(), 0.0f);
                EXPECT_LT(wheel->getDisc()->getRotation(), 360.0f);
            }
        }
    }
}

TEST_F(BigWheelTest, RunsUpTo30InTwentyFramesDropsTo25InFiveAndBrakesAtOnce) {
    // Half of the top draw puts u just under 0.5, so the jitter is practically 0.
    randoms_ = {kTopRandom / 2};
    WheelView* wheel = openDisc();
    ASSERT_NE(wheel, nullptr);
    wheel->callRun(0);
    wheel->callStop(BigWheelScene::kStopDelay, prizes_[4].id);
    const Motion run = stepToRest(driver(), wheel);
    ASSERT_TRUE(run.rested);
    // Run-up, full speed and the slowing take about 50 frames, so more than 60 entries leave a
    // stretch of braking to examine and keep the fixed indices below in range.
    ASSERT_GT(run.speeds.size(), 60u);
    for (int k = 0; k < 20; ++k) {
        // Each frame adds 1.5: index 0 holds 1.5 and index 19 holds 30.
        EXPECT_FLOAT_EQ(run.speeds[static_cast<size_t>(k)], 1.5f * static_cast<float>(k + 1))
            << "frame " << k + 1;
        EXPECT_EQ(run.phases[static_cast<size_t>(k)], WheelView::kRunning);
    }
    size_t k = 20;
    // The length of the stretch at full speed is left open here and checked afterwards by frame
    // number. k ends on the first entry whose phase is no longer running.
    while (k < run.speeds.size() && run.phases[k] == WheelView::kRunning) {
        EXPECT_FLOAT_EQ(run.speeds[k], 30) << "frame " << k + 1;
        ++k;
    }
    // The stop order comes 1.5 s after it was given: the first slower frame
    // is the 45th (or, with the clock's rounding, the 46th).
    ASSERT_LT(k, run.frames.size());
    // 1.5 seconds at 30 frames a second are 45 frames; a sum of frame times that falls just short
    // of 1.5 costs one more.
    EXPECT_GE(run.frames[k], 45);
    EXPECT_LE(run.frames[k], 46);
    const float slowing[] = {29, 28, 27, 26, 25};
    for (float expected : slowing) {
        ASSERT_LT(k, run.speeds.size());
        EXPECT_FLOAT_EQ(run.speeds[k], expected);
        ++k;
    }
    // k already points past the entry with 25, hence k - 1. The phase is read after the frame, so
    // it shows the change made within it.
    EXPECT_EQ(run.phases[k - 1], WheelView::kBraking) << "braking starts in the 25 frame";
    ASSERT_LT(k + 1, run.speeds.size());
    // The step is measured, not fixed in the test, since it depends on the distance left to the
    // target. Entry k still has 25, so the first loss of speed is between k and k + 1.
    const float step = 25 - run.speeds[k + 1];
    EXPECT_FLOAT_EQ(run.speeds[k], 25) << "the first braking frame turns at 25";
    for (size_t i = k + 1; i < run.speeds.size(); ++i) {
        EXPECT_NEAR(run.speeds[i - 1] - run.speeds[i], step, 1e-3) << "an even braking";
        // The frame of coming to rest is not recorded, so a zero or negative speed here would mean
        // that the disc crept or turned back before it.
        EXPECT_GT(run.speeds[i], 0);
    }
    // A stopped wheel starts again from standing.
    wheel->callRun(0);
    driver().frames(3);
    EXPECT_EQ(wheel->getPhase(), WheelView::kRunning);
    // 3 is two steps of 1.5, so two of the three frames have sped the disc up, and nothing of the
    // earlier run's speed is left.
    EXPECT_FLOAT_EQ(wheel->getSpeed(), 3);
}

TEST_F(BigWheelTest, APrizeNotOnTheWheelStopsItOnARandomSector) {
    const long draws[] = {0, 7, 13};  // sectors 0, 7, 3
    for (long draw : draws) {
        randoms_ = {draw};
        nextRandom_ = 0;
        WheelView* wheel = openDisc();
        ASSERT_NE(wheel, nullptr);
        wheel->callRun(0);
        // No prize has the id 999, so the sector comes from the draw modulo ten: 13 gives 3. The
        // same small value serves as the jitter's draw, which puts u near 0 and the rest near -10
        // degrees, still within the 18 of the sector.
        wheel->callStop(BigWheelScene::kStopDelay, 999);
        const Motion run = stepToRest(driver(), wheel);
        ASSERT_TRUE(run.rested) << draw;
        EXPECT_EQ(underPointer(wheel).first, draw % 10) << draw;
    }
}

TEST_F(BigWheelTest, TheWheelSoundLoopsWhileItTurnsAndIsStoppedByItsId) {
    // A sound file to play, so that the engine gives it an id.
    const std::string dir = driver().writablePath() + "/sounds";
    // The folder has to exist first, because an ofstream creates a file but no directories.
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/Sound'").c_str()), 0);
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the engine looks for the file. "OggS" is the mark an Ogg page begins with.
    std::ofstream(dir + "/" + WheelView::kSound) << "OggS";
    eng::FileUtils::getInstance().addSearchPath(dir);
    model_->soundon = 1;
    struct Case {
        const char* how;
        bool leave;  // leaves the scene while it turns
    };
    for (const Case& c : {Case{"at rest", false}, Case{"leaving", true}}) {
        SCOPED_TRACE(c.how);
        WheelView* wheel = openDisc();
        ASSERT_NE(wheel, nullptr);
        // Cleared before the run starts, so the counts below belong to this case alone.
        audio().clear();
        wheel->callRun(0);
        wheel->callStop(BigWheelScene::kStopDelay, prizes_[2].id);
        driver().frames(5);
        const auto played = audio().callsOf("playEffect");
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].name, WheelView::kSound);
        EXPECT_TRUE(played[0].loop);
        // With an id of 0 the comparison at the end would prove nothing, since a stop without a
        // valid id would match it.
        ASSERT_NE(played[0].id, 0u);
        EXPECT_TRUE(audio().callsOf("stopEffect").empty()) << "stopped while turning";
        if (c.leave) {
            // An empty scene takes the wheel's place in mid-turn, so the sound has to be stopped
            // by the wheel's leaving and not by its coming to rest.
            driver().runScene(eng::Scene::create());
            driver().frames(1);
        } else {
            ASSERT_TRUE(stepToRest(driver(), wheel).rested);
        }
        const auto stopped = audio().callsOf("stopEffect");
        // Exactly one stop in both cases: a missing one would leave the loop playing, and a second
        // one would show up here as well.
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_EQ(stopped[0].id, played[0].id);
    }
}

TEST_F(BigWheelTest, ItLaysItselfOutByTheVisibleAreaAndLeavesTheAppStretched) {
    // The frame is resized before the scene opens, because the positions checked below follow from
    // the visible area the scene finds.
    driver().backend().setFrameSize(eng::Size(1024, 480));
    BigWheelScene* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    eng::Director* director = eng::Director::getInstance();
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::NoBorder);
    // 1024 x 480 is wider than 5:3: 800 x 375 of the design space shows,
    // from 52.5 up.
    const eng::Point o = director->getVisibleOrigin();
    const eng::Size v = director->getVisibleSize();
    EXPECT_NEAR(o.x, 0, 1e-3);
    // NoBorder scales by the larger of 1024 / 800 = 1.28 and 480 / 480 = 1. At 1.28 the frame
    // shows 480 / 1.28 = 375 units of height; the missing 105 are cut evenly, 52.5 below and 52.5
    // above.
    EXPECT_NEAR(o.y, 52.5, 1e-3);
    EXPECT_NEAR(v.width, 800, 1e-3);
    EXPECT_NEAR(v.height, 375, 1e-3);
    // The expected places are written as offsets from the visible edges, not from the design
    // space. The return button, for example, is 30 below the visible top: 52.5 + 375 - 30 = 397.5.
    const struct {
        int tag;
        float x, y;  // where its anchor stands
    } placed[] = {
        {BigWheelScene::kReturnTag, 50, 52.5f + 375 - 30},
        {BigWheelScene::kBuyGoldTag, 800 - 80, 52.5f + 375 - 30},
        {BigWheelScene::kSpinTag, 220, 52.5f + 215},
        {BigWheelScene::kPanelTag, 800 - 36, 52.5f + 375 / 2.0f},
        {BigWheelScene::kHandleTag, 800, 52.5f + 375 / 2.0f},
        {BigWheelScene::kTabsTag, 400, 52.5f},
        {BigWheelScene::kGoldTag, 400 - 240 + 16 + 2, 52.5f + 375 - 29},
    };
    for (const auto& p : placed) {
        eng::Node* node = wheel->getChildByTag(p.tag);
        ASSERT_NE(node, nullptr) << p.tag;
        EXPECT_NEAR(node->getPositionX(), p.x, 1e-3) << p.tag;
        EXPECT_NEAR(node->getPositionY(), p.y, 1e-3) << p.tag;
    }
    // The disc's centre, in the scene, is 220 right and 200 up of the
    // visible origin.
    eng::Node* disc = wheel->getWheel()->getDisc();
    // A node's position is given in its parent's space, so the parent has to do the conversion.
    const eng::Point centre = disc->getParent()->convertToWorldSpace(disc->getPosition());
    EXPECT_NEAR(centre.x, 220, 1e-3);
    EXPECT_NEAR(centre.y, 52.5 + 200, 1e-3);
    // The tabs: x1 is current, at V.w - 342 in the bar.
    auto* tabs = dynamic_cast<Tab*>(wheel->getChildByTag(BigWheelScene::kTabsTag));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->getCur(), 1);
    EXPECT_NEAR(tabOf(1)->getPositionX(), 800 - 342, 1e-3);

    // Back by the return button, a touch mapped through the cropped frame:
    // exact fit in the hall.
    tapNode(buttonOf(BigWheelScene::kReturnTag));
    driver().frames(2);
    EXPECT_NE(driver().findByType("GameHall"), nullptr) << driver().dump();
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_EQ(director->getVisibleOrigin(), eng::Point(0, 0));

    // Back after a long absence: the re-login starts from the loading scene,
    // stretched too.
    ASSERT_NE(openWheel(), nullptr);
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::NoBorder);
    away(601);
    live(1.0);
    EXPECT_TRUE(showsLoadingScene()) << driver().dump();
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_EQ(director->getVisibleSize(), eng::Size(800, 480));
    takeJavaCalls();
}

TEST_F(BigWheelTest, TheSidePanelSlidesOpenAndShut) {
    BigWheelScene* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    eng::Node* panel = wheel->getChildByTag(BigWheelScene::kPanelTag);
    ASSERT_NE(panel, nullptr);
    // The steps build on each other: the closer can be tapped because the first step has opened
    // the panel. Panel and handle both travel by 326, from 764 to 438 and from 800 to 474, so they
    // keep their distance.
    const struct {
        int tap;
        float panelX, handleX;
        bool handleEnabled, closerShown;
    } steps[] = {
        {BigWheelScene::kHandleTag, 800 - 362, 800 - 326, false, true},
        {BigWheelScene::kCloserTag, 800 - 36, 800, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tap);
        tapNode(buttonOf(s.tap));
        // One frame more than the slide lasts, so that the move has certainly reached its end.
        driver().advance(BigWheelScene::kPanelSeconds + kFrame);
        EXPECT_NEAR(panel->getPositionX(), s.panelX, 1e-3);
        EXPECT_NEAR(buttonOf(BigWheelScene::kHandleTag)->getPositionX(), s.handleX, 1e-3);
        EXPECT_EQ(buttonOf(BigWheelScene::kHandleTag)->isEnabled(), s.handleEnabled);
        EXPECT_EQ(buttonOf(BigWheelScene::kCloserTag)->isVisible(), s.closerShown);
    }
}

TEST_F(BigWheelTest, TooLittleGoldForTheMultiplierOffersARechargeWith402AndSendsNothing) {
    model_->rouletteMinBet = 10000;
    // The x5 stake is 5 x 10000 = 50000. One gold less must be refused and the exact amount
    // accepted.
    const struct {
        int money;
        bool spins;
    } cases[] = {{49999, false}, {50000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        api_.script("RouletteReward", {wheelapi::rouletteReward({prizes_[0].id, 40000})});
        model_->money = c.money;
        // Reset so that the value found later was set by this spin.
        model_->paySource = 0;
        ASSERT_NE(openWheel(), nullptr);
        tapNode(tabOf(5));
        driver().frames(1);
        EXPECT_EQ(wheelScene()->getMultiplier(), 5);
        const size_t before = api_.requestsFor("RouletteReward").size();
        tapNode(buttonOf(BigWheelScene::kSpinTag));
        if (c.spins) {
            ASSERT_TRUE(pump([&] { return wheelScene()->getState() == 3; }));
            const auto sent = api_.requestsFor("RouletteReward");
            ASSERT_EQ(sent.size(), before + 1);
            // The request carries the chosen multiplier itself as its index.
            EXPECT_EQ(sent.back().param()["index"].asInt(), 5);
            EXPECT_TRUE(idle());
            // Lets the win effect run out, so that its bursts don't reach into the next case.
            driver().advance(WinEffect::kInterval * 8);
            takeJavaCalls();
            continue;
        }
        driver().frames(2);
        // The lack of gold is noticed before anything is sent, so the scripted reply of this case
        // stays unused.
        EXPECT_EQ(api_.requestsFor("RouletteReward").size(), before);
        EXPECT_EQ(model_->paySource, BigWheelScene::kSpinPaySource);
        std::vector<JavaCall> pays;
        for (const JavaCall& call : takeJavaCalls()) {
            if (call.method == "requestPay") {
                pays.push_back(call);
            }
        }
        ASSERT_EQ(pays.size(), 1u);
        EXPECT_EQ(pays[0].args[kSource], "402");
        // Compared as a number because the argument is text: "5" and "5.00" both pass.
        EXPECT_EQ(std::stof(pays[0].args[kPrice]), 5.0f);
        EXPECT_EQ(pays[0].args[kPoint], "2");
        EXPECT_TRUE(buttonOf(BigWheelScene::kSpinTag)->isEnabled());
        EXPECT_EQ(wheelScene()->getState(), 0);
    }
}

TEST_F(BigWheelTest, AClosedWheelOnlySaysSo) {
    model_->rouletteOpen = 0;
    ASSERT_NE(openWheel(), nullptr);
    tapNode(buttonOf(BigWheelScene::kSpinTag));
    driver().frames(2);
    // The whole list is compared, so a second toast would fail the test too.
    EXPECT_EQ(toastTexts(), std::vector<std::string>{text("common_without_opening")});
    EXPECT_TRUE(api_.requestsFor("RouletteReward").empty());
    EXPECT_EQ(wheelScene()->getState(), 0);
}

TEST_F(BigWheelTest, OnlyAnAcceptedSpinTurnsTheWheelAndTakesTheBalances) {
    // The kinds of failure differ in what the player sees: code 100 brings no toast here, 103
    // brings the server's own message, and a failed transport brings the general network text.
    const struct {
        const char* what;
        Reply reply;
        std::vector<std::string> toasts;
    } cases[] = {
        {"refused", testsupport::hallapi::refused(100, "no spins"), {}},
        {"another refusal",
         testsupport::hallapi::refused(103, "come back later"),
         {"come back later"}},
        {"status 500", Reply::withStatus(500), {text("common_retry_Network")}},
        {"broken", Reply::broken(), {text("common_retry_Network")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_->money = 1000000;
        // Different from the 8 of the later answer, so it shows which answer the balance was taken
        // from.
        model_->rmb = 7;
        api_.script("RouletteReward", {c.reply});
        ASSERT_NE(openWheel(), nullptr);
        ASSERT_TRUE(spinAnswered());
        EXPECT_EQ(wheelScene()->getState(), 0);
        EXPECT_TRUE(buttonOf(BigWheelScene::kSpinTag)->isEnabled());
        EXPECT_TRUE(wheelScene()->getWheel()->isStop()) << "the wheel stays still";
        EXPECT_EQ(model_->money, 1000000);
        EXPECT_EQ(model_->rmb, 7);
        EXPECT_EQ(labelOf(BigWheelScene::kGoldTag), "1000000");
        EXPECT_EQ(toastTexts(), c.toasts);
        // The spin is there again, and it goes through.
        api_.script("RouletteReward", {wheelapi::rouletteReward({prizes_[1].id, 990000, 8})});
        // The second spin is made on the same scene, so it succeeds only if the failure has left
        // no state, disabled button or old slot status in its way.
        ASSERT_TRUE(spinAnswered());
        EXPECT_EQ(wheelScene()->getState(), 3);
        EXPECT_TRUE(idle());
        EXPECT_EQ(model_->money, 990000);
        EXPECT_EQ(model_->rmb, 8);
        driver().advance(WinEffect::kInterval * 8);
        takeJavaCalls();
    }
}

TEST_F(BigWheelTest, WhileItTurnsTheTabsSnapBackAndLeavingAsksFirst) {
    api_.script("RouletteReward", {wheelapi::rouletteReward({prizes_[3].id, 900000})});
    ASSERT_NE(openWheel(), nullptr);
    tapNode(tabOf(2));
    driver().frames(1);
    ASSERT_EQ(wheelScene()->getMultiplier(), 2);
    ASSERT_TRUE(spinAnswered());
    ASSERT_EQ(wheelScene()->getState(), 3);
    tapNode(tabOf(10));
    driver().frames(1);
    auto* tabs = dynamic_cast<Tab*>(wheelScene()->getChildByTag(BigWheelScene::kTabsTag));
    // The tap on x10 is undone: both the bar and the multiplier remain at the 2 the running spin
    // was sent with.
    EXPECT_EQ(tabs->getCur(), 2);
    EXPECT_EQ(wheelScene()->getMultiplier(), 2);

    tapNode(buttonOf(BigWheelScene::kReturnTag));
    driver().frames(2);
    auto* dialog = dynamic_cast<AlertDialog*>(driver().findByType("AlertDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getKind(), 2);
    EXPECT_NE(driver().findByText(text("bigWheel_quitLabel"), dialog), nullptr);
    // Staying keeps the spin; leaving goes to the hall with no slide.
    wheelScene()->quitCallback(0);
    driver().frames(1);
    EXPECT_NE(wheelScene(), nullptr);
    wheelScene()->quitCallback(1);
    driver().frames(1);
    EXPECT_NE(driver().findByType("GameHall"), nullptr) << driver().dump();
    EXPECT_EQ(driver().findByType("BigWheelScene"), nullptr);
}

TEST_F(BigWheelTest, ALostSpinAsksBeforeLeaving) {
    // Nothing ever comes back: the scene waits in state 1.
    api_.script("RouletteReward", {wheelapi::rouletteReward({prizes_[0].id}).heldBack()});
    ASSERT_NE(openWheel(), nullptr);
    tapNode(buttonOf(BigWheelScene::kSpinTag));
    driver().frames(3);
    // The reply is held back, so the state can't advance however many frames pass.
    EXPECT_EQ(wheelScene()->getState(), 1);
    EXPECT_FALSE(buttonOf(BigWheelScene::kSpinTag)->isEnabled());
    // The back key has to ask here just as the return button does during a turn.
    driver().pressBack();
    driver().frames(2);
    EXPECT_NE(driver().findByType("AlertDialog"), nullptr);
    EXPECT_NE(wheelScene(), nullptr);
}

TEST_F(BigWheelTest, LeavingClearsTheResultCallbackOnlyWhenItStillNamesTheWheel) {
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        BigWheelScene* wheel = openWheel();
        ASSERT_NE(wheel, nullptr);
        // The scene enters itself as the model's result target when it opens.
        EXPECT_EQ(model_->selectorTarget, wheel);
        if (replaced) {
            // Another receiver takes over while the wheel is still up. Clearing the target
            // regardless on leaving would cut this one off from its results.
            model_->setSelector(&recorder_, eng::selector(&ResultRecorder::onResult));
        }
        // No spin is under way, so the key leaves at once without a dialog.
        driver().pressBack();
        driver().frames(2);
        ASSERT_EQ(wheelScene(), nullptr);
        EXPECT_EQ(model_->selectorTarget, replaced ? &recorder_ : nullptr);
    }
}

TEST_F(BigWheelTest, TheBuyGoldButtonOpensTheQuickPurchaseWith401) {
    ASSERT_NE(openWheel(), nullptr);
    tapNode(buttonOf(BigWheelScene::kBuyGoldTag));
    driver().frames(1);
    EXPECT_EQ(model_->paySource, BigWheelScene::kPaySource);
    ASSERT_NE(FastBuy::find(), nullptr);
    driver().advance(FastBuy::kSlideInSeconds + kFrame);
    // Its closing refreshes the balances.
    model_->money = 123456;
    FastBuy::find()->closeCallBack();
    driver().advance(FastBuy::kSlideOutSeconds + 2 * kFrame);
    EXPECT_EQ(FastBuy::find(), nullptr);
    EXPECT_EQ(labelOf(BigWheelScene::kGoldTag), "123456");
}

TEST_F(BigWheelTest, AnUnlistedPrizeStillPaysTheBalancesButShowsNoGain) {
    // After the prize id come the gold, the diamonds and the vouchers, in that order. The id is
    // unknown to the wheel, so there is no prize entry to take a gain from.
    api_.script("RouletteReward", {wheelapi::rouletteReward({999, 880000, 3, 44})});
    ASSERT_NE(openWheel(), nullptr);
    ASSERT_TRUE(spinAnswered());
    ASSERT_TRUE(idle());
    EXPECT_EQ(labelOf(BigWheelScene::kGoldTag), "880000");
    EXPECT_EQ(labelOf(BigWheelScene::kVoucherTag), "44");
    // A listed prize shows its gain after the first interval, so after two intervals an absent
    // text means that none is coming.
    driver().advance(WinEffect::kInterval * 2);
    EXPECT_EQ(gainShown(), "");
    driver().advance(WinEffect::kInterval * 8);
    takeJavaCalls();
}

// From the hall's fun list through the real agent: the configuration from the
// API server, a spin at x2 for prize m, the wheel at rest on it, the
// balances and the gain of prize m's kind, property x 2.
TEST_F(BigWheelTest, FromTheHallsFunListTheWheelRestsOnTheAnsweredPrize) {
    for (int m : {0, 3, 7, 9}) {
        SCOPED_TRACE(m);
        // Gives every case its own jitter: m = 0 makes -10 degrees, m = 3 about -4.4, m = 7 about
        // 3 and m = 9 about 6.8. The largest draw, 1800000000, still fits into 31 bits.
        randoms_ = {static_cast<long>(m) * 200000000};
        // Empties the slot SetUp has filled; otherwise the wait below would be over before the
        // server had answered.
        slot(1034) = HttpPacket();
        api_.script("QxConfig", {wheelapi::config(wheelapi::roulette(1, 100, prizes_))});
        HttpAgent::getInstance()->doGameConfig();
        ASSERT_TRUE(pump([] { return slot(1034).status != 0; }));
        ASSERT_EQ(slot(1034).status, 3);
        // What the loading scene takes from the configuration into the model.
        model_->rouletteOpen = JsonRead::intOf(slot(1034).response["data"]["roulette"], "open");
        model_->rouletteMinBet = JsonRead::intOf(slot(1034).response["data"]["roulette"], "minBet");
        model_->money = 500000;
        // After the balances come the counts of the double, forbidden and change cards. The
        // numbers are all different, so a mixed-up field shows.
        wheelapi::Spin answer{prizes_[static_cast<size_t>(m)].id, 470000, 30 + m, 40 + m, 1, 2, 3};
        api_.script("RouletteReward", {wheelapi::rouletteReward(answer)});

        eng::Director::getInstance()->replaceScene(GameHall::scene());
        driver().frames(1);
        GameHall* hall = GameHall::find();
        ASSERT_NE(hall, nullptr);
        // Looks the list up at each use, because the first tap changes what the hall lists and a
        // pointer from before it might no longer hold.
        auto list = [&] {
            return dynamic_cast<MyListView*>(hall->getChildByTag(GameHall::kListTag));
        };
        ASSERT_NE(list(), nullptr);
        tapNode(list()->getItemByTag(GameHall::kYuLeItem));
        driver().frames(1);
        ASSERT_NE(list(), nullptr);
        tapNode(list()->getItemByTag(GameHall::kWheelItem));
        driver().frames(2);
        ASSERT_NE(wheelScene(), nullptr) << driver().dump();

        tapNode(tabOf(2));
        driver().frames(1);
        ASSERT_TRUE(spinAnswered());
        EXPECT_EQ(api_.requestsFor("RouletteReward").back().param()["index"].asInt(), 2);
        EXPECT_EQ(labelOf(BigWheelScene::kGoldTag), "480000") << "the stake shows at once";
        ASSERT_TRUE(idle());
        WheelView* wheel = wheelScene()->getWheel();
        EXPECT_EQ(underPointer(wheel).first, m);
        EXPECT_EQ(holderName(wheel, underPointer(wheel).first),
                  prizes_[static_cast<size_t>(m)].name);
        // The label moves in two steps: 480000 while the wheel turns, and the balance from the
        // answer once it rests.
        EXPECT_EQ(labelOf(BigWheelScene::kGoldTag), "470000");
        EXPECT_EQ(labelOf(BigWheelScene::kDiamondTag), std::to_string(30 + m));
        EXPECT_EQ(labelOf(BigWheelScene::kVoucherTag), std::to_string(40 + m));
        EXPECT_EQ(model_->double_card, 1);
        EXPECT_EQ(model_->forbidden_card, 2);
        EXPECT_EQ(model_->change_card, 3);
        // The gain appears with the effect's first tick, so one interval and a frame must pass.
        driver().advance(WinEffect::kInterval + kFrame);
        EXPECT_EQ(gainShown(), ":" + std::to_string(prizes_[static_cast<size_t>(m)].property * 2));
        const char* icon = KazModel::gainIcon(prizes_[static_cast<size_t>(m)].type);
        ASSERT_NE(icon, nullptr);
        bool iconShown = false;
        for (eng::Node* node : driver().findAllByType("Sprite")) {
            iconShown = iconShown ||
                        (node->isVisibleInTree() && testsupport::endsWith(icon, node->describe()));
        }
        EXPECT_TRUE(iconShown) << "the gain's kind";
        // Together with the first this makes eight intervals, which is past the tick that removes
        // the bursts.
        driver().advance(WinEffect::kInterval * 7);
        int bursts = 0;
        for (int tag = WinEffect::kFirstTag; tag < WinEffect::kFirstTag + WinEffect::kBursts;
             ++tag) {
            bursts += wheelScene()->getChildByTag(tag) != nullptr;
        }
        EXPECT_EQ(bursts, 0) << "the bursts are gone";
        takeJavaCalls();
    }
}

}  // namespace
