/*
 * Gives actions their clock: an interval adds up frame time and turns it into progress from 0 to 1
 * for update, while an instant goes straight to 1 in one step.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(duration, 0.0f);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = duration_ <= 0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed_ / duration_));
    if (isDone()) {
        // With duration 1 and elapsed 0.999995 the quotient falls just short, yet isDone already
        // holds; the last update must still land exactly on the end.
        t = 1.0f;
    }
    update(std::max(0.0f, t));
}

bool ActionInterval::isDone() const {
    return elapsed_ + kActionTimeTolerance >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    update(1);
    done_ = true;
}

}  // namespace eng
