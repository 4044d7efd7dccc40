#include "Scene/Hall/Bonus.h"

#include "engine/core/Director.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

Bonus::~Bonus() {
    dropTarget();
}

Bonus* Bonus::startBonus(int, int) {
    return Bonus::create();
}

bool Bonus::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, 150);
    setKeypadEnabled(true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return addCloseButton(this, 50, eng::Point(win.width / 2 + 250, win.height / 2 + 150), this,
                          eng::selector(&Bonus::closeCallBack)) != nullptr;
}

bool Bonus::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void Bonus::keyBackClicked() {
    closeCallBack();
}

void Bonus::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    if (target) {
        target->retain();
    }
    dropTarget();
    target_ = target;
    callback_ = callback;
}

void Bonus::closeCallBack() {
    stopBonus();
}

void Bonus::stopBonus() {
    removeSelf();
}

void Bonus::removeSelf() {
    // Held through the removal, which may release the last other reference.
    retain();
    removeFromParentAndCleanup(true);
    eng::Ref* target = target_;
    eng::SEL_CallFunc callback = callback_;
    target_ = nullptr;
    callback_ = nullptr;
    if (target && callback) {
        (target->*callback)();
    }
    if (target) {
        target->release();
    }
    release();
}

void Bonus::dropTarget() {
    if (target_) {
        target_->release();
        target_ = nullptr;
    }
}
