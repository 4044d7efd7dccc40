/*
 * Checks the level counter that orders touches between stacked pop-ups, and the loading spinner
 * that blocks input. A pop-up opened at level L listens at touch priority -L and a widget created
 * over it at -(L + 1), and lower numbers are served first, so the current level has to be set
 * before anything that reads it is made. The spinner is found again by its tag among the direct
 * children of its holder, which is how a second start and a stop recognise it. Taps go through the
 * headless driver, and the journals record who received them.
 */
#include <gtest/gtest.h>

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using widgettest::ItemJournal;
using widgettest::Journal;
using widgettest::PopupProbe;
using widgettest::WidgetTest;

// Looks at direct children only, so a spinner nested deeper, such as one on a layer of the scene,
// is not counted for the scene.
int spinnersOn(eng::Node* holder) {
    int count = 0;
    for (eng::Node* child : holder->getChildren()) {
        count += child->getTag() == Loading::kLoadingTag ? 1 : 0;
    }
    return count;
}

using LevelTest = WidgetTest;
using LoadingTest = WidgetTest;

// The level is kept exactly as set, negative values included. Destroying the instance is what
// brings it back to 0, because the next getInstance() builds a new one.
TEST_F(LevelTest, StartsAtZeroKeepsWhatIsSetAndStartsAgainWhenDestroyed) {
    EXPECT_EQ(Level::getInstance()->getLevel(), 0);
    Level::getInstance()->setLevel(200);
    EXPECT_EQ(Level::getInstance()->getLevel(), 200);
    Level::getInstance()->setLevel(-3);
    EXPECT_EQ(Level::getInstance()->getLevel(), -3);
    Level::destroyInstance();
    EXPECT_EQ(Level::getInstance()->getLevel(), 0);
}

TEST_F(LevelTest, OfTwoPopUpsOfOneLevelTheNewerTakesTheTouchesUntilItLeaves) {
    Journal older;
    Journal newer;
    Level::getInstance()->setLevel(50);
    // Both pop-ups end up at priority -50, so the number alone cannot decide between them. The one
    // added later is served first and swallows the tap, which leaves the older journal empty.
    PopupProbe* first = PopupProbe::make(&older, -Level::getInstance()->getLevel());
    scene->addChild(first);
    PopupProbe* second = PopupProbe::make(&newer, -Level::getInstance()->getLevel());
    scene->addChild(second);
    driver.tap(400, 240);
    EXPECT_TRUE(older.empty());
    EXPECT_EQ(newer.size(), 1u);
    // With the newer pop-up gone, the same tap reaches the older one, and the newer journal must
    // stay at one entry.
    second->removeFromParent();
    driver.tap(400, 240);
    EXPECT_EQ(older.size(), 1u);
    EXPECT_EQ(newer.size(), 1u);
}

// takeTouches() reads the level once and returns it, but registers the widget only while it is in
// the scene. At level 30 the widget gets -31, one step ahead of its pop-up at -30; at level 0 the
// pair is -1 and 0.
TEST_F(LevelTest, AWidgetTakesTouchesAheadOfTheLevelItReadWhileItIsInTheScene) {
    const struct {
        int level;
        bool swallows;
    } cases[] = {{0, true}, {30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " swallows " << c.swallows);
        // The probes of the previous case were given journals local to that pass, so they have to
        // leave the scene before the next tap.
        scene->removeAllChildren();
        Journal front;
        Journal behind;
        Level::getInstance()->setLevel(c.level);
        PopupProbe* widget = PopupProbe::make(&front, 0);
        EXPECT_EQ(Level::getInstance()->takeTouches(widget, c.swallows), c.level);
        Level::getInstance()->setLevel(c.level + 5);  // read once, at the call
        EXPECT_FALSE(isRegistered(widget)) << "not before it enters";

        scene->addChild(widget);
        EXPECT_EQ(priorityOf(widget), -(c.level + 1));
        scene->addChild(PopupProbe::make(&behind, -c.level));  // its pop-up
        driver.tap(400, 240);
        EXPECT_EQ(front.size(), 1u);
        // A swallowing widget keeps the tap from the pop-up behind it. Otherwise both receive the
        // same tap, one entry each.
        EXPECT_EQ(behind.size(), c.swallows ? 0u : 1u);

        // Removal gives up the parent's reference, so this extra one keeps the widget alive until
        // it is added again. The release() below balances it once the scene holds the widget.
        widget->retain();
        widget->removeFromParent();
        EXPECT_FALSE(isRegistered(widget)) << "gone when it leaves";
        scene->addChild(widget);
        widget->release();
        EXPECT_EQ(priorityOf(widget), -(c.level + 1)) << "back when it enters again";
    }
}

