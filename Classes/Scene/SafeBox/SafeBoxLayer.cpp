/*
 * Runs the safe-box window: a panel with two tabs, and one page at a time that is built anew when
 * shown. Tab taps and refreshes both lead to showMessage, which drops the old page and creates the
 * one asked for, with curTab_ remembering the choice. Touches are shared out: the window claims
 * those outside the panel, while inside it the content comes first and a catch-all layer takes
 * what is left.
 */
#include "Scene/SafeBox/SafeBoxLayer.h"

#include "Scene/SafeBox/SafeBoxListLayer.h"
#include "Scene/SafeBox/SafeboxRank.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/RunningChild.h"
#include "widgets/Tab.h"

namespace {

// Claims every touch inside its owner's panel that the content before it left.
class PanelCatchAll : public eng::Layer {
public:
    ENGINE_CREATE_FUNC(PanelCatchAll)
    bool init() override {
        if (!eng::Layer::init()) {
            return false;
        }
        enableTouches(SafeBoxLayer::kCatchAllPriority, true);
        return true;
    }
    bool ccTouchBegan(eng::Touch* touch, eng::Event*) override {
        eng::Node* panel = getParent();
        // Relies on being a direct child of the panel: the parent's area is the area claimed.
        // Without a parent it claims nothing.
        return panel && panel->containsTouch(touch);
    }
    const char* typeName() const override { return "PanelCatchAll"; }
};

}  // namespace

SafeBoxLayer::~SafeBoxLayer() = default;

// At most one window per tag: a second call returns the open one instead of stacking another. Null
// means there is no running scene or the window could not be built.
SafeBoxLayer* SafeBoxLayer::startSafeLayer(int unused, int tag) {
    (void)unused;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    if (SafeBoxLayer* open = runningChild<SafeBoxLayer>(tag)) {
        return open;
    }
    SafeBoxLayer* window = SafeBoxLayer::create();
    if (window) {
        running->addChild(window, 0, tag);
    }
    return window;
}

SafeBoxLayer* SafeBoxLayer::find() {
    // Looks under the hall's tag only, so a window started with a different tag is not found here.
    return runningChild<SafeBoxLayer>(kHallTag);
}

bool SafeBoxLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, 150);
    setKeypadEnabled(true);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    panel_ = eng::Sprite::create();
    if (!panel_) {
        return false;
    }
    panel_->setContentSize(eng::Size(704, 450));
    panel_->setPosition(win.width / 2, win.height / 2);
    panel_->setTag(kPanelTag);
    addChild(panel_);
    const eng::Size size = panel_->getContentSize();
    if (eng::Sprite* bg = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size bgSize = bg->getContentSize();
        // An empty picture would make the divisions below divide by zero. Otherwise each axis is
        // stretched by itself: a picture 352 wide gets an x scale of 704 / 352 = 2.
        if (bgSize.width > 0 && bgSize.height > 0) {
            bg->setScaleX(size.width / bgSize.width);
            bg->setScaleY(size.height / bgSize.height);
        }
        bg->setPosition(size.width / 2, size.height / 2);
        panel_->addChild(bg, -10);
    }
    if (eng::Sprite* inner = eng::Sprite::create("Reward/reward_bg.png")) {
        inner->setPosition(size.width / 2 - 2, size.height / 2 - 12);
        panel_->addChild(inner);
    }
    if (PanelCatchAll* catchAll = PanelCatchAll::create()) {
        // Must hang on the panel itself, since it asks its parent whether a touch is inside.
        panel_->addChild(catchAll);
    }
    // The close button comes first among the buttons: the way out.
    addCloseButton(panel_, 92, eng::Point(size.width - 6, size.height - 6), this,
                   eng::selector(&SafeBoxLayer::closeBtnCallback));

    if (Tab* tab = Tab::create(eng::Size(size.width, 60))) {
        // Anchored at its top edge, the tab bar reaches 24 above the panel's top, with 36 of its
        // 60 height inside.
        tab->setAnchorPoint(eng::Point(0.5f, 1));
        tab->setPosition(size.width / 2, size.height + 24);
        // The last argument, 0 or 1, matches the page numbers that showMessage knows; a new tab
        // needs a branch there as well.
        tab->addItem("safebox_my_02.png", "safebox_my_01.png", "safebox_my_01.png",
                     eng::Point(100, 30), 0);
        tab->addItem("safebox_rank_02.png", "safebox_rank_01.png", "safebox_rank_01.png",
                     eng::Point(243, 30), 1);
        tab->setSelector(this, eng::selector(&SafeBoxLayer::tableCallback));
        tab->setCur(0);
        tab->setTag(kTabTag);
        panel_->addChild(tab);
    }
    // Cleared before the first page is built; done after showMessage, it would also wipe a
    // selector set by that page.
    KazModel::getInstance()->setSelector(nullptr, nullptr);
    // Set together with the first page, so that a tap on the tab already showing is ignored by
    // tableCallback.
    curTab_ = 0;
    showMessage(0);
    return true;
}

void SafeBoxLayer::onEnter() {
    eng::Layer::onEnter();
}

void SafeBoxLayer::onExit() {
    eng::Layer::onExit();
}

bool SafeBoxLayer::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    // Inside the panel the content and the catch-all behind it decide.
    return !(panel_ && panel_->containsTouch(touch));
}

void SafeBoxLayer::keyBackClicked() {
    closeBtnCallback();
}

void SafeBoxLayer::closeBtnCallback() {
    removeFromParentAndCleanup(true);
}

// Puts the shared level back to this window's before the page is rebuilt, then shows the current
// tab again. It calls showMessage directly, because tableCallback would ignore an unchanged index.
void SafeBoxLayer::refresh() {
    Level::getInstance()->setLevel(kLevel);
    showMessage(curTab_);
}

// The result is not looked at: the page is rebuilt whatever its value.
void SafeBoxLayer::refreshResult(int) {
    refresh();
}

// Replaces the page even when the number is the same, which is what refresh depends on. For a
// number other than 0 or 1 the old page goes and page_ stays null.
void SafeBoxLayer::showMessage(int page) {
    if (page_) {
        // The old page may be the caller; it goes with the frame.
        page_->retain();
        page_->autorelease();
        removeChild(page_, true);
        // Cleared at once, so a page that cannot be created does not leave a pointer to the
        // removed one.
        page_ = nullptr;
    }
    curPageTag_ = page;
    eng::Layer* next = nullptr;
    if (page == 0) {
        next = SafeBoxListLayer::create();
    } else if (page == 1) {
        next = SafeboxRank::create();
    }
    if (next) {
        // The page is a child of the window, not of the panel, so its points are window points;
        // its tag is the page number.
        addChild(next, 1, page);
        page_ = next;
    }
}

void SafeBoxLayer::tableCallback(int index) {
    // A tap on the open tab would otherwise throw the page away and build it again.
    if (index == curTab_) {
        return;
    }
    // Updated before the page is built, so a refresh from then on shows the newly chosen tab.
    curTab_ = index;
    showMessage(index);
}
