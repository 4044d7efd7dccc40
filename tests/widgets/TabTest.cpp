/*
 * Taps a tab bar and a radio button, both built from MyButton children, and checks the values they
 * report and the pictures they show. The two fixtures build a widget around (400, 240) and route
 * its callback to the journal as "value:N". In both widgets the selected look is the third or
 * second picture given, and a disabled inner button marks an item that takes no new pick. Tests
 * change the state by taps or by setters and then compare the journal, the stored state and the
 * picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/MyButton.h"
#include "widgets/RadioButton.h"
#include "widgets/Tab.h"

namespace {

using widgettest::Journal;
using widgettest::PopupProbe;

// Three 64 x 32 tabs tagged 0, 1, 2 side by side in a 300 x 50 bar centred
// at (400, 240): their centres on screen are (300, 240), (400, 240) and
// (500, 240).
class TabTest : public widgettest::WidgetTest {
protected:
    Tab* bar() {
        // The tabs below name frames of this sheet, so it has to be loaded before they are added.
        loadWidgetSheet();
        Tab* tab = Tab::create(eng::Size(300, 50));
        for (int i = 0; i < 3; ++i) {
            tab->addItem("btn_normal.png", "btn_pressed.png", "btn_disabled.png",
                         eng::Point(50 + 100.0f * i, 25), i);
        }
        tab->setSelector(recorder(), eng::selector(&widgettest::Recorder::onValue));
        tab->setPosition(400, 240);
        scene->addChild(tab);
        return tab;
    }
    static MyButton* button(Tab* tab, int tag) {
        // Gives null when no child has the tag or the child is not a MyButton.
        return dynamic_cast<MyButton*>(tab->getChildByTag(tag));
    }
    // Which tabs show the current look: the disabled ones.
    static std::vector<int> showingCurrent(Tab* tab) {
        std::vector<int> out;
        eng::SpriteFrame* current =
            eng::SpriteFrameCache::getInstance().spriteFrameByName("btn_disabled.png");
        for (int i = 0; i < 3; ++i) {
            MyButton* b = button(tab, i);
            // A tab counts as current when it is disabled, and its picture must then agree. The
            // two are checked together so that a tab cannot be locked while it still looks normal.
            if (!b->isEnabled()) {
                EXPECT_TRUE(b->getPicture()->isFrameDisplayed(current)) << "tab " << i;
                out.push_back(i);
            }
        }
        return out;
    }
    void tapTab(int tag) { driver.tap(300 + 100.0f * tag, 240); }
};

TEST_F(TabTest, ANewBarHasNoCurrentTabAndEachPickOfAnotherTabIsReported) {
    Tab* tab = bar();
    EXPECT_EQ(tab->getCur(), -1);
    EXPECT_TRUE(showingCurrent(tab).empty());
    EXPECT_EQ(tab->getContentSize(), eng::Size(300, 50));
    EXPECT_EQ(button(tab, 1)->getContentSize(), eng::Size(64, 32));

    // The current tab takes its tap and reports nothing.
    const struct {
        int tapped;
        int current;
        Journal reported;
    } picks[] = {
        {1, 1, {"value:1"}}, {1, 1, {}}, {2, 2, {"value:2"}}, {0, 0, {"value:0"}}, {0, 0, {}},
    };
    // The rows build on each other: the second tap on tab 1 is silent only because the first made
    // it current. Their order matters.
    for (const auto& pick : picks) {
        journal.clear();
        tapTab(pick.tapped);
        EXPECT_EQ(journal, pick.reported) << "tab " << pick.tapped;
        EXPECT_EQ(tab->getCur(), pick.current);
        // The list must hold exactly one tab, which also proves that the previous one got its
        // normal state back.
        EXPECT_EQ(showingCurrent(tab), std::vector<int>{pick.current});
    }
}

TEST_F(TabTest, SetCurChangesTheCurrentTabSilently) {
    Tab* tab = bar();
    tab->setCur(2);
    EXPECT_EQ(showingCurrent(tab), std::vector<int>{2});
    // Setting the same tab again must not switch its look off.
    tab->setCur(2);
    EXPECT_EQ(showingCurrent(tab), std::vector<int>{2});

    // A tag without a tab clears the old current look and shows none.
    tab->setCur(7);
    // The number is stored even though no tab has it, so getCur can name a tab that does not
    // exist.
    EXPECT_EQ(tab->getCur(), 7);
    EXPECT_TRUE(showingCurrent(tab).empty());
    EXPECT_TRUE(journal.empty());

    // Tab 2 was current before, but 7 has replaced it, so this tap is a change again and is
    // reported. The journal was empty until here, which covers all the setCur calls above.
    tapTab(2);
    EXPECT_EQ(journal, Journal{"value:2"});
}

TEST_F(TabTest, TabsFromPictureFilesAreSizedToTheirPictureAndPlacedInTheBar) {
    Tab* tab = Tab::create(eng::Size(200, 40));
    MyButton* b = tab->addItemByFile("Test/btn_normal.png", "Test/btn_pressed.png",
                                     "Test/btn_disabled.png", eng::Point(150, 20), 4);
    tab->setPosition(400, 240);
    scene->addChild(tab);
    EXPECT_EQ(b->getContentSize(), eng::Size(64, 32));
    tab->setCur(4);
    // The description holds the file's name without its folder.
    EXPECT_EQ(b->getPicture()->describe(), "btn_disabled.png");
    // The bar is placed by its centre: the tab's centre is at x 300 + 150.
    EXPECT_EQ(b->convertToWorldSpaceAR(eng::Point(0, 0)), eng::Point(450, 240));

    // A sheet's frames cut from the picture the bar names.
    tab->addSpriteFrames("Test/test_sheet.plist", "Test/widget_sheet.png");
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().spriteFrameByName("test_b.png");
    ASSERT_NE(frame, nullptr);
    // Only the end of the path is compared, as the folder in front of it depends on where the
    // assets lie.
    EXPECT_TRUE(testsupport::endsWith(frame->getTexture()->getPath(), "Test/widget_sheet.png"));
}

// A 100 x 60 radio button centred at (400, 240); pictures from files, the
// unselected one 64 x 32 "btn_normal.png", the selected one "btn_disabled.png".
class RadioButtonTest : public widgettest::WidgetTest {
protected:
    RadioButton* radio(int type, int status) {
        RadioButton* r = RadioButton::create(eng::Size(100, 60));
        // The status goes in with the pictures, before the type is set. Tests that need the
        // selected look call setStatus afterwards.
        r->setItemByFile("Test/btn_normal.png", "Test/btn_disabled.png", status);
        r->setType(type);
        r->setSelector(recorder(), eng::selector(&widgettest::Recorder::onValue));
        r->setPosition(400, 240);
        scene->addChild(r);
        return r;
    }
    static std::string look(RadioButton* r) { return r->getButton()->getPicture()->describe(); }
};

TEST_F(RadioButtonTest, TheStatusGivenWithThePicturesIsOnlyShownOnceSetStatusRuns) {
    RadioButton* r = radio(RadioButton::kRadio, 1);
    MyButton* inner = r->getButton();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(r->getChildByTag(RadioButton::kButtonTag), inner);
    EXPECT_EQ(inner->getContentSize(), eng::Size(64, 32));
    // The inner button sits in the middle of the 100 x 60 area, at half of each side.
    EXPECT_EQ(inner->getPosition(), eng::Point(50, 30));
    EXPECT_EQ(inner->convertToWorldSpaceAR(eng::Point(0, 0)), eng::Point(400, 240));

    EXPECT_EQ(r->getStatus(), 1);
    EXPECT_EQ(look(r), "btn_normal.png");
    EXPECT_TRUE(inner->isEnabled());
    // The status is already 1, yet the call has to update the picture and the button: setting an
    // equal value must not be skipped.
    r->setStatus(1);
    EXPECT_EQ(look(r), "btn_disabled.png");
    EXPECT_FALSE(inner->isEnabled());
}

TEST_F(RadioButtonTest, ARadioButtonReportsItsUnchangedStatusAndASelectedOneTakesNoTap) {
    RadioButton* r = radio(RadioButton::kRadio, 0);
    driver.tap(400, 240);
    driver.tap(400, 240);
    // A tap does not select a radio button by itself. It reports the status it has, 0 both times,
    // and whoever listens has to call setStatus.
    EXPECT_EQ(journal, (Journal{"value:0", "value:0"}));
    EXPECT_EQ(look(r), "btn_normal.png");

    r->setStatus(1);
    driver.tap(400, 240);
    // Still the two entries from before: the selected button is disabled and lets the tap go
    // unreported.
    EXPECT_EQ(journal.size(), 2u);
    // Clearing the status also enables the button again, or the next tap would be lost.
    r->setStatus(0);
    EXPECT_EQ(look(r), "btn_normal.png");
    driver.tap(400, 240);
    EXPECT_EQ(journal.back(), "value:0");
}

TEST_F(RadioButtonTest, ACheckBoxTicksAndClearsWithEachTapAndStaysTappable) {
    RadioButton* r = radio(RadioButton::kCheckBox, 0);
    const struct {
        int status;
        const char* look;
    } taps[] = {{1, "btn_disabled.png"}, {0, "btn_normal.png"}, {1, "btn_disabled.png"}};
    // Every tap flips the status left by the row before, starting from 0, and the report carries
    // the new status rather than the old one.
    for (const auto& tap : taps) {
        journal.clear();
        driver.tap(400, 240);
        EXPECT_EQ(journal, Journal{"value:" + std::to_string(tap.status)});
        EXPECT_EQ(r->getStatus(), tap.status);
        EXPECT_EQ(look(r), tap.look);
        EXPECT_TRUE(r->getButton()->isEnabled());
    }

    // A selected radio button turned into a check box can be cleared.
    RadioButton* other = radio(RadioButton::kRadio, 0);
    // Moved away so that the check box at (400, 240) and this one do not share a tap.
    other->setPosition(100, 100);
    other->setStatus(1);
    // The status and the look stay as they are, but the tap below gets through, so the change of
    // type has to lift the lock of a selected radio button.
    other->setType(RadioButton::kCheckBox);
    EXPECT_EQ(look(other), "btn_disabled.png");
    journal.clear();
    driver.tap(100, 100);
    EXPECT_EQ(journal, Journal{"value:0"});
    EXPECT_EQ(look(other), "btn_normal.png");
}

}  // namespace
