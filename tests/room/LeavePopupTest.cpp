// The leave-table pop-up on a test scene: how it opens, what its buttons
// report, how it closes.

#include "Scene/Room/RoomBack.h"
#include "tests/room/PopupFixture.h"

namespace roomtest {
namespace {

// The tests look the pop-up up on the scene again for each check instead of keeping a pointer,
// because a tap or a finished slide may have removed it in the meantime.
class LeavePopupTest : public PopupTest {
protected:
    // Opens the pop-up as the table does, registering the handler when there
    // is a pop-up to register it with.
    RoomBack* open() {
        RoomBack* popup = RoomBack::startRoomBack(0, 0);
        // Null means that another node already holds the pop-up's tag, the case the last test sets
        // up.
        if (popup) {
            popup->setSelector(&reports_, eng::selector(&Reports::take));
        }
        return popup;
    }
    // The cast makes a node of another type under the same tag, such as a chat layer, count as no
    // pop-up.
    static RoomBack* shown() { return dynamic_cast<RoomBack*>(onScene(RoomBack::kTag)); }
    static eng::Node* box() {
        RoomBack* popup = shown();
        return popup ? popup->getChildByTag(RoomBack::kContainerTag) : nullptr;
    }
};

TEST_F(LeavePopupTest, TwoQuickBackPressesOpenOnePopup) {
    // Hooks the opening to the table's back handler, so a second press reaching the table would
    // show both in backs and as a second opening.
    table_->onBack = [this] { open(); };
    driver().pressBack();
    driver().pressBack();
    ASSERT_NE(shown(), nullptr) << driver().dump();
    EXPECT_EQ(driver().findAllByType("RoomBack").size(), 1u);
    EXPECT_EQ(table_->backs, 1) << "the second press went past the pop-up";

    // The extra 0.1 s puts the check past the end of the slide, when the box must rest at its
    // final place.
    driver().advance(RoomBack::kSlideSeconds + 0.1);
    ASSERT_NE(shown(), nullptr) << "the press during the slide-in closed it";
    EXPECT_EQ(box()->getPosition(), eng::Point(400, 240));

    // Shown, the back key slides it out and reports nothing.
    driver().pressBack();
    ASSERT_NE(shown(), nullptr) << "removed before its slide";
    driver().advance(RoomBack::kSlideSeconds + 0.1);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(reports_.ids.empty());
    EXPECT_EQ(table_->backs, 1);
}

TEST_F(LeavePopupTest, InsideTheBoxNothingOutsideClosesSilentlyButtonsReportAndGoAtOnce) {
    constexpr int kNone = 0;
    const struct {
        const char* what;
        double after;  // seconds from opening to the tap
        // Negative values lie outside the box: x = -60 is left of it and y = -40 below it.
        float x, y;    // in the box's points; the box is 588 x 164
        int report;
        bool closes;
    } cases[] = {
        {"the tip line, off the buttons", 0.4, 294, 30, kNone, false},
        {"between two buttons", 0.4, 200, 88, kNone, false},
        {"beside the box", 0.4, -60, 82, kNone, true},
        {"below the box", 0.4, 294, -40, kNone, true},
        {"beside the box while it slides in", 0.1, -60, 82, kNone, false},
        {"change table", 0.4, 106, 88, RoomBack::kSwitchId, true},
        {"back to the hall", 0.4, 294, 88, RoomBack::kHallId, true},
        {"cancel", 0.4, 479, 88, RoomBack::kCancelId, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.ids.clear();
        table_->touches = 0;
        ASSERT_NE(open(), nullptr);
        driver().advance(c.after);
        // The point is worked out after the wait, from where the box is at that moment, which
        // matters for the tap made 0.1 s into the slide.
        tap(screenPoint(box(), c.x, c.y));
        if (c.report != kNone) {
            EXPECT_EQ(reports_.ids, std::vector<int>{c.report});
            EXPECT_EQ(shown(), nullptr) << "a button removes the pop-up at once";
        } else if (c.closes) {
            ASSERT_NE(shown(), nullptr) << "removed before its slide";
            driver().advance(RoomBack::kSlideSeconds + 0.1);
            EXPECT_EQ(shown(), nullptr);
        } else {
            // A second is longer than the slide, so a pop-up that had wrongly begun to close would
            // be gone by now.
            driver().advance(1);
            EXPECT_NE(shown(), nullptr);
        }
        if (c.report == kNone) {
            EXPECT_TRUE(reports_.ids.empty());
        }
        EXPECT_EQ(table_->touches, 0) << "the touch reached the table";
        // Rows that leave the pop-up open must remove it here, since startRoomBack hands back an
        // open one and the next row would not start with a fresh slide.
        if (RoomBack* left = shown()) {
            left->removeFromParent();
        }
        driver().frames(1);
    }
}

TEST_F(LeavePopupTest, NoneOpensWhileTheChatOrThePlayerCardHoldsTheTag) {
    eng::Layer* chat = eng::Layer::create();
    scene()->addChild(chat, 0, RoomBack::kTag);
    table_->onBack = [this] { EXPECT_EQ(open(), nullptr); };
    driver().pressBack();
    // Shows that the press did reach the table, so the refusal was really put to the test.
    EXPECT_EQ(table_->backs, 1);
    EXPECT_EQ(onScene(RoomBack::kTag), chat);
    EXPECT_TRUE(driver().findAllByType("RoomBack").empty());

    // An open leave pop-up is handed back as it is.
    chat->removeFromParent();
    RoomBack* first = open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RoomBack::startRoomBack(0, 0), first);
    EXPECT_EQ(driver().findAllByType("RoomBack").size(), 1u);
}

}  // namespace
}  // namespace roomtest
