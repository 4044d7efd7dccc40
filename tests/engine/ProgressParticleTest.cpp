/*
 * Drives a percentage timer and a particle system through real frames on a headless driver, then
 * checks the draw commands of the last frame and the state of the nodes. The fixtures put one node
 * at a known position in a running scene, so expected corners and sizes can be worked out by hand.
 * A frame lasts 1/30 s, which is why durations are counted in frames: 15 of them make 0.5 s.
 * Changes to a node show in the recorded pictures only after another frame has run, so tests set
 * values, step the driver and then look. Exact comparisons are used where a value must land on its
 * target, and tolerances only midway.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/ProgressActions.h"
#include "engine/core/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using eng::DrawCommand;
using eng::ParticleSystem;
using eng::Point;
using eng::ProgressTimer;
using eng::Rect;
using eng::Size;

using testsupport::endsWith;

// Reads what the last frame drew, so a frame must run between a change to a node and this call. An
// empty result means that the frame drew no picture at all, which the tests use to prove that a
// node is hidden.
std::vector<DrawCommand> drawnPictures() {
    return testsupport::lastFrameCommandsOf(DrawCommand::Kind::Picture);
}

// GoogleTest builds a new fixture object for each test, so a test starts with its own driver and
// an empty running scene, and no node or action carries over from the test before.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { scene_ = driver_.runScene(eng::Scene::create()); }

    testsupport::HeadlessDriver driver_;
    eng::Scene* scene_ = nullptr;
};

// --- ProgressTimer ---

// Test/progress_bar.png is 200 x 20; the timer sits centred at (400, 240), so
// its box's lower-left corner is (300, 230).
class ProgressTimerTest : public SceneTest {
protected:
    // Puts the timer into the running scene, so that later frames draw it and step its actions.
    // The percentage is left at its initial 0; a Bar shows nothing until a test raises it.
    ProgressTimer* showTimer(ProgressTimer::Type type) {
        ProgressTimer* timer = ProgressTimer::create(eng::Sprite::create("Test/progress_bar.png"));
        EXPECT_NE(timer, nullptr);
        timer->setType(type);
        timer->setPosition(400, 240);
        scene_->addChild(timer);
        return timer;
    }
};

TEST_F(ProgressTimerTest, IsNullForANullSpriteAndTakesTheSpritesSize) {
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    ProgressTimer* timer = ProgressTimer::create(eng::Sprite::create("Test/progress_bar.png"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getContentSize(), Size(200, 20));
    EXPECT_EQ(timer->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(timer->getPercentage(), 0);
}

TEST_F(ProgressTimerTest, ClampsItsPercentage) {
    struct Case {
        float set;
        float expected;
    };
    // Values outside 0 to 100 are pulled to the nearer end: -5 becomes 0 and 150 becomes 100. 42.5
    // is exactly representable as a float, so it can be compared without a tolerance.
    const Case cases[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {150, 100}};
    ProgressTimer* timer = showTimer(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        timer->setPercentage(c.set);
        EXPECT_EQ(timer->getPercentage(), c.expected) << c.set;
    }
}

TEST_F(ProgressTimerTest, BarCutsThePictureToThePercentage) {
    // The two rectangles count y in opposite directions: offset goes up from the box's lower edge,
    // source goes down from the picture's top. So 25% from the bottom has offset y 0 but source y
    // 20 - 5 = 15, and from the top it has offset y 15 but source y 0.
    struct Case {
        const char* name;
        Point midpoint;
        Point rate;
        bool reverse;
        float percent;
        Point offset;  // of the drawn part within the box
        Size size;
        Rect source;  // pixels, origin top-left
    };
    // The rate picks the axis that shrinks and the midpoint picks where the remaining part sits.
    // At 50% about the centre, 100 of 200 pixels remain, and half of the missing 100 lies on the
    // left, giving offset 50. Reversing mirrors the placement, so 25% from the left starts at 150.
    // With a rate of (0, 0) neither axis shrinks, so even 0% gives the full picture.
    const Case cases[] = {
        {"from the left", Point(0, 0.5f), Point(1, 0), false, 25, Point(0, 0), Size(50, 20),
         Rect(0, 0, 50, 20)},
        {"from the right", Point(1, 0.5f), Point(1, 0), false, 25, Point(150, 0), Size(50, 20),
         Rect(150, 0, 50, 20)},
        {"from the left, reversed", Point(0, 0.5f), Point(1, 0), true, 25, Point(150, 0),
         Size(50, 20), Rect(150, 0, 50, 20)},
        {"from the bottom", Point(0.5f, 0), Point(0, 1), false, 25, Point(0, 0), Size(200, 5),
         Rect(0, 15, 200, 5)},
        {"from the top", Point(0.5f, 1), Point(0, 1), false, 25, Point(0, 15), Size(200, 5),
         Rect(0, 0, 200, 5)},
        {"from the centre", Point(0.5f, 0.5f), Point(1, 0), false, 50, Point(50, 0), Size(100, 20),
         Rect(50, 0, 100, 20)},
        {"full", Point(0, 0.5f), Point(1, 0), false, 100, Point(0, 0), Size(200, 20),
         Rect(0, 0, 200, 20)},
        {"no axis changes", Point(0, 0), Point(0, 0), false, 0, Point(0, 0), Size(200, 20),
         Rect(0, 0, 200, 20)},
    };
    // One timer serves the whole table, so the loop sets all four properties for every case.
    // Leaving one out would let the previous case's value through, such as the reversed direction
    // into the bottom-up case.
    ProgressTimer* timer = showTimer(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percent);
        driver_.frames(1);
        auto pictures = drawnPictures();
        ASSERT_EQ(pictures.size(), 1u) << driver_.dump();
        // Mapping the local origin through the transform gives the lower-left corner of the drawn
        // part in the scene. For the bar from the right that is (300 + 150, 230) = (450, 230).
        EXPECT_EQ(pictures[0].transform.apply(Point(0, 0)), Point(300, 230) + c.offset);
        EXPECT_EQ(pictures[0].size, c.size);
        EXPECT_EQ(pictures[0].sourceRect, c.source);
        EXPECT_TRUE(endsWith(pictures[0].picture(), "Test/progress_bar.png"));
    }
}

TEST_F(ProgressTimerTest, BarAtZeroDrawsNothing) {
    ProgressTimer* timer = showTimer(ProgressTimer::Type::Bar);
    timer->setMidpoint(Point(0, 0.5f));
    timer->setBarChangeRate(Point(1, 0));
    timer->setPercentage(0);
    driver_.frames(1);
    EXPECT_TRUE(drawnPictures().empty());
    // One percent of 200 pixels is a strip 2 pixels wide, enough for a picture to be issued again.
    timer->setPercentage(1);
    driver_.frames(1);
    EXPECT_EQ(drawnPictures().size(), 1u);
}

TEST_F(ProgressTimerTest, RadialDrawsTheWholeSpriteAboveZero) {
    struct Case {
        float percent;
        bool drawn;
    };
    // The radial type is all or nothing here: 0.5% already draws the full 200 x 20 picture, and
    // 60% looks the same as 100%. Only 0 hides it.
    const Case cases[] = {{0, false}, {0.5f, true}, {60, true}, {100, true}};
    ProgressTimer* timer = showTimer(ProgressTimer::Type::Radial);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        timer->setPercentage(c.percent);
        driver_.frames(1);
        auto pictures = drawnPictures();
        ASSERT_EQ(pictures.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(pictures[0].size, Size(200, 20));
            EXPECT_EQ(pictures[0].sourceRect, Rect(0, 0, 200, 20));
            EXPECT_EQ(pictures[0].transform.apply(Point(0, 0)), Point(300, 230));
        }
    }
}

TEST_F(ProgressTimerTest, ProgressToEndsExactlyAtItsDuration) {
    ProgressTimer* timer = showTimer(ProgressTimer::Type::Bar);
    timer->runAction(eng::ProgressTo::create(1.0f, 100));
    driver_.frames(15);
    // Halfway through, the value is a sum of frame steps in floating point, hence the tolerance.
    // The final value is compared exactly, because the action has to finish on its target without
    // a rounding remainder.
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
    // This makes 29 of 30 frames, about 96.7%, with the action still registered. The next frame
    // must both reach 100 and remove the action.
    driver_.frames(14);
    EXPECT_LT(timer->getPercentage(), 100);
    EXPECT_EQ(timer->numberOfRunningActions(), 1u) << "one frame short of the duration";
    driver_.frames(1);
    EXPECT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(timer->numberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, ProgressToStartsFromTheCurrentPercentage) {
    ProgressTimer* timer = showTimer(ProgressTimer::Type::Bar);
    timer->setPercentage(40);
    timer->runAction(eng::ProgressTo::create(0.5f, 10));
    // Five of 15 frames is a third of the way from 40 down to 10, so 30. Starting from 0 instead
    // would give about 3.3.
    driver_.frames(5);
    EXPECT_NEAR(timer->getPercentage(), 30, 1e-3);
    driver_.frames(10);
    EXPECT_EQ(timer->getPercentage(), 10);
    EXPECT_EQ(timer->numberOfRunningActions(), 0u);
}

TEST_F(ProgressTimerTest, ProgressFromToAndItsReverse) {
    ProgressTimer* timer = showTimer(ProgressTimer::Type::Bar);
    timer->setPercentage(5);
    auto* action = eng::ProgressFromTo::create(0.5f, 80, 20);
    action->retain();  // kept past its run, for its reverse
    timer->runAction(action);
    // One frame is 1/15 of the run, and 60 / 15 = 4, so the value goes from 80 to 76. The 5 set
    // earlier plays no part.
    driver_.frames(1);
    EXPECT_NEAR(timer->getPercentage(), 76, 1e-3) << "starts at its own from, not at 5";
    driver_.frames(13);
    EXPECT_GT(timer->getPercentage(), 20);
    driver_.frames(1);
    EXPECT_EQ(timer->getPercentage(), 20);

    eng::ProgressFromTo* back = action->reverse();
    // The reference is given up only after reverse() has been called on the action, since the
    // timer dropped its own hold when the run ended.
    action->release();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDuration(), 0.5f);
    timer->runAction(back);
    driver_.frames(15);
    EXPECT_EQ(timer->getPercentage(), 80);
    EXPECT_EQ(timer->numberOfRunningActions(), 0u);
}

// --- ParticleSystem ---

// Test/test_particle.plist: 20 particles for 0.5 s, each living 0.3 s, drawn
// 24 x 24 from Test/particle.png (32 x 32).
class ParticleSystemTest : public SceneTest {
protected:
    ParticleSystem* showSystem(const std::string& plist = "Test/test_particle.plist") {
        ParticleSystem* system = ParticleSystem::create(plist);
        // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value. The null is passed on, so callers must assert on the result before
        // using it.
        EXPECT_NE(system, nullptr) << plist;
        if (system) {
            system->setPosition(100, 200);
            scene_->addChild(system);
        }
        return system;
    }

    // A plist written for the test, returned by its full path.
    std::string writePlist(const std::string& name, const std::string& entries) {
        std::string path = driver_.writablePath() + name;
        // The stream closes when the function returns, so the plist is completely written before a
        // caller opens it.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << entries << "</dict>\n</plist>\n";
        return path;
    }

    // Reads the system's parent, so the system must still be alive. Once it may have been freed,
    // tests count the scene's children instead.
    bool onScreen(ParticleSystem* system) const { return system->getParent() == scene_; }
};

TEST_F(ParticleSystemTest, ReadsItsPlistAndDrawsItsTextureAtItsPosition) {
    ParticleSystem* system = showSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 20);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(system->getLife(), 0.3f);
    EXPECT_FLOAT_EQ(system->getStartSize(), 24);
    ASSERT_NE(system->getTexture(), nullptr) << "the texture is found beside the plist";
    EXPECT_TRUE(endsWith(system->getTexture()->getPath(), "Test/particle.png"));
    EXPECT_TRUE(system->isActive());

    driver_.frames(1);
    auto pictures = drawnPictures();
    ASSERT_EQ(pictures.size(), 1u) << driver_.dump();
    EXPECT_TRUE(endsWith(pictures[0].picture(), "Test/particle.png"));
    EXPECT_EQ(pictures[0].size, Size(24, 24));
    // The 24 x 24 picture is centred on (100, 200), so its corner is 12 lower on both axes. The
    // source is still the whole 32 x 32 texture, scaled down, and the 20 particles are represented
    // by a single picture.
    EXPECT_EQ(pictures[0].transform.apply(Point(0, 0)), Point(88, 188)) << "centred";
    EXPECT_EQ(pictures[0].sourceRect, Rect(0, 0, 32, 32));
}

TEST_F(ParticleSystemTest, MissingPlistGivesNull) {
    // A file that cannot be found gives no system, whereas a plist that exists but has no entries
    // gives one filled with defaults.
    EXPECT_EQ(ParticleSystem::create("Test/no_such_particle.plist"), nullptr);
}

TEST_F(ParticleSystemTest, MissingKeysTakeTheirDefaults) {
    ParticleSystem* system = showSystem(writePlist("empty.plist", ""));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 100);
    EXPECT_EQ(system->getDuration(), ParticleSystem::kDurationForever);
    EXPECT_EQ(system->getLife(), 1);
    EXPECT_EQ(system->getStartSize(), 0);
    EXPECT_EQ(system->getTexture(), nullptr);
    // Removal is switched on so that a wrongly finished system would vanish from the scene. The 10
    // s that follow are ten default lifespans, and it must still be there.
    system->setAutoRemoveOnFinish(true);

    driver_.advance(10);
    EXPECT_TRUE(system->isActive()) << "without a duration it emits for ever";
    EXPECT_TRUE(onScreen(system));
    EXPECT_TRUE(drawnPictures().empty()) << "without a texture nothing is drawn";
}

TEST_F(ParticleSystemTest, WithoutAStartSizeDrawsTheTextureAtItsOwnSize) {
    // With no start size in the plist the size stays 0, which selects the texture's own 32 x 32.
    // The corner is then 100 - 16 = 84 and 200 - 16 = 184.
    ParticleSystem* system = showSystem(writePlist(
        "textured.plist", "<key>textureFileName</key><string>Test/particle.png</string>\n"));
    ASSERT_NE(system, nullptr);
    driver_.frames(1);
    auto pictures = drawnPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].size, Size(32, 32));
    EXPECT_EQ(pictures[0].transform.apply(Point(0, 0)), Point(84, 184));
}

TEST_F(ParticleSystemTest, StopsAfterItsDurationAndLeavesAfterTheLastLifespan) {
    ParticleSystem* system = showSystem();
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    // Without this reference the scene's removal would free the system, and the later reads of its
    // parent and count would touch freed memory.
    system->retain();  // to look at it after it has left

    driver_.frames(14);  // 0.467 s
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(drawnPictures().size(), 1u);
    // Drawing follows emission, not the particles' lives: the picture is gone in the very frame
    // that reaches the duration, while the node stays for another 0.3 s.
    driver_.frames(1);  // 0.5 s: the duration
    EXPECT_FALSE(system->isActive());
    EXPECT_TRUE(drawnPictures().empty());
    EXPECT_TRUE(onScreen(system)) << "its last particles are still alive";
    driver_.frames(8);  // 0.767 s
    EXPECT_TRUE(onScreen(system));
    // Frame 24 in all: 0.5 s of emission plus 0.3 s of life is 0.8 s, at 30 frames a second. One
    // frame earlier the system must still be in the scene.
    driver_.frames(1);  // 0.8 s: duration + lifespan
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(system->getReferenceCount(), 1u) << "only this test holds it now";
    system->release();
}

TEST_F(ParticleSystemTest, LeavingFreesTheSystem) {
    // Run under LeakSanitizer and AddressSanitizer: the system is freed by its
    // own update, and nothing touches it afterwards.
    ParticleSystem* system = showSystem();
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    driver_.advance(0.8);
    // The system pointer may dangle from here on, so only the scene and the drawn pictures are
    // examined.
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    driver_.advance(0.5);
    EXPECT_TRUE(drawnPictures().empty());
}

TEST_F(ParticleSystemTest, StaysWhenNotAutoRemoved) {
    ParticleSystem* system = showSystem();
    ASSERT_NE(system, nullptr);
    // Well past the 0.8 s at which an auto-removed system would have left. Removal has to be asked
    // for, so this one stays as an idle, undrawn child.
    driver_.advance(2);
    EXPECT_FALSE(system->isActive());
    EXPECT_TRUE(onScreen(system));
    EXPECT_TRUE(drawnPictures().empty());
}

TEST_F(ParticleSystemTest, StopSystemEndsEmissionAndLeavesOneLifespanLater) {
    ParticleSystem* system = showSystem();
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    driver_.frames(6);  // 0.2 s
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    driver_.frames(8);  // 0.467 s
    EXPECT_TRUE(onScreen(system));
    EXPECT_TRUE(drawnPictures().empty());
    // The lifespan is counted from the stop, not from the planned end of emission: 6 + 9 frames is
    // 0.2 + 0.3 = 0.5 s, not 0.8 s. The system may be freed in this frame, so the scene is checked
    // rather than the pointer.
    driver_.frames(1);  // 0.5 s = stop + lifespan
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ResetSystemEmitsForAnotherDuration) {
    ParticleSystem* system = showSystem();
    ASSERT_NE(system, nullptr);
    driver_.advance(0.5);
    ASSERT_FALSE(system->isActive());
    // The system is still in the scene because auto-removal is off. Resetting starts the duration
    // from zero, so it is active for 14 more frames and stops on the 15th, just like the first
    // run.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    driver_.frames(14);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(drawnPictures().size(), 1u);
    driver_.frames(1);
    EXPECT_FALSE(system->isActive());
}

TEST_F(ParticleSystemTest, SystemNeverShownIsNotKeptAlive) {
    ParticleSystem* system = ParticleSystem::create("Test/test_particle.plist");
    ASSERT_NE(system, nullptr);
    // Keeps the object readable after the drain. A count above 1 afterwards would mean that
    // creating a system registers it somewhere that holds a reference, even though it was never
    // added to a scene.
    system->retain();
    driver_.frames(1);  // drains the creation's autorelease
    EXPECT_EQ(system->getReferenceCount(), 1u) << "nothing but this test holds it";
    system->release();
}

}  // namespace
