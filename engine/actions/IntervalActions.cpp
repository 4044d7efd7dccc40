/*
 * Tweens a node's position, scale, rotation, opacity or colour by writing the value for the
 * fraction t passed to update. For each action, init stores the goal or the change,
 * startWithTarget captures the node's current value where the tween needs one, and update combines
 * the two. Because update works from that stored start and not from the node's latest value,
 * skipped or repeated steps add no drift. Where a start is captured, startWithTarget has to run
 * before update; the plain fades and the delay capture nothing.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// The duration check the init methods here share. isfinite turns away NaN and both infinities, and
// the comparison turns away negatives; zero passes. The && chain stops before initWithDuration for
// a rejected value, so init then returns false.
bool startInterval(ActionInterval& action, float duration) {
    return std::isfinite(duration) && duration >= 0 && action.initWithDuration(duration);
}

// Linear from `from` to `to`, landing on `to` itself at the end rather than on
// a rounded from + (to - from).
float lerp(float from, float to, float t) {
    // Only the upper end is pinned: t above 1 still gives `to`, while t below 0 extrapolates, so
    // 10 to 20 at -0.1 gives 9.
    return t >= 1 ? to : from + (to - from) * t;
}

// The clamp comes before the cast because an out-of-range integer would wrap in a uint8_t: 300
// would turn into 44. lround takes halves away from zero, so 127.5 becomes 128.
uint8_t toChannel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// The difference is signed, so a channel can fall as well as rise: 200 to 100 at 0.25 is 200 - 25
// = 175.
uint8_t lerpChannel(uint8_t from, uint8_t to, float t) {
    return t >= 1 ? to : toChannel(from + (static_cast<float>(to) - from) * t);
}

}  // namespace

// --- MoveTo / MoveBy ---

MoveTo* MoveTo::create(float duration, const Point& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Point& position) {
    end_ = position;
    return startInterval(*this, duration);
}

// The position is read here and not in init, so an action made early still sets out from where the
// node is when its turn comes. target must not be null, as it is dereferenced at once.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) {
        target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
    }
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Point& delta) {
    delta_ = delta;
    return startInterval(*this, duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Writes an absolute position, start plus a share of the delta, so movement from elsewhere during
// the action is overwritten at the next step. t is not clamped; a value above 1 overshoots the
// delta.
void MoveBy::update(float t) {
    if (target_) {
        target_->setPosition(start_ + delta_ * t);
    }
}

// Carries over only the duration and the negated delta, not start_. The new action goes back to
// the old place only if it starts where this one ended.
MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return startInterval(*this, duration);
}

// Each axis keeps its own start, so a node scaled unevenly still reaches both end values together
// at t = 1.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) {
        target_->setScaleX(lerp(startX_, endX_, t));
        target_->setScaleY(lerp(startY_, endY_, t));
    }
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    return startInterval(*this, duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// The end is the captured scale times the factor, and the path to it is linear in the scale: from
// 2 with factor 1.5 the node goes to 3, passing 2.5 at t = 0.5.
void ScaleBy::update(float t) {
    if (target_) {
        target_->setScaleX(lerp(startX_, startX_ * factorX_, t));
        target_->setScaleY(lerp(startY_, startY_ * factorY_, t));
    }
}

ScaleBy* ScaleBy::reverse() const {
    // One zero factor is enough to refuse, since 1 / 0 would make that axis infinite. Callers must
    // be ready for null.
    if (factorX_ == 0 || factorY_ == 0) {
        return nullptr;
    }
    // The reciprocals undo the product: factor 4 takes scale 2 to 8, and 0.25 brings 8 back to 2.
    return create(duration_, 1 / factorX_, 1 / factorY_);
}

// --- RotateTo / RotateBy ---

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return startInterval(*this, duration);
}

// std::remainder takes the nearest multiple of 360 away, which leaves a turn from -180 to 180.
// From 350 to 10 the difference of -340 becomes 20, so the node turns on through 360 instead of
// nearly all the way back.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // The end angle seen from the start, within half a turn either way.
    turn_ = std::remainder(end_ - start_, 360.0f);
}

// In the 350 to 10 case the steps climb towards 370 and the last one writes 10, so the stored
// number may jump by whole turns at the end while the picture does not.
void RotateTo::update(float t) {
    if (target_) {
        // start_ + turn_ and end_ are the same angle; ending on end_ gives the
        // caller back the number it asked for.
        target_->setRotation(t >= 1 ? end_ : start_ + turn_ * t);
    }
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    turn_ = degrees;
    return startInterval(*this, duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// The turn is not reduced to the short way: 720 degrees at t = 0.25 stands at start_ + 180.
void RotateBy::update(float t) {
    if (target_) {
        target_->setRotation(start_ + turn_ * t);
    }
}

RotateBy* RotateBy::reverse() const {
    return create(duration_, -turn_);
}

// --- fades ---

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}

bool FadeIn::init(float duration) {
    return startInterval(*this, duration);
}

// With fixed ends there is no start to capture, so a half-visible node jumps to 0 at t = 0.
// Halfway, 127.5 rounds to 128.
void FadeIn::update(float t) {
    if (target_) {
        target_->setOpacity(lerpChannel(0, 255, t));
    }
}

// The opposite fade is a different class, hence the base pointer as return type.
ActionInterval* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

bool FadeOut::init(float duration) {
    return startInterval(*this, duration);
}

void FadeOut::update(float t) {
    if (target_) {
        target_->setOpacity(lerpChannel(255, 0, t));
    }
}

ActionInterval* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return startInterval(*this, duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) {
        target_->setOpacity(lerpChannel(start_, end_, t));
    }
}

// --- tints ---

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    end_ = color;
    return startInterval(*this, duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

// The channels are interpolated and rounded separately, yet all three land on end_ in the same
// step.
void TintTo::update(float t) {
    if (target_) {
        target_->setColor(Color3B(lerpChannel(start_.r, end_.r, t),
                                  lerpChannel(start_.g, end_.g, t),
                                  lerpChannel(start_.b, end_.b, t)));
    }
}

TintBy* TintBy::create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    return createAutoreleased<TintBy>(duration, deltaR, deltaG, deltaB);
}

bool TintBy::init(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    deltaR_ = deltaR;
    deltaG_ = deltaG;
    deltaB_ = deltaB;
    return startInterval(*this, duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

// The sum is clamped, not the delta: red 200 with a delta of 100 reaches 255 at t = 0.55 and stays
// there for the rest of the action.
void TintBy::update(float t) {
    if (target_) {
        target_->setColor(Color3B(toChannel(start_.r + deltaR_ * t),
                                  toChannel(start_.g + deltaG_ * t),
                                  toChannel(start_.b + deltaB_ * t)));
    }
}

// Negating an int16_t yields an int, hence the casts. The amounts are negated as given, so a
// channel that was clamped does not return to its start: 200 + 100 stops at 255, and 255 - 100 is
// 155.
TintBy* TintBy::reverse() const {
    return create(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                  static_cast<int16_t>(-deltaB_));
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    return startInterval(*this, duration);
}

// Nothing to write on the node: the duration is the whole effect.
void DelayTime::update(float) {}

// A wait is the same in both directions, so this is a new delay of equal length.
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

}  // namespace eng