TEST_F(LevelTest, APopUpOpenedAtALevelTakesEveryTouchBehindItsWidgetsOverADim) {
    Journal under;
    Journal popupTouches;
    Journal widgetTouches;
    scene->addChild(PopupProbe::make(&under, -10));  // a screen below, at level 10
    PopupProbe* popup = PopupProbe::make(&popupTouches, 0);
    // Touches are switched off and the priority is left at 0, so the registration at -60 found
    // later can only come from openPopup().
    popup->setTouchEnabled(false);
    eng::LayerColor* dim = Level::getInstance()->openPopup(popup, 60, 150);
    EXPECT_EQ(Level::getInstance()->getLevel(), 60);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getParent(), popup);
    EXPECT_EQ(dim->getOpacity(), 150);
    PopupProbe* widget = PopupProbe::make(&widgetTouches, 0);
    // The level is now 60, so this widget listens at -61, ahead of the pop-up at -60 and the lower
    // screen at -10. It does not swallow, so one tap gives an entry to the widget and one to the
    // pop-up, and stops there.
    Level::getInstance()->takeTouches(widget, false);  // created after: one step ahead
    popup->addChild(widget);
    scene->addChild(popup);

    EXPECT_EQ(priorityOf(popup), -60);
    driver.tap(400, 240);
    EXPECT_EQ(widgetTouches.size(), 1u);
    EXPECT_EQ(popupTouches.size(), 1u) << "the widget lets it through to its pop-up";
    EXPECT_TRUE(under.empty()) << "the pop-up swallows what reaches it";

    PopupProbe* bare = PopupProbe::make(&popupTouches, 0);
    // A dim opacity of 0 adds no child and returns null, so callers must not use the result
    // unchecked. The level is still set, here downwards from 60 to 20.
    EXPECT_EQ(Level::getInstance()->openPopup(bare, 20, 0), nullptr) << "no dim asked for";
    EXPECT_TRUE(bare->getChildren().empty());
    EXPECT_EQ(Level::getInstance()->getLevel(), 20);
}

TEST_F(LoadingTest, TwoStartsOnTheRunningSceneShowOneSpinnerAndOneStopRemovesIt) {
    Loading::startLoading(nullptr);
    // The second start finds the spinner by its tag and adds nothing. Starts are not counted, so a
    // single stop is enough however many came before.
    Loading::startLoading(nullptr);
    driver.frames(1);
    ASSERT_EQ(spinnersOn(scene), 1) << driver.dump();
    eng::Node* spinner = scene->getChildByTag(Loading::kLoadingTag);
    EXPECT_STREQ(spinner->typeName(), "Loading");
    // On the running scene the spinner goes far above the other children. On a holder passed in by
    // the caller it gets the ordinary order 0.
    EXPECT_EQ(spinner->getZOrder(), 100000);

    Loading::stopLoading(nullptr);
    driver.frames(1);
    EXPECT_EQ(spinnersOn(scene), 0) << driver.dump();
    Loading::stopLoading(nullptr);  // nothing left to stop
    EXPECT_EQ(spinnersOn(scene), 0);
}

TEST_F(LoadingTest, SpinnerOnALayerIsFoundOnlyOnThatLayer) {
    eng::Layer* page = eng::Layer::create();
    scene->addChild(page);
    Loading::startLoading(page);
    Loading::startLoading(page);
    ASSERT_EQ(spinnersOn(page), 1);
    EXPECT_EQ(page->getChildByTag(Loading::kLoadingTag)->getZOrder(), 0);

    // A null holder means the running scene, whose direct child is the page and not the spinner. A
    // spinner started on a layer therefore has to be stopped with that same layer.
    Loading::stopLoading(nullptr);
    EXPECT_EQ(spinnersOn(page), 1) << "the running scene's own children only are searched";
    Loading::stopLoading(page);
    EXPECT_EQ(spinnersOn(page), 0);

    // A spinner goes with its holder, and takes no more touches then.
    Loading::startLoading(page);
    auto* spinner = static_cast<Loading*>(page->getChildByTag(Loading::kLoadingTag));
    EXPECT_TRUE(isRegistered(spinner));
    page->removeFromParent();
    EXPECT_FALSE(isRegistered(spinner));
}

