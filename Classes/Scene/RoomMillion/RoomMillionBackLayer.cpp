/*
 * Asks a player whether to leave the million table and passes the answer to a handler set with
 * setSelector. startRoomBack finds or creates the pop-up, and init builds the box above its
 * resting place and slides it down. A button reports its id and removes the pop-up at once, while
 * a touch outside or the back key slides it out first. During either slide moving_ is 1, which
 * makes touches and the back key do nothing.
 */
#include "Scene/RoomMillion/RoomMillionBackLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

namespace {

const char* const kPopupSheet = "Room/room-pop.plist";
const eng::Size kBox(588, 164);
// The background's corners: its rounded border, kept unstretched.
const eng::Rect kBackInsets(30, 30, 380, 90);

struct ButtonLook {
    int tag;
    const char* normal;
    const char* pressed;
    float x;
};

// The buttons sit at a quarter and three quarters of the box's width, x 147 and 441 of 588. kBox
// has to stay defined above this table, which reads it while being set up.
const ButtonLook kButtons[] = {
    {RoomMillionBackLayer::kLeaveTag, "room-back-back01.png", "room-back-back02.png",
     kBox.width / 4},
    {RoomMillionBackLayer::kCancelTag, "room-back-cancel01.png", "room-back-cancel02.png",
     kBox.width * 3 / 4},
};

}  // namespace

RoomMillionBackLayer* RoomMillionBackLayer::startRoomBack(int, int) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    if (eng::Node* open = running->getChildByTag(kTag)) {
        // The player card holds the tag: no leave pop-up now.
        return dynamic_cast<RoomMillionBackLayer*>(open);
    }
    RoomMillionBackLayer* popup = RoomMillionBackLayer::create();
    if (popup) {
        popup->scene_ = running;
        running->addChild(popup, 0, kTag);
    }
    return popup;
}

void RoomMillionBackLayer::stopRoomBack() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // The cast leaves a player card with the same tag alone.
    if (auto* popup =
            running ? dynamic_cast<RoomMillionBackLayer*>(running->getChildByTag(kTag)) : nullptr) {
        popup->close();
    }
}

bool RoomMillionBackLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->openPopup(this, kLevel, 50);
    // Frames are looked up by name in this cache, so the sheet is loaded before the pictures are
    // made.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kPopupSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    rest_ = eng::Point(win.width / 2, win.height / 2);
    // In a window 480 high the box rests at y 240 and starts at 880, wholly above the upper edge.
    hidden_ = eng::Point(rest_.x, rest_.y + kDrop);

    // An empty sprite serves as the box: its children move with it, and its size decides which
    // touches count as outside.
    container_ = eng::Sprite::create();
    if (!container_) {
        return false;
    }
    container_->setContentSize(kBox);
    container_->setPosition(hidden_);
    addChild(container_, 0, kContainerTag);
    if (eng::Scale9Sprite* back =
            eng::Scale9Sprite::create("Common/achievement-tip-bg.png", kBackInsets)) {
        back->setPreferredSize(kBox);
        back->setPosition(kBox.width / 2, kBox.height / 2);
        container_->addChild(back, -10);
    }
    if (eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName("room-back-sound.png")) {
        icon->setPosition(123, 30);
        container_->addChild(icon);
    }
    if (eng::LabelTTF* tip = eng::LabelTTF::create(KazModel::getStr("roomback_tip"), "Arial", 16)) {
        tip->setColor(eng::Color3B(146, 146, 146));
        tip->setAnchorPoint(eng::Point(0, 0.5f));
        tip->setPosition(150, 30);
        container_->addChild(tip);
    }
    for (const ButtonLook& look : kButtons) {
        MyButton* button = MyButton::create(eng::Size(140, 50));
        if (!button) {
            // Without its buttons the pop-up could not be answered, so init fails; a missing
            // background, icon or text is merely left out.
            return false;
        }
        button->setItem(look.normal, look.pressed);
        button->setPosition(look.x, 88);
        button->setSelector(this, eng::selector(&RoomMillionBackLayer::buttonCallBack));
        container_->addChild(button, 0, look.tag);
    }

    // downOver runs once the box is at rest and ends the time in which input is ignored.
    container_->runAction(eng::Sequence::create(
        eng::MoveTo::create(kSlideSeconds, rest_),
        eng::CallFunc::create(this, eng::selector(&RoomMillionBackLayer::downOver))));
    moving_ = 1;
    return true;
}

void RoomMillionBackLayer::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void RoomMillionBackLayer::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    // The target is not retained, so it must live as long as the pop-up can still report to it.
    target_ = target;
    callback_ = callback;
}

void RoomMillionBackLayer::downOver() {
    moving_ = 0;
}

void RoomMillionBackLayer::buttonCallBack(int tag) {
    // Every tag but the leave button's counts as cancel.
    const int id = tag == kLeaveTag ? kLeaveId : kCancelId;
    // The handler may leave the scene; the pop-up stays alive until it is done.
    retain();
    if (target_ && callback_) {
        (target_->*callback_)(id);
    }
    removeSelf();
    release();
}

void RoomMillionBackLayer::close() {
    // This also drops a downOver still to come from the slide-in, which would clear moving_ in the
    // middle of the slide-out.
    container_->stopAllActions();
    stopAllActions();
    container_->runAction(eng::MoveTo::create(kSlideSeconds, hidden_));
    // The removal waits on the layer for as long as the box slides, so the pop-up goes just as the
    // box has left.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kSlideSeconds),
        eng::CallFunc::create(this, eng::selector(&RoomMillionBackLayer::removeSelf))));
    moving_ = 1;
}

void RoomMillionBackLayer::removeSelf() {
    removeFromParentAndCleanup(true);
}

void RoomMillionBackLayer::keyBackClicked() {
    // A second press during the slide-out is ignored, so it cannot start the slide again.
    if (!moving_) {
        close();
    }
}

bool RoomMillionBackLayer::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!moving_ && !container_->containsTouch(touch)) {
        close();
    }
    // The touch is claimed even when it closes nothing, which keeps it from the table below.
    return true;
}
