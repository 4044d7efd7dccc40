/*
 * Runs an on/off switch: touches decide whether a tap counts, setOn stores the new state and
 * slides the thumb, and changeDone swaps the picture and informs the owner once the slide is over.
 * The flag moving_ spans the slide and blocks taps meanwhile. Pictures come from one of two
 * sources, chosen when the look is built and used for every later change. The size has to be set
 * before the look is built, since the background and thumb are placed from it.
 */
#include "widgets/MySwitch.h"

#include "app/Sound.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "widgets/Level.h"

namespace {
constexpr int kClickEffect = 25;
}  // namespace

MySwitch* MySwitch::create(const eng::Size& size) {
    MySwitch* sw = eng::createAutoreleased<MySwitch>();
    if (sw) {
        sw->setContentSize(size);
    }
    return sw;
}

MySwitch::~MySwitch() = default;

bool MySwitch::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    level_ = Level::getInstance()->takeTouches(this, true);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    enabled_ = true;
    on_ = true;
    return true;
}

// The source picked in buildLook decides whether a name means a sprite frame or a picture file.
eng::Sprite* MySwitch::makeSprite(const std::string& name) const {
    return imageSource_ == 0 ? eng::Sprite::createWithSpriteFrameName(name)
                             : eng::Sprite::create(name);
}

// Keeps the whole thumb inside the switch: with a width of 100 and a thumb 40 wide, on gives x =
// 20 and off gives x = 80.
eng::Point MySwitch::thumbPosition(bool on) const {
    float half = thumb_ ? thumb_->getContentSize().width / 2 : 0;
    const eng::Size& size = getContentSize();
    return on ? eng::Point(half, size.height / 2) : eng::Point(size.width - half, size.height / 2);
}

void MySwitch::buildLook(const std::string& background, const std::string& onImage,
                         const std::string& offImage, const std::string& disabledImage, bool isOn,
                         int source) {
    onImage_ = onImage;
    offImage_ = offImage;
    disabledImage_ = disabledImage;
    // Must be stored before the first makeSprite call below, which reads it.
    imageSource_ = source;
    eng::Rect box = boundingBox();
    if (eng::Sprite* back = makeSprite(background)) {
        back->setPosition(box.size.width / 2, box.size.height / 2);
        addChild(back);
    }
    thumb_ = makeSprite(isOn ? onImage : offImage);
    if (thumb_) {
        thumb_->setAnchorPoint(eng::Point(0.5f, 0.5f));
        // thumb_ has to be assigned by now, because thumbPosition takes half its width.
        thumb_->setPosition(thumbPosition(isOn));
        addChild(thumb_);
    }
    on_ = isOn;
}

void MySwitch::setItemByFile(const std::string& background, const std::string& onImage,
                             const std::string& offImage, bool isOn) {
    buildLook(background, onImage, offImage, offImage, isOn, 1);
}

void MySwitch::setItem(const std::string& background, const std::string& onImage,
                       const std::string& offImage, const std::string& disabledImage, bool isOn) {
    buildLook(background, onImage, offImage, disabledImage, isOn, 0);
}

void MySwitch::setItem(const std::string& background, const std::string& onImage,
                       const std::string& offImage, bool isOn) {
    buildLook(background, onImage, offImage, offImage, isOn, 0);
}

void MySwitch::showLook(const std::string& name) {
    if (!thumb_) {
        return;
    }
    if (imageSource_ == 0) {
        thumb_->setDisplayFrame(eng::SpriteFrameCache::getInstance().spriteFrameByName(name));
    } else if (eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(name)) {
        thumb_->setTexture(texture);
    }
}

// The state changes at once, while the picture, sound and callback wait for changeDone. Without a
// thumb only the state changes and nobody is told. Setting the state it already has still runs the
// slide and reports.
void MySwitch::setOn(bool on) {
    on_ = on;
    if (!thumb_) {
        return;
    }
    eng::MoveTo* slide = eng::MoveTo::create(kSlideSeconds, thumbPosition(on));
    eng::CallFunc* done = eng::CallFunc::create(this, eng::selector(&MySwitch::changeDone));
    eng::Sequence* sequence = slide && done ? eng::Sequence::create(slide, done) : nullptr;
    if (!sequence) {
        return;
    }
    // Set only once there is a sequence to run: changeDone alone clears it, so setting it earlier
    // could leave the switch deaf to taps.
    moving_ = true;
    thumb_->runAction(sequence);
}

void MySwitch::changeDone() {
    showLook(on_ ? onImage_ : offImage_);
    // Cleared before the callback, so the owner sees a switch at rest and may call setOn again
    // from there.
    moving_ = false;
    if (target_ && callback_) {
        (target_->*callback_)(on_ ? 0 : 1);
    }
    Sound::getInstance()->playGameEffect(kClickEffect, 0);
}

void MySwitch::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

// Only the picture and the flag change; on_ is kept, so enabling again brings back the right look.
void MySwitch::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        showLook(disabledImage_);
    } else {
        showLook(on_ ? onImage_ : offImage_);
    }
}

bool MySwitch::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!isVisible() || !containsTouch(touch)) {
        return false;
    }
    // A disabled or sliding switch still claims the touch, but its release will not flip it.
    pressed_ = enabled_ && !moving_;
    return true;
}

void MySwitch::ccTouchMoved(eng::Touch*, eng::Event*) {}

void MySwitch::ccTouchEnded(eng::Touch* touch, eng::Event*) {
    // Reached when setOn started a slide while the finger was down; that release is ignored.
    if (moving_) {
        return;
    }
    if (containsTouch(touch) && pressed_) {
        setOn(!on_);
    }
    pressed_ = false;
}
