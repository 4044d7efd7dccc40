/*
 * Turns a touch's x into a value in a range and shows that value through three child sprites.
 * Touches go through follow and valueAt to setValue, the one place where the value is clamped,
 * stored, drawn and reported. The range and limit setters end there too, so narrowing a limit can
 * report a change just as a drag does.
 */
#include "engine/scene/Slider.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/Sprite.h"

namespace eng {

Slider* Slider::create(const std::string& track, const std::string& fill,
                       const std::string& thumb) {
    Sprite* trackSprite = Sprite::create(track);
    Sprite* fillSprite = Sprite::create(fill);
    Sprite* thumbSprite = Sprite::create(thumb);
    if (!trackSprite || !fillSprite || !thumbSprite) {
        return nullptr;
    }
    return createAutoreleased<Slider>(trackSprite, fillSprite, thumbSprite);
}

Slider::~Slider() = default;

bool Slider::init(Sprite* track, Sprite* fill, Sprite* thumb) {
    if (!Layer::init() || !track || !fill || !thumb) {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    const Size size = track->getContentSize();
    setContentSize(size);
    track_ = track;
    fill_ = fill;
    thumb_ = thumb;
    // Kept before layout first crops the fill, because every crop is computed from the whole
    // rectangle, not from the last crop.
    fillRect_ = fill->getTextureRect();
    track_->setPosition(size.width / 2, size.height / 2);
    fill_->setAnchorPoint(Point(0, 0.5f));
    fill_->setPosition(0, size.height / 2);
    addChild(track_, 0);
    addChild(fill_, 1);
    addChild(thumb_, 2);
    enableTouches(kDefaultTouchPriority, true);
    layout();
    return true;
}

bool Slider::ccTouchBegan(Touch* touch, Event*) {
    if (!enabled_ || !isVisible()) {
        return false;
    }
    const Point at = convertTouchToNodeSpace(touch);
    const Size size = getContentSize();
    const bool onTrack = Rect(0, 0, size.width, size.height).containsPoint(at);
    // The thumb is tested too, because at either end half of it reaches past the track.
    if (!onTrack && !thumb_->boundingBox().containsPoint(at)) {
        return false;
    }
    follow(touch);
    return true;
}

void Slider::ccTouchMoved(Touch* touch, Event*) {
    follow(touch);
}

void Slider::ccTouchEnded(Touch* touch, Event*) {
    follow(touch);
}

void Slider::follow(Touch* touch) {
    setValue(valueAt(convertTouchToNodeSpace(touch).x));
}

float Slider::valueAt(float x) const {
    const float width = getContentSize().width;
    // With width 200 and a range of 0 to 10, x 50 gives 0.25 and so 2.5. An x beyond an end gives
    // that end, and a zero width gives the minimum.
    const float fraction = width > 0 ? std::min(1.0f, std::max(0.0f, x / width)) : 0;
    return minimum_ + fraction * (maximum_ - minimum_);
}

void Slider::setValue(float value) {
    const float low = std::max(minimum_, minimumAllowed_);
    // If the limits cross, the low one wins: allowed 0.8 to 0.3 in a 0 to 1 range pins the value
    // at 0.8.
    const float high = std::max(low, std::min(maximum_, maximumAllowed_));
    value = std::min(high, std::max(low, value));
    const bool changed = value != value_;
    value_ = value;
    // Runs even for an unchanged value, since its place moves when the range does, and before the
    // callback, so that the target finds the sprites up to date.
    layout();
    if (changed && target_ && action_) {
        // The target may drop the last other reference to the slider.
        retain();
        (target_->*action_)(this, ControlEvent::ValueChanged);
        release();
    }
}

void Slider::setMinimumValue(float value) {
    minimum_ = value;
    // A minimum raised past the maximum takes the maximum along, so the range cannot invert.
    maximum_ = std::max(maximum_, minimum_);
    clampAgain();
}

void Slider::setMaximumValue(float value) {
    maximum_ = value;
    minimum_ = std::min(minimum_, maximum_);
    clampAgain();
}

void Slider::setMinimumAllowedValue(float value) {
    minimumAllowed_ = value;
    clampAgain();
}

void Slider::setMaximumAllowedValue(float value) {
    maximumAllowed_ = value;
    clampAgain();
}

void Slider::clampAgain() {
    setValue(value_);
}

void Slider::addTarget(Ref* target, SEL_ControlHandler action, ControlEvent event) {
    if (event != ControlEvent::ValueChanged) {
        return;
    }
    target_ = target;
    action_ = target ? action : nullptr;
}

void Slider::layout() {
    const Size size = getContentSize();
    const float range = maximum_ - minimum_;
    // Measured over the full range, not the allowed limits. An empty range puts the thumb at the
    // left end and leaves the fill no width.
    const float fraction =
        range > 0 ? std::min(1.0f, std::max(0.0f, (value_ - minimum_) / range)) : 0;
    thumb_->setPosition(fraction * size.width, size.height / 2);
    fill_->setTextureRect(Rect(fillRect_.origin.x, fillRect_.origin.y,
                               fillRect_.size.width * fraction, fillRect_.size.height));
}

std::string Slider::describe() const {
    char text[32];
    std::snprintf(text, sizeof text, "(value %.2f)", value_);
    return text;
}

}  // namespace eng
