/*
 * Runs a button, a counting label and a scrolling table through simulated touches and frames, then
 * checks what they report, show and play. Widgets are built in a test, added to the fixture's
 * scene and driven by the fixture's driver. Callbacks land in the shared journal, sounds in the
 * recording audio backend and table touches in a local list, so these are emptied between the rows
 * of a case table. Touch priorities are read back from the dispatcher after the modal level is
 * set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/Button.h"
#include "widgets/EXDynamicLabel.h"
#include "widgets/MyTableView.h"

namespace {

using widgettest::Journal;
using widgettest::PopupProbe;
using widgettest::Recorder;

class SpareWidgetsTest : public widgettest::WidgetTest {
protected:
    // A 100 x 100 picture button centred at (400, 240), tagged 3.
    Button* button(Recorder* target) {
        Button* b = Button::create("Test/spare_button.png");
        b->setTag(3);
        b->setPosition(400, 240);
        // With a null target the button has no callback, which the silent case below relies on.
        if (target) {
            b->setSelector(target, eng::selector(&Recorder::onTag));
        }
        scene->addChild(b);
        return b;
    }
};

TEST_F(SpareWidgetsTest, AButtonClicksOnlyWhenLiftedWithinTwentyPointsOfWhereItWentDown) {
    const struct {
        float dx, dy;
        bool clicks;
    } cases[] = {
        {0, 0, true},   {20, 0, true},   {20.9f, -20.9f, true},
        {21, 0, false}, {0, -21, false}, {-15, 30, false},
    };
    // One button serves all the rows, so a press left over from one row would spoil the next.
    Button* b = button(recorder());
    for (const auto& c : cases) {
        journal.clear();
        audio().clear();
        driver.touchDown(400, 240);
        driver.frames(1);
        EXPECT_TRUE(b->isPressed());
        EXPECT_EQ(b->getColor(), eng::Color3B(100, 100, 100));
        // The picture covers x 350..450 and y 190..290, so even the 30-point move ends inside it
        // and only the distance can cancel the click. The row (20.9, -20.9) is about 29.6 points
        // away in a straight line and still clicks: the limit applies to x and y separately.
        driver.touchMove(400 + c.dx, 240 + c.dy);
        driver.touchUp(400 + c.dx, 240 + c.dy);
        driver.frames(1);
        // Still on the picture in every case.
        EXPECT_FALSE(b->isPressed());
        EXPECT_EQ(b->getColor(), eng::Color3B::white());
        EXPECT_EQ(journal, c.clicks ? Journal{"tag:3"} : Journal{}) << c.dx << ", " << c.dy;
        // The sound goes with the click: a cancelled press must be as silent as it is unreported.
        EXPECT_EQ(effectsPlayed().size(), c.clicks ? 1u : 0u);
    }
}

TEST_F(SpareWidgetsTest, AButtonLetsGoWhenTheFingerLeavesAndIsSilentWithoutAnOwner) {
    Button* b = button(recorder());
    driver.touchDown(400, 240);
    driver.touchMove(400, 300);  // off the picture
    driver.frames(1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(b->getColor(), eng::Color3B::white());
    driver.touchUp(400, 300);
    driver.frames(1);
    EXPECT_TRUE(journal.empty());

    // The first button has to go, or it would sit at the same spot as the ownerless one and could
    // answer the tap.
    b->removeFromParent();
    button(nullptr);
    driver.tap(400, 240);
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(SpareWidgetsTest, AButtonReadsTheLevelEachTimeItEntersAndAHiddenOneLetsTouchesThrough) {
    Button* b = Button::create("Test/spare_button.png");
    Level::getInstance()->setLevel(50);
    scene->addChild(b);
    // The priority is minus the level minus one: level 50 gives -51, just ahead of anything
    // registered at -50.
    EXPECT_EQ(priorityOf(b), -51);
    // This extra reference keeps the button alive while it has no parent. It is given back only
    // after the scene holds the button again.
    b->retain();
    b->removeFromParent();
    EXPECT_FALSE(isRegistered(b));
    Level::getInstance()->setLevel(10);
    scene->addChild(b);
    b->release();
    EXPECT_EQ(priorityOf(b), -11);

    // The probe sits at priority 0 and the button at -11, so the button is asked first and the
    // probe hears only what the button declines.
    scene->addChild(PopupProbe::make(&journal, 0));
    b->setSelector(recorder(), eng::selector(&Recorder::onTag));
    b->setTag(5);
    b->setPosition(400, 240);
    b->setVisible(false);
    driver.tap(400, 240);
    EXPECT_EQ(journal, Journal{"popup"});
    b->setVisible(true);
    driver.tap(400, 240);
    // The journal is not cleared after the first tap, so only its newest entry is checked here.
    EXPECT_EQ(journal.back(), "tag:5");
    EXPECT_EQ(Button::create("Test/none.png"), nullptr);
    EXPECT_EQ(Button::createWithSpriteFrameName("no_such_frame.png"), nullptr);
}

// Each change of the label's text, frame by frame, until it stays put.
std::vector<std::string> countUntilStill(testsupport::HeadlessDriver& driver,
                                         EXDynamicLabel* label) {
    std::vector<std::string> shown;
    std::string last = label->getString();
    // The loop runs all 300 frames, 10 seconds at 1/30 s each, with no early exit. Looking once a
    // frame misses no tick, as ticks are more than two frames apart. A tick that leaves the text
    // unchanged adds nothing to the list.
    for (int frame = 0; frame < 300; ++frame) {
        driver.frames(1);
        if (label->getString() != last) {
            last = label->getString();
            shown.push_back(last);
        }
    }
    return shown;
}

std::vector<std::string> numbers(int from, int to, int step) {
    std::vector<std::string> out;
    // The sign of the step picks the comparison, and the end is included when the steps hit it:
    // (4, 2, -1) gives "4", "3", "2". The step must not be 0, since n would then stand still.
    for (int n = from; step > 0 ? n <= to : n >= to; n += step) {
        out.push_back(std::to_string(n));
    }
    return out;
}

TEST_F(SpareWidgetsTest, ADynamicLabelCountsAFifteenthOfTheWayATickAndStopsAtTheTarget) {
    const struct {
        const char* start;
        int target;
        std::vector<std::string> ticks;
    } cases[] = {
        {"0", 10, numbers(1, 10, 1)},
        {"0", 300, numbers(20, 300, 20)},
        {"300", 0, numbers(280, 0, -20)},
        // 3 / 15 is 0: one at a time.
        {"5", 2, numbers(4, 2, -1)},
        // 100 / 15 is 6: the last tick lands on the target.
        {"0",
         100,
         {"6", "12", "18", "24", "30", "36", "42", "48", "54", "60", "66", "72", "78", "84", "90",
          "96", "100"}},
    };
    for (const auto& c : cases) {
        EXDynamicLabel* label = EXDynamicLabel::create(c.start, "Arial", 20);
        scene->addChild(label);
        // The step is the distance divided by 15 in whole numbers, but at least 1: 300 / 15 gives
        // steps of 20, while 10 / 15 is 0 and counts by ones.
        label->setDynamicValue(c.target);
        EXPECT_EQ(countUntilStill(driver, label), c.ticks) << c.start << " to " << c.target;
        label->removeFromParent();
    }

    // A tick every 0.07 s, the first one interval after the start: two
    // frames of 1/30 s fall short of it, twenty hold nine ticks, twenty-one
    // all ten.
    EXDynamicLabel* label = EXDynamicLabel::create("0", "Arial", 20);
    scene->addChild(label);
    label->setDynamicValue(10);
    driver.frames(2);
    EXPECT_EQ(label->getString(), "0");
    // Twenty frames make 0.667 s, past the ninth tick at 0.63 s and short of the tenth at 0.70 s.
    driver.frames(18);
    EXPECT_EQ(label->getString(), "9");
    driver.frames(1);
    EXPECT_EQ(label->getString(), "10");
}

TEST_F(SpareWidgetsTest, ADynamicLabelCountsItsValueAsAnAmountAndIgnoresTheSameTarget) {
    EXDynamicLabel* label =
        EXDynamicLabel::create("", "Arial", 20, eng::Size(200, 30), eng::TextAlignment::Right);
    scene->addChild(label);
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextAlignment::Right);
    EXPECT_EQ(label->getVerticalAlignment(), eng::VerticalTextAlignment::Top);
    label->setDynamicValue2(0);  // the target it has
    EXPECT_TRUE(countUntilStill(driver, label).empty());

    // Sets the value to count from: the first text is 3000, which is 1000 plus 30000 / 15.
    label->initValue(1000);
    label->setDynamicValue2(31000);
    std::vector<std::string> ticks = countUntilStill(driver, label);
    EXPECT_EQ(ticks, numbers(3000, 31000, 2000));
    EXPECT_EQ(label->getValue(), 31000);

    label->setDynamicValue2(31000);
    EXPECT_TRUE(countUntilStill(driver, label).empty());
    label->setDynamicValue2(-20);  // amounts below 0 show "0"
    ticks = countUntilStill(driver, label);
    ASSERT_FALSE(ticks.empty());
    // The distance is 31020, so a step is 2068 and the first text is 31000 - 2068 = 28932.
    EXPECT_EQ(ticks.front(), "28932");
    EXPECT_EQ(ticks.back(), "0");
    // The value itself goes below zero; only the text stops at "0".
    EXPECT_EQ(label->getValue(), -20);
}

// Cells of 200 x 50; the table's view is 200 x 150 at (100, 100), index 0 at
// the top: cells 0, 1, 2 lie at y 200..250, 150..200, 100..150.
class TableCells : public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    eng::Size cellSizeForTable(eng::TableView*) override { return eng::Size(200, 50); }
    unsigned numberOfCellsInTableView(eng::TableView*) override { return 30; }
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned) override {
        // A recycled cell is used when there is one, otherwise a new one is made. The index can be
        // ignored because the cells have no content and the table's own index is read on touch.
        eng::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : eng::TableViewCell::create();
    }
    void tableCellTouched(eng::TableView*, eng::TableViewCell* cell) override {
        touched.push_back(static_cast<int>(cell->getIdx()));
    }
    std::vector<int> touched;
};

TEST_F(SpareWidgetsTest, ATableReportsACellOnlyWhenTheFingerStayedWithinTwentyPoints) {
    TableCells cells;
    Level::getInstance()->setLevel(50);
    MyTableView* table = MyTableView::create(&cells, eng::Size(200, 150));
    ASSERT_NE(table, nullptr);
    table->setDelegate(&cells);
    table->setPosition(100, 100);
    scene->addChild(table);
    EXPECT_EQ(priorityOf(table), -51);
    // A view 150 high holds three rows of 50.
    EXPECT_EQ(table->visibleCellCount(), 3u);

    const struct {
        float dx, dy;
        std::vector<int> reported;
    } cases[] = {
        {0, 0, {1}},
        // The content moves with the finger, the cell stays under it.
        {0, 20, {1}},
        {0, 25, {}},
        {0, -25, {}},
        // Sideways the content does not move, yet the finger did.
        {25, 0, {}},
        {-20, 20, {1}},
    };
    for (const auto& c : cases) {
        cells.touched.clear();
        // Earlier rows may have scrolled the table, so each starts again with index 0 at the top.
        // Otherwise y 175 might not lie in cell 1.
        table->setContentOffset(table->minContainerOffset());
        driver.touchDown(200, 175);
        driver.frames(1);
        // The finger travels in two halves with frames between, as a drag rather than a jump. The
        // row (-20, 20) covers about 28 points in all and still reports, so here too each axis is
        // measured alone.
        driver.touchMove(200 + c.dx / 2, 175 + c.dy / 2);
        driver.frames(1);
        driver.touchMove(200 + c.dx, 175 + c.dy);
        driver.frames(3);
        driver.touchUp(200 + c.dx, 175 + c.dy);
        driver.frames(1);
        EXPECT_EQ(cells.touched, c.reported) << c.dx << ", " << c.dy;
    }
}

}  // namespace
