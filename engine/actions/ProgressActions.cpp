/*
 * Writes an interpolated percentage to the target if it is a ProgressTimer, looking the type up
 * again at each step. One action captures its starting percentage from the timer in
 * startWithTarget; the other is given it in init and puts it on the timer there, so the display is
 * right before the first update.
 */
#include "engine/actions/ProgressActions.h"

#include "engine/scene/ProgressTimer.h"

namespace eng {

namespace {
// The target as a progress timer; null for any other node.
ProgressTimer* timerOf(Node* target) {
    // dynamic_cast of a null pointer gives null, so update needs no separate check of target_.
    return dynamic_cast<ProgressTimer*>(target);
}
}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    return createAutoreleased<ProgressTo>(duration, percent);
}

bool ProgressTo::init(float duration, float percent) {
    to_ = percent;
    return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ProgressTimer* timer = timerOf(target);
    // The 0 for other nodes is never shown, because update finds no timer either.
    from_ = timer ? timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (ProgressTimer* timer = timerOf(target_)) {
        // From 20 to 80 at t = 0.25 this sets 35.
        timer->setPercentage(from_ + (to_ - from_) * t);
    }
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercent, toPercent);
}

bool ProgressFromTo::init(float duration, float fromPercent, float toPercent) {
    from_ = fromPercent;
    to_ = toPercent;
    return initWithDuration(duration);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (ProgressTimer* timer = timerOf(target)) {
        timer->setPercentage(from_);
    }
}

void ProgressFromTo::update(float t) {
    if (ProgressTimer* timer = timerOf(target_)) {
        timer->setPercentage(from_ + (to_ - from_) * t);
    }
}

// Swaps the two ends; as both are fixed, the result does not depend on where the timer stands.
ProgressFromTo* ProgressFromTo::reverse() const {
    return create(duration_, to_, from_);
}

}  // namespace eng
