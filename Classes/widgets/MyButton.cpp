/*
 * Turns a touch that starts and ends inside the button into one sound and one call to the owner.
 * The press sets pressed_, moves clear or restore it as the finger leaves and comes back, and the
 * release acts only if it is still set. One of the setItem calls builds the picture; from then on
 * showLook swaps what that same picture displays, so the looks can change without touching the
 * node tree.
 */
#include "widgets/MyButton.h"

#include <cstdlib>

#include "app/Sound.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "widgets/Level.h"

namespace {

constexpr int kClickEffect = 25;
constexpr int kCloseEffect = 26;
// How far a finger may stray from where it went down, in whole points, before
// a non-swallowing button lets go.
constexpr int kStrayLimit = 5;

}  // namespace

MyButton* MyButton::create(const eng::Size& size) {
    MyButton* button = eng::createAutoreleased<MyButton>();
    if (button) {
        button->setContentSize(size);
    }
    return button;
}

MyButton::~MyButton() = default;

bool MyButton::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    level_ = Level::getInstance()->takeTouches(this, true);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    pressed_ = false;
    enabled_ = true;
    isClose = 0;
    return true;
}

void MyButton::setImages(const std::string& normal, const std::string& pressed,
                         const std::string& disabled, int source) {
    normalImage_ = normal;
    pressedImage_ = pressed;
    disabledImage_ = disabled;
    imageSource_ = source;
    picture_ =
        source == 0 ? eng::Sprite::createWithSpriteFrameName(normal) : eng::Sprite::create(normal);
    // Without a picture the button still takes touches and calls its owner; showLook then has
    // nothing to change.
    if (!picture_) {
        return;
    }
    // Centred in the size the button has now; a size set later does not move the picture.
    eng::Rect box = boundingBox();
    picture_->setAnchorPoint(eng::Point(0.5f, 0.5f));
    picture_->setPosition(box.size.width / 2, box.size.height / 2);
    addChild(picture_);
}

void MyButton::setItem(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    setImages(normal, pressed, disabled, 0);
}

void MyButton::setItem(const std::string& normal, const std::string& pressed) {
    setImages(normal, pressed, pressed, 0);
}

void MyButton::setItem(const std::string& image) {
    setImages(image, image, image, 0);
}

void MyButton::setItemByFile(const std::string& normal, const std::string& pressed,
                             const std::string& disabled) {
    setImages(normal, pressed, disabled, 1);
}

void MyButton::setLooks(const std::string& normal, const std::string& pressed,
                        const std::string& disabled) {
    normalImage_ = normal;
    pressedImage_ = pressed;
    disabledImage_ = disabled;
    // Disabled wins over pressed.
    showLook(!enabled_ ? disabledImage_ : pressed_ ? pressedImage_ : normalImage_);
}

void MyButton::showLook(const std::string& name) {
    if (!picture_) {
        return;
    }
    if (imageSource_ == 0) {
        picture_->setDisplayFrame(eng::SpriteFrameCache::getInstance().spriteFrameByName(name));
    } else if (eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(name)) {
        // A file that gives no texture leaves the previous look on screen.
        picture_->setTexture(texture);
    }
}

// Disabling in the middle of a press also drops the click, because ccTouchEnded tests enabled_
// first.
void MyButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    showLook(enabled ? normalImage_ : disabledImage_);
}

// Both overloads write the same target_, so the last call decides the receiver for either kind of
// callback.
void MyButton::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    target_ = target;
    plainCallback_ = callback;
}

void MyButton::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    tagCallback_ = callback;
}

void MyButton::setClickTernent(bool swallows) {
    setSwallowsTouches(swallows);
}

bool MyButton::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!containsTouch(touch) || !isVisible()) {
        return false;
    }
    // Claimed although nothing will happen, so that a swallowing button does not let the touch
    // through to what lies beneath it.
    if (!enabled_) {
        return true;
    }
    touchDown_ = touch->getLocation();
    showLook(pressedImage_);
    pressed_ = true;
    return true;
}

void MyButton::ccTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!enabled_ || !isVisible()) {
        return;
    }
    // A button that shares its touch must not turn a drag into a click. Offsets are cut to whole
    // points: 5.9 counts as 5 and keeps the press, 6 drops it. They are measured from touchDown_,
    // so coming back within range presses the button again.
    if (!isSwallowsTouches()) {
        eng::Point at = touch->getLocation();
        int dx = static_cast<int>(at.x - touchDown_.x);
        int dy = static_cast<int>(at.y - touchDown_.y);
        if (std::abs(dx) > kStrayLimit || std::abs(dy) > kStrayLimit) {
            showLook(normalImage_);
            pressed_ = false;
            return;
        }
    }
    if (!containsTouch(touch)) {
        showLook(normalImage_);
        pressed_ = false;
    } else if (!pressed_) {
        showLook(pressedImage_);
        pressed_ = true;
    }
}

void MyButton::ccTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!enabled_ || !isVisible() || !containsTouch(touch)) {
        return;
    }
    showLook(normalImage_);
    if (pressed_) {
        Sound::getInstance()->playGameEffect(isClose ? kCloseEffect : kClickEffect, 0);
        if (target_) {
            if (tagCallback_) {
                (target_->*tagCallback_)(getTag());
            } else if (plainCallback_) {
                (target_->*plainCallback_)();
            }
        }
    }
    // Cleared after the callback: isPressed() is still true inside it, and the button must outlive
    // the call.
    pressed_ = false;
}
