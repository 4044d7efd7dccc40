// The menu of picture items through the headless driver: two 80 x 40 items,
// one centred at (200, 240) and one at (400, 240), over a layer that claims
// whatever the menu lets pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/TouchRecorder.h"

namespace {

using testsupport::HeadlessDriver;
using testsupport::TouchRecorder;

constexpr const char* kNormal = "Test/menu_normal.png";
constexpr const char* kSelected = "Test/menu_selected.png";
constexpr const char* kDisabled = "Test/menu_disabled.png";

// Notes the tag of each item that calls back.
class Listener : public eng::Ref {
public:
    // The tag is noted before the removal because taking the menu out of the scene can drop the
    // last reference to it and to the sender. The parent of an item is the menu, so the whole menu
    // goes, not just the item.
    void onItem(eng::Ref* sender) {
        clicked.push_back(static_cast<eng::Node*>(sender)->getTag());
        if (removeMenu) {
            static_cast<eng::Node*>(sender)->getParent()->removeFromParent();
        }
    }
    std::vector<int> clicked;
    bool removeMenu = false;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = driver_.runScene(eng::Scene::create());
        below_ = TouchRecorder::make();
        scene_->addChild(below_);
        menu_ = eng::Menu::create();
        ASSERT_NE(menu_, nullptr);
        for (int i = 0; i < 2; ++i) {
            items_[i] = eng::MenuItemImage::create(kNormal, kSelected, kDisabled, &listener_,
                                                   eng::selector(&Listener::onItem));
            ASSERT_NE(items_[i], nullptr);
            // Items are 80 by 40, so the first spans x 160 to 240 and the second 360 to 440, both
            // from y 220 to 260. The touch positions in the tests rely on these edges, and the
            // expected clicks on the tags 100 and 101.
            items_[i]->setPosition(200 + 200 * i, 240);
            menu_->addChild(items_[i], 0, 100 + i);
        }
        scene_->addChild(menu_);
        // Draws one frame so that drawnPictures() has something to read before a test runs frames
        // of its own.
        driver_.frames(1);
    }

    // The pictures the last frame drew, by file.
    std::vector<std::string> drawnPictures() {
        std::vector<std::string> paths;
        for (const eng::DrawCommand& c : driver_.backend().lastFrameCommands()) {
            if (c.kind == eng::DrawCommand::Kind::Picture && c.picturePath) {
                const std::string& path = *c.picturePath;
                // Cuts off whatever precedes "Test/" so the result compares equal to the constants
                // above. For a path without that part find() gives npos and substr() throws, so
                // tests here must draw only pictures from that folder.
                paths.push_back(path.substr(path.find("Test/")));
            }
        }
        return paths;
    }

    HeadlessDriver driver_;
    eng::Scene* scene_ = nullptr;
    TouchRecorder* below_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::MenuItemImage* items_[2] = {nullptr, nullptr};
    Listener listener_;
};

TEST_F(MenuTest, TakesTouchesAtTheMenuPriorityAndSwallowsThem) {
    EXPECT_EQ(eng::Director::getInstance()->getTouchDispatcher()->priorityOf(menu_),
              eng::Menu::kHandlerPriority);
    EXPECT_EQ(eng::Menu::kHandlerPriority, -128);
    EXPECT_EQ(items_[0]->getContentSize().width, 80);
    EXPECT_EQ(drawnPictures(), (std::vector<std::string>{kNormal, kNormal}));
}

