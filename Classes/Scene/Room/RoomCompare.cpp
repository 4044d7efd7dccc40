/*
 * Lets the player pick one seat by touch and hands its position to a callback. init builds a
 * button and an arrow for every position; HideAll and then showCompare for chosen positions narrow
 * them down. A pick runs from the button through pickCallBack to the target set with setSelector,
 * and then the layer removes itself, so one picker gives at most one answer. The target is held as
 * a plain pointer and has to outlive the picker.
 */
#include "Scene/Room/RoomCompare.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

namespace {

const char* const kPopupSheet = "Room/room-pop.plist";
// The seats of positions 5 and 6 lie off the screen.
struct Seat {
    eng::Size touch;
    eng::Point at;
};
const Seat kSeats[RoomCompare::kPositions] = {
    {{96, 100}, {603, 172}}, {{96, 100}, {603, 323}},  {{90, 90}, {189, 323}},
    {{96, 100}, {189, 172}}, {{96, 100}, {1000, 520}}, {{96, 100}, {1000, 300}},
};
constexpr int kOnScreen = 4;

}  // namespace

bool RoomCompare::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->openPopup(this, kLevel, 150);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kPopupSheet);
    // Buttons take tags 11..16 and arrows 21..26; the other methods find them by these tags alone.
    for (int p = 1; p <= kPositions; ++p) {
        const Seat& seat = kSeats[p - 1];
        MyButton* button = MyButton::create(seat.touch);
        if (!button) {
            return false;
        }
        button->setPosition(seat.at);
        button->setSelector(this, eng::selector(&RoomCompare::pickCallBack));
        addChild(button, 0, kButtonTag + p);
        if (eng::Sprite* arrow = eng::Sprite::createWithSpriteFrameName("room-vs-arrow.png")) {
            arrow->setPosition(seat.at);
            addChild(arrow, 0, kArrowTag + p);
        }
    }
    return true;
}

void RoomCompare::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void RoomCompare::HideAll() {
    for (int p = 1; p <= kOnScreen; ++p) {
        for (int tag : {kButtonTag + p, kArrowTag + p}) {
            if (eng::Node* node = getChildByTag(tag)) {
                node->setVisible(false);
            }
        }
    }
}

void RoomCompare::showCompare(int p) {
    // An unchecked position could hit the wrong child: 11 would give button tag 21, which is the
    // arrow of position 1.
    if (p < 1 || p > kPositions) {
        return;
    }
    if (eng::Node* button = getChildByTag(kButtonTag + p)) {
        button->setVisible(true);
    }
    eng::Node* arrow = getChildByTag(kArrowTag + p);
    if (!arrow) {
        return;
    }
    arrow->setVisible(true);
    // Shown twice, it still pulses once.
    arrow->stopAllActions();
    // One pulse lasts 1.2 s, shrinking to half size and back. The scales are absolute, so
    // restarting in mid-pulse still returns the arrow to full size.
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::DelayTime::create(0.1f), eng::ScaleTo::create(0.5f, 0.5f),
                              eng::DelayTime::create(0.1f), eng::ScaleTo::create(0.5f, 1))));
}

void RoomCompare::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

void RoomCompare::pickCallBack(int tag) {
    // The callback may itself remove the picker; the extra reference keeps it alive until
    // removeSelf has run.
    retain();
    if (target_ && callback_) {
        (target_->*callback_)(tag - kButtonTag);
    }
    removeSelf();
    release();
}

void RoomCompare::removeSelf() {
    removeFromParentAndCleanup(true);
}

void RoomCompare::keyBackClicked() {
    removeSelf();
}

bool RoomCompare::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    // A hidden seat's area is still a seat: the touch neither picks nor closes.
    for (int p = 1; p <= kPositions; ++p) {
        const eng::Node* button = getChildByTag(kButtonTag + p);
        if (button && button->containsTouch(touch)) {
            return true;
        }
    }
    // This may drop the last reference to the layer, so no member is used after it.
    removeSelf();
    return true;
}