TEST_F(LoadingTest, DimsTheWindowAndTurnsAgainstThePositiveDirection) {
    Loading::startLoading(nullptr);
    eng::Node* loading = scene->getChildByTag(Loading::kLoadingTag);
    ASSERT_NE(loading, nullptr);
    auto* dim = dynamic_cast<eng::LayerColor*>(driver.findByType("LayerColor", loading));
    ASSERT_NE(dim, nullptr) << driver.dump();
    EXPECT_EQ(dim->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_EQ(dim->getOpacity(), 100);
    EXPECT_EQ(dim->getContentSize(), eng::Size(800, 480));

    eng::Node* spinner = loading->getChildByTag(Loading::kSpinnerTag);
    ASSERT_NE(spinner, nullptr) << driver.dump();
    EXPECT_EQ(spinner->getPosition(), eng::Point(400, 240));
    EXPECT_EQ(spinner->getScale(), 1.0f);
    driver.advance(0.5);
    // Half a second at 380 degrees a second is 190, negative because the turn goes against the
    // positive direction. The angle adds up past a full turn without wrapping, giving -380 and
    // then -570.
    EXPECT_NEAR(spinner->getRotation(), -190, 0.01);
    driver.advance(0.5);
    EXPECT_NEAR(spinner->getRotation(), -380, 0.01) << "380 degrees a second, not 360";
    driver.advance(0.5);
    EXPECT_NEAR(spinner->getRotation(), -570, 0.01);
}

// Three possible receivers lie under the spinner: a full-window list, a dialog at -200 and its
// button at -201. None may hear a tap or a drag, while the back key still gets through to the
// dialog.
TEST_F(LoadingTest, TakesEveryTouchOfEveryLevelButNotTheBackKey) {
    Journal items;
    ItemJournal listener(&items);
    // A page with a list and a level-200 dialog with a button over it.
    MyListView* list = MyListView::create();
    list->initView(800, 480, 800, 480, 1, 1, MyListView::kVertical, 0, nullptr);
    list->listener = &listener;
    scene->addChild(list);
    // Set before the button is created, because a button takes its priority from the level current
    // at that moment.
    Level::getInstance()->setLevel(200);
    PopupProbe* dialog = PopupProbe::make(&journal, -200);
    dialog->setKeypadEnabled(true);
    scene->addChild(dialog);
    MyButton* button = MyButton::create(eng::Size(100, 50));
    button->setPosition(400, 240);
    button->setSelector(recorder(), eng::selector(&widgettest::Recorder::onTag));
    dialog->addChild(button);
    driver.frames(1);

    Loading::startLoading(nullptr);
    driver.tap(400, 240);
    driver.tap(10, 10);
    driver.touchDown(400, 240);
    driver.touchMove(400, 300);
    driver.touchUp(400, 300);
    // Half a second passes before the checks, so a callback that comes late is caught as well.
    driver.advance(0.5);
    // The streamed front() is evaluated only when the check fails, that is, when the journal has
    // an entry to show.
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(effectsPlayed().empty());

    driver.pressBack();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], "back");

    // Once it goes, the dialog's button answers again.
    Loading::stopLoading(nullptr);
    driver.tap(400, 240);
    // The button was never given a tag, so it reports the default -1.
    EXPECT_EQ(journal.back(), "tag:-1");
}

TEST_F(LoadingTest, CaptionedSpinnerWithoutAHolderGoesOnTheRunningScene) {
    Loading::startLoading(nullptr, "正在加载");
    Loading::startLoading(nullptr, "正在加载");
    ASSERT_EQ(spinnersOn(scene), 1) << driver.dump();
    eng::Node* loading = scene->getChildByTag(Loading::kLoadingTag);
    auto* caption = dynamic_cast<eng::LabelTTF*>(driver.findByText("正在加载", loading));
    ASSERT_NE(caption, nullptr) << driver.dump();
    EXPECT_EQ(caption->getFontName(), "Thonburi-Bold");
    EXPECT_EQ(caption->getFontSize(), 34);
    EXPECT_EQ(caption->getColor(), eng::Color3B(100, 100, 5));
    EXPECT_EQ(caption->getAnchorPoint(), eng::Point(0.5f, 0.5f));
    // The caption is centred 100 points below the middle of the 480-point window: 240 - 100 = 140.
    EXPECT_EQ(caption->getPosition(), eng::Point(400, 140));

    // With a holder, on the holder.
    eng::Layer* page = eng::Layer::create();
    scene->addChild(page);
    Loading::startLoading(page, "稍候");
    // The scene still has its own spinner at this point. The limit of one applies to each holder
    // separately.
    ASSERT_EQ(spinnersOn(page), 1);
    EXPECT_NE(driver.findByText("稍候", page), nullptr);
}

}  // namespace