TEST_F(MenuTest, ATapCallsBackOnlyOnAnEnabledVisibleItemOfAnActiveMenu) {
    struct Case {
        const char* name;
        float x;
        bool disableFirst;
        bool hideFirst;
        bool hideMenu;
        bool disableMenu;
        std::vector<int> clicked;
    };
    // 430 lies within the second item's 360 to 440, while 241 is one unit past the first item's
    // edge at 240. The last four rows tap the centre of the first item with a single switch
    // flipped.
    const Case cases[] = {
        {"first item", 200, false, false, false, false, {100}},
        {"second item", 430, false, false, false, false, {101}},
        {"just past an item's edge", 241, false, false, false, false, {}},
        {"disabled item", 200, true, false, false, false, {}},
        {"hidden item", 200, false, true, false, false, {}},
        {"hidden menu", 200, false, false, true, false, {}},
        {"disabled menu", 200, false, false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves the whole loop, so both records are cleared and all four switches set
        // anew for each row; otherwise an item disabled in one row would still be disabled in the
        // next.
        listener_.clicked.clear();
        below_->began.clear();
        items_[0]->setEnabled(!c.disableFirst);
        items_[0]->setVisible(!c.hideFirst);
        menu_->setVisible(!c.hideMenu);
        menu_->setEnabled(!c.disableMenu);
        driver_.tap(c.x, 240);
        EXPECT_EQ(listener_.clicked, c.clicked);
        EXPECT_EQ(below_->began.size(), c.clicked.empty() ? 1u : 0u)
            << "a touch the menu does not claim passes on";
    }
}

TEST_F(MenuTest, AHeldItemShowsSelectedAndCallsBackOnlyWhenReleasedInside) {
    driver_.touchDown(200, 240);
    driver_.frames(1);
    EXPECT_TRUE(items_[0]->isSelected());
    EXPECT_EQ(items_[0]->shownImage(), items_[0]->getSelectedImage());
    EXPECT_EQ(drawnPictures(), (std::vector<std::string>{kSelected, kNormal}));

    // 300 is in the gap between the items, which runs from 240 to 360, and the finger is still
    // down.
    driver_.touchMove(300, 240);
    driver_.frames(1);
    EXPECT_FALSE(items_[0]->isSelected()) << "off the item it lets go of the look";
    EXPECT_EQ(drawnPictures(), (std::vector<std::string>{kNormal, kNormal}));
    // (210, 250) is back within the first item, so the same touch selects it again without a new
    // press.
    driver_.touchMove(210, 250);
    driver_.frames(1);
    EXPECT_TRUE(items_[0]->isSelected());
    // The touch began on the first item, so ending on the second neither selects that one nor
    // makes it call back.
    driver_.touchMove(400, 240);
    driver_.touchUp(400, 240);
    driver_.frames(1);
    EXPECT_TRUE(listener_.clicked.empty()) << "released over another item";
    EXPECT_FALSE(items_[1]->isSelected());

    driver_.touchDown(200, 240);
    driver_.touchMove(230, 230);
    driver_.touchUp(230, 230);
    driver_.frames(1);
    EXPECT_EQ(listener_.clicked, std::vector<int>{100});
    EXPECT_FALSE(items_[0]->isSelected());
    EXPECT_TRUE(below_->began.empty());
}

TEST_F(MenuTest, ADisabledItemShowsItsDisabledPictureOrElseTheNormalOne) {
    items_[0]->setEnabled(false);
    // The selected and disabled paths may be empty: create() still succeeds. This item is added
    // last and drawn last, so it is the third entry below.
    eng::MenuItemImage* plain = eng::MenuItemImage::create(kNormal, "", "");
    ASSERT_NE(plain, nullptr);
    plain->setPosition(600, 240);
    plain->setEnabled(false);
    menu_->addChild(plain);
    driver_.frames(1);
    EXPECT_EQ(drawnPictures(), (std::vector<std::string>{kDisabled, kNormal, kNormal}));
    // The normal picture is the one that must load; valid selected and disabled pictures do not
    // make up for it.
    EXPECT_EQ(eng::MenuItemImage::create("Test/no_such_picture.png", kSelected, kDisabled),
              nullptr);
}

TEST_F(MenuTest, AnItemMayRemoveItsMenuFromItsCallback) {
    listener_.removeMenu = true;
    driver_.tap(200, 240);
    driver_.frames(1);
    EXPECT_EQ(listener_.clicked, std::vector<int>{100});
    EXPECT_EQ(driver_.findByType("Menu"), nullptr);
    driver_.tap(200, 240);
    // Exactly one touch in total: the first tap was claimed by the menu that its callback then
    // removed, and the second, at the same place, fell through.
    EXPECT_EQ(below_->began.size(), 1u) << "a removed menu takes no touch";
}

}  // namespace
