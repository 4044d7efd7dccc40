#include "Scene/Shop/RMBFastBuy.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

RMBFastBuy* RMBFastBuy::find() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    for (eng::Node* child : running->getChildren()) {
        if (child->getTag() == kTag) {
            if (auto* popup = dynamic_cast<RMBFastBuy*>(child)) {
                return popup;
            }
        }
    }
    return nullptr;
}

RMBFastBuy* RMBFastBuy::startFastBuy(int unused1, int unused2) {
    (void)unused1;
    (void)unused2;
    if (RMBFastBuy* open = find()) {
        return open;
    }
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    RMBFastBuy* popup = running ? RMBFastBuy::create() : nullptr;
    if (popup) {
        running->addChild(popup, 0, kTag);
    }
    return popup;
}

void RMBFastBuy::stopFastBuy() {
    if (RMBFastBuy* open = find()) {
        open->closeCallBack();
    }
}

bool RMBFastBuy::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(kLevel);
    // One step ahead of the level, like the pop-up's own buttons, which are
    // registered later and so are asked first.
    Level::getInstance()->takeTouches(this, true);
    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100))) {
        addChild(dim);
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addCloseButton(this, 92, eng::Point(win.width / 2 + 328, win.height / 2 + 165), this,
                   eng::selector(&RMBFastBuy::closeCallBack));
    return true;
}

bool RMBFastBuy::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void RMBFastBuy::keyBackClicked() {
    closeCallBack();
}

void RMBFastBuy::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    target_ = target;
    callback_ = callback;
}

void RMBFastBuy::closeCallBack() {
    removeSelf();
}

void RMBFastBuy::removeSelf() {
    eng::Ref* target = target_;
    eng::SEL_CallFunc callback = callback_;
    // The parent may hold the last reference: nothing of this after it.
    removeFromParentAndCleanup(true);
    if (target && callback) {
        (target->*callback)();
    }
}
