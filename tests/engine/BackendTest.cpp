// The director and its backend, seen from the null backends the driver
// installs: touches come in as frame pixels, each frame goes out with the
// mapping, and without a backend nothing runs and nothing crashes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TouchRecorder.h"

namespace {

using eng::InputEvent;
using eng::Point;
using eng::ResolutionPolicy;
using testsupport::HeadlessDriver;
using testsupport::TouchRecorder;

// Counts its timer calls.
class Ticker : public eng::Node {
public:
    static Ticker* make() { return eng::createAutoreleased<Ticker>(); }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

InputEvent touchAt(InputEvent::Kind kind, const Point& pixel) {
    InputEvent e;
    e.kind = kind;
    e.location = pixel;
    return e;
}

// The 800 x 480 design space on frames of other sizes, worked out by hand.
struct MappingCase {
    const char* what;
    ResolutionPolicy policy;
    eng::Size frame;
    float scaleX, scaleY;
    Point offset;  // the design origin's pixel, from the frame's bottom-left
    Point pixel;   // a frame pixel (origin top-left, y down)
    Point design;  // the design point under it
};
const MappingCase kCases[] = {
    {"exact fit, half size",
     ResolutionPolicy::ExactFit,
     {400, 240},
     0.5f,
     0.5f,
     {0, 0},
     {100, 60},
     {200, 360}},
    {"exact fit, twice as wide",
     ResolutionPolicy::ExactFit,
     {1600, 480},
     2,
     1,
     {0, 0},
     {800, 120},
     {400, 360}},
    // 4:3 is narrower than 5:3: the height fills the frame, 80 points are
    // cropped at each side.
    {"no border, 1280 x 960",
     ResolutionPolicy::NoBorder,
     {1280, 960},
     2,
     2,
     {-160, 0},
     {160, 480},
     {160, 240}},
    // 20:9 is wider: the width fills it, 60 points are cropped top and bottom.
    {"no border, 1600 x 720",
     ResolutionPolicy::NoBorder,
     {1600, 720},
     2,
     2,
     {0, -120},
     {400, 60},
     {200, 390}},
    // All of it at scale 1.5, bars of 200 pixels left and right.
    {"show all, 1600 x 720",
     ResolutionPolicy::ShowAll,
     {1600, 720},
     1.5f,
     1.5f,
     {200, 0},
     {500, 360},
     {200, 240}},
    // Scale 1, bars of 240 pixels above and below.
    {"show all, 800 x 960",
     ResolutionPolicy::ShowAll,
     {800, 960},
     1,
     1,
     {0, 240},
     {400, 300},
     {400, 420}},
};

void useFrame(HeadlessDriver& driver, const MappingCase& c) {
    driver.backend().setFrameSize(c.frame);
    eng::Director::getInstance()->setDesignResolutionSize(800, 480, c.policy);
}

TEST(DirectorBackend, TouchesInFramePixelsArriveAtTheDesignPointUnderThem) {
    for (const MappingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        HeadlessDriver driver;
        useFrame(driver, c);
        TouchRecorder* recorder = TouchRecorder::make();
        driver.runLayer(recorder);

        // What a window reports, straight onto the backend.
        driver.backend().pushInput(touchAt(InputEvent::Kind::TouchBegan, c.pixel));
        driver.backend().pushInput(touchAt(InputEvent::Kind::TouchEnded, c.pixel));
        driver.frames(1);
        ASSERT_EQ(recorder->began.size(), 1u);
        ASSERT_EQ(recorder->ended.size(), 1u);
        EXPECT_TRUE(recorder->began[0].fuzzyEquals(c.design, 1e-3f))
            << recorder->began[0].x << ", " << recorder->began[0].y;
        EXPECT_TRUE(recorder->ended[0].fuzzyEquals(c.design, 1e-3f));

        // The driver's taps in design points go out as pixels and come back.
        driver.tap(c.design.x, c.design.y);
        ASSERT_EQ(recorder->began.size(), 2u);
        EXPECT_TRUE(recorder->began[1].fuzzyEquals(c.design, 1e-3f))
            << recorder->began[1].x << ", " << recorder->began[1].y;
    }
}

TEST(DirectorBackend, EachFrameIsRenderedWithTheMappingTheDirectorWorkedOut) {
    for (const MappingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        HeadlessDriver driver;
        useFrame(driver, c);
        driver.runLayer(eng::LayerColor::create(eng::Color4B(200, 40, 40, 255)));
        unsigned rendered = driver.backend().renderedFrames();
        driver.frames(1);

        EXPECT_EQ(driver.backend().renderedFrames(), rendered + 1);
        const eng::FrameMapping& m = driver.backend().lastMapping();
        EXPECT_FLOAT_EQ(m.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(m.scaleY, c.scaleY);
        EXPECT_TRUE(m.offset.fuzzyEquals(c.offset, 1e-3f)) << m.offset.x << ", " << m.offset.y;
        EXPECT_EQ(m.frameSize, c.frame);
        Point pixel = m.designToFrame(c.design);
        EXPECT_TRUE(pixel.fuzzyEquals(c.pixel, 1e-3f)) << pixel.x << ", " << pixel.y;
        // The frame's draw list came with it: the colour layer.
        EXPECT_EQ(testsupport::lastFrameCommandsOf(eng::DrawCommand::Kind::Rectangle).size(), 1u);
    }
}

TEST(DirectorBackend, WithoutABackendAFrameIsRefusedAndNothingOfItRuns) {
    HeadlessDriver driver;
    eng::Director* director = eng::Director::getInstance();
    Ticker* ticker = Ticker::make();
    driver.runScene(eng::Scene::create())->addChild(ticker);
    ticker->schedule(&Ticker::tick, 0.1f);
    TouchRecorder* recorder = TouchRecorder::make();
    director->getRunningScene()->addChild(recorder);
    unsigned frames = director->getTotalFrames();
    unsigned rendered = driver.backend().renderedFrames();

    director->setBackend(nullptr);
    {
        testsupport::LogCapture log;
        driver.touchDown(400, 240);
        driver.advance(1.0);
        EXPECT_EQ(log.count("no video backend installed: frame not run"), 30u) << log.all();
    }
    EXPECT_EQ(ticker->ticks, 0);
    EXPECT_TRUE(recorder->began.empty());
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_EQ(driver.backend().renderedFrames(), rendered);

    // Installed again, the frames run and the waiting touch arrives.
    director->setBackend(&driver.backend());
    driver.advance(0.2);
    EXPECT_GT(ticker->ticks, 0);
    EXPECT_EQ(recorder->began.size(), 1u);
    EXPECT_GT(driver.backend().renderedFrames(), rendered);
}

TEST(DirectorBackend, WithoutBackendsQueriesAnswerEmptyAndSoundIsSilent) {
    HeadlessDriver driver;
    ASSERT_TRUE(
        eng::FileUtils::writeFileAtomically(driver.writablePath() + "Sound/click.ogg", "x"));
    eng::FileUtils::getInstance().addSearchPath(driver.writablePath());
    eng::Director::getInstance()->setBackend(nullptr);
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.setBackend(nullptr);
    testsupport::LogCapture log;

    eng::LabelTTF* label = eng::LabelTTF::create("no metrics", "Arial", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), eng::Size(0, 0));

    EXPECT_EQ(eng::Sprite::create("Test/digits.png"), nullptr);
    EXPECT_TRUE(log.has("no video backend installed: Test/digits.png not loaded")) << log.all();

    eng::messageBox("the text", "the title");
    EXPECT_TRUE(log.has("no video backend installed: message box [the title] the text"))
        << log.all();

    EXPECT_EQ(audio.playEffect("Sound/click.ogg"), 0u);
    audio.playBackgroundMusic("Sound/click.ogg", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    audio.stopAllEffects();

    // Nothing reached the backends the driver holds.
    EXPECT_TRUE(driver.backend().messageBoxes().empty());
    EXPECT_TRUE(driver.audio().calls().empty());
}

}  // namespace
