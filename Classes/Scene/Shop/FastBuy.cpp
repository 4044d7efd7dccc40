#include "Scene/Shop/FastBuy.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

FastBuy* FastBuy::find() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    for (eng::Node* child : running->getChildren()) {
        if (child->getTag() == kTag) {
            if (auto* popup = dynamic_cast<FastBuy*>(child)) {
                return popup;
            }
        }
    }
    return nullptr;
}

FastBuy* FastBuy::startFastBuy(int unused1, int unused2) {
    (void)unused1;
    (void)unused2;
    if (FastBuy* open = find()) {
        return open;
    }
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    FastBuy* popup = running ? FastBuy::create() : nullptr;
    if (popup) {
        running->addChild(popup, 0, kTag);
    }
    return popup;
}

void FastBuy::stopFastBuy() {
    if (FastBuy* open = find()) {
        open->closeCallBack();
    }
}

bool FastBuy::init() {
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
                   eng::selector(&FastBuy::closeCallBack));
    return true;
}

bool FastBuy::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void FastBuy::keyBackClicked() {
    closeCallBack();
}

void FastBuy::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    target_ = target;
    callback_ = callback;
}

void FastBuy::closeCallBack() {
    removeSelf();
}

void FastBuy::removeSelf() {
    eng::Ref* target = target_;
    eng::SEL_CallFunc callback = callback_;
    // The parent may hold the last reference: nothing of this after it.
    removeFromParentAndCleanup(true);
    if (target && callback) {
        (target->*callback)();
    }
}
