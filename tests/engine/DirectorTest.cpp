/*
 * Steps the Director frame by frame through scene changes, transitions and resolution mappings,
 * and compares the results with values worked out by hand. LoggedScene writes its lifecycle
 * callbacks into a Journal owned by the test, so one comparison checks both which callbacks ran
 * and in what order. A replace, push or pop is only a request until the next frame, which is why
 * the tests drive a frame before they look; end() acts at once. The journal is declared ahead of
 * the driver and so is destroyed after it, still there for scenes that log while the driver shuts
 * down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using testsupport::HeadlessDriver;
using Journal = std::vector<std::string>;

// Entries are added after the base class on the way in and before it on the way out, so "enter"
// means the base has finished entering and "exit" that it has not yet begun to leave. Moving a
// push_back across its base call would change what the journals prove.
class LoggedScene : public eng::Scene {
public:
    // The scene is autoreleased: a test that wants to look at it after it has left the director
    // must retain it first.
    static LoggedScene* make(Journal* journal, const std::string& name) {
        auto* s = eng::createAutoreleased<LoggedScene>();
        s->journal_ = journal;
        s->name_ = name;
        return s;
    }
    void onEnter() override {
        eng::Scene::onEnter();
        journal_->push_back(name_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        eng::Scene::onEnterTransitionDidFinish();
        journal_->push_back(name_ + ".ready");
    }
    void onExit() override {
        journal_->push_back(name_ + ".exit");
        eng::Scene::onExit();
    }
    void cleanup() override {
        journal_->push_back(name_ + ".cleanup");
        eng::Scene::cleanup();
    }

private:
    // Borrowed, and null until make() sets it. The callbacks use it unchecked, so a LoggedScene
    // has to come from make().
    Journal* journal_ = nullptr;
    std::string name_;
};

TEST(Director, ReplaceSceneTakesEffectInTheNextFrame) {
    Journal journal;
    HeadlessDriver driver;
    eng::Director* director = eng::Director::getInstance();
    LoggedScene* a = LoggedScene::make(&journal, "a");
    driver.runScene(a);
    LoggedScene* b = LoggedScene::make(&journal, "b");
    director->replaceScene(b);
    // The request alone changes nothing: a still runs and has logged no exit.
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(journal, (Journal{"a.enter", "a.ready"}));

    driver.frames(1);
    EXPECT_EQ(director->getRunningScene(), b);
    // Without a transition the scenes never overlap: a has exited and been cleaned up before b
    // enters.
    EXPECT_EQ(journal,
              (Journal{"a.enter", "a.ready", "a.exit", "a.cleanup", "b.enter", "b.ready"}));
}

TEST(Director, TransitionsTakeTheirDurationThenLeaveTheNewSceneRunning) {
    struct Case {
        const char* name;
        float duration;
        // Wraps the create functions of the different transition classes in one signature, so the
        // loop can treat them alike.
        std::function<eng::Scene*(float, eng::Scene*)> make;
    };
    // The driver runs thirty frames a second, so 0.23 s is 6.9 frames and ends between two of
    // them, while 0.5 s is exactly 15. Both kinds of duration must finish on time.
    const Case cases[] = {
        {"slide from right", 0.23f,
         [](float d, eng::Scene* s) { return eng::TransitionSlideInR::create(d, s); }},
        {"slide from left", 0.23f,
         [](float d, eng::Scene* s) { return eng::TransitionSlideInL::create(d, s); }},
        {"fade", 0.5f, [](float d, eng::Scene* s) { return eng::TransitionFade::create(d, s); }},
    };
    for (const Case& c : cases) {
        Journal journal;
        HeadlessDriver driver;
        eng::Director* director = eng::Director::getInstance();
        driver.runScene(LoggedScene::make(&journal, "old"));
        LoggedScene* next = LoggedScene::make(&journal, "new");
        director->replaceScene(c.make(c.duration, next));
        driver.frames(1);  // the transition starts
        EXPECT_NE(director->getRunningScene(), next) << c.name;
        // During the transition both scenes are live: the new one has entered but is not ready,
        // and the old one has not exited.
        EXPECT_EQ(journal, (Journal{"old.enter", "old.ready", "new.enter"})) << c.name;

        // Still moving one frame before the end of its duration...
        driver.advance(c.duration - HeadlessDriver::kFrame);
        EXPECT_NE(director->getRunningScene(), next) << c.name;
        // ...and done within the frame that reaches it.
        driver.advance(2 * HeadlessDriver::kFrame);
        EXPECT_EQ(director->getRunningScene(), next) << c.name;
        // The old scene exits before the new one is told it is ready, and its cleanup comes last
        // of all.
        EXPECT_EQ(journal, (Journal{"old.enter", "old.ready", "new.enter", "old.exit", "new.ready",
                                    "old.cleanup"}))
            << c.name;
        EXPECT_EQ(next->getPosition(), eng::Point(0, 0)) << c.name;
    }
}

TEST(Director, SlideInMovesTheNewSceneAcrossTheScreen) {
    HeadlessDriver driver;
    eng::Director* director = eng::Director::getInstance();
    driver.runScene(eng::Scene::create());
    eng::Scene* fromRight = eng::Scene::create();
    director->replaceScene(eng::TransitionSlideInR::create(0.3f, fromRight));
    driver.frames(1);
    // The starting frame adds no progress, so the scene still stands a full design width to the
    // right.
    EXPECT_FLOAT_EQ(fromRight->getPositionX(), 800);
    driver.frames(3);  // a third of the way
    // Three frames are 0.1 s of 0.3 s, so a third of the 800 points is covered and 533.33 remain.
    EXPECT_NEAR(fromRight->getPositionX(), 800 * 2.0 / 3, 0.01);
    // Runs past the remaining 0.2 s, so the second slide starts from a settled scene and not in
    // the middle of the first.
    driver.advance(0.5);

    eng::Scene* fromLeft = eng::Scene::create();
    director->replaceScene(eng::TransitionSlideInL::create(0.3f, fromLeft));
    driver.frames(1);
    driver.frames(3);
    EXPECT_NEAR(fromLeft->getPositionX(), -800 * 2.0 / 3, 0.01);
}

TEST(Director, DesignResolutionPolicies) {
    struct Case {
        eng::ResolutionPolicy policy;
        eng::Size frame;
        eng::Size visibleSize;
        eng::Point visibleOrigin;
        eng::Point pixel;        // a window pixel (y down)
        eng::Point designPoint;  // where it lands
    };
    // NoBorder takes the larger of the two scales. For 1280 x 960 these are 1.6 and 2, so the
    // scale is 2, the visible width is 1280 / 2 = 640, and the cropped (800 - 640) / 2 = 80
    // becomes the origin's x.
    const Case cases[] = {
        {eng::ResolutionPolicy::ExactFit, {800, 480}, {800, 480}, {0, 0}, {0, 0}, {0, 480}},
        {eng::ResolutionPolicy::ExactFit, {1600, 720}, {800, 480}, {0, 0}, {800, 360}, {400, 240}},
        // 1280 x 960 is narrower than 5:3: the height fills it and 80 design
        // points are cropped at each side.
        {eng::ResolutionPolicy::NoBorder, {1280, 960}, {640, 480}, {80, 0}, {640, 480}, {400, 240}},
        // 1600 x 720 is wider: the width fills it, 60 points go at top and bottom.
        {eng::ResolutionPolicy::NoBorder, {1600, 720}, {800, 360}, {0, 60}, {0, 720}, {0, 60}},
    };
    for (const Case& c : cases) {
        HeadlessDriver driver;
        driver.backend().setFrameSize(c.frame);
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(800, 480, c.policy);
        EXPECT_EQ(director->getWinSize(), eng::Size(800, 480));
        eng::Size visible = director->getVisibleSize();
        eng::Point origin = director->getVisibleOrigin();
        // Window pixels count down from the top and design points up from the bottom. In the last
        // case pixel y 720 is the bottom edge, which shows design y 60 because the 60 points below
        // it are cropped.
        eng::Point design = director->convertFrameToDesign(c.pixel);
        SCOPED_TRACE(testing::Message() << "frame " << c.frame.width << "x" << c.frame.height);
        EXPECT_NEAR(visible.width, c.visibleSize.width, 1e-3);
        EXPECT_NEAR(visible.height, c.visibleSize.height, 1e-3);
        EXPECT_NEAR(origin.x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(origin.y, c.visibleOrigin.y, 1e-3);
        EXPECT_NEAR(design.x, c.designPoint.x, 1e-3);
        EXPECT_NEAR(design.y, c.designPoint.y, 1e-3);
    }
}

TEST(Director, PushAndPopKeepTheSceneBelow) {
    Journal journal;
    HeadlessDriver driver;
    eng::Director* director = eng::Director::getInstance();
    LoggedScene* below = LoggedScene::make(&journal, "below");
    driver.runScene(below);
    director->pushScene(LoggedScene::make(&journal, "top"));
    driver.frames(1);
    director->popScene();
    driver.frames(1);
    EXPECT_EQ(director->getRunningScene(), below);
    // The scene below exits when covered but gets no cleanup, which is what lets it enter again
    // after the pop. The popped scene gets both.
    EXPECT_EQ(journal,
              (Journal{"below.enter", "below.ready", "below.exit", "top.enter", "top.ready",
                       "top.exit", "top.cleanup", "below.enter", "below.ready"}));
}

TEST(Director, EndExitsTheRunningScene) {
    Journal journal;
    HeadlessDriver driver;
    driver.runScene(LoggedScene::make(&journal, "only"));
    eng::Director::getInstance()->end();
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    // No frame is driven after end(): the scene is gone and its callbacks have run by the time the
    // call returns.
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(journal, (Journal{"only.enter", "only.ready", "only.exit", "only.cleanup"}));
}

}  // namespace

namespace {

TEST(Director, ReplacingDuringATransitionFinishesItFirst) {
    Journal journal;
    HeadlessDriver driver;
    eng::Director* director = eng::Director::getInstance();
    driver.runScene(LoggedScene::make(&journal, "old"));
    LoggedScene* middle = LoggedScene::make(&journal, "middle");
    middle->retain();  // to look at it once it is gone from the screen
    director->replaceScene(eng::TransitionSlideInR::create(0.5f, middle));
    driver.frames(3);  // mid-way
    LoggedScene* last = LoggedScene::make(&journal, "last");
    // Asked for while the slide to middle is still under way, with about 0.07 s of its 0.5 s done.
    director->replaceScene(last);
    driver.frames(1);

    EXPECT_EQ(director->getRunningScene(), last);
    EXPECT_TRUE(last->isRunning());
    EXPECT_FALSE(middle->isRunning());
    // A higher count would mean that the director or the dropped transition still held the scene.
    EXPECT_EQ(middle->getReferenceCount(), 1u);  // only the test holds it now
    middle->release();
    // The interrupted transition is completed in its usual order, up to "old.cleanup", and only
    // then does middle leave like an ordinary running scene. All of it happens within the one
    // frame.
    EXPECT_EQ(journal, (Journal{"old.enter", "old.ready", "middle.enter", "old.exit",
                                "middle.ready", "old.cleanup", "middle.exit", "middle.cleanup",
                                "last.enter", "last.ready"}));
    // Nothing of the interrupted transition runs on afterwards.
    driver.advance(1.0);
    // A full second is longer than the 0.5 s slide, so a timer left over from it would have had
    // time to switch scenes.
    EXPECT_EQ(director->getRunningScene(), last);
}

TEST(Director, PushingWithATransitionKeepsTheSceneBelowAlive) {
    Journal journal;
    HeadlessDriver driver;
    eng::Director* director = eng::Director::getInstance();
    LoggedScene* below = LoggedScene::make(&journal, "below");
    driver.runScene(below);
    int ticks = 0;
    // The timer belongs to the scene below, so it shows whether that scene's scheduling survives
    // being covered.
    director->getScheduler()->schedule([&ticks](float) { ++ticks; }, below, "tick", 0.1f,
                                       eng::kRepeatForever, 0, false);
    director->pushScene(eng::TransitionFade::create(0.2f, LoggedScene::make(&journal, "top")));
    // Longer than the 0.2 s fade, so the pop removes the top scene itself and not a running
    // transition.
    driver.advance(0.5);
    director->popScene();
    driver.frames(1);
    ASSERT_EQ(director->getRunningScene(), below);
    // A transition used for replacing cleans up the old scene at its end. When pushed it must not,
    // because the scene below is going to return.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "below.cleanup"), 0);
    // Ticks are counted from here, so whatever ran before or during the push does not matter: 0.5
    // s at 0.1 s a tick gives 5.
    int before = ticks;
    driver.advance(0.5);
    EXPECT_EQ(ticks - before, 5);  // its timers run again
}

}  // namespace
