/*
 * Provides the window frame and the closing behaviour for dialogs derived from it. A derived init
 * calls buildFrame before adding its content to panel_, and attach then hands the finished dialog
 * to the running scene.
 */
#include "Scene/SafeBox/SafeBoxDialog.h"

#include "Scene/SafeBox/SafeBoxUi.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "widgets/Level.h"

SafeBoxDialog::~SafeBoxDialog() = default;

bool SafeBoxDialog::buildFrame(int level, unsigned char dimOpacity) {
    Level::getInstance()->openPopup(this, level, dimOpacity);
    setKeypadEnabled(true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    panel_ = eng::Sprite::create();
    if (!panel_) {
        return false;
    }
    panel_->setContentSize(eng::Size(488, 298));
    panel_->setPosition(win.width / 2, win.height / 2);
    panel_->setTag(kPanelTag);
    addChild(panel_);
    if (eng::Sprite* bg = eng::Sprite::create("Common/common_dialog_bg.png")) {
        safebox::scaleTo(bg, panel_->getContentSize());
        // Half of 488 x 298, the middle of the panel; the order -10 keeps the picture behind the
        // content.
        bg->setPosition(244, 149);
        panel_->addChild(bg, -10);
    }
    return true;
}

bool SafeBoxDialog::attach() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return false;
    }
    running->addChild(this);
    return true;
}

void SafeBoxDialog::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

bool SafeBoxDialog::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (panel_ && !panel_->containsTouch(touch)) {
        removeSelf();
    }
    // The touch is claimed even after the dialog has removed itself, so it does not reach what
    // lies below.
    return true;
}

void SafeBoxDialog::keyBackClicked() {}

// Often called from the dialog's own touch or button handler. The retain and autorelease pair
// keeps the object alive until the pool is drained, so that handler can finish. Without a parent
// it does nothing, which makes a second call harmless.
void SafeBoxDialog::removeSelf() {
    if (getParent()) {
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}
