/*
 * The tests run engine actions on nodes in a headless scene and advance time by whole frames, 30
 * to the second, so 0.5 s is 15 frames. A test builds an action, hands it to a node with
 * runAction, steps the driver, then compares the node's values, the action's done state and the
 * count of running actions. Two table-driven suites cover end values and reverses, and the other
 * tests cover composites, instants, sprite animation and stopping. The fixture's driver, scene and
 * node are shared by its helpers and rebuilt for each test. Towards the end, logging probes change
 * actions and nodes from inside a step to pin down the order of stepping, stopping and freeing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using testsupport::HeadlessDriver;
using Values = std::vector<float>;

// Keeps an action alive after the manager lets go of it, to ask it isDone().
template <class T>
class Held {
public:
    // Takes a reference of its own, which the destructor gives back. Null is accepted so that a
    // test can wrap the result of create() first and then assert on get().
    explicit Held(T* object) : object_(object) {
        if (object_) {
            object_->retain();
        }
    }
    ~Held() {
        if (object_) {
            object_->release();
        }
    }
    // Copying is off because a copy would share the pointer without a retain, and the two
    // destructors would then release it twice for one retain.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* get() const { return object_; }
    T* operator->() const { return object_; }

private:
    T* object_;
};

// A node that says when it is freed.
class TrackedNode : public eng::Node {
public:
    // The node comes back autoreleased, so the caller owns no reference and the scene or a running
    // action decides how long it lives. The flag must be set here, because the destructor writes
    // through it unchecked, and it must outlive the node.
    static TrackedNode* make(bool* destroyed) {
        auto* node = eng::createAutoreleased<TrackedNode>();
        node->destroyed_ = destroyed;
        return node;
    }
    ~TrackedNode() override { *destroyed_ = true; }

private:
    bool* destroyed_ = nullptr;
};

// A call-back target that is not a node; counts its calls and says when freed.
class Recorder : public eng::Ref {
public:
    // Tests make this with new, so they hold the first reference and must release() it themselves.
    // Both pointers lead to the test's locals, which can still be read after the object is gone.
    Recorder(int* hits, bool* destroyed) : hits_(hits), destroyed_(destroyed) {}
    ~Recorder() override { *destroyed_ = true; }
    void hit() { ++*hits_; }
    void hitWith(eng::Node* node) {
        ++*hits_;
        // A plain pointer with no retain, meant for comparing while the node is known to be alive.
        lastNode = node;
    }
    eng::Node* lastNode = nullptr;

private:
    int* hits_;
    bool* destroyed_;
};

Values positionOf(const eng::Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
Values scaleOf(const eng::Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
Values rotationOf(const eng::Node* n) {
    return {n->getRotation()};
}
// Whole-number channels are turned into floats so that one Values type, and one comparison, serves
// for all the probes.
Values opacityOf(const eng::Node* n) {
    return {float(n->getOpacity())};
}
Values colorOf(const eng::Node* n) {
    return {float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)};
}
Values visibilityOf(const eng::Node* n) {
    return {n->isVisible() ? 1.0f : 0.0f};
}
Values positionAndRotationOf(const eng::Node* n) {
    return {n->getPositionX(), n->getPositionY(), n->getRotation()};
}
// For actions that leave nothing to read. It returns an empty list, which equals an empty expected
// value, so the comparisons at the end of a case hold trivially and just the timing is tested.
Values nothing(const eng::Node*) {
    return {};
}

// Every node in these tests starts here, so a move or turn shows its start.
void prepareStandard(eng::Node* n) {
    // The values are away from zero so that relative and absolute actions give different results:
    // a move by (30, -40) from here must end at (40, -20), while one that ignored the start would
    // end at (30, -40).
    n->setPosition(10, 20);
    n->setRotation(10);
    n->setScale(1.5f);
    n->setColor(eng::Color3B(100, 100, 100));
}

// A scene with one plain node in it, running.
class ActionsTest : public ::testing::Test {
protected:
    // The driver is a member, so it is built before this runs and the scene is created under it.
    // Both pointers are plain ones with no retain; the node is kept by its parent once it is
    // added.
    void SetUp() override {
        scene = driver.runScene(eng::Scene::create());
        node = eng::Node::create();
        scene->addChild(node);
    }

    HeadlessDriver driver;
    eng::Scene* scene = nullptr;
    eng::Node* node = nullptr;
};

// --- every interval action ends on the frame its duration is reached ---

struct EndCase {
    // Becomes the last part of the test's name, so it must be unique within the table and use just
    // letters, digits and underscores, as the test framework demands.
    const char* name;
    // A factory rather than a ready action: the table is a global built before a fixture, and so a
    // driver, exists, and each test needs a fresh action.
    std::function<eng::FiniteTimeAction*()> make;
    std::function<Values(const eng::Node*)> probe;
    Values final;  // empty: nothing to read on a plain node
    // The duration times 30, rounded up to a whole frame: 0.7 s gives 21, and 0.05 s is a frame
    // and a half, so it gives 2.
    int endFrame;
};

class ActionEndTest : public ActionsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ActionEndTest, FinalValueComesOnTheFrameTheDurationIsReached) {
    const EndCase& c = GetParam();
    prepareStandard(node);
    // The extra reference is needed because isDone() is asked again after the manager has dropped
    // the finished action.
    Held<eng::FiniteTimeAction> action(c.make());
    ASSERT_NE(action.get(), nullptr);
    node->runAction(action.get());

    // Stops one frame short of the end. An action that rounds its time down, or jumps to its end
    // value early, fails here.
    driver.frames(c.endFrame - 1);
    EXPECT_FALSE(action->isDone()) << "done a frame early";
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    if (!c.final.empty()) {
        EXPECT_NE(c.probe(node), c.final) << "final value a frame early";
    }

    // The comparison below is exact on purpose. Frame times are added up in floats, so the last
    // step has to land on the end value itself and not on something a rounding error away.
    driver.frames(1);
    EXPECT_TRUE(action->isDone());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(c.probe(node), c.final);

    // Extra frames would show an action that is still being stepped and drifts past its end.
    driver.frames(3);
    EXPECT_EQ(c.probe(node), c.final) << "changed after the end";
}

// Cuts three 24 by 24 frames side by side, at x = 0, 24 and 48. The animation lasts three delays,
// so a delay of 0.1 s makes 0.3 s, or 9 frames.
eng::Animate* threeFrameAnimate(float delay) {
    eng::Texture2D* texture =
        eng::TextureCache::getInstance().addImage("Common/Loading/loading3.png");
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(eng::SpriteFrame::create(texture, eng::Rect(24.0f * i, 0, 24, 24)));
    }
    return eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, delay));
}

// Expected values build on the start set by prepareStandard: the turn by 45 ends at 10 + 45 = 55,
// the scale by 2 at 1.5 * 2 = 3, and the tint at 100 - 55 = 45, 100 + 100 = 200 and 100.
// RepeatBetweenFrames runs four times 0.05 s, which is 0.2 s or 6 frames; rounding each run up to
// whole frames would take 8.
const EndCase kEndCases[] = {
    {"MoveTo",
     [] { return eng::MoveTo::create(0.5f, eng::Point(100, 50)); },
     positionOf,
     {100, 50},
     15},
    {"MoveBy",
     [] { return eng::MoveBy::create(1.0f, eng::Point(30, -40)); },
     positionOf,
     {40, -20},
     30},
    {"MoveByBetweenFrames",
     [] { return eng::MoveBy::create(0.05f, eng::Point(30, -40)); },
     positionOf,
     {40, -20},
     2},
    {"ScaleTo", [] { return eng::ScaleTo::create(0.2f, 2, 3); }, scaleOf, {2, 3}, 6},
    {"ScaleBy", [] { return eng::ScaleBy::create(0.3f, 2); }, scaleOf, {3, 3}, 9},
    {"RotateTo", [] { return eng::RotateTo::create(0.7f, 90); }, rotationOf, {90}, 21},
    {"RotateBy", [] { return eng::RotateBy::create(0.1f, 45); }, rotationOf, {55}, 3},
    {"FadeIn", [] { return eng::FadeIn::create(0.5f); }, opacityOf, {255}, 15},
    {"FadeOut", [] { return eng::FadeOut::create(0.5f); }, opacityOf, {0}, 15},
    {"FadeTo", [] { return eng::FadeTo::create(0.9f, 100); }, opacityOf, {100}, 27},
    {"TintTo",
     [] { return eng::TintTo::create(0.5f, eng::Color3B(0, 128, 255)); },
     colorOf,
     {0, 128, 255},
     15},
    {"TintBy", [] { return eng::TintBy::create(0.4f, -55, 100, 0); }, colorOf, {45, 200, 100}, 12},
    {"DelayTime", [] { return eng::DelayTime::create(0.5f); }, nothing, {}, 15},
    {"AnimateOnAPlainNode", [] { return threeFrameAnimate(0.1f); }, nothing, {}, 9},
    {"Sequence",
     [] {
         // The durations add up, 0.2 + 0.3 = 0.5 s, and so do the moves, from (10, 20) to (20,
         // 30).
         return eng::Sequence::create(eng::MoveBy::create(0.2f, eng::Point(10, 0)),
                                      eng::MoveBy::create(0.3f, eng::Point(0, 10)));
     },
     positionOf,
     {20, 30},
     15},
    {"Spawn",
     [] {
         // The longest child sets the length, 0.5 s. The turn is over at frame 6 and must hold 10
         // + 90 = 100 until the move ends at frame 15.
         return eng::Spawn::create(eng::MoveBy::create(0.5f, eng::Point(30, 0)),
                                   eng::RotateBy::create(0.2f, 90));
     },
     positionAndRotationOf,
     {40, 20, 100},
     15},
    {"Repeat",
     [] { return eng::Repeat::create(eng::MoveBy::create(0.1f, eng::Point(5, 0)), 3); },
     positionOf,
     {25, 20},
     9},
    {"RepeatBetweenFrames",
     [] { return eng::Repeat::create(eng::MoveBy::create(0.05f, eng::Point(1, 0)), 4); },
     positionOf,
     {14, 20},
     6},
};

INSTANTIATE_TEST_SUITE_P(Actions, ActionEndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ActionsTest, MoveToProgressesLinearlyFrameByFrame) {
    // The node is still at the origin, so 150 over 15 frames makes 10 a frame, and frame 7 must
    // read 70. A small tolerance allows for the summed frame times.
    node->runAction(eng::MoveTo::create(0.5f, eng::Point(150, 0)));
    for (int frame = 1; frame <= 15; ++frame) {
        driver.frames(1);
        EXPECT_NEAR(node->getPositionX(), 10.0f * frame, 1e-3) << "frame " << frame;
    }
}

TEST_F(ActionsTest, RotateToTurnsTheShortWayAndEndsOnTheAskedAngle) {
    node->setRotation(350);
    // Going straight from 350 to 10 would be a turn of -340; the short way is +20. That way passes
    // 360 and would finish at 370, yet the last check wants exactly 10, so the final step has to
    // write the asked angle.
    node->runAction(eng::RotateTo::create(0.2f, 10));
    driver.frames(3);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);  // half of a 20 degree turn
    driver.frames(3);
    EXPECT_EQ(node->getRotation(), 10);
}

TEST_F(ActionsTest, TintByStaysWithinTheColourRange) {
    node->setColor(eng::Color3B(200, 200, 200));
    // Red would reach 200 + 100 = 300 and green 200 - 250 = -50. They must be held at 255 and 0;
    // wrapping in a byte would give 44 and 206 instead.
    node->runAction(eng::TintBy::create(0.2f, 100, -250, 0));
    driver.frames(6);
    EXPECT_EQ(node->getColor(), eng::Color3B(255, 0, 200));
}

// --- reverse ---

struct ReverseCase {
    const char* name;
    std::function<eng::FiniteTimeAction*()> make;
    // Sets up a start from which the reversed action makes a visible change, such as opacity 0
    // before a fade in.
    std::function<void(eng::Node*)> prepare;
    // How far to run before reading the values. It may fall short of the full duration, to look at
    // the action midway.
    int frames;
    std::function<Values(const eng::Node*)> probe;
    Values expected;
};

class ActionReverseTest : public ActionsTest, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ActionReverseTest, ReverseUndoesTheChangeInTheSameTime) {
    const ReverseCase& c = GetParam();
    c.prepare(node);
    eng::FiniteTimeAction* original = c.make();
    ASSERT_NE(original, nullptr);
    // The original is never run, so reverse() has to work from the action's own settings and not
    // from a start value picked up on a node.
    eng::FiniteTimeAction* reversed = original->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getDuration(), original->getDuration());

    node->runAction(reversed);
    driver.frames(c.frames);
    Values got = c.probe(node);
    // A fatal check, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // A tolerance is used here, unlike in the end tests, since some cases stop midway and read
        // a value worked out from summed frame times.
        EXPECT_NEAR(got[i], c.expected[i], 1e-3) << "value " << i;
    }
}

void startAtOrigin(eng::Node* n) {
    // Expected positions count from this point: the reversed move by (30, -40) ends at (10 - 30,
    // 20 + 40) = (-20, 60).
    n->setPosition(10, 20);
}

// Cases without a start of their own rely on a new node's rotation 0 and scale 1. A turn by 380
// must come back as -380, with -190 halfway, and not be cut down to the equivalent -20. Scaling by
// 2 and 4 reverses to the factors 1/2 and 1/4.
const ReverseCase kReverseCases[] = {
    {"RotateBy380",
     [] { return eng::RotateBy::create(1.0f, 380); },
     [](eng::Node*) {},
     30,
     rotationOf,
     {-380}},
    {"RotateBy380HalfWay",
     [] { return eng::RotateBy::create(1.0f, 380); },
     [](eng::Node*) {},
     15,
     rotationOf,
     {-190}},
    {"MoveBy",
     [] { return eng::MoveBy::create(0.5f, eng::Point(30, -40)); },
     startAtOrigin,
     15,
     positionOf,
     {-20, 60}},
    {"ScaleBy",
     [] { return eng::ScaleBy::create(0.5f, 2, 4); },
     [](eng::Node*) {},
     15,
     scaleOf,
     {0.5f, 0.25f}},
    {"TintBy",
     [] { return eng::TintBy::create(0.5f, 10, -20, 30); },
     [](eng::Node* n) { n->setColor(eng::Color3B(100, 100, 100)); },
     15,
     colorOf,
     {90, 120, 70}},
    {"FadeInIsFadeOut",
     [] { return eng::FadeIn::create(0.5f); },
     [](eng::Node*) {},
     15,
     opacityOf,
     {0}},
    {"FadeOutIsFadeIn",
     [] { return eng::FadeOut::create(0.5f); },
     [](eng::Node* n) { n->setOpacity(0); },
     15,
     opacityOf,
     {255}},
    {"ShowIsHide", [] { return eng::Show::create(); }, [](eng::Node*) {}, 1, visibilityOf, {0}},
    {"HideIsShow",
     [] { return eng::Hide::create(); },
     [](eng::Node* n) { n->setVisible(false); },
     1,
     visibilityOf,
     {1}},
    {"DelayTimeWaitsAsLong",
     [] { return eng::DelayTime::create(0.5f); },
     startAtOrigin,
     15,
     positionOf,
     {10, 20}},
    // Reversed, the turn comes first: at 0.3 s it is over and the move not begun.
    {"SequenceRunsBackwards",
     [] {
         return eng::Sequence::create(eng::MoveBy::create(0.2f, eng::Point(10, 0)),
                                      eng::RotateBy::create(0.3f, 30));
     },
     startAtOrigin,
     9,
     positionAndRotationOf,
     {10, 20, -30}},
    {"SequenceRunsBackwardsToTheEnd",
     [] {
         // Run for all 15 frames, the move back has followed the turn, so x goes from 10 to 0
         // while the angle stays at -30.
         return eng::Sequence::create(eng::MoveBy::create(0.2f, eng::Point(10, 0)),
                                      eng::RotateBy::create(0.3f, 30));
     },
     startAtOrigin,
     15,
     positionAndRotationOf,
     {0, 20, -30}},
    // Reversed, the shorter turn waits so that it ends with the move.
    {"SpawnShorterChildWaits",
     [] {
         // At 0.3 s the move is three fifths done, 10 - 18 = -8. The turn lasts 0.2 s of the 0.5
         // s, so it waits 0.3 s and is still at 0 here.
         return eng::Spawn::create(eng::MoveBy::create(0.5f, eng::Point(30, 0)),
                                   eng::RotateBy::create(0.2f, 90));
     },
     startAtOrigin,
     9,
     positionAndRotationOf,
     {-8, 20, 0}},
    {"SpawnEndsTogether",
     [] {
         return eng::Spawn::create(eng::MoveBy::create(0.5f, eng::Point(30, 0)),
                                   eng::RotateBy::create(0.2f, 90));
     },
     startAtOrigin,
     15,
     positionAndRotationOf,
     {-20, 20, -90}},
    {"Repeat",
     [] { return eng::Repeat::create(eng::MoveBy::create(0.1f, eng::Point(5, 0)), 3); },
     startAtOrigin,
     9,
     positionOf,
     {-5, 20}},
};

INSTANTIATE_TEST_SUITE_P(Actions, ActionReverseTest, ::testing::ValuesIn(kReverseCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ActionsTest, ActionsWithoutANaturalReverseGiveNull) {
    // An action that names just its target cannot know where to go back to, and a scale by 0 would
    // need a factor of 1/0. The last three rows show that one such child makes the whole composite
    // irreversible.
    const std::vector<std::pair<const char*, eng::FiniteTimeAction*>> cases = {
        {"MoveTo", eng::MoveTo::create(1, eng::Point(1, 1))},
        {"ScaleTo", eng::ScaleTo::create(1, 2)},
        {"ScaleBy zero", eng::ScaleBy::create(1, 0)},
        {"RotateTo", eng::RotateTo::create(1, 90)},
        {"FadeTo", eng::FadeTo::create(1, 10)},
        {"TintTo", eng::TintTo::create(1, eng::Color3B(1, 2, 3))},
        {"RemoveSelf", eng::RemoveSelf::create()},
        {"Sequence with a MoveTo",
         eng::Sequence::create(eng::DelayTime::create(1), eng::MoveTo::create(1, eng::Point()))},
        {"Spawn with a MoveTo",
         eng::Spawn::create(eng::DelayTime::create(1), eng::MoveTo::create(1, eng::Point()))},
        {"Repeat of a MoveTo", eng::Repeat::create(eng::MoveTo::create(1, eng::Point()), 2)},
    };
    for (const auto& [name, action] : cases) {
        // Fatal, so that a failed create() stops the test before reverse() is called on null.
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->reverse(), nullptr) << name;
    }
}

// --- bad arguments ---

TEST_F(ActionsTest, CreateWithBadArgumentsGivesNull) {
    bool unused = false;
    int hits = 0;
    // Starts with the reference from new, given back on the last line of the test. The flag has to
    // be passed even though it is not checked, because the destructor writes to it.
    auto* recorder = new Recorder(&hits, &unused);
    eng::FiniteTimeAction* move = eng::MoveBy::create(1, eng::Point(1, 0));
    eng::SpriteFrame* frame = eng::SpriteFrame::create(
        eng::TextureCache::getInstance().addImage("Common/Loading/loading3.png"),
        eng::Rect(0, 0, 24, 24));
    // Without a real frame the negative delay and zero loops cases would get null for the wrong
    // reason and prove nothing.
    ASSERT_NE(frame, nullptr);
    eng::FiniteTimeAction* missing = nullptr;  // as from a failed create()
    using ActionList = std::vector<eng::FiniteTimeAction*>;
    // NaN compares false with everything, so a plain test for a duration below zero lets it
    // through. Infinity passes such a test too and would give an action that cannot end.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Factories returning the common base let actions and animations share one table, and creation
    // happens in the loop, where a failure is reported under its case's name.
    const std::vector<std::pair<const char*, std::function<eng::Ref*()>>> cases = {
        {"negative duration", [] { return eng::MoveBy::create(-1, eng::Point(1, 0)); }},
        {"NaN duration", [&] { return eng::RotateBy::create(nan, 10); }},
        {"infinite duration", [&] { return eng::FadeIn::create(inf); }},
        {"empty sequence", [] { return eng::Sequence::create(ActionList{}); }},
        {"sequence with a null action", [&] { return eng::Sequence::create(move, missing); }},
        {"sequence list with a null",
         [&] {
             // The braces pass one list argument, where the case before passes two separate ones.
             return eng::Sequence::create({move, nullptr});
         }},
        {"empty spawn", [] { return eng::Spawn::create(ActionList{}); }},
        {"spawn with a null action", [&] { return eng::Spawn::create(missing, move); }},
        {"spawn list with a null",
         [&] {
             return eng::Spawn::create({nullptr, move});
         }},
        {"repeat of null", [] { return eng::Repeat::create(nullptr, 2); }},
        {"repeat zero times", [&] { return eng::Repeat::create(move, 0); }},
        {"repeat forever of null", [] { return eng::RepeatForever::create(nullptr); }},
        {"repeat forever of no time",
         [] { return eng::RepeatForever::create(eng::DelayTime::create(0)); }},
        {"repeat forever of instants",
         [] {
             // Both children are instant, so the sequence has a duration of 0. A run would use up
             // none of the step's time, and a repeat that carries the remainder into the next run
             // could go round without end.
             return eng::RepeatForever::create(
                 eng::Sequence::create(eng::Show::create(), eng::Hide::create()));
         }},
        {"callback without a target",
         [] { return eng::CallFunc::create(nullptr, eng::selector(&Recorder::hit)); }},
        {"callback without a selector",
         [&] { return eng::CallFunc::create(recorder, eng::SEL_CallFunc(nullptr)); }},
        {"callback without a function",
         [] { return eng::CallFunc::create(std::function<void()>()); }},
        {"node callback without a target",
         [] { return eng::CallFuncN::create(nullptr, eng::selector(&Recorder::hitWith)); }},
        {"animation without frames", [] { return eng::Animation::createWithSpriteFrames({}, 1); }},
        {"animation with a null frame",
         [&] {
             return eng::Animation::createWithSpriteFrames({frame, nullptr}, 1);
         }},
        {"animation with a negative delay",
         [&] { return eng::Animation::createWithSpriteFrames({frame}, -0.1f); }},
        {"animation of zero loops",
         [&] { return eng::Animation::createWithSpriteFrames({frame}, 0.1f, 0); }},
        {"animate of null", [] { return eng::Animate::create(nullptr); }},
    };
    for (const auto& [name, make] : cases) {
        EXPECT_EQ(make(), nullptr) << name;
    }
    recorder->release();
}

// --- composites ---

TEST_F(ActionsTest, SequenceCallsBackOnTheFrameItsTimeReachesTheCall) {
    std::vector<int> callFrames;
    int frame = 0;
    node->runAction(
        eng::Sequence::create(eng::MoveBy::create(0.5f, eng::Point(30, 0)),
                              eng::CallFunc::create([&] { callFrames.push_back(frame); }),
                              eng::MoveBy::create(0.5f, eng::Point(0, 30))));
    // The loop counts with the outer variable, which the callback captured by reference. A new
    // variable declared here would hide it and the callback would record 0.
    for (frame = 1; frame <= 30; ++frame) {
        driver.frames(1);
        if (frame == 15) {
            // Exact, and y must still be 0: at frame 15 the second move has started but has no
            // time of its own yet.
            EXPECT_EQ(positionOf(node), (Values{30, 0}));
        }
    }
    EXPECT_EQ(callFrames, std::vector<int>{15});
    EXPECT_EQ(positionOf(node), (Values{30, 30}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallFirstInASequenceFiresOnTheFirstStep) {
    int calls = 0;
    node->runAction(eng::Sequence::create(eng::CallFunc::create([&] { ++calls; }),
                                          eng::DelayTime::create(0.5f)));
    // runAction by itself must not fire the call; it waits for the first step even though its time
    // is 0.
    EXPECT_EQ(calls, 0);
    driver.frames(1);
    EXPECT_EQ(calls, 1);
    // Runs well past the end at frame 15 to show that the call does not fire again.
    driver.frames(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, AllInstantSequenceAndSpawnTakeNoTimeAndEndOnTheFirstStep) {
    using Combine = std::function<eng::ActionInterval*(std::vector<eng::FiniteTimeAction*>)>;
    const std::vector<std::pair<const char*, Combine>> kinds = {
        {"Sequence", [](auto list) { return eng::Sequence::create(list); }},
        {"Spawn", [](auto list) { return eng::Spawn::create(list); }},
    };
    for (const auto& [name, combine] : kinds) {
        std::string log;
        // Needed for the second round, because the first one leaves the node hidden and the check
        // on Hide would pass without it acting.
        node->setVisible(true);
        eng::ActionInterval* action =
            combine({eng::CallFunc::create([&] { log += "a"; }), eng::Hide::create(),
                     eng::CallFunc::create([&] { log += "b"; })});
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->getDuration(), 0) << name;
        node->runAction(action);
        driver.frames(1);
        // The order counts for both kinds: a spawn's children also act in the order of the list.
        EXPECT_EQ(log, "ab") << name;
        EXPECT_FALSE(node->isVisible()) << name;
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << name;
        driver.frames(2);
        EXPECT_EQ(log, "ab") << name;
    }
}

TEST_F(ActionsTest, SpawnChildrenFinishAtTheirOwnDurations) {
    node->runAction(eng::Spawn::create(eng::MoveBy::create(0.5f, eng::Point(30, 0)),
                                       eng::RotateBy::create(0.2f, 90)));
    driver.frames(5);
    // Five frames are 1/6 s out of 0.2 s, five sixths of the turn, so 90 * 5 / 6 = 75. One frame
    // later the turn is complete while the move is at 30 * 6 / 15 = 12.
    EXPECT_NEAR(node->getRotation(), 75, 1e-3);
    driver.frames(1);
    EXPECT_EQ(node->getRotation(), 90);
    EXPECT_NEAR(node->getPositionX(), 12, 1e-3);
    driver.frames(9);
    EXPECT_EQ(positionAndRotationOf(node), (Values{30, 0, 90}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// One run is 0.05 s, a frame and a half: runs restart mid-frame, and the
// overshoot carries over, so the node moves at a steady 20 per second.
TEST_F(ActionsTest, RepeatCarriesOvershootIntoTheNextRun) {
    int calls = 0;
    node->runAction(
        eng::Repeat::create(eng::Sequence::create(eng::CallFunc::create([&] { ++calls; }),
                                                  eng::MoveBy::create(0.05f, eng::Point(1, 0))),
                            4));
    struct Expect {
        int calls;
        float x;
    };
    // Runs start at 0, 0.05, 0.1 and 0.15 s. Frame 2 ends at 0.067 s, so the second run has
    // started and is a third done: 2 calls, x = 1.333. Frame 3 ends right at 0.1 s, and the third
    // call already counts there. Frame 6 ends at 0.2 s, where the limit of four prevents a fifth.
    const Expect perFrame[] = {{1, 0.6667f}, {2, 1.3333f}, {3, 2.0f},
                               {3, 2.6667f}, {4, 3.3333f}, {4, 4.0f}};
    for (int i = 0; i < 6; ++i) {
        driver.frames(1);
        EXPECT_EQ(calls, perFrame[i].calls) << "frame " << i + 1;
        EXPECT_NEAR(node->getPositionX(), perFrame[i].x, 1e-3) << "frame " << i + 1;
    }
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    driver.frames(3);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getPositionX(), 4);
}

TEST_F(ActionsTest, RepeatOfAnInstantFiresEveryTimeOnTheFirstStep) {
    int calls = 0;
    node->runAction(eng::Repeat::create(eng::CallFunc::create([&] { ++calls; }), 3));
    // A run takes no time, so all three fit into one step instead of being spread over three
    // frames.
    driver.frames(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// In one second a 0.05 s run starts 21 times (at 0, 0.05, ..., 1.0); losing
// the overshoot would restart only every other frame, 16 times.
TEST_F(ActionsTest, RepeatForeverCarriesOvershootAndKeepsRunning) {
    int calls = 0;
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::CallFunc::create([&] { ++calls; }), eng::MoveBy::create(0.05f, eng::Point(1, 0)))));
    driver.frames(30);
    EXPECT_EQ(calls, 21);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // The start at 1.0 s was already counted in the 21, so the next second adds the 20 starts from
    // 1.05 to 2.0 s.
    driver.frames(30);
    EXPECT_EQ(calls, 41);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
}

TEST_F(ActionsTest, RepeatForeverReverseRunsTheReverseAgainAndAgain) {
    eng::RepeatForever* spin = eng::RepeatForever::create(eng::RotateBy::create(0.5f, 90));
    ASSERT_NE(spin, nullptr);
    node->runAction(spin->reverse());
    // 45 frames are 1.5 s, three runs of -90 each. Reaching -270 shows that a run goes on from
    // where the one before ended and that the reverse repeats too.
    driver.frames(45);
    EXPECT_NEAR(node->getRotation(), -270, 1e-3);
}

// --- instant actions ---

TEST_F(ActionsTest, CallFuncCallsItsTargetOnceAndKeepsItAliveUntilThen) {
    // Kept outside the recorder because it is read after the recorder has been freed.
    int hits = 0;
    bool destroyed = false;
    auto* recorder = new Recorder(&hits, &destroyed);
    node->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.1f),
                              eng::CallFunc::create(recorder, eng::selector(&Recorder::hit))));
    recorder->release();  // the action's reference is now the only one
    EXPECT_FALSE(destroyed);
    driver.frames(2);
    EXPECT_EQ(hits, 0);
    driver.frames(1);
    EXPECT_EQ(hits, 1);
    // The sequence finished with the call on frame 3. Once it is let go, its CallFunc and then the
    // recorder should go with it, which the flag shows.
    driver.frames(5);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(destroyed) << "the finished action still holds its target";
}

TEST_F(ActionsTest, CallFuncNPassesTheNodeRunningIt) {
    int hits = 0;
    bool destroyed = false;
    auto* recorder = new Recorder(&hits, &destroyed);
    node->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.1f),
                              eng::CallFuncN::create(recorder, eng::selector(&Recorder::hitWith))));
    driver.frames(3);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(recorder->lastNode, node);
    // Released after lastNode has been read, since the finished sequence may no longer keep the
    // recorder alive.
    recorder->release();
}

TEST_F(ActionsTest, ReversedCallIsTheSameCallAtTheMirroredTime) {
    int calls = 0;
    eng::Sequence* forward = eng::Sequence::create(eng::CallFunc::create([&] { ++calls; }),
                                                   eng::MoveBy::create(0.1f, eng::Point(3, 0)));
    // Forwards, the call is due at 0 and the move follows. Mirrored, the move by -3 takes the
    // first three frames and the call falls due at 0.1 s, on the third.
    node->runAction(forward->reverse());
    driver.frames(2);
    EXPECT_EQ(calls, 0);
    driver.frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPositionX(), -3);
}

TEST_F(ActionsTest, ShowAndHideChangeVisibilityOnTheirStep) {
    struct Case {
        const char* name;
        std::function<eng::FiniteTimeAction*()> make;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"Show", [] { return eng::Show::create(); }, false, true},
        {"Hide", [] { return eng::Hide::create(); }, true, false},
    };
    for (const Case& c : cases) {
        node->setVisible(c.before);
        node->runAction(c.make());
        // The start is the opposite of the result, so this catches an action that works at once in
        // runAction, and the check after the frame catches one that does nothing.
        EXPECT_EQ(node->isVisible(), c.before) << c.name << " acted before its step";
        driver.frames(1);
        EXPECT_EQ(node->isVisible(), c.after) << c.name;
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionsTest, RemoveSelfTakesTheNodeOutStopsItAndFreesIt) {
    bool destroyed = false;
    int callsAfter = 0;
    eng::Node* popup = TrackedNode::make(&destroyed);
    scene->addChild(popup);
    // The last call takes no time to reach, so it is due in the same step as the removal. It must
    // not fire, because the removal has stopped the sequence it belongs to.
    popup->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::RemoveSelf::create(),
                                           eng::CallFunc::create([&] { ++callsAfter; })));
    // An endless action beside it: if the removal stopped just the sequence, this one would go on
    // holding the node and it would not be freed.
    popup->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
    driver.frames(2);
    ASSERT_FALSE(destroyed);
    EXPECT_EQ(popup->getParent(), scene);
    // Frame 3 reaches 0.1 s and frees the node, so popup must not be used from here on.
    driver.frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node
    driver.frames(3);
    EXPECT_EQ(callsAfter, 0) << "the sequence went on after its node was cleaned up";
}

// --- frame animation ---

class ActionAnimateTest : public ActionsTest {
protected:
    void SetUp() override {
        // Must come first, since the sprite is added to the scene that it creates.
        ActionsTest::SetUp();
        texture = eng::TextureCache::getInstance().addImage("Common/Loading/loading3.png");
        // A fatal failure in SetUp skips the test body but not TearDown, which then finds an empty
        // list and releases nothing.
        ASSERT_NE(texture, nullptr);
        for (int i = 0; i < 3; ++i) {
            frames.push_back(eng::SpriteFrame::create(texture, eng::Rect(24.0f * i, 0, 24, 24)));
            frames.back()->retain();  // outlives each case's animation
        }
        sprite = eng::Sprite::createWithTexture(texture);
        scene->addChild(sprite);
    }

    void TearDown() override {
        // Pairs with the retain made for each frame in SetUp.
        for (eng::SpriteFrame* f : frames) {
            f->release();
        }
    }

    // Which of `frames` the sprite shows; -1 for its own picture, -2 for other.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (sprite->isFrameDisplayed(frames[i])) {
                return static_cast<int>(i);
            }
        }
        // The sprite is made from the texture as a whole, 72 by 72, three frames wide. Any other
        // area gives -2, so a wrong picture is not mistaken for the original one.
        return sprite->getTextureRect() == eng::Rect(0, 0, 72, 72) ? -1 : -2;
    }

    eng::Texture2D* texture = nullptr;
    std::vector<eng::SpriteFrame*> frames;
    eng::Sprite* sprite = nullptr;
};

// 0.1 s a frame is three steps; two loops take 18 steps.
TEST_F(ActionAnimateTest, ShowsEachFrameFromItsBoundary) {
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, 0.1f, 2);
    Held<eng::Animate> animate(eng::Animate::create(animation));
    ASSERT_NE(animate.get(), nullptr);
    EXPECT_NEAR(animate->getDuration(), 0.6f, 1e-6);
    sprite->runAction(animate.get());
    EXPECT_EQ(shown(), -1);
    // A frame appears on the step that reaches its boundary: step 3 ends at 0.1 s and already
    // shows frame 1, so frame 0 gets two steps at first. The second loop starts on step 9. The
    // last frame appears on step 15 and gets four, as step 18 ends the action without going round
    // again.
    const std::vector<int> expected = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    std::vector<int> got;
    for (size_t i = 0; i < expected.size(); ++i) {
        driver.frames(1);
        got.push_back(shown());
        EXPECT_EQ(animate->isDone(), i + 1 == expected.size()) << "step " << i + 1;
    }
    EXPECT_EQ(got, expected);
    driver.frames(2);
    EXPECT_EQ(shown(), 2) << "the last frame stays without restore";
}

TEST_F(ActionAnimateTest, ReverseShowsTheFramesBackwards) {
    // The reversed action is the one held and run; the forward one just serves to make it.
    Held<eng::Animate> animate(
        eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.1f))->reverse());
    ASSERT_NE(animate.get(), nullptr);
    sprite->runAction(animate.get());
    std::vector<int> got;
    for (int i = 0; i < 9; ++i) {
        driver.frames(1);
        got.push_back(shown());
    }
    // The timing is the same as forwards, with boundaries on steps 3 and 6, so the first picture
    // shown gets two steps and the last one four.
    EXPECT_EQ(got, (std::vector<int>{2, 2, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(animate->isDone());
}

TEST_F(ActionAnimateTest, RestoresTheOriginalFrameAtStopWhenAsked) {
    struct Case {
        const char* name;
        bool restore;
        int stopAfter;  // 0: run to the end
        int expected;
    };
    const Case cases[] = {
        {"restore at the end", true, 0, -1},
        {"keep the last frame", false, 0, 2},
        {"restore when stopped midway", true, 4, -1},
        {"keep the current frame when stopped midway", false, 4, 1},
    };
    for (const Case& c : cases) {
        eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, 0.1f);
        animation->setRestoreOriginalFrame(c.restore);
        // Puts the whole picture back before each case, because the one before may have left a
        // frame on the sprite. This is the picture a restore must return to, the -1 in the table.
        sprite->setDisplayFrame(eng::SpriteFrame::create(texture, eng::Rect(0, 0, 72, 72)));
        sprite->runAction(eng::Animate::create(animation));
        if (c.stopAfter > 0) {
            driver.frames(c.stopAfter);
            // Four steps are 0.133 s, past the boundary at 0.1 s, so frame 1 is showing when the
            // action is stopped.
            EXPECT_EQ(shown(), 1) << c.name;
            sprite->stopAllActions();
        } else {
            driver.frames(9);
            EXPECT_EQ(sprite->numberOfRunningActions(), 0u) << c.name;
        }
        EXPECT_EQ(shown(), c.expected) << c.name;
        // Two more frames would reveal an action that was still changing the picture after its
        // stop.
        driver.frames(2);
        EXPECT_EQ(shown(), c.expected) << c.name;
    }
}

// --- stopping and removal ---

TEST_F(ActionsTest, StopAllActionsStopsMidway) {
    int calls = 0;
    node->runAction(eng::MoveBy::create(1, eng::Point(30, 0)));
    node->runAction(eng::RotateBy::create(1, 90));
    node->runAction(
        eng::Sequence::create(eng::DelayTime::create(1), eng::CallFunc::create([&] { ++calls; })));
    driver.frames(15);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Long enough for all three to have finished, the call included, had they gone on. The halfway
    // values, 15 and 45, must hold.
    driver.frames(30);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionsTest, RemovingWithCleanupStopsTheActionsAndFreesTheNode) {
    bool destroyed = false;
    int calls = 0;
    eng::Node* child = TrackedNode::make(&destroyed);
    scene->addChild(child);
    child->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                           eng::CallFunc::create([&] { ++calls; })));
    child->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
    driver.frames(5);
    // Fatal, because the next line uses the pointer.
    ASSERT_FALSE(destroyed);
    // Nobody else retains the child, so once the scene and the action manager drop it, it is freed
    // within this call. The pointer must not be used afterwards.
    child->removeFromParentAndCleanup(true);
    EXPECT_TRUE(destroyed) << "the action manager still holds the node";
    driver.frames(30);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionsTest, CallThatStopsItsOwnSequenceEndsIt) {
    int laterCalls = 0;
    node->setPosition(10, 20);
    // The stop comes from within the sequence's own step, with time left over. The sequence must
    // not go on to start the move or reach the last call.
    node->runAction(eng::Sequence::create(eng::CallFunc::create([&] { node->stopAllActions(); }),
                                          eng::MoveBy::create(0.5f, eng::Point(30, 0)),
                                          eng::CallFunc::create([&] { ++laterCalls; })));
    driver.frames(30);
    EXPECT_EQ(positionOf(node), (Values{10, 20}));
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallThatStopsItselfWhenRunAlone) {
    int calls = 0;
    // Declared before the lambda and captured by reference, so that by the time the call runs it
    // holds the action. A copy taken while creating it would be null.
    eng::CallFunc* self = nullptr;
    self = eng::CallFunc::create([&] {
        ++calls;
        node->stopAction(self);
    });
    node->runAction(self);
    driver.frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// The new action starts from the call and steps from the next frame on.
TEST_F(ActionsTest, CallThatReplacesItsSequenceWithAnotherAction) {
    node->runAction(eng::Sequence::create(eng::CallFunc::create([&] {
                                              node->stopAllActions();
                                              node->runAction(
                                                  eng::MoveBy::create(0.5f, eng::Point(0, 30)));
                                          }),
                                          eng::MoveBy::create(0.5f, eng::Point(30, 0))));
    // The replacement is added during frame 1 and first steps on frame 2, so after frame 15 it has
    // had 14 of its 15 steps and stands at y = 28. It ends on frame 16, with x still 0 because the
    // old move never moved the node.
    driver.frames(15);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_LT(node->getPositionY(), 30);
    driver.frames(1);
    EXPECT_EQ(positionOf(node), (Values{0, 30}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallThatStartsAnotherActionAlongside) {
    node->runAction(eng::Sequence::create(
        eng::CallFunc::create([&] { node->runAction(eng::RotateBy::create(0.5f, 90)); }),
        eng::MoveBy::create(0.5f, eng::Point(30, 0))));
    // The move ends on frame 15, but the turn was added during frame 1 and steps from frame 2, so
    // it needs one frame more.
    driver.frames(16);
    EXPECT_EQ(positionAndRotationOf(node), (Values{30, 0, 90}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// --- what a step may change: actions and nodes removed or added mid-frame ---

// Never done; logs its name when it steps and "-name" when it is stopped, and
// runs its hook on its first step.
class Probe : public eng::Action {
public:
    static Probe* make(const std::string& name, std::vector<std::string>* log,
                       std::function<void()> hook = nullptr) {
        auto* probe = eng::createAutoreleased<Probe>();
        probe->name_ = name;
        // Not owned. The log must outlive the probe, which still writes to it when it is stopped.
        probe->log_ = log;
        probe->hook_ = std::move(hook);
        return probe;
    }
    bool init() { return true; }
    void step(float) override {
        // Logged before the hook runs, so the stops that the hook causes come after this name in
        // the log.
        log_->push_back(name_);
        if (hook_) {
            // Moving the hook to a local keeps it alive while it runs, even if it gets this probe
            // stopped. Clearing the member first makes it run once, also when the same probe is
            // started again; a moved-from function is not certain to be empty.
            auto hook = std::move(hook_);
            hook_ = nullptr;
            hook();
        }
    }
    void update(float) override {}
    // Probes do not finish by themselves, so one that leaves the log was stopped, removed or
    // paused.
    bool isDone() const override { return false; }
    void stop() override {
        log_->push_back("-" + name_);
        eng::Action::stop();
    }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
    std::function<void()> hook_;
};

std::string joined(const std::vector<std::string>& log) {
    std::string text;
    for (const std::string& entry : log) {
        text += (text.empty() ? "" : " ") + entry;
    }
    return text;
}

// Node a runs a1, a2 and a3, node b runs b1; a2's first step does the case's
// change. Each frame's log shows who stepped and who was stopped, in order.
TEST_F(ActionsTest, ChangesMadeDuringAStepTakeEffectSafelyAndInOrder) {
    // One per case. The nodes' destructors and the probes write into it, so they have to be gone
    // or stopped before it is.
    struct World {
        std::vector<std::string> log;
        eng::Node* a = nullptr;
        eng::Node* b = nullptr;
        Probe* self = nullptr;
        Probe* first = nullptr;
        Probe* last = nullptr;
        bool aFreed = false;
        bool bFreed = false;
        // Sampled inside the hook right after a removal, while a2 is still stepping.
        bool freedDuringStep = false;
    };
    struct Case {
        const char* what;
        std::function<void(World&)> change;
        const char* frame1;
        const char* frame2;
        bool aFreed, bFreed;
    };
    // A stopped action logs its "-" entry at once and does not step later in that frame, as a3
    // shows in the second case. Pausing also keeps a3 from stepping in frame 1, but without a "-",
    // because it is not stopped. An added action does not step until frame 2.
    const Case cases[] = {
        {"stops itself", [](World& w) { w.a->stopAction(w.self); }, "a1 a2 -a2 a3 b1", "a1 a3 b1",
         false, false},
        {"stops the next action of its node", [](World& w) { w.a->stopAction(w.last); },
         "a1 a2 -a3 b1", "a1 a2 b1", false, false},
        {"stops an earlier action of its node", [](World& w) { w.a->stopAction(w.first); },
         "a1 a2 -a1 a3 b1", "a2 a3 b1", false, false},
        {"stops all of its node's actions", [](World& w) { w.a->stopAllActions(); },
         "a1 a2 -a1 -a2 -a3 b1", "b1", false, false},
        {"removes its node",
         [](World& w) {
             w.a->removeFromParentAndCleanup(true);
             // The node's own action is in the middle of a step here, so the node must still exist
             // now and be freed by the end of the frames that follow.
             w.freedDuringStep = w.aFreed;
         },
         "a1 a2 -a1 -a2 -a3 b1", "b1", true, false},
        {"removes another node",
         [](World& w) {
             // b comes after a, so b1 is stopped before its turn and does not step even in frame
             // 1.
             w.b->removeFromParentAndCleanup(true);
             w.freedDuringStep = w.bFreed;
         },
         "a1 a2 -b1 a3", "a1 a2 a3", false, true},
        {"pauses its node", [](World& w) { w.a->pauseSchedulerAndActions(); }, "a1 a2 b1", "b1",
         false, false},
        {"stops itself and runs again",
         [](World& w) {
             // Running again puts a2 at the end of its node's list: it gets no second step in
             // frame 1, and in frame 2 it comes after a3.
             w.a->stopAction(w.self);
             w.a->runAction(w.self);
         },
         "a1 a2 -a2 a3 b1", "a1 a3 a2 b1", false, false},
        {"adds an action to its node", [](World& w) { w.a->runAction(Probe::make("a4", &w.log)); },
         "a1 a2 a3 b1", "a1 a2 a3 a4 b1", false, false},
        {"adds an action to a new node",
         [](World& w) {
             eng::Node* c = eng::Node::create();
             w.a->getParent()->addChild(c);
             c->runAction(Probe::make("c1", &w.log));
         },
         "a1 a2 a3 b1", "a1 a2 a3 b1 c1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.a = TrackedNode::make(&w.aFreed);
        w.b = TrackedNode::make(&w.bFreed);
        scene->addChild(w.a);
        scene->addChild(w.b);
        w.first = Probe::make("a1", &w.log);
        // Captures both by reference. That holds because the probes are stopped before this round
        // of the loop ends.
        w.self = Probe::make("a2", &w.log, [&w, &c] { c.change(w); });
        w.last = Probe::make("a3", &w.log);
        w.a->runAction(w.first);
        w.a->runAction(w.self);
        w.a->runAction(w.last);
        w.b->runAction(Probe::make("b1", &w.log));
        driver.frames(1);
        EXPECT_EQ(joined(w.log), c.frame1);
        EXPECT_FALSE(w.freedDuringStep) << "a node was freed inside a step";
        // Leaves the second log with frame 2 alone.
        w.log.clear();
        driver.frames(1);
        EXPECT_EQ(joined(w.log), c.frame2);
        EXPECT_EQ(w.aFreed, c.aFreed);
        EXPECT_EQ(w.bFreed, c.bFreed);
        // A freed node's pointer is no longer valid, so the flag decides whether it may be used.
        // Nodes that remain need the call, as their probes would otherwise run on and write to
        // this round's log.
        if (!w.aFreed) {
            w.a->stopAllActions();
        }
        if (!w.bFreed) {
            w.b->stopAllActions();
        }
        // This also takes out the fixture's own node, unused here, and in the last case the new
        // node, whose c1 was not stopped by the calls above.
        scene->removeAllChildren();  // while the flags they report to live
    }
}

}  // namespace
