#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using testsupport::HeadlessDriver;

// What a page hears while it is on screen: taps, the back key, readings, its
// timer and its repeating action.
struct Heard {
    int taps = 0;
    int backs = 0;
    int readings = 0;
    int ticks = 0;
    int calls = 0;
    bool any() const { return taps + backs + readings + ticks + calls > 0; }
    bool all() const { return taps > 0 && backs > 0 && readings > 0 && ticks > 0 && calls > 0; }
};

// A page's only layer: takes touches (without swallowing, so every registered
// handler sees a tap), the keys and the accelerometer, runs a timer and an
// action, and counts its entries and exits.
class PageLayer : public eng::Layer {
public:
    bool init() override {
        if (!eng::Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        setKeypadEnabled(true);
        setAccelerometerEnabled(true);
        schedule(eng::selector(&PageLayer::tick), 0.1f);
        runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::DelayTime::create(0.1f), eng::CallFunc::create([this] { ++heard.calls; }))));
        return true;
    }
    void onEnter() override {
        eng::Layer::onEnter();
        ++enters;
    }
    void onExit() override {
        ++exits;
        eng::Layer::onExit();
    }
    bool ccTouchBegan(eng::Touch*, eng::Event*) override {
        ++heard.taps;
        return true;
    }
    void keyBackClicked() override {
        ++heard.backs;
        if (onBack) {
            onBack();
        }
    }
    void didAccelerate(eng::Acceleration*) override { ++heard.readings; }
    void tick(float) { ++heard.ticks; }

    int enters = 0;
    int exits = 0;
    Heard heard;
    std::function<void()> onBack;
};

class Page : public eng::Scene {
public:
    static Page* make(char name) {
        auto* page = eng::createAutoreleased<Page>();
        page->name = name;
        page->layer = eng::createAutoreleased<PageLayer>();
        page->addChild(page->layer);
        page->retain();  // the test looks at it after it has gone
        return page;
    }
    void onEnter() override {
        eng::Scene::onEnter();
        ++enters;
    }
    void onExit() override {
        ++exits;
        eng::Scene::onExit();
    }

    char name = '?';
    PageLayer* layer = nullptr;
    int enters = 0;
    int exits = 0;
};

enum class Op { Replace, SlideR, SlideL, Push, PushSlide, Pop, BackSlides };

struct Step {
    int framesBefore;
    Op op;
    char page;  // the page it brings in; unused for Pop
};

struct Interleaving {
    const char* name;
    std::vector<Step> steps;
    const char* lifeCycles;  // per page: entries/exits, once everything has settled
    char running;            // 0: none (the director ended)
    const char* below;       // pages pushed down: exited, kept alive and paused
};

constexpr float kSlide = 0.23f;  // the game's page slide
// A slide starts in the frame after it is asked for and steps once a frame from
// the next one on: a request made this many frames after it meets the slide's
// own hand-over, in the frame of its last step.
const int kSlideLastFrame = static_cast<int>(std::ceil(kSlide / HeadlessDriver::kFrame));

// Starting with A on screen.
const Interleaving kInterleavings[] = {
    {"a slide three frames into another slide",
     {{0, Op::SlideR, 'B'}, {3, Op::SlideR, 'C'}},
     "A 1/1 B 1/1 C 1/0 D 0/0",
     'C',
     ""},
    {"the back key on the page sliding in starts the next slide",
     {{0, Op::SlideR, 'B'}, {3, Op::BackSlides, 'C'}},
     "A 1/1 B 1/1 C 1/0 D 0/0",
     'C',
     ""},
    {"three slides, each three frames into the last",
     {{0, Op::SlideR, 'B'}, {3, Op::SlideL, 'C'}, {3, Op::SlideR, 'D'}},
     "A 1/1 B 1/1 C 1/1 D 1/0",
     'D',
     ""},
    {"a slide asked for on the frame the first one ends",
     {{0, Op::SlideR, 'B'}, {kSlideLastFrame, Op::SlideR, 'C'}},
     "A 1/1 B 1/1 C 1/0 D 0/0",
     'C',
     ""},
    {"two slides asked for in one frame",
     {{0, Op::SlideR, 'B'}, {0, Op::SlideR, 'C'}},
     "A 1/1 B 0/0 C 1/0 D 0/0",
     'C',
     ""},
    {"a plain replace during a slide",
     {{0, Op::SlideR, 'B'}, {3, Op::Replace, 'C'}},
     "A 1/1 B 1/1 C 1/0 D 0/0",
     'C',
     ""},
    {"a push with a slide during a slide",
     {{0, Op::SlideR, 'B'}, {3, Op::PushSlide, 'C'}},
     "A 1/1 B 1/1 C 1/0 D 0/0",
     'C',
     "B"},
    {"a push with a slide during a slide, then a pop",
     {{0, Op::SlideR, 'B'}, {3, Op::PushSlide, 'C'}, {10, Op::Pop, 0}},
     "A 1/1 B 2/1 C 1/1 D 0/0",
     'B',
     ""},
    {"a plain push during a slide, then a pop",
     {{0, Op::SlideR, 'B'}, {3, Op::Push, 'C'}, {1, Op::Pop, 0}},
     "A 1/1 B 2/1 C 1/1 D 0/0",
     'B',
     ""},
    {"a pop during a pushed slide",
     {{0, Op::PushSlide, 'B'}, {3, Op::Pop, 0}},
     "A 2/1 B 1/1 C 0/0 D 0/0",
     'A',
     ""},
    {"a slide during a pushed slide",
     {{0, Op::PushSlide, 'B'}, {3, Op::SlideL, 'C'}},
     "A 1/1 B 1/1 C 1/0 D 0/0",
     'C',
     "A"},
    {"a slide during a pushed slide, then a pop",
     {{0, Op::PushSlide, 'B'}, {3, Op::SlideL, 'C'}, {10, Op::Pop, 0}},
     "A 2/1 B 1/1 C 1/1 D 0/0",
     'A',
     ""},
    {"popping the only page during a slide ends the run",
     {{0, Op::SlideR, 'B'}, {3, Op::Pop, 0}},
     "A 1/1 B 1/1 C 0/0 D 0/0",
     0,
     ""},
};

