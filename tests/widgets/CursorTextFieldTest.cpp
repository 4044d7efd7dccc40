// The spare text field with a blinking cursor.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/InputMethod.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/support/TouchRecorder.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/CursorTextField.h"

namespace {

using eng::Point;

// Font size 20 on the null backend: ASCII 10 points wide, other characters
// 20, a line 25 high; the placeholder "type here" is 90 x 25.
class CursorTextFieldTest : public widgettest::WidgetTest {
protected:
    // The recorder goes into the scene before the field and so lies beneath it, where it sees a
    // touch that the field lets through. A fatal assertion failing here keeps the test body from
    // running, so the tests can use both pointers unchecked.
    void SetUp() override {
        WidgetTest::SetUp();
        below = testsupport::TouchRecorder::make();
        scene->addChild(below);
        field = CursorTextField::textFieldWithPlaceHolder("type here", "Arial", 20);
        ASSERT_NE(field, nullptr);
        field->setPosition(400, 240);  // box (355, 227.5) to (445, 252.5)
        scene->addChild(field);
        cursor = field->getCursor();
        ASSERT_NE(cursor, nullptr);
    }

    bool attached() const { return eng::IMEDispatcher::getInstance().attached() == field; }
    float cursorX() const { return cursor->getPositionX(); }

    // Borrowed pointers, which the fixture never releases. The recorder and the field hang on the
    // scene.
    testsupport::TouchRecorder* below = nullptr;
    CursorTextField* field = nullptr;
    eng::Sprite* cursor = nullptr;
};

TEST_F(CursorTextFieldTest, ItsCursorIsAWhiteBarAsTallAsTheFontThatBlinksForEver) {
    const auto& pixels = cursor->getTexture()->getPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 4);
    EXPECT_EQ(pixels->height, 20);
    // Four bytes for each of the 4 x 20 pixels, all 255: opaque white.
    EXPECT_EQ(pixels->rgba, std::vector<uint8_t>(4 * 20 * 4, 255));
    EXPECT_EQ(cursor->getContentSize(), eng::Size(4, 20));
    // Half of the 25-point line height, measured from the field's own corner. The x is 0 even
    // though the placeholder is showing.
    EXPECT_EQ(cursor->getPosition(), Point(0, 12.5f));

    driver.frames(6);  // 0.2 s into the 0.25 s fade out
    // At 0.2 of 0.25 s a fifth of the opacity is left: 255 * 0.2 = 51, give or take rounding.
    EXPECT_NEAR(cursor->getOpacity(), 51, 1);
    driver.frames(9);  // 0.5 s: faded out and in again
    EXPECT_EQ(cursor->getOpacity(), 255);
    driver.frames(15);
    EXPECT_EQ(cursor->getOpacity(), 255);
    // Two full blinks have passed and there is still a single action, so the repetition lives
    // inside it and no new action is piled on for each blink.
    EXPECT_EQ(cursor->numberOfRunningActions(), 1u);
}

TEST_F(CursorTextFieldTest, AStillTapOpensInsideAndClosesOutsideWithoutSwallowing) {
    EXPECT_EQ(priorityOf(field), 0);
    struct Step {
        const char* what;
        Point down, up;
        bool open;
    };
    // The order matters, since each step starts from the state the last one left. The third
    // reopens the field that the second closed, moving 0.6 and 0.5 points. The last two begin
    // outside an open field, where a tap would close it, so staying open proves that a movement of
    // one point was not taken for a tap.
    const Step steps[] = {
        {"a tap inside opens", Point(400, 240), Point(400, 240), true},
        {"a tap outside closes", Point(100, 100), Point(100, 100), false},
        {"less than a whole point of movement is still a tap", Point(400, 240),
         Point(400.6f, 239.5f), true},
        {"a finger that moved a point does nothing", Point(100, 100), Point(101, 100), true},
        {"nor in y", Point(100, 100), Point(100, 99), true},
    };
    size_t touches = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        driver.touchDown(s.down.x, s.down.y);
        driver.touchUp(s.up.x, s.up.y);
        driver.frames(1);
        EXPECT_EQ(attached(), s.open);
        EXPECT_EQ(eng::SoftKeyboard::getInstance().isOpen(), s.open);
        EXPECT_EQ(cursor->isVisible(), s.open);
        EXPECT_EQ(below->began.size(), ++touches);  // the touch went on below
    }
}

// The cursor's x is the width of the typed text: "ab" is 2 * 10 = 20, and the wide character adds
// 20 to make 40.
TEST_F(CursorTextFieldTest, TheCursorFollowsTheTextWithoutALimit) {
    driver.tap(400, 240);
    driver.type("ab");
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(cursorX(), 20);
    driver.type("中");
    EXPECT_EQ(cursorX(), 40);
    driver.type("a long paste that no width limit cuts");
    EXPECT_EQ(field->getString(), "ab中a long paste that no width limit cuts");

    // The pasted sentence has 37 characters, so this removes exactly that and leaves the wide
    // character last. That one takes three bytes in UTF-8 but goes with a single deletion.
    for (int i = 0; i < 37; ++i) {
        driver.deleteBackward();
    }
    EXPECT_EQ(field->getString(), "ab中");
    EXPECT_EQ(cursorX(), 40);
    driver.deleteBackward();  // a whole character, never half of one
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(cursorX(), 20);
    driver.deleteBackward();
    driver.deleteBackward();
    EXPECT_EQ(field->getString(), "");
    // The placeholder is display text only: it comes back when the string is empty, but neither
    // getString nor the cursor position takes its 90 points into account.
    EXPECT_EQ(field->getDisplayedString(), "type here");
    EXPECT_EQ(cursorX(), 0);  // at the start, not after the placeholder
}

TEST_F(CursorTextFieldTest, OpeningAgainPutsTheCursorAfterTheText) {
    driver.tap(400, 240);
    driver.type("abc");
    driver.tap(100, 100);
    // Moved away by hand while the field is closed, so the 30 expected below, three letters of 10,
    // can only come from opening it again.
    cursor->setPosition(0, 12.5f);
    driver.tap(400, 240);
    EXPECT_EQ(cursor->getPosition(), Point(30, 12.5f));

    driver.pressReturn();  // no return handling: the engine's own closes it
    EXPECT_FALSE(attached());
    EXPECT_EQ(field->getString(), "abc");
}

}  // namespace
