/*
 * Checks a sliding on/off switch: where its thumb rests, when its state changes and when the
 * change is told. A tap flips the state at once and starts a slide; the click sound and the value
 * report wait until the thumb has arrived, so a test lets the slide time pass before it reads the
 * journal. On is the left end and reports 0, off is the right end and reports 1. A button behind
 * the switch shows which touches get through.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/MyButton.h"
#include "widgets/MySwitch.h"

namespace {

using widgettest::Journal;
using widgettest::Recorder;

// A 100 x 40 switch centred at (400, 240): its box runs from (350, 220) to
// (450, 260). The thumb picture is 40 points wide.
class MySwitchTest : public widgettest::WidgetTest {
protected:
    MySwitch* makeSwitch(bool isOn, int level = 0) {
        // The level is set first so that it is in force for all the steps that follow. A switch
        // made at level 60 has touch priority -61.
        Level::getInstance()->setLevel(level);
        MySwitch* sw = MySwitch::create(eng::Size(100, 40));
        sw->setPosition(400, 240);
        sw->setItemByFile("Test/switch_bg.png", "Test/switch_on.png", "Test/switch_off.png", isOn);
        sw->setSelector(recorder(), eng::selector(&Recorder::onValue));
        scene->addChild(sw);
        return sw;
    }
    static std::string thumbPicture(MySwitch* sw) { return sw->getThumb()->describe(); }
};

TEST_F(MySwitchTest, ANewSwitchIsOnAndBuildingItsLookCallsNothing) {
    MySwitch* plain = MySwitch::create(eng::Size(100, 40));
    EXPECT_TRUE(plain->isOn());
    EXPECT_EQ(plain->getAnchorPoint(), eng::Point(0.5f, 0.5f));
    EXPECT_FALSE(plain->isIgnoreAnchorPointForPosition());

    MySwitch* off = makeSwitch(false);
    EXPECT_FALSE(off->isOn());
    ASSERT_NE(off->getThumb(), nullptr);
    // The thumb rests flush with an end, so its centre is half its width of 40 away from it: 100 -
    // 20 = 80 when off, 20 when on.
    EXPECT_EQ(off->getThumb()->getPosition(), eng::Point(80, 20)) << "at the right end";
    EXPECT_EQ(thumbPicture(off), "switch_off.png");
    MySwitch* on = makeSwitch(true);
    EXPECT_EQ(on->getThumb()->getPosition(), eng::Point(20, 20)) << "at the left end";
    EXPECT_EQ(thumbPicture(on), "switch_on.png");
    // Long enough for a slide to finish, so a late report or sound would show up.
    driver.advance(0.5);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(priorityOf(on), -1);
}

TEST_F(MySwitchTest, ATapSlidesTheThumbOverThenReportsAndClicks) {
    MySwitch* sw = makeSwitch(true, 60);
    EXPECT_EQ(priorityOf(sw), -61);
    driver.tap(400, 240);
    // isOn gives the new state while the thumb is still on its way, so a caller that polls it
    // learns of the change before one that waits for the report.
    EXPECT_FALSE(sw->isOn());
    EXPECT_TRUE(sw->isMoving());
    EXPECT_TRUE(journal.empty()) << "nothing is told before the thumb arrives";
    EXPECT_TRUE(effectsPlayed().empty());
    driver.advance(MySwitch::kSlideSeconds);
    EXPECT_FALSE(sw->isMoving());
    EXPECT_EQ(sw->getThumb()->getPosition(), eng::Point(80, 20));
    EXPECT_EQ(thumbPicture(sw), "switch_off.png");
    EXPECT_EQ(journal, (Journal{"value:1"})) << "1: now off";
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"Sound/click.ogg"}));

    driver.tap(400, 240);
    driver.advance(MySwitch::kSlideSeconds);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(sw->getThumb()->getPosition(), eng::Point(20, 20));
    EXPECT_EQ(thumbPicture(sw), "switch_on.png");
    EXPECT_EQ(journal, (Journal{"value:1", "value:0"})) << "0: now on";
}

TEST_F(MySwitchTest, ATapDuringTheSlideOrOneThatEndsOutsideDoesNothing) {
    MySwitch* sw = makeSwitch(true);
    driver.tap(400, 240);
    ASSERT_TRUE(sw->isMoving());
    // This tap is dropped, not queued: after the slide the switch is still off and there is a
    // single report.
    driver.tap(400, 240);  // still sliding
    driver.advance(0.5);
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(journal, (Journal{"value:1"}));

    driver.touchDown(400, 240);
    // The box ends at x 450, so the finger is lifted outside it and the press comes to nothing.
    driver.touchMove(500, 240);
    driver.touchUp(500, 240);
    driver.advance(0.5);
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(MySwitchTest, AHiddenSwitchLetsTheTapThroughAndADisabledOneSwallowsIt) {
    Level::getInstance()->setLevel(0);
    // Made at level 0 and the switch at 10, so the button hears only the taps that the switch lets
    // through.
    MyButton* below = MyButton::create(eng::Size(200, 100));
    below->setTag(3);
    below->setPosition(400, 240);
    below->setSelector(recorder("below."), eng::selector(&Recorder::onTag));
    scene->addChild(below);
    MySwitch* sw = makeSwitch(true, 10);

    sw->setVisible(false);
    driver.tap(400, 240);
    EXPECT_EQ(journal, (Journal{"below.tag:3"}));
    EXPECT_TRUE(sw->isOn());

    journal.clear();
    sw->setVisible(true);
    sw->setEnabled(false);
    // setItemByFile took no picture for the disabled state. isOn stays true meanwhile, so the
    // thumb's picture does not tell the state of a disabled switch.
    EXPECT_EQ(thumbPicture(sw), "switch_off.png") << "the off picture serves as disabled";
    driver.tap(400, 240);
    driver.advance(0.5);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(sw->isOn());
    sw->setEnabled(true);
    EXPECT_EQ(thumbPicture(sw), "switch_on.png");
}

TEST_F(MySwitchTest, SettingTheStateInCodeSlidesAndReports) {
    MySwitch* sw = makeSwitch(false);
    // A change made in code goes the way of a tap: the thumb slides, and then the value is
    // reported.
    sw->setOn(true);
    driver.advance(MySwitch::kSlideSeconds);
    EXPECT_EQ(sw->getThumb()->getPosition(), eng::Point(20, 20));
    EXPECT_EQ(journal, (Journal{"value:0"}));

    // Without a look there is nothing to slide and nothing to report.
    MySwitch* bare = MySwitch::create(eng::Size(100, 40));
    bare->setSelector(recorder("bare."), eng::selector(&Recorder::onValue));
    scene->addChild(bare);
    bare->setOn(false);
    driver.advance(0.5);
    // The state changes even so, at once and without a slide; the one journal entry is still that
    // of the first switch.
    EXPECT_FALSE(bare->isOn());
    EXPECT_FALSE(bare->isMoving());
    EXPECT_EQ(journal.size(), 1u);
}

}  // namespace
