/*
 * Turns a touch into at most one click. The press tints the picture and records where the finger
 * went down, moving off the picture removes the tint, and the lift decides afresh from distance
 * and position whether to call the target. Both factories find their picture before allocating a
 * button, so a missing one costs nothing.
 */
#include "widgets/Button.h"

#include <cstdlib>

#include "app/Sound.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "widgets/Level.h"

namespace {

constexpr int kClickEffect = 25;
const eng::Color3B kPressedTint(100, 100, 100);

}  // namespace

Button* Button::create(const std::string& file) {
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(file);
    if (!texture) {
        return nullptr;
    }
    // The new button is owned here until autorelease; if either init step fails it is deleted by
    // hand.
    auto* button = new Button();
    eng::Size size = texture->getContentSize();
    if (button->init() &&
        button->initWithTexture(texture, eng::Rect(0, 0, size.width, size.height))) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

Button* Button::createWithSpriteFrameName(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().spriteFrameByName(name);
    if (!frame) {
        return nullptr;
    }
    auto* button = new Button();
    if (button->init() && button->initWithSpriteFrame(frame)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

Button::Button() : touches_(this, this) {}

Button::~Button() = default;

bool Button::init() {
    callback_ = nullptr;
    target_ = nullptr;
    pressed_ = 0;
    return eng::Sprite::init();
}

void Button::onEnter() {
    // The level is read afresh on every entry.
    Level::getInstance()->takeTouches(touches_, true);
    touches_.onEnter();
    eng::Sprite::onEnter();
}

void Button::onExit() {
    touches_.onExit();
    eng::Sprite::onExit();
}

void Button::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

void Button::setPressed(bool pressed) {
    pressed_ = pressed ? 1 : 0;
    setColor(pressed ? kPressedTint : eng::Color3B::white());
}

bool Button::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!isVisible()) {
        return false;
    }
    touchDown_ = touch->getLocation();
    if (!isTouchInside(touch)) {
        return false;
    }
    setPressed(true);
    return true;
}

void Button::ccTouchMoved(eng::Touch* touch, eng::Event*) {
    // The tint goes once the finger leaves and does not return if it slides back. The lift can
    // still click then, because ccTouchEnded does not consult pressed_ for that.
    if (pressed_ && !isTouchInside(touch)) {
        setPressed(false);
    }
}

void Button::ccTouchEnded(eng::Touch* touch, eng::Event*) {
    if (pressed_) {
        setPressed(false);
    }
    eng::Point at = touch->getLocation();
    int dx = static_cast<int>(at.x - touchDown_.x);
    int dy = static_cast<int>(at.y - touchDown_.y);
    // The casts drop fractions, so a finger that went down at x 100 and lifts at 120.9 gives 20
    // and still clicks, while 121 gives 21 and does not. Without a target there is neither call
    // nor sound; with a target but no callback the sound still plays.
    if (std::abs(dx) > kSlop || std::abs(dy) > kSlop || !isTouchInside(touch) || !target_) {
        return;
    }
    if (callback_) {
        (target_->*callback_)(getTag());
    }
    Sound::getInstance()->playGameEffect(kClickEffect, 0);
}