// One interleaving's engine and pages, A to D.
class Stage {
public:
    Stage() : pages_{Page::make('A'), Page::make('B'), Page::make('C'), Page::make('D')} {}
    ~Stage() {
        for (Page* page : pages_) {
            page->release();
        }
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    HeadlessDriver& driver() { return driver_; }
    const std::vector<Page*>& pages() const { return pages_; }
    Page* page(char name) const { return pages_[static_cast<size_t>(name - 'A')]; }

    void perform(const Step& step) {
        driver_.frames(step.framesBefore);
        eng::Director* director = eng::Director::getInstance();
        eng::Scene* in = step.op == Op::Pop ? nullptr : page(step.page);
        switch (step.op) {
            case Op::Replace:
                director->replaceScene(in);
                break;
            case Op::SlideR:
                director->replaceScene(eng::TransitionSlideInR::create(kSlide, in));
                break;
            case Op::SlideL:
                director->replaceScene(eng::TransitionSlideInL::create(kSlide, in));
                break;
            case Op::Push:
                director->pushScene(in);
                break;
            case Op::PushSlide:
                director->pushScene(eng::TransitionSlideInR::create(kSlide, in));
                break;
            case Op::Pop:
                director->popScene();
                break;
            case Op::BackSlides:
                for (Page* p : pages_) {
                    p->layer->onBack = [in] {
                        eng::Director::getInstance()->replaceScene(
                            eng::TransitionSlideInL::create(kSlide, in));
                    };
                }
                driver_.pressBack();
                break;
        }
    }

    // "A 1/1 B 0/0 ...": entries/exits of the pages, or of their layers.
    std::string lifeCycles(bool ofLayers) const {
        std::string text;
        for (const Page* p : pages_) {
            int enters = ofLayers ? p->layer->enters : p->enters;
            int exits = ofLayers ? p->layer->exits : p->exits;
            text += (text.empty() ? "" : " ") + std::string(1, p->name) + " " +
                    std::to_string(enters) + "/" + std::to_string(exits);
        }
        return text;
    }

private:
    HeadlessDriver driver_;
    std::vector<Page*> pages_;
};

TEST(SceneChange, EveryPageEntersOnceExitsOnceAndLeavesNothingRegistered) {
    for (const Interleaving& c : kInterleavings) {
        SCOPED_TRACE(c.name);
        Stage stage;
        HeadlessDriver& driver = stage.driver();
        eng::Director* director = eng::Director::getInstance();
        driver.runScene(stage.page('A'));
        for (const Step& step : c.steps) {
            stage.perform(step);
        }
        driver.advance(1.0);  // every slide is over

        EXPECT_EQ(stage.lifeCycles(false), c.lifeCycles);
        EXPECT_EQ(stage.lifeCycles(true), c.lifeCycles);
        Page* running = c.running ? stage.page(c.running) : nullptr;
        EXPECT_EQ(director->getRunningScene(), running) << driver.dump();
        if (!running) {
            driver.runScene(eng::Scene::create());  // to drive input again
        }

        for (Page* p : stage.pages()) {
            SCOPED_TRACE(std::string("page ") + p->name);
            bool onScreen = p == running;
            bool below = std::string(c.below).find(p->name) != std::string::npos;
            EXPECT_EQ(p->isRunning(), onScreen);
            EXPECT_EQ(director->getTouchDispatcher()->isRegistered(p->layer), onScreen);
            EXPECT_EQ(director->getKeypadDispatcher()->isRegistered(p->layer), onScreen);
            if (p->enters > 0 && !onScreen && !below) {
                // Shown, then gone for good: its timers and actions went with it.
                EXPECT_FALSE(p->layer->isScheduled(eng::selector(&PageLayer::tick)));
                EXPECT_EQ(p->layer->numberOfRunningActions(), 0u);
            }
            p->layer->onBack = nullptr;
            p->layer->heard = Heard();
        }

        // Only the page on screen hears anything, pushed-down pages included.
        driver.tap(400, 240);
        driver.pressBack();
        driver.shake();
        driver.advance(0.5);
        for (Page* p : stage.pages()) {
            SCOPED_TRACE(std::string("page ") + p->name);
            EXPECT_EQ(p->layer->heard.all(), p == running);
            EXPECT_EQ(p->layer->heard.any(), p == running);
        }
    }
}

}  // namespace
