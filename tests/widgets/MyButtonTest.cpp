/*
 * Drives buttons through taps and slides and checks who is served, which callback runs, which
 * sound plays and which picture shows. A button fixes its touch priority when it is created, one
 * step ahead of the level current then, so the fixture's helper sets the level before creating it.
 * Recorders and pop-up probes write into one shared journal, whose order of entries shows the
 * order of service. Tests that use frames by name load the widget sheet first.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using widgettest::ItemJournal;
using widgettest::Journal;
using widgettest::PopupProbe;
using widgettest::Recorder;

class MyButtonTest : public widgettest::WidgetTest {
protected:
    // A 100 x 50 button centred at `at`, created at `level`, reporting its tag.
    MyButton* button(int level, int tag, eng::Node* parent, eng::Point at,
                     Recorder* target = nullptr) {
        // Must come before create(), which reads the level once. Setting it afterwards would not
        // move this button.
        Level::getInstance()->setLevel(level);
        MyButton* b = MyButton::create(eng::Size(100, 50));
        b->setTag(tag);
        b->setPosition(at);
        // Without a target of its own the button reports to the default recorder, whose entries
        // carry no prefix.
        b->setSelector(target ? target : recorder(), eng::selector(&Recorder::onTag));
        parent->addChild(b);
        return b;
    }

    static bool shows(MyButton* b, const char* frame) {
        // Needs a button that has already been given a picture, since getPicture() is null until
        // then. The frame name is looked up in the shared cache, so its sheet must be loaded.
        return b->getPicture()->isFrameDisplayed(
            eng::SpriteFrameCache::getInstance().spriteFrameByName(frame));
    }
};

TEST_F(MyButtonTest, TakesTouchesOneStepAheadOfTheLevelCurrentAtItsCreation) {
    const int levels[] = {0, 10, 50, 200};
    for (int level : levels) {
        MyButton* b = button(level, 1, scene, eng::Point(400, 240));
        // Levels 0, 10, 50 and 200 give -1, -11, -51 and -201. Lower numbers are served first, so
        // a higher level wins.
        EXPECT_EQ(priorityOf(b), -(level + 1)) << "level " << level;
        b->removeFromParent();
    }

    // A button keeps the level it was created at: made at 0, added after a
    // pop-up raised the level.
    Level::getInstance()->setLevel(0);
    MyButton* early = MyButton::create(eng::Size(10, 10));
    Level::getInstance()->setLevel(50);
    scene->addChild(early);
    EXPECT_EQ(priorityOf(early), -1);
    EXPECT_EQ(early->getAnchorPoint(), eng::Point(0.5f, 0.5f));
    EXPECT_FALSE(early->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(early->getContentSize(), eng::Size(10, 10));
}

// Closing a dialog does not lower the level again. A screen that follows and sets no level of its
// own gets buttons at the old height, here -201.
TEST_F(MyButtonTest, AfterALevel200DialogTheNextButtonOfAScreenThatSetsNoLevelIsAt201) {
    Level::getInstance()->setLevel(200);
    PopupProbe* dialog = PopupProbe::make(&journal, -200);
    scene->addChild(dialog);
    driver.frames(1);
    dialog->removeFromParent();
    driver.frames(1);

    MyButton* next = MyButton::create(eng::Size(100, 50));
    scene->addChild(next);
    EXPECT_EQ(Level::getInstance()->getLevel(), 200);
    EXPECT_EQ(priorityOf(next), -201);
}

// The order of service is the pop-up's button at -51, the pop-up at -50 and then the screen's
// buttons at -1. Each swallows what it takes, so a screen button is out of reach while the pop-up
// is open, even where the pop-up has no button.
TEST_F(MyButtonTest, APopUpsButtonIsServedBeforeThePopUpAndThePopUpBeforeTheScreen) {
    MyButton* screenButton = button(0, 1, scene, eng::Point(400, 240), recorder("screen."));
    MyButton* farButton = button(0, 2, scene, eng::Point(100, 100), recorder("screen."));
    Level::getInstance()->setLevel(50);
    PopupProbe* popup = PopupProbe::make(&journal, -50);
    scene->addChild(popup);
    MyButton* popupButton = button(50, 3, popup, eng::Point(400, 240), recorder("popup."));
    driver.frames(1);
    EXPECT_EQ(priorityOf(popupButton), -51);
    EXPECT_EQ(priorityOf(screenButton), -1);
    EXPECT_EQ(priorityOf(farButton), -1);

    driver.tap(400, 240);  // over the pop-up's button and the screen's
    driver.tap(100, 100);  // over the screen's other button only
    // The first tap stops at the pop-up's button. The second finds no button of the pop-up there,
    // so the pop-up itself takes it and the screen's button stays silent.
    EXPECT_EQ(journal, (Journal{"popup.tag:3", "popup"}));

    popup->removeFromParent();
    driver.tap(100, 100);
    EXPECT_EQ(journal.back(), "screen.tag:2");
}

TEST_F(MyButtonTest, TwoButtonsOfOneLevelAreServedNewestFirst) {
    button(0, 1, scene, eng::Point(400, 240));
    button(0, 2, scene, eng::Point(420, 240));
    // The buttons cover x 350 to 450 and 370 to 470, so 410 lies on both. Their priorities are
    // equal at -1, and the one added later wins.
    driver.tap(410, 240);
    EXPECT_EQ(journal, (Journal{"tag:2"}));
}

// A button can hold both kinds of callback at once. The one that takes the tag is preferred and
// the plain one is then left out, so a click is never reported twice.
TEST_F(MyButtonTest, WithBothCallbacksOnlyTheOneTakingTheTagRuns) {
    Recorder* target = recorder();
    const struct {
        bool tagCallback;
        bool plainCallback;
        Journal expected;
    } cases[] = {
        {true, true, {"tag:9"}},
        {false, true, {"plain"}},
        {true, false, {"tag:9"}},
        {false, false, {}},
    };
    for (const auto& c : cases) {
        journal.clear();
        MyButton* b = MyButton::create(eng::Size(100, 50));
        b->setTag(9);
        b->setPosition(400, 240);
        if (c.plainCallback) {
            b->setSelector(target, eng::selector(&Recorder::onPlain));
        }
        if (c.tagCallback) {
            b->setSelector(target, eng::selector(&Recorder::onTag));
        }
        scene->addChild(b);
        // Emptied for each case, so that exactly one click sound is expected below.
        audio().clear();
        driver.tap(400, 240);
        EXPECT_EQ(journal, c.expected) << c.tagCallback << c.plainCallback;
        // The click sound plays whether or not anything is called.
        EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"Sound/click.ogg"}));
        b->removeFromParent();
    }
}

// Disabled does not mean transparent: the button at -11 still takes the touch, so neither the
// button under it nor the list behind may react.
TEST_F(MyButtonTest, ADisabledButtonSwallowsItsTouchesSilently) {
    ItemJournal listener(&journal, "list.");
    MyListView* list = MyListView::create();
    list->initView(800, 480, 800, 480, 1, 1, MyListView::kVertical, 0, nullptr);
    list->listener = &listener;
    scene->addChild(list);
    button(0, 1, scene, eng::Point(400, 240), recorder("below."));
    MyButton* top = button(10, 2, scene, eng::Point(400, 240));
    top->setEnabled(false);

    driver.touchDown(400, 240);
    driver.frames(1);
    // Moves 30 points and back, enough to show whether the drag gets through to the list, and then
    // releases over the lower button.
    driver.touchMove(430, 250);
    driver.touchMove(400, 240);
    driver.touchUp(400, 240);
    driver.advance(0.5);
    // The streamed front() runs only on failure, when there is an entry to print.
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_FALSE(top->isPressed());

    top->setEnabled(true);
    driver.tap(400, 240);
    EXPECT_EQ(journal, (Journal{"tag:2"}));
}

// A button that is hidden itself passes touches on. One under a hidden parent still takes them, so
// hiding a container is not enough to switch its buttons off.
TEST_F(MyButtonTest, OnlyTheButtonsOwnHiddenFlagLetsATouchThrough) {
    button(0, 1, scene, eng::Point(400, 240), recorder("below."));
    MyButton* hidden = button(10, 2, scene, eng::Point(400, 240));
    hidden->setVisible(false);
    driver.tap(400, 240);
    EXPECT_EQ(journal, (Journal{"below.tag:1"}));

    journal.clear();
    eng::Layer* hiddenParent = eng::Layer::create();
    hiddenParent->setVisible(false);
    scene->addChild(hiddenParent);
    // Its own flag is still set to visible, so at -11 it is served ahead of the button at -1.
    button(10, 3, hiddenParent, eng::Point(400, 240));
    driver.tap(400, 240);
    EXPECT_EQ(journal, (Journal{"tag:3"}));
}

TEST_F(MyButtonTest, SlidingOutCancelsAndSlidingBackInRearms) {
    // Loaded before setItem(), which finds its pictures by frame name.
    loadWidgetSheet();
    MyButton* b = button(0, 4, scene, eng::Point(400, 240));
    b->setItem("btn_normal.png", "btn_pressed.png", "btn_disabled.png");

    driver.touchDown(400, 240);
    driver.frames(1);
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(shows(b, "btn_pressed.png"));
    // The button covers y 215 to 265, so 300 is outside. The press and its picture end at once,
    // and a release out there neither calls nor plays a sound.
    driver.touchMove(400, 300);  // out
    driver.frames(1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(shows(b, "btn_normal.png"));
    driver.touchUp(400, 300);
    driver.frames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(effectsPlayed().empty());

    driver.touchDown(400, 240);
    driver.touchMove(400, 300);  // out
    // The same touch comes back inside x 350 to 450 and y 215 to 265. The button is pressed again
    // without a new touch down, and the release counts as a click.
    driver.touchMove(420, 250);  // and back in
    driver.frames(1);
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(shows(b, "btn_pressed.png"));
    driver.touchUp(420, 250);
    driver.frames(1);
    EXPECT_EQ(journal, (Journal{"tag:4"}));
    EXPECT_TRUE(shows(b, "btn_normal.png"));
}

TEST_F(MyButtonTest, CloseButtonsPlayTheCloseSoundAndOthersTheClick) {
    const struct {
        int isClose;
        const char* effect;
    } cases[] = {
        {0, "Sound/click.ogg"}, {1, "Sound/sound_guanbi.ogg"}, {7, "Sound/sound_guanbi.ogg"}};
    for (const auto& c : cases) {
        journal.clear();
        audio().clear();
        MyButton* b = button(0, 5, scene, eng::Point(400, 240));
        b->isClose = c.isClose;
        driver.tap(400, 240);
        EXPECT_EQ(journal, (Journal{"tag:5"})) << "isClose " << c.isClose;
        EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{c.effect})) << "isClose " << c.isClose;
        b->removeFromParent();
    }

    // With effects switched off the click is silent but still calls.
    KazModel::getInstance()->soundon = 0;
    journal.clear();
    audio().clear();
    button(0, 6, scene, eng::Point(400, 240));
    driver.tap(400, 240);
    EXPECT_EQ(journal, (Journal{"tag:6"}));
    EXPECT_TRUE(effectsPlayed().empty());
}

// A look without a name of its own borrows the one before it: disabled falls back to pressed, and
// pressed to normal. With two names a disabled button therefore shows the pressed picture.
TEST_F(MyButtonTest, LooksFollowTheNamesGiven) {
    loadWidgetSheet();
    const struct {
        int names;
        const char* pressed;
        const char* disabled;
    } cases[] = {
        {3, "btn_pressed.png", "btn_disabled.png"},
        {2, "btn_pressed.png", "btn_pressed.png"},
        {1, "btn_normal.png", "btn_normal.png"},
    };
    for (const auto& c : cases) {
        MyButton* b = button(0, 1, scene, eng::Point(400, 240));
        if (c.names == 3) {
            b->setItem("btn_normal.png", "btn_pressed.png", "btn_disabled.png");
        } else if (c.names == 2) {
            b->setItem("btn_normal.png", "btn_pressed.png");
        } else {
            b->setItem("btn_normal.png");
        }
        ASSERT_NE(b->getPicture(), nullptr);
        // Centred in the button, its own size.
        EXPECT_EQ(b->getPicture()->getPosition(), eng::Point(50, 25));
        EXPECT_EQ(b->getPicture()->getContentSize(), eng::Size(64, 32));
        EXPECT_TRUE(shows(b, "btn_normal.png"));
        driver.touchDown(400, 240);
        driver.frames(1);
        EXPECT_TRUE(shows(b, c.pressed)) << c.names << " names";
        driver.touchUp(400, 240);
        driver.frames(1);
        EXPECT_TRUE(shows(b, "btn_normal.png")) << c.names << " names";
        b->setEnabled(false);
        // Checked without running a frame, so setEnabled() has to change the picture itself, in
        // both directions.
        EXPECT_TRUE(shows(b, c.disabled)) << c.names << " names";
        b->setEnabled(true);
        EXPECT_TRUE(shows(b, "btn_normal.png")) << c.names << " names";
        b->removeFromParent();
    }
}

TEST_F(MyButtonTest, LooksFromPictureFilesAndMissingPicturesDoNoHarm) {
    MyButton* b = button(0, 1, scene, eng::Point(400, 240));
    b->setItemByFile("Test/btn_normal.png", "Test/btn_pressed.png", "Test/btn_disabled.png");
    ASSERT_NE(b->getPicture(), nullptr);
    // Asks the button for its picture each time, so the check does not depend on the same sprite
    // being kept from one look to the next.
    auto picture = [&] { return b->getPicture()->describe(); };
    EXPECT_EQ(picture(), "btn_normal.png");
    driver.touchDown(400, 240);
    driver.frames(1);
    EXPECT_EQ(picture(), "btn_pressed.png");
    driver.touchUp(400, 240);
    driver.frames(1);
    EXPECT_EQ(picture(), "btn_normal.png");
    b->setEnabled(false);
    EXPECT_EQ(picture(), "btn_disabled.png");

    MyButton* missing = button(0, 2, scene, eng::Point(100, 100));
    missing->setItem("no_such_frame.png");
    missing->setItemByFile("Test/none.png", "Test/none.png", "Test/none.png");
    // Unknown names leave the button without a picture. It can still be enabled, disabled and
    // clicked, since its touch area comes from the size given to create().
    EXPECT_EQ(missing->getPicture(), nullptr);
    missing->setEnabled(false);
    missing->setEnabled(true);
    driver.tap(100, 100);
    // The first entry is the click made while the pictures were checked; the second comes from the
    // button that has none.
    EXPECT_EQ(journal, (Journal{"tag:1", "tag:2"}));
}

// The limit applies to each axis on its own and in whole points. A move of (5.9, -5.9) is over 8
// points long and still clicks, while 6 along one axis does not. All the moves stay inside the
// button, so sliding out plays no part here.
TEST_F(MyButtonTest, AButtonThatLetsTouchesThroughLetsGoOnceTheFingerStraysPastFivePoints) {
    const struct {
        float dx, dy;
        bool clicks;
    } cases[] = {
        {5, 0, true}, {5.9f, -5.9f, true}, {6, 0, false}, {0, -6, false}, {-5, 5, true},
    };
    for (const auto& c : cases) {
        journal.clear();
        Level::getInstance()->setLevel(0);
        // Priority 100 puts this probe well behind the button at -1, so it hears a touch only if
        // the button lets it through.
        PopupProbe* below = PopupProbe::make(&journal, 100);
        scene->addChild(below);
        MyButton* b = button(0, 8, scene, eng::Point(400, 240));
        b->setClickTernent(false);
        b->removeFromParent();  // the flag is read on entering the scene
        scene->addChild(b);
        driver.touchDown(400, 240);
        driver.touchMove(400 + c.dx, 240 + c.dy);
        driver.touchUp(400 + c.dx, 240 + c.dy);
        driver.frames(1);
        // The probe is expected in every case, whether or not the button clicks. Its entry comes
        // first because the button reports only on release.
        Journal expected{"popup"};
        if (c.clicks) {
            expected.push_back("tag:8");
        }
        EXPECT_EQ(journal, expected) << c.dx << ", " << c.dy;
        b->removeFromParent();
        below->removeFromParent();
    }
}

}  // namespace
