#include "Scene/Shop/PayGift.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

bool PayGift::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(kLevel);
    enableTouches(-kLevel, true);
    shown_ = false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    shownPosition_ = eng::Point(0, 0);
    hiddenPosition_ = eng::Point(0, win.height / 2 + kHiddenRise);

    dim_ = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150));
    content_ = eng::Node::create();
    if (!dim_ || !content_) {
        return false;
    }
    dim_->setVisible(false);
    addChild(dim_, -10);
    addChild(content_, 0);
    content_->setPosition(hiddenPosition_);
    addCloseButton(content_, 92, eng::Point(690, 385), this, eng::selector(&PayGift::closeCallBack),
                   555);
    return true;
}

bool PayGift::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void PayGift::open() {
    if (shown_) {
        close();
        return;
    }
    dim_->setVisible(true);
    content_->stopAllActions();
    content_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, shownPosition_),
                              eng::CallFunc::create(this, eng::selector(&PayGift::downOver))));
}

void PayGift::close() {
    content_->stopAllActions();
    content_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, hiddenPosition_),
                              eng::CallFunc::create(this, eng::selector(&PayGift::closeOver))));
}

void PayGift::closeCallBack(int tag) {
    (void)tag;
    open();
}

void PayGift::downOver() {
    shown_ = true;
}

void PayGift::closeOver() {
    shown_ = false;
    removeFromParentAndCleanup(true);
}
