// The slider through the headless driver: a 200 x 20 track centred at
// (400, 240), so it runs from x 300 to 500 and y 230 to 250; its thumb is
// 30 x 40, so it reaches 20 points above and below the track.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/TouchRecorder.h"

namespace {

using testsupport::HeadlessDriver;
using testsupport::TouchRecorder;

// Notes each value-changed report.
class Listener : public eng::Ref {
public:
    void onChange(eng::Ref* sender, eng::ControlEvent event) {
        EXPECT_EQ(event, eng::ControlEvent::ValueChanged);
        // The event carries no value, so it is read from the sender. The cast holds because this
        // listener is registered on a slider alone.
        values.push_back(static_cast<eng::Slider*>(sender)->getValue());
    }
    std::vector<float> values;
};

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = driver_.runScene(eng::Scene::create());
        // Below the slider: it sees what the slider does not claim.
        below_ = TouchRecorder::make();
        scene_->addChild(below_);
        slider_ = eng::Slider::create("Test/slider_track.png", "Test/slider_fill.png",
                                      "Test/slider_thumb.png");
        ASSERT_NE(slider_, nullptr);
        // Limits just inside 0 and 1 let a test tell a value held at a limit from the plain end of
        // the track.
        slider_->setMinimumAllowedValue(0.01f);
        slider_->setMaximumAllowedValue(0.99f);
        slider_->setValue(0.5f);
        slider_->setPosition(400, 240);
        slider_->addTarget(&listener_, eng::controlSelector(&Listener::onChange),
                           eng::ControlEvent::ValueChanged);
        scene_->addChild(slider_);
        driver_.frames(1);
        // Drops whatever the setup reported, so each test counts from an empty list.
        listener_.values.clear();
    }
    void TearDown() override {
        // The slider holds the address of listener_, and members are destroyed in reverse order,
        // so listener_ goes before driver_. Taking the target off here keeps the slider from
        // reporting to a dead object.
        slider_->addTarget(nullptr, nullptr, eng::ControlEvent::ValueChanged);
    }

    HeadlessDriver driver_;
    eng::Scene* scene_ = nullptr;
    TouchRecorder* below_ = nullptr;
    eng::Slider* slider_ = nullptr;
    Listener listener_;
};

TEST_F(SliderTest, IsMadeOfItsThreePicturesAndStartsAtTheDefaultPriority) {
    EXPECT_EQ(slider_->getContentSize(), eng::Size(200, 20));
    EXPECT_EQ(slider_->getTouchPriority(), eng::Slider::kDefaultTouchPriority);
    EXPECT_EQ(eng::Slider::kDefaultTouchPriority, -128);
    EXPECT_TRUE(slider_->isSwallowsTouches());
    // At 0.5 the thumb stands in the middle and the fill reaches it.
    EXPECT_EQ(slider_->getThumb()->getPosition(), eng::Point(100, 10));
    // Half of the 200 point track. The thumb's position above is in the slider's own coordinates,
    // half of 200 x 20.
    EXPECT_FLOAT_EQ(slider_->getFill()->getContentSize().width, 100);
    // One missing picture out of three is enough to give no slider at all.
    EXPECT_EQ(
        eng::Slider::create("Test/slider_track.png", "Test/no-such.png", "Test/slider_thumb.png"),
        nullptr);
}

// Each gesture starts from 0.5: where it goes down, where it moves, and what
// the slider holds when the finger lifts.
TEST_F(SliderTest, ATouchSetsTheValueFromItsXAndADragFollowsWithinTheAllowedLimits) {
    // The value is (x - 300) / 200 held within 0.01 and 0.99: x 350 gives 0.25, x 450 gives 0.75
    // and x 700 stops at 0.99. At 0.5 the thumb covers x 385 to 415 and y 220 to 260, so a touch
    // at (400, 258) is claimed although the track ends at y 250, while (320, 255) meets neither.
    const struct Case {
        const char* what;
        float downX, downY;
        std::vector<float> moves;  // x, at the same y
        bool claimed;
        float value;
    } cases[] = {
        {"a tap a quarter along the track", 350, 240, {}, true, 0.25f},
        {"a drag to the far end and past it", 400, 240, {480, 520, 700}, true, 0.99f},
        {"a drag below the start", 400, 240, {320, 100}, true, 0.01f},
        {"a drag back into the track", 400, 240, {100, 450}, true, 0.75f},
        {"the thumb above the track", 400, 258, {}, true, 0.5f},
        {"beside the track", 290, 240, {}, false, 0.5f},
        {"above the track away from the thumb", 320, 255, {}, false, 0.5f},
        {"far away", 100, 100, {400}, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the thumb back at x 400; the rows that touch or miss the thumb count on it being
        // there.
        slider_->setValue(0.5f);
        below_->began.clear();
        driver_.touchDown(c.downX, c.downY);
        driver_.frames(1);
        // The finger lifts where it last was, so the release itself brings no new x.
        float lastX = c.downX;
        for (float x : c.moves) {
            driver_.touchMove(x, c.downY);
            driver_.frames(1);
            lastX = x;
        }
        driver_.touchUp(lastX, c.downY);
        driver_.frames(1);
        EXPECT_FLOAT_EQ(slider_->getValue(), c.value);
        // A claimed touch is swallowed, so the recorder below must have seen nothing; an unclaimed
        // one must reach it.
        EXPECT_EQ(below_->began.empty(), c.claimed) << "the touch went on below";
    }
}

TEST_F(SliderTest, SetValuesAreClampedAndOnlyChangesAreReported) {
    const struct {
        float set, kept;
    } cases[] = {{0.3f, 0.3f}, {0.3f, 0.3f}, {1.5f, 0.99f}, {1.0f, 0.99f}, {-1, 0.01f}, {0, 0.01f}};
    std::vector<float> reported;
    for (const auto& c : cases) {
        const float before = slider_->getValue();
        slider_->setValue(c.set);
        EXPECT_FLOAT_EQ(slider_->getValue(), c.kept) << c.set;
        // An exact comparison of floats, which works because the slider is expected to hold the
        // given value or the limit itself.
        if (c.kept != before) {
            reported.push_back(c.kept);
        }
    }
    EXPECT_EQ(listener_.values, reported);

    // Narrowing the limits pulls the value in with them.
    slider_->setValue(0.2f);
    // A value moved by a limit is reported just like one that was set: 0.2 becomes 0.4 and the
    // listener hears of it.
    slider_->setMinimumAllowedValue(0.4f);
    EXPECT_FLOAT_EQ(slider_->getValue(), 0.4f);
    EXPECT_FLOAT_EQ(listener_.values.back(), 0.4f);
}

TEST_F(SliderTest, AHiddenOrDisabledSliderClaimsNothing) {
    for (bool hidden : {true, false}) {
        // One obstacle at a time: first hidden but enabled, then visible but disabled.
        slider_->setVisible(!hidden);
        slider_->setEnabled(hidden);
        below_->began.clear();
        // On a working slider this tap would set 0.25.
        driver_.tap(350, 240);
        EXPECT_EQ(below_->began.size(), 1u) << (hidden ? "hidden" : "disabled");
        EXPECT_FLOAT_EQ(slider_->getValue(), 0.5f);
    }
    EXPECT_TRUE(listener_.values.empty());
}

}  // namespace
