/*
 * Checks on which frames scheduled callbacks run, by driving the engine in steps of 1/30 s and
 * comparing frame numbers. A fixture puts a Ticker into a running scene; tests schedule its
 * methods, advance the driver and then read what the Ticker recorded. Times turn into frame
 * counts: 0.1 s is 3 frames and 1 s is 30. The last two tests use nodes of their own to settle
 * when a timer or an action that was started inside a callback first runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using testsupport::HeadlessDriver;

// Counts its timer calls and the frame on which each came.
class Ticker : public eng::Node {
public:
    static Ticker* make() { return eng::createAutoreleased<Ticker>(); }
    void tick(float dt) {
        // The total rises after the timers have run, so a call during the ninth frame reads 8 and
        // is stored as 9.
        frames.push_back(eng::Director::getInstance()->getTotalFrames() + 1);
        dts.push_back(dt);
    }
    void tickOnceThenStop(float dt) {
        // Recording comes first, so the single call that does happen leaves its frame behind.
        tick(dt);
        unschedule(&Ticker::tickOnceThenStop);
    }
    void update(float dt) override { updates.push_back(dt); }

    std::vector<unsigned> frames;  // 1-based frame numbers since the driver started
    std::vector<float> dts;
    std::vector<float> updates;
};

// A reference-counted service that is not a node, as the game's singletons are.
class Service : public eng::Ref {
public:
    void poll(float) { ++polls; }
    int polls = 0;
};

class SchedulerTest : public ::testing::Test {
protected:
    HeadlessDriver driver;
    // Raw pointers that the fixture does not release: the ticker hangs on the scene, and the scene
    // was handed to the driver.
    eng::Scene* scene = nullptr;
    Ticker* ticker = nullptr;

    void SetUp() override {
        scene = driver.runScene(eng::Scene::create());
        ticker = Ticker::make();
        scene->addChild(ticker);
    }
};

// 0.3 s is 9 frames, so three calls fit into 30 frames and the fourth would be due on frame 36.
// Each call receives the whole interval as its dt, not the 1/30 s of the frame.
TEST_F(SchedulerTest, IntervalFiresOneIntervalAfterSchedulingThenEveryInterval) {
    ticker->schedule(&Ticker::tick, 0.3f);
    driver.advance(1.0);
    EXPECT_EQ(ticker->frames, (std::vector<unsigned>{9, 18, 27}));
    for (float dt : ticker->dts) {
        EXPECT_NEAR(dt, 0.3f, 1e-4);
    }
}

TEST_F(SchedulerTest, RepeatAndDelayTable) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<unsigned> frames;  // over 1 s
    };
    // A repeat count of n gives n + 1 calls. The 0.25 s row shows that lateness does not add up:
    // 0.25 s is 7.5 frames, so the first call waits for frame 8, yet the second is due at 0.5 s
    // and comes on frame 15, not 16.
    const Case cases[] = {
        {0.1f, 2, 0.5f, {15, 18, 21}},       // first after the delay, then 2 repeats
        {0.0f, 0, 0.2f, {6}},                // scheduleOnce
        {0.0f, eng::kRepeatForever, 0, {}},  // filled below: every frame
        {0.25f, 1, 0, {8, 15}},              // 0.25 s on a 1/30 s grid
    };
    for (const Case& c : cases) {
        // A driver for each row makes the frame numbers begin at 1 again; the fixture's ticker
        // plays no part here.
        HeadlessDriver local;
        eng::Scene* s = local.runScene(eng::Scene::create());
        Ticker* t = Ticker::make();
        s->addChild(t);
        t->schedule(&Ticker::tick, c.interval, c.repeat, c.delay);
        local.advance(1.0);
        std::vector<unsigned> expected = c.frames;
        // An empty list stands for a call on every frame from 1 to 30.
        if (expected.empty()) {
            for (unsigned f = 1; f <= 30; ++f) {
                expected.push_back(f);
            }
        }
        EXPECT_EQ(t->frames, expected)
            << "interval " << c.interval << " repeat " << c.repeat << " delay " << c.delay;
    }
}

TEST_F(SchedulerTest, PerFrameUpdateGetsTheFrameTime) {
    ticker->scheduleUpdate();
    driver.advance(1.0);
    ASSERT_EQ(ticker->updates.size(), 30u);
    EXPECT_FLOAT_EQ(ticker->updates.front(), HeadlessDriver::kFrame);
    // Fifteen more frames pass after this, and the count must stay at 30.
    ticker->unscheduleUpdate();
    driver.advance(0.5);
    EXPECT_EQ(ticker->updates.size(), 30u);
}

TEST_F(SchedulerTest, SelectorMayUnscheduleItselfWhileRunning) {
    // Left alone, a 0.1 s timer would fire ten times in this second. The callback removes itself
    // during its first call, on frame 3.
    ticker->schedule(&Ticker::tickOnceThenStop, 0.1f);
    driver.advance(1.0);
    EXPECT_EQ(ticker->frames, (std::vector<unsigned>{3}));
    EXPECT_FALSE(ticker->isScheduled(eng::selector(&Ticker::tickOnceThenStop)));
}

// Scheduling the same method again replaces its interval. 0.5 s is 15 frames, so calls come on 15
// and 30; a leftover 0.3 s timer would add frame 9, and a duplicate would list 15 twice.
TEST_F(SchedulerTest, ReschedulingChangesTheIntervalAndNeverDuplicates) {
    ticker->schedule(&Ticker::tick, 0.3f);
    ticker->schedule(&Ticker::tick, 0.5f);
    ticker->schedule(&Ticker::tick, 0.5f);
    driver.advance(1.0);
    EXPECT_EQ(ticker->frames, (std::vector<unsigned>{15, 30}));
}

TEST_F(SchedulerTest, PausedTargetKeepsItsTimersStill) {
    ticker->schedule(&Ticker::tick, 0.1f);
    ticker->scheduleUpdate();
    ticker->pauseSchedulerAndActions();
    driver.advance(1.0);
    EXPECT_TRUE(ticker->frames.empty());
    EXPECT_TRUE(ticker->updates.empty());
    // The paused second is not made up later: the 3 frames after this give one timer call and
    // three updates.
    ticker->resumeSchedulerAndActions();
    driver.advance(0.1);
    EXPECT_EQ(ticker->frames.size(), 1u);
    EXPECT_EQ(ticker->updates.size(), 3u);
}

// A node without a parent may schedule, but its timer stands still. The 0.5 s before addChild does
// not count, and the first call comes 3 frames after it.
TEST_F(SchedulerTest, NodeOutsideTheSceneWaitsUntilItEnters) {
    Ticker* waiting = Ticker::make();
    waiting->schedule(&Ticker::tick, 0.1f);
    driver.advance(0.5);
    EXPECT_TRUE(waiting->frames.empty());
    scene->addChild(waiting);
    driver.advance(0.1);
    EXPECT_EQ(waiting->frames.size(), 1u);
}

// Cleanup takes the timer away altogether, where a pause would keep it, so isScheduled must turn
// false as well.
TEST_F(SchedulerTest, RemovingWithCleanupStopsTimers) {
    ticker->schedule(&Ticker::tick, 0.1f);
    ticker->retain();  // keep it to look at after removal
    ticker->removeFromParentAndCleanup(true);
    driver.advance(0.5);
    EXPECT_TRUE(ticker->frames.empty());
    EXPECT_FALSE(ticker->isScheduled(eng::selector(&Ticker::tick)));
    EXPECT_EQ(ticker->getReferenceCount(), 1u);  // the scheduler let go
    ticker->release();
}

TEST_F(SchedulerTest, PlainReferenceCountedTargetIsRetainedWhileScheduled) {
    auto* service = new Service();
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    scheduler->scheduleSelector(eng::selector(&Service::poll), service, 0.5f, false);
    // One reference comes from new and one from the scheduler, which keeps the target alive while
    // a timer can still call it. Unscheduling gives that one back, so the count returns to 1.
    EXPECT_EQ(service->getReferenceCount(), 2u);
    driver.advance(1.0);
    EXPECT_EQ(service->polls, 2);
    scheduler->unscheduleSelector(eng::selector(&Service::poll), service);
    EXPECT_EQ(service->getReferenceCount(), 1u);
    driver.advance(1.0);
    EXPECT_EQ(service->polls, 2);
    service->release();
}

TEST_F(SchedulerTest, DirectorPauseStopsTime) {
    ticker->schedule(&Ticker::tick, 0.1f);
    // Time spent paused does not count towards the interval: the first call comes 3 frames after
    // the resume.
    eng::Director::getInstance()->pause();
    driver.advance(1.0);
    EXPECT_TRUE(ticker->frames.empty());
    eng::Director::getInstance()->resume();
    driver.advance(0.1);
    EXPECT_EQ(ticker->frames.size(), 1u);
}

}  // namespace

namespace {

// Schedules from its update, or starts an action from a timer, on its first frame.
class Starter : public eng::Node {
public:
    void update(float) override {
        // Later updates must not move startFrame, since the test measures from it.
        if (!started) {
            started = true;
            startFrame = eng::Director::getInstance()->getTotalFrames() + 1;
            schedule(eng::selector(&Starter::tick), 0.1f);
        }
    }
    void tick(float) { fired.push_back(eng::Director::getInstance()->getTotalFrames() + 1); }
    bool started = false;
    unsigned startFrame = 0;
    std::vector<unsigned> fired;
};

// Had the timer counted the frame that scheduled it, the first call would come on startFrame + 2.
TEST(SchedulerOrder, TimerScheduledFromAnUpdateFiresOneIntervalLater) {
    HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    auto* starter = eng::createAutoreleased<Starter>();
    scene->addChild(starter);
    starter->scheduleUpdate();
    driver.advance(0.5);
    // front() of an empty vector is undefined, so stop here if nothing fired.
    ASSERT_FALSE(starter->fired.empty());
    EXPECT_EQ(starter->fired.front(), starter->startFrame + 3);  // 0.1 s = 3 frames
}

}  // namespace

namespace {

class Mover : public eng::Node {
public:
    void start(float) {
        startFrame = eng::Director::getInstance()->getTotalFrames() + 1;
        // 30 points in 0.3 s, which is 9 frames.
        runAction(eng::MoveBy::create(0.3f, eng::Point(30, 0)));
    }
    unsigned startFrame = 0;
};

TEST(SchedulerOrder, ActionStartedByATimerTakesItsWholeDuration) {
    HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    auto* mover = eng::createAutoreleased<Mover>();
    scene->addChild(mover);
    mover->scheduleOnce(eng::selector(&Mover::start), 0.1f);
    driver.frames(3);
    // The frame counts below are measured from the timer's frame, so they mean nothing unless that
    // was frame 3.
    ASSERT_EQ(mover->startFrame, 3u);
    EXPECT_FLOAT_EQ(mover->getPositionX(), 0);  // first step on the next frame
    driver.frames(8);
    // After 8 of 9 steps the move must still fall short. Had the action stepped in the timer's own
    // frame, it would already stand at 30.
    EXPECT_LT(mover->getPositionX(), 30);
    driver.frames(1);  // 9 frames = 0.3 s after the timer's frame
    EXPECT_FLOAT_EQ(mover->getPositionX(), 30);
}

}  // namespace
