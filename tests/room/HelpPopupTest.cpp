// The hand-type help on a test scene: its slide from the left edge, which
// touches close it and that none of them reaches the table.

#include "Scene/Room/GameHelp.h"
#include "tests/room/PopupFixture.h"

namespace roomtest {
namespace {

// Opens the help on the fixture's test scene and judges it by two things: whether the popup is
// still found on the scene, and the touch and back counters of the table below. Closing is not
// immediate, as the help slides out before it is removed, so the tests look once right after the
// input and again when the slide time has passed. openShown() waits for the slide-in to end, since
// a touch before that is swallowed without closing.
class HelpPopupTest : public PopupTest {
protected:
    static GameHelp* shown() { return dynamic_cast<GameHelp*>(onScene(GameHelp::kTag)); }
    static eng::Node* picture() {
        GameHelp* help = shown();
        return help ? help->getChildByTag(GameHelp::kPictureTag) : nullptr;
    }
    void openShown() {
        ASSERT_NE(GameHelp::startGameHelp(), nullptr);
        driver().advance(GameHelp::kSlideSeconds + 0.1);
        ASSERT_NE(picture(), nullptr);
    }
};

TEST_F(HelpPopupTest, ItRestsAtTheLeftEdgeAndATouchWhileSlidingInIsSwallowed) {
    ASSERT_NE(GameHelp::startGameHelp(), nullptr);
    ASSERT_NE(picture(), nullptr);
    const float width = picture()->getContentSize().width;
    // It starts a whole picture width to the left of its resting place at x = 0.
    EXPECT_EQ(picture()->getPosition(), eng::Point(-width, 235));
    driver().advance(0.1);
    tap({600, 240});
    driver().advance(GameHelp::kSlideSeconds);
    ASSERT_NE(shown(), nullptr) << "the touch during the slide-in closed it";
    EXPECT_EQ(picture()->getPosition(), eng::Point(0, 235));
    EXPECT_EQ(table_->touches, 0);
}

TEST_F(HelpPopupTest, OnThePictureItStaysElsewhereItClosesAndNothingBelowGetsTheTouch) {
    const struct {
        const char* what;
        // The edge cases sit close to the border: x 379 of 380 still counts as the picture, while
        // y 445 and -5 lie just outside its height of 440.
        float x, y;  // in the picture's points (380 x 440)
        bool closes;
    } cases[] = {
        {"the picture's middle", 190, 220, false}, {"the picture's right edge", 379, 10, false},
        {"right of the picture", 400, 220, true},  {"above the picture", 100, 445, true},
        {"below the picture", 100, -5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table_->touches = 0;
        openShown();
        tap(screenPoint(picture(), c.x, c.y));
        if (c.closes) {
            ASSERT_NE(shown(), nullptr) << "removed before its slide";
            driver().advance(GameHelp::kSlideSeconds + 0.1);
            EXPECT_EQ(shown(), nullptr);
        } else {
            driver().advance(1);
            EXPECT_NE(shown(), nullptr);
        }
        EXPECT_EQ(table_->touches, 0) << "the touch reached the table";
        // The cases where the help stays leave it open, so it is removed here before the next
        // openShown().
        if (GameHelp* left = shown()) {
            left->removeSelf();
        }
        driver().frames(1);
    }
}

TEST_F(HelpPopupTest, TheBackKeyClosesItAndDoesNothingWhileItSlidesOut) {
    openShown();
    driver().pressBack();
    driver().advance(0.2);
    ASSERT_NE(shown(), nullptr) << "removed before its slide";
    // A second close would start the slide again and keep the help longer.
    driver().pressBack();
    // 0.32 s after the first press one slide is over. A slide begun again at 0.2 s would still
    // run, as 0.12 s is shorter than the 0.2 s that did not suffice before.
    driver().advance(0.12);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(table_->backs, 0) << "a press went past the help";
}

}  // namespace
}  // namespace roomtest
