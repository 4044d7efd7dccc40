#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TableView.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using eng::DrawCommand;
using eng::Point;
using eng::Size;
using eng::TableView;
using FillOrder = eng::TableView::FillOrder;

// Cells of the given lengths along the table, each filled with a coloured
// rectangle of its size. Notes which indexes it was asked for, how many cells
// it made and how many it got back from the table, and the taps reported.
class Cells : public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    Cells(std::vector<float> lengths, bool horizontal = false)
        : lengths_(std::move(lengths)), horizontal_(horizontal) {}

    Size tableCellSizeForIndex(TableView*, unsigned idx) override {
        return horizontal_ ? Size(lengths_[idx], 120) : Size(200, lengths_[idx]);
    }
    unsigned numberOfCellsInTableView(TableView*) override {
        return static_cast<unsigned>(lengths_.size());
    }
    eng::TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        asked.push_back(static_cast<int>(idx));
        eng::TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            cell->removeAllChildren();
        } else {
            cell = eng::TableViewCell::create();
            ++made;
        }
        Size size = tableCellSizeForIndex(table, idx);
        cell->addChild(
            eng::LayerColor::create(eng::Color4B(0, 0, 255, 255), size.width, size.height));
        return cell;
    }
    void tableCellTouched(TableView*, eng::TableViewCell* cell) override {
        touched.push_back(static_cast<int>(cell->getIdx()));
    }

    std::vector<int> asked;
    std::vector<int> touched;
    int made = 0;
    int reused = 0;

private:
    std::vector<float> lengths_;
    bool horizontal_;
};

// Every table's view is 200 x 120 with its lower-left corner at (100, 100),
// so it shows y 100 to 220.
class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override { scene_ = driver_.runScene(eng::Scene::create()); }

    TableView* table(Cells* cells, FillOrder order = FillOrder::TopDown, bool horizontal = false) {
        TableView* view = TableView::create(cells, Size(200, 120));
        if (horizontal) {
            view->setDirection(TableView::Direction::Horizontal);
        }
        view->setVerticalFillOrder(order);
        view->setDelegate(cells);
        view->setPosition(100, 100);
        view->reloadData();
        scene_->addChild(view);
        driver_.frames(1);
        return view;
    }
    // The cells in view by index, each as its lower-left corner on screen.
    static std::vector<std::pair<int, Point>> shown(TableView* view) {
        std::vector<std::pair<int, Point>> out;
        for (eng::Node* child : view->getContainer()->getChildren()) {
            auto* cell = dynamic_cast<eng::TableViewCell*>(child);
            if (cell) {
                out.emplace_back(static_cast<int>(cell->getIdx()),
                                 cell->convertToWorldSpace(Point(0, 0)));
            }
        }
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    }
    // A vertical drag by dy in 10-point steps, one frame each, held still
    // for two frames before lifting, so the content does not coast.
    void dragHeld(float x, float y, float dy) {
        driver_.touchDown(x, y);
        driver_.frames(1);
        float step = dy > 0 ? 10 : -10;
        for (float moved = step; std::fabs(moved) <= std::fabs(dy); moved += step) {
            driver_.touchMove(x, y + moved);
            driver_.frames(1);
        }
        driver_.frames(2);
        driver_.touchUp(x, y + dy);
        driver_.frames(1);
    }

    testsupport::HeadlessDriver driver_;
    eng::Scene* scene_ = nullptr;
};

using Shown = std::vector<std::pair<int, Point>>;

