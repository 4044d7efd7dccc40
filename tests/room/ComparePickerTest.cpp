// The compare picker on a test scene, as the million table opens it: which
// touches pick, which close, and which do neither.

#include "Scene/Room/RoomCompare.h"
#include "tests/room/PopupFixture.h"

namespace roomtest {
namespace {

// The seats' points by screen position 1..4.
const eng::Point kSeats[] = {{0, 0}, {603, 172}, {603, 323}, {189, 323}, {189, 172}};
constexpr int kTopLayerTag = 16;

// The picker lies on its own layer above the table, and a null from shown() is how the tests see
// that it has closed. Picks arrive in reports_, while the counters of table_ reveal any touch or
// back press that got past the picker.
class ComparePickerTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        top_ = eng::Layer::create();
        ASSERT_NE(top_, nullptr);
        scene()->addChild(top_, 10, kTopLayerTag);
    }
    // Opened as the table does: every seat hidden, then the comparable ones
    // shown.
    void open(std::initializer_list<int> positions) {
        RoomCompare* picker = RoomCompare::create();
        ASSERT_NE(picker, nullptr);
        top_->addChild(picker, 0, RoomCompare::kTag);
        // Hiding comes first, because it would undo every showCompare made before it.
        picker->HideAll();
        for (int p : positions) {
            picker->showCompare(p);
        }
        picker->setSelector(&reports_, eng::selector(&Reports::take));
        driver().frames(1);
    }
    RoomCompare* shown() const {
        return dynamic_cast<RoomCompare*>(top_->getChildByTag(RoomCompare::kTag));
    }
    void closeNow() {
        // After a pick or a close there is nothing left to remove and only the frame runs;
        // otherwise the picker must go, or the next open() would add a second one under the same
        // tag.
        if (RoomCompare* picker = shown()) {
            picker->removeFromParent();
        }
        driver().frames(1);
    }

    eng::Layer* top_ = nullptr;
};

TEST_F(ComparePickerTest, APickReportsTheSeatsScreenPositionAndClosesThePicker) {
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        // The reports pile up over the loop, so each seat starts with an empty list.
        reports_.ids.clear();
        open({1, 2, 3, 4});
        tap(kSeats[p]);
        EXPECT_EQ(reports_.ids, std::vector<int>{p});
        EXPECT_EQ(shown(), nullptr);
        closeNow();
    }
    EXPECT_EQ(table_->touches, 0);
}

TEST_F(ComparePickerTest, TheDimmedTableOrTheBackKeyClosesItWithoutAReport) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "the back key" : "a tap on the dim");
        open({2, 3});
        if (back) {
            driver().pressBack();
        } else {
            // The middle of the screen, far from the seat points at x 189 and 603.
            tap({400, 240});
        }
        EXPECT_EQ(shown(), nullptr);
        EXPECT_TRUE(reports_.ids.empty());
        closeNow();
    }
    EXPECT_EQ(table_->touches, 0);
    EXPECT_EQ(table_->backs, 0);
}

TEST_F(ComparePickerTest, AHiddenSeatsAreaNeitherPicksNorCloses) {
    // Only seats 1 and 2 are shown. The offsets bracket the hidden areas: at seat 3 a touch 44 to
    // the side is still inside and 46 is outside, which closes the picker, while the area of seat
    // 4 still holds a touch 47 to the left and 49 down.
    const struct {
        const char* what;
        eng::Point at;
        bool closes;
    } cases[] = {
        {"hidden seat 3's middle", kSeats[3], false},
        {"hidden seat 3's edge", {189 + 44, 323 + 44}, false},
        {"just past seat 3's smaller area", {189 + 46, 323}, true},
        {"hidden seat 4's corner", {189 - 47, 172 - 49}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open({1, 2});
        tap(c.at);
        EXPECT_TRUE(reports_.ids.empty());
        EXPECT_EQ(shown() == nullptr, c.closes);
        closeNow();
    }
    EXPECT_EQ(table_->touches, 0);
}

TEST_F(ComparePickerTest, OnlyTheShownSeatsArrowsShowAndPulse) {
    open({2, 4});
    ASSERT_NE(shown(), nullptr);
    // Samples the pulse on its way, when the scale has to lie between 0.5 and 0.9.
    driver().advance(0.35);
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        eng::Node* arrow = shown()->getChildByTag(RoomCompare::kArrowTag + p);
        // Hidden arrows stay children of the picker, so they must be found even where they are not
        // visible.
        ASSERT_NE(arrow, nullptr);
        const bool comparable = p == 2 || p == 4;
        EXPECT_EQ(arrow->isVisible(), comparable);
        EXPECT_EQ(shown()->getChildByTag(RoomCompare::kButtonTag + p)->isVisible(), comparable);
        if (comparable) {
            EXPECT_LT(arrow->getScaleX(), 0.9f) << "not shrinking";
            EXPECT_GT(arrow->getScaleX(), 0.5f);
        }
    }
}

}  // namespace
}  // namespace roomtest
