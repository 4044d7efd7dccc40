/*
 * Drives a scrolling list with simulated touches and frames, and checks where its content, edge
 * glows and scroll bar end up and which reports its listener gets. Two builders supply the lists:
 * one makes a grid of equal cells, the other a list of items with sizes of their own, which
 * reflash lays out. A finger move is normally given a frame of its own before the state is read.
 * Reports land as text in the shared journal, which is compared as a whole, so their order is
 * checked too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ClipLayer.h"
#include "widgets/MyListView.h"

namespace {

using widgettest::ItemJournal;
using widgettest::Journal;
using widgettest::PopupProbe;

// The lists sit at (100, 100). The usual grid is 10 rows of 200 x 50 in a
// 200 x 254 window, so the window runs from y 100 to 354 and, at the start,
// row 0 lies at y 304..354 and row 1 at y 254..304.
class MyListViewTest : public widgettest::WidgetTest {
protected:
    // The horizontal form is one row of 50 x 100 cells in a 254 x 100 window, with rows giving the
    // number of columns. Its scroll range is again 10 x 50 - 254 = 246, so both forms share the
    // same numbers.
    MyListView* grid(int rows = 10, int orientation = MyListView::kVertical) {
        MyListView* list = MyListView::create();
        if (orientation == MyListView::kHorizontal) {
            list->initView(254, 100, 50, 100, 1, rows, orientation, 20, "Test/list_edge.png");
        } else {
            list->initView(200, 254, 200, 50, rows, 1, orientation, 20, "Test/list_edge.png");
        }
        list->listener = &listener;
        list->setPosition(100, 100);
        scene->addChild(list);
        return list;
    }
    // A list-form view of 200 x 254 with items of the given heights (or
    // widths, when horizontal), laid out from index 0.
    MyListView* list(const std::vector<float>& sizes, int orientation = MyListView::kVertical) {
        MyListView* view = MyListView::create();
        view->initView(200, 254, orientation, 20, "Test/list_edge.png");
        for (size_t i = 0; i < sizes.size(); ++i) {
            eng::Layer* item = view->createItem();
            item->setContentSize(orientation == MyListView::kHorizontal ? eng::Size(sizes[i], 254)
                                                                        : eng::Size(200, sizes[i]));
            // Tags from 100 up never equal an index here, so a lookup by tag cannot pass by
            // finding an item by its index.
            item->setTag(static_cast<int>(100 + i));
            view->addItem(item);
        }
        // reflash gives the items their places, so it has to follow the last addItem. It leaves
        // the content at 0, so a vertical list starts with its low end in the window.
        view->reflash(true);
        view->listener = &listener;
        view->setPosition(100, 100);
        scene->addChild(view);
        return view;
    }
    static int edgeOpacity(MyListView* list, int tag) {
        eng::Node* edge = list->getClipLayer()->getChildByTag(tag);
        // -1 tells an edge that does not exist from one that is merely unlit, which gives 0.
        return edge ? edge->getOpacity() : -1;
    }
    // Each move in a frame of its own.
    void moveTo(float x, float y) {
        driver.touchMove(x, y);
        driver.frames(1);
    }

    ItemJournal listener{&journal};
};

TEST_F(MyListViewTest, AGridStartsWithItsTopRowAtTheTopOfTheWindow) {
    MyListView* view = grid();
    EXPECT_EQ(view->getCount(), 10);
    EXPECT_EQ(view->getContentSize(), eng::Size(200, 254));
    EXPECT_EQ(view->getAnchorPoint(), eng::Point(0, 0));
    ASSERT_NE(view->getClipLayer(), nullptr);
    EXPECT_EQ(view->getChildByTag(MyListView::kClipTag), view->getClipLayer());
    EXPECT_EQ(view->getClipLayer()->getClipSize(), eng::Size(200, 254));
    EXPECT_EQ(view->getContentLayer()->getContentSize(), eng::Size(200, 500));
    // The content is 500 high in a window of 254, so it sits at 254 - 500 = -246 for the two tops
    // to meet. Row 0 then starts at 450 - 246 = 204 in the window and reaches 254.
    EXPECT_EQ(view->getCurPositionY(), -246);
    EXPECT_EQ(view->getItem(0)->getPosition(), eng::Point(0, 450));
    EXPECT_EQ(view->getItem(9)->getPosition(), eng::Point(0, 0));
    EXPECT_EQ(view->getItem(3, 0), view->getItem(3));
    EXPECT_EQ(view->getItem(3)->getTag(), 3);
    EXPECT_EQ(view->getItem(3)->getContentSize(), eng::Size(200, 50));

    // The vertical edges hang inside the window, unlit.
    eng::Node* top = view->getClipLayer()->getChildByTag(MyListView::kEdgeTopTag);
    eng::Node* bottom = view->getClipLayer()->getChildByTag(MyListView::kEdgeBottomTag);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->getPosition(), eng::Point(100, 254));
    EXPECT_EQ(bottom->getPosition(), eng::Point(100, 0));
    EXPECT_EQ(top->getAnchorPoint(), eng::Point(0.5f, 1));
    // An edge is stretched to the window's width and to the thickness of 20 given to initView. The
    // negative Y scale of the bottom edge turns the picture upside down.
    EXPECT_FLOAT_EQ(top->getScaleX(), 200.0f / 64);
    EXPECT_FLOAT_EQ(top->getScaleY(), 20.0f / 16);
    EXPECT_FLOAT_EQ(bottom->getScaleY(), -20.0f / 16);
    EXPECT_EQ(top->getOpacity(), 0);
    EXPECT_EQ(view->getClipLayer()->getChildByTag(MyListView::kEdgeLeftTag), nullptr);

    // The fraction is the position over the full range of -246, so 1 is the top end of a vertical
    // grid, 0 the bottom end, and 0.5 gives -123.
    const struct {
        float fraction;
        float y;
    } cases[] = {{1, -246}, {0, 0}, {0.5f, -123}};
    for (const auto& c : cases) {
        view->setScollPercent(c.fraction);
        EXPECT_EQ(view->getCurPositionY(), c.y) << c.fraction;
        EXPECT_EQ(view->scollPercent, c.fraction);
    }
}

TEST_F(MyListViewTest, AHorizontalGridShowsItsLeftEndFirstAndHasSideEdges) {
    MyListView* view = grid(10, MyListView::kHorizontal);
    EXPECT_EQ(view->getCurPositionX(), 0);
    EXPECT_EQ(view->getItem(0, 4)->getPosition(), eng::Point(200, 0));
    eng::Node* left = view->getClipLayer()->getChildByTag(MyListView::kEdgeLeftTag);
    eng::Node* right = view->getClipLayer()->getChildByTag(MyListView::kEdgeRightTag);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getPosition(), eng::Point(0, 50));
    EXPECT_EQ(left->getRotation(), -90);
    EXPECT_EQ(right->getPosition(), eng::Point(254, 50));
    EXPECT_EQ(right->getRotation(), 90);
    // The side edges are turned by 90 degrees, so their X scale stretches them along the window's
    // height of 100.
    EXPECT_FLOAT_EQ(left->getScaleX(), 100.0f / 64);
    EXPECT_EQ(view->getClipLayer()->getChildByTag(MyListView::kEdgeTopTag), nullptr);

    // Fraction 1 brings the right end into view. A horizontal grid opens at the position of
    // fraction 0, a vertical one at that of fraction 1.
    view->setScollPercent(1);
    EXPECT_EQ(view->getCurPositionX(), -246);
    view->setScollPercent(0);
    EXPECT_EQ(view->getCurPositionX(), 0);
}

TEST_F(MyListViewTest, AShortTapReportsUpThenClickAndAHoldReportsDownFirst) {
    grid();
    // A press is reported as down only once it has been held for 0.2 s. Three frames are less than
    // that, so no down comes, and the wait after the release shows that none comes late.
    driver.touchDown(200, 280);  // row 1
    driver.frames(3);
    driver.touchUp(200, 280);
    driver.advance(0.5);
    EXPECT_EQ(journal, (Journal{"up:1", "click:1"}));

    journal.clear();
    driver.touchDown(200, 330);  // row 0
    driver.advance(0.1);
    EXPECT_TRUE(journal.empty()) << "not yet 0.2 s";
    // 0.1 + 0.15 = 0.25 s, which is past the mark while the finger is still down.
    driver.advance(0.15);
    EXPECT_EQ(journal, (Journal{"down:0"}));
    driver.touchUp(200, 330);
    driver.frames(1);
    EXPECT_EQ(journal, (Journal{"down:0", "up:0", "click:0"}));
}

TEST_F(MyListViewTest, APressThatBecomesADragReportsUpAtOnceAndNoClick) {
    MyListView* view = grid();
    driver.touchDown(200, 280);
    driver.frames(1);
    EXPECT_EQ(view->getState(), MyListView::kTouched);
    moveTo(200, 295);  // 15 points: a vertical drag starts; the content stays
    EXPECT_EQ(journal, (Journal{"up:1"}));
    EXPECT_EQ(view->getState(), MyListView::kDragVertical);
    EXPECT_EQ(view->getCurPositionY(), -246);
    moveTo(200, 298);  // 3 points are left to add up
    EXPECT_EQ(view->getCurPositionY(), -246);
    // The distance counts from 295, where the drag began, and not from the ignored step at 298:
    // 320 - 295 = 25, and -246 + 25 = -221.
    moveTo(200, 320);  // 25 points from where the drag started
    EXPECT_EQ(view->getCurPositionY(), -221);
    driver.advance(0.5);
    driver.touchUp(200, 320);
    driver.advance(2);
    EXPECT_EQ(journal, (Journal{"up:1"}));
}

TEST_F(MyListViewTest, ASidewaysStepOnAVerticalListStartsNoDragButCountsAsMoved) {
    MyListView* view = grid();
    driver.touchDown(200, 280);
    moveTo(215, 280);
    EXPECT_EQ(view->getState(), MyListView::kTouched);
    // Only vertical movement starts a drag here, yet 15 points sideways are too far for a tap, so
    // the release gives an up without a click.
    driver.touchUp(215, 280);
    driver.frames(1);
    EXPECT_EQ(journal, (Journal{"up:1"}));
    EXPECT_EQ(view->getCurPositionY(), -246);
}

TEST_F(MyListViewTest, SlidingOutOfTheListIsAReleaseAtThatMoment) {
    grid();
    driver.touchDown(200, 350);  // row 0, near the window's top edge
    // The window ends at y 354, so 358 is outside. The finger has moved only 8 points, which still
    // counts as a tap, so up and click both come on leaving and the real release adds nothing.
    moveTo(200, 358);            // out, within 10 points
    EXPECT_EQ(journal, (Journal{"up:0", "click:0"}));
    driver.touchUp(200, 358);
    driver.frames(1);
    EXPECT_EQ(journal.size(), 2u);

    journal.clear();
    driver.touchDown(200, 280);
    moveTo(200, 300);  // a drag
    // The drag reported its up when it began at 300, so leaving the list adds neither a second up
    // nor a click.
    moveTo(200, 400);  // out: released
    EXPECT_EQ(journal, (Journal{"up:1"}));
    driver.touchUp(200, 400);
    driver.frames(1);
    EXPECT_EQ(journal, (Journal{"up:1"}));
}

TEST_F(MyListViewTest, PullingPastAnEndLightsItsEdgeUpTo255AndTheGlowFadesByTenAFrame) {
    MyListView* view = grid();
    driver.touchDown(200, 300);
    moveTo(200, 285);  // the drag starts at the top end
    // Each point pulled past the end adds 4 to the opacity, so a step of 10 gives 40. The seventh
    // step would reach 280 and is held at 255.
    const int expected[] = {40, 80, 120, 160, 200, 240, 255, 255};
    float y = 285;
    for (int opacity : expected) {
        y -= 10;
        moveTo(200, y);
        EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeTopTag), opacity) << "at " << y;
        EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeBottomTag), 0);
        EXPECT_EQ(view->getCurPositionY(), -246);
    }
    driver.advance(0.5);
    EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeTopTag), 255) << "no fading while held";

    driver.touchUp(200, y);
    driver.frames(1);
    EXPECT_EQ(view->getState(), MyListView::kIdle) << "a release at an end does not coast";
    // The first fading step comes in the frame of the release, so the loop starts at 245. It runs
    // down to 5, after which the next step stops at 0 instead of going below it.
    for (int opacity = 245; opacity > 0; opacity -= 10) {
        EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeTopTag), opacity);
        driver.frames(1);
    }
    EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeTopTag), 0);
    driver.frames(3);
    EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeTopTag), 0);

    // The bottom end lights the bottom edge.
    view->setScollPercent(0);
    driver.touchDown(200, 200);
    moveTo(200, 215);
    // At position 0 a pull upwards has no more content to bring in, so these 10 points go into the
    // glow: 10 x 4 = 40.
    moveTo(200, 225);
    EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeBottomTag), 40);
    EXPECT_EQ(view->getCurPositionY(), 0);
    driver.touchUp(200, 225);
    driver.frames(1);
}

TEST_F(MyListViewTest, SideEdgesLightOnAHorizontalList) {
    MyListView* view = grid(10, MyListView::kHorizontal);
    driver.touchDown(200, 150);
    moveTo(215, 150);  // the drag starts at the left end
    // 12 points past the left end, at 4 each, give 48.
    moveTo(227, 150);
    EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeLeftTag), 48);
    EXPECT_EQ(view->getCurPositionX(), 0);
    moveTo(200, 150);  // 27 points back: the content moves, the glow goes out
    EXPECT_EQ(view->getCurPositionX(), -27);
    EXPECT_EQ(edgeOpacity(view, MyListView::kEdgeLeftTag), 0);
    // Dragging refreshes the fraction as setScollPercent does: -27 out of a range of -246.
    EXPECT_FLOAT_EQ(view->scollPercent, 27.0f / 246);
    driver.touchUp(200, 150);
    driver.frames(1);
}

TEST_F(MyListViewTest, ContentThatFitsItsWindowNeverMovesButStillGlows) {
    MyListView* short3 = grid(3);  // 150 high in a 254 window
    short3->setScollBar("Test/list_bar.png");
    ASSERT_NE(short3->getScollBar(), nullptr);
    float barY = short3->getScollBar()->getPositionY();
    // 254 - 150 = 104: content shorter than the window hangs from its top, so the position is
    // positive.
    EXPECT_EQ(short3->getCurPositionY(), 104);
    driver.touchDown(200, 300);
    moveTo(200, 315);
    moveTo(200, 325);
    EXPECT_EQ(short3->getCurPositionY(), 104);
    EXPECT_EQ(edgeOpacity(short3, MyListView::kEdgeBottomTag), 40);
    EXPECT_EQ(short3->scollPercent, 0);
    EXPECT_EQ(short3->getScollBar()->getPositionY(), barY);
    driver.touchUp(200, 325);
    driver.frames(1);
    EXPECT_EQ(short3->getState(), MyListView::kIdle);
    short3->removeFromParent();

    // A list whose items fill the window exactly, or not at all.
    const std::vector<std::vector<float>> forms = {{127, 127}, {40, 40}, {}};
    for (const auto& sizes : forms) {
        MyListView* view = list(sizes);
        view->setScollBar("Test/list_bar.png");
        driver.touchDown(200, 200);
        moveTo(200, 185);
        moveTo(200, 170);
        EXPECT_EQ(view->getCurPositionY(), 0);
        EXPECT_EQ(view->scollPercent, -1) << sizes.size() << " items";
        if (view->getScollBar()) {
            EXPECT_TRUE(std::isfinite(view->getScollBar()->getPositionY()));
            EXPECT_TRUE(std::isfinite(view->getScollBar()->getScaleY()));
        }
        driver.touchUp(200, 170);
        driver.frames(1);
        EXPECT_EQ(view->getState(), MyListView::kIdle);
        // The lists all go to the same place, so the one just tested leaves before the next is
        // touched.
        view->removeFromParent();
    }
}

TEST_F(MyListViewTest, AFlickCoastsWithTheSpeedShrinkingByAFactorOf0_9UntilItIsOneOrLess) {
    MyListView* view = grid(100);  // 5000 high: far from both ends
    ASSERT_EQ(view->getCurPositionY(), -4746);
    driver.touchDown(200, 150);
    moveTo(200, 165);  // the drag starts here
    driver.frames(2);  // three frames of dragging in all
    driver.touchMove(200, 255);
    driver.touchUp(200, 255);  // 90 points in 3 frames: 30 a frame
    driver.frames(1);
    ASSERT_EQ(view->getState(), MyListView::kCoastVertical);

    // The first coasting step ran in the frame of the release.
    float expectedY = -4746 + 90;
    float speed = 30;
    std::vector<float> expectedPositions;
    do {
        // The drag brings the content to -4656. The first step adds 0.9 x 30 = 27, giving -4629,
        // and leaves a speed of 27. The sums are rounded to float at each step, so positions are
        // compared within a thousandth. The whole coast covers about 262 points, so neither end is
        // met.
        expectedY += static_cast<float>(0.9 * speed);
        speed = static_cast<float>(static_cast<double>(speed) * 0.9);
        expectedPositions.push_back(expectedY);
    } while (speed > 1 || speed < -1);
    ASSERT_EQ(expectedPositions.size(), 33u) << "30 x 0.9^33 is the first speed under 1";

    for (size_t i = 0; i < expectedPositions.size(); ++i) {
        EXPECT_NEAR(view->getCurPositionY(), expectedPositions[i], 1e-3) << "step " << i;
        // No frame is run after the last position. The step that brings the speed down to about
        // 0.93 also ends the coast, so the list must be idle right after it.
        if (i + 1 < expectedPositions.size()) {
            EXPECT_EQ(view->getState(), MyListView::kCoastVertical) << "step " << i;
            driver.frames(1);
        }
    }
    EXPECT_EQ(view->getState(), MyListView::kIdle);
    float stopped = view->getCurPositionY();
    driver.frames(5);
    EXPECT_EQ(view->getCurPositionY(), stopped);
    // At the start row 4 spans y 104..154, and the finger came down at 150. Coasting adds no
    // report.
    EXPECT_EQ(journal, (Journal{"up:4"})) << "the row under the finger, when the drag began";

    // A new touch stops a coasting list at once.
    driver.touchDown(200, 150);
    moveTo(200, 165);
    driver.touchMove(200, 255);
    driver.touchUp(200, 255);
    driver.frames(1);
    ASSERT_EQ(view->getState(), MyListView::kCoastVertical);
    driver.touchDown(200, 150);
    driver.frames(1);
    EXPECT_EQ(view->getState(), MyListView::kTouched);
    float held = view->getCurPositionY();
    driver.frames(3);
    EXPECT_EQ(view->getCurPositionY(), held);
    driver.touchUp(200, 150);
    driver.frames(1);
}

TEST_F(MyListViewTest, ReflashLaysItemsEdgeToEdgeFromEitherEnd) {
    MyListView* view = list({30, 40, 50});
    EXPECT_EQ(view->getContentLayer()->getContentSize(), eng::Size(200, 120));
    EXPECT_EQ(view->getItemByIndex(0)->getPositionY(), 0);
    EXPECT_EQ(view->getItemByIndex(1)->getPositionY(), 30);
    EXPECT_EQ(view->getItemByIndex(2)->getPositionY(), 70);
    // With false the items are laid out from the last one up: 50 and then 40 high give 0, 50 and
    // 90, so index 0 ends on top.
    view->reflash(false);
    EXPECT_EQ(view->getItemByIndex(2)->getPositionY(), 0);
    EXPECT_EQ(view->getItemByIndex(1)->getPositionY(), 50);
    EXPECT_EQ(view->getItemByIndex(0)->getPositionY(), 90);
    EXPECT_EQ(view->getCurPositionY(), 0) << "the content does not move";
    EXPECT_EQ(view->getItem(101), view->getItemByIndex(1)) << "found by the screen's tag";

    MyListView* across = list({10.7f, 10.7f, 5}, MyListView::kHorizontal);
    // The running place is cut to a whole number after each item, not once on the sum: 10 + 10.7
    // gives 20, where 10.7 + 10.7 would give 21.
    EXPECT_EQ(across->getItemByIndex(1)->getPositionX(), 10) << "whole points";
    EXPECT_EQ(across->getItemByIndex(2)->getPositionX(), 20);
    EXPECT_EQ(across->getContentLayer()->getContentSize(), eng::Size(25, 254));

    // With kBoth, reflash works out no content size and the items stay at the origin.
    MyListView* both = list({30, 40}, MyListView::kBoth);
    EXPECT_EQ(both->getContentLayer()->getContentSize(), eng::Size(0, 0));
    EXPECT_EQ(both->getItemByIndex(1)->getPosition(), eng::Point(0, 0));
}

TEST_F(MyListViewTest, TheScrollBarShowsTheWindowsShareAndFollowsTheContent) {
    MyListView* view = grid();
    view->setScollBar("Test/list_bar.png");  // 8 x 64
    eng::Sprite* bar = view->getScollBar();
    ASSERT_NE(bar, nullptr);
    // The window holds 254 / 50 = 5.08 of the 10 rows, so the bar is 0.508 of the window, about
    // 129 high, and has about 125 left to travel.
    const float fraction = (254.0f / 50) / 10;
    const float travel = 254 - fraction * 254;
    EXPECT_EQ(bar->getParent(), view);
    EXPECT_EQ(bar->getZOrder(), -1);
    EXPECT_EQ(bar->getAnchorPoint(), eng::Point(0.5f, 0));
    // The anchor is at the middle of the bar's 8 points, so it touches the right side at 200 - 4 =
    // 196.
    EXPECT_EQ(bar->getPositionX(), 196);
    EXPECT_FLOAT_EQ(bar->getScaleY() * 64, fraction * 254);
    EXPECT_EQ(bar->getOpacity(), 0);

    view->setScollPercent(1);
    EXPECT_FLOAT_EQ(bar->getPositionY(), travel);
    view->setScollPercent(0.5f);
    EXPECT_FLOAT_EQ(bar->getPositionY(), travel / 2);

    view->setScollPercent(1);
    driver.touchDown(200, 200);
    moveTo(200, 215);
    driver.advance(0.5);
    EXPECT_EQ(bar->getOpacity(), 255) << "faded in while dragging";
    moveTo(200, 265);  // 50 points up
    EXPECT_FLOAT_EQ(view->scollPercent, 196.0f / 246);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 196.0f / 246 * travel);
    // The content goes to the end while the finger is still down, because coasting after the
    // release would upset the timing of the fade below.
    view->setScollPercent(1);
    driver.touchUp(200, 265);  // at the top end: no coasting
    driver.advance(1);
    // Fading out takes 2 s, so after 1 s about half of 255 is left.
    EXPECT_NEAR(bar->getOpacity(), 127, 2);
    driver.advance(1);
    EXPECT_EQ(bar->getOpacity(), 0);

    // These calls set the opacity at once: no frame runs between them and the checks.
    view->setScollbarVisi(false);
    EXPECT_EQ(bar->getOpacity(), 0);
    view->setScollbarVisi(true);
    EXPECT_EQ(bar->getOpacity(), 255);
}

TEST_F(MyListViewTest, AListFormScrollBarIsSizedByWindowOverContent) {
    MyListView* view = list({254, 254});  // 508 high: the window shows half
    view->setScollBar("Test/list_bar.png");
    eng::Sprite* bar = view->getScollBar();
    ASSERT_NE(bar, nullptr);
    // 254 / 508 is one half, so the bar is 127 long and has another 127 to travel.
    EXPECT_FLOAT_EQ(bar->getScaleY() * 64, 127);
    view->setScollPercent(1);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 127);

    MyListView* across = list({100, 100, 100}, MyListView::kHorizontal);
    across->setScollBar("Test/list_bar.png");
    ASSERT_NE(across->getScollBar(), nullptr);
    EXPECT_EQ(across->getScollBar()->getAnchorPoint(), eng::Point(0, 0.5f));
    // The bar lies along the bottom with its anchor at half its height of 64, hence y 32. It is
    // 200 / 300 of the window's width, about 133 long.
    EXPECT_EQ(across->getScollBar()->getPosition(), eng::Point(0, 32));
    EXPECT_FLOAT_EQ(across->getScollBar()->getScaleX() * 8, 200.0f / 300 * 200);
}

TEST_F(MyListViewTest, AListWithoutAListenerScrollsAndReportsNothing) {
    MyListView* view = grid();
    view->listener = nullptr;
    driver.tap(200, 280);
    driver.touchDown(200, 280);
    moveTo(200, 295);
    moveTo(200, 320);
    driver.touchUp(200, 320);
    driver.advance(2);
    // The drag alone brings the content to -246 + 25 = -221 and coasting may add to it, so only a
    // lower bound is checked.
    EXPECT_GT(view->getCurPositionY(), -246);
    EXPECT_TRUE(journal.empty());
}

TEST_F(MyListViewTest, TakesTouchesAheadOfTheLevelAtInitViewUnlessItIsHidden) {
    Level::getInstance()->setLevel(50);
    MyListView* view = grid();
    // The level is back at 0 before the checks, so -51, which is -(50 + 1), shows that the list
    // kept the level it was set up under.
    Level::getInstance()->setLevel(0);
    EXPECT_EQ(priorityOf(view), -51);
    EXPECT_EQ(view->getModalLevel(), 50);

    // The probe at level 0 comes after the list, so its entry in the journal means that the list
    // let the touch pass.
    PopupProbe* below = PopupProbe::make(&journal, 0);
    scene->addChild(below);
    view->setVisible(false);
    driver.tap(200, 280);
    EXPECT_EQ(journal, (Journal{"popup"}));
    view->setVisible(true);
    driver.tap(200, 280);
    EXPECT_EQ(journal, (Journal{"popup", "up:1", "click:1"}));
    driver.tap(50, 50);  // outside the list
    EXPECT_EQ(journal.back(), "popup");
}

TEST_F(MyListViewTest, ItemIdsAndRemovals) {
    MyListView* view = list({30, 40, 50});
    // Ids are kept apart from the items: number 5 is beyond the three items here and can still
    // hold one. An id that was not set reads as 0.
    EXPECT_EQ(view->getItemId(5), 0);
    view->setItemId(5, 77);
    EXPECT_EQ(view->getItemId(5), 77);

    eng::Layer* last = view->getItemByIndex(2);
    // Indices close up after a removal while tags stay, so the item with tag 102 moves from index
    // 2 to index 1.
    view->removeItemByIndex(0);
    EXPECT_EQ(view->getCount(), 2);
    EXPECT_EQ(view->getItemByIndex(1), last);
    EXPECT_EQ(last->getTag(), 102) << "tags are not renumbered";
    EXPECT_EQ(view->getItem(100), nullptr);
    view->removeItemByTag(102);
    EXPECT_EQ(view->getCount(), 1);
    EXPECT_EQ(view->getItemByTag(102), nullptr);
    EXPECT_EQ(view->getItemByTag(101), view->getItemByIndex(0));
}

}  // namespace