TEST_F(TableViewTest, MakesCellsOnlyForWhatIsInViewFromEitherEnd) {
    const struct {
        const char* name;
        std::vector<float> lengths;
        FillOrder order;
        bool horizontal;
        Shown expected;
    } cases[] = {
        // Index 0 at the top, the rest below it; the fourth cell begins
        // where the view ends and is not made.
        {"top-down",
         std::vector<float>(20, 50),
         FillOrder::TopDown,
         false,
         {{0, Point(100, 170)}, {1, Point(100, 120)}, {2, Point(100, 70)}}},
        {"bottom-up",
         std::vector<float>(20, 50),
         FillOrder::BottomUp,
         false,
         {{0, Point(100, 100)}, {1, Point(100, 150)}, {2, Point(100, 200)}}},
        {"cells of their own sizes",
         {100, 10, 10, 10, 100},
         FillOrder::TopDown,
         false,
         {{0, Point(100, 120)}, {1, Point(100, 110)}, {2, Point(100, 100)}}},
        // A short table sits at the end its fill order starts from.
        {"short top-down",
         {50, 50},
         FillOrder::TopDown,
         false,
         {{0, Point(100, 170)}, {1, Point(100, 120)}}},
        {"short bottom-up",
         {50, 50},
         FillOrder::BottomUp,
         false,
         {{0, Point(100, 100)}, {1, Point(100, 150)}}},
        {"horizontal",
         std::vector<float>(10, 80),
         FillOrder::TopDown,
         true,
         {{0, Point(100, 100)}, {1, Point(180, 100)}, {2, Point(260, 100)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        Cells cells(c.lengths, c.horizontal);
        TableView* view = table(&cells, c.order, c.horizontal);
        EXPECT_EQ(shown(view), c.expected);
        EXPECT_EQ(view->visibleCellCount(), c.expected.size());
        // Each cell in view was asked for once.
        std::vector<int> asked(cells.asked.end() - static_cast<long>(c.expected.size()),
                               cells.asked.end());
        std::sort(asked.begin(), asked.end());
        std::vector<int> indexes;
        for (const auto& entry : c.expected) {
            indexes.push_back(entry.first);
        }
        EXPECT_EQ(asked, indexes);
        ASSERT_NE(view->cellAtIndex(0), nullptr);
        EXPECT_EQ(view->cellAtIndex(static_cast<long>(c.expected.size())), nullptr);
    }
}

TEST_F(TableViewTest, ATapReportsTheCellUnderItAndADragScrollsAndReportsNone) {
    const struct {
        FillOrder order;
        int beforeDrag;  // the cell at y 130 at the start
        int afterDrag;   // and once the content has moved 100 points
    } cases[] = {{FillOrder::TopDown, 1, 3}, {FillOrder::BottomUp, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order == FillOrder::TopDown ? "top-down" : "bottom-up");
        scene_->removeAllChildren();
        Cells cells(std::vector<float>(20, 50));
        TableView* view = table(&cells, c.order);
        Point start = view->getContentOffset();

        driver_.tap(150, 130);
        driver_.tap(150, 90);  // below the view: not the table's
        EXPECT_EQ(cells.touched, std::vector<int>{c.beforeDrag});

        // The bottom-up table starts at its lower end: it cannot move up.
        dragHeld(150, 130, c.order == FillOrder::TopDown ? 100 : -100);
        EXPECT_FALSE(view->isDragging());
        EXPECT_TRUE(view->isTouchMoved());
        EXPECT_EQ(cells.touched.size(), 1u) << "a drag reports no cell";
        float moved = view->getContentOffset().y - start.y;
        EXPECT_FLOAT_EQ(moved, c.order == FillOrder::TopDown ? 100 : -100);

        driver_.tap(150, 130);
        EXPECT_EQ(cells.touched, (std::vector<int>{c.beforeDrag, c.afterDrag}));
    }
}

TEST_F(TableViewTest, ScrolledOutCellsAreRecycledAndTakenBackForNewIndexes) {
    Cells cells(std::vector<float>(20, 50));
    TableView* view = table(&cells);
    EXPECT_EQ(cells.made, 3);
    int reusedBefore = cells.reused;
    dragHeld(150, 110, 100);  // shows indexes 2 to 4 now
    Shown now = shown(view);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now.front().first, 2);
    EXPECT_EQ(now.back().first, 4);
    EXPECT_EQ(now.front().second, Point(100, 170));
    // At most four cells were in view at once on the way; index 4 took back
    // the cell that index 0 left.
    EXPECT_EQ(cells.made, 4);
    EXPECT_EQ(cells.reused - reusedBefore, 1);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 3u);

    // Reloading shows index 0 again, with the cells it already had.
    view->reloadData();
    EXPECT_EQ(shown(view).front(), std::make_pair(0, Point(100, 170)));
    EXPECT_EQ(cells.made, 4);
}

TEST_F(TableViewTest, ContentPulledPastAnEndSpringsBackAndAFlickCoastsToAStop) {
    Cells cells(std::vector<float>(20, 50));
    TableView* view = table(&cells);
    Point top = view->getContentOffset();
    EXPECT_EQ(top, view->minContainerOffset());

    // Pulled down past the top: followed while held, then back in range.
    driver_.touchDown(150, 150);
    driver_.touchMove(150, 110);
    driver_.frames(1);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top.y - 40);
    driver_.frames(2);
    driver_.touchUp(150, 110);
    driver_.advance(TableView::kSlideSeconds + 0.1);
    EXPECT_EQ(view->getContentOffset(), top);
    EXPECT_FALSE(view->isMoving());

    // Not bounceable: the drag stops at the end.
    view->setBounceable(false);
    dragHeld(150, 150, -40);
    EXPECT_EQ(view->getContentOffset(), top);

    // Flicked up and let go at once: it goes on past where the finger left
    // it, slows down, and comes to rest inside the range.
    driver_.touchDown(150, 110);
    driver_.frames(1);
    driver_.touchMove(150, 130);
    driver_.touchMove(150, 150);
    driver_.touchUp(150, 150);
    driver_.frames(1);
    float released = top.y + 40;
    EXPECT_TRUE(view->isMoving());
    driver_.advance(5);
    EXPECT_FALSE(view->isMoving());
    float rest = view->getContentOffset().y;
    EXPECT_GT(rest, released + 100);
    EXPECT_LE(rest, view->maxContainerOffset().y);
    // The cells followed the content.
    Shown now = shown(view);
    ASSERT_FALSE(now.empty());
    for (const auto& [idx, corner] : now) {
        EXPECT_GT(corner.y, 100 - 50) << idx;
        EXPECT_LT(corner.y, 220) << idx;
    }
    EXPECT_TRUE(cells.touched.empty());
}

TEST_F(TableViewTest, DrawsItsCellsInsideItsOwnRectangleWhereverTheContentIs) {
    Cells cells(std::vector<float>(20, 50));
    TableView* view = table(&cells);
    auto kinds = [] {
        std::string out;
        for (const DrawCommand& c : eng::Director::getInstance()->lastFrameCommands()) {
            out += c.kind == DrawCommand::Kind::PushClip  ? "["
                   : c.kind == DrawCommand::Kind::PopClip ? "]"
                                                          : "r";
        }
        return out;
    };
    for (float dy : {0.0f, 40.0f}) {
        view->setContentOffset(view->minContainerOffset() + Point(0, dy));
        driver_.frames(1);
        std::string drawn = kinds();
        EXPECT_EQ(drawn, "[" + std::string(view->visibleCellCount(), 'r') + "]") << dy;
        EXPECT_EQ(eng::Director::getInstance()->lastFrameCommands().front().clip,
                  eng::Rect(100, 100, 200, 120));
    }
    EXPECT_EQ(view->visibleCellCount(), 4u) << "40 points on, four cells share the view";

    view->setClippingToBounds(false);
    driver_.frames(1);
    EXPECT_EQ(kinds(), std::string(view->visibleCellCount(), 'r'));
}

}  // namespace
