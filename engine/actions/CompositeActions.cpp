/*
 * Combines child actions into one that runs them in order, together, a fixed number of times or
 * without end. The timed composites turn their progress back into seconds and drive each child
 * through startWithTarget, update and stop; the endless one counts seconds itself in step(). A
 * child that runs its course gets update(1) before its stop. That update may stop the whole
 * composite, so target_ is tested again after it, and a composite's own stop() ends only what is
 * still running.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/IntervalActions.h"

namespace eng {

namespace {

bool hasNull(const std::vector<FiniteTimeAction*>& actions) {
    return std::find(actions.begin(), actions.end(), nullptr) != actions.end();
}

void retainAll(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) {
        a->retain();
    }
}

// Releases once per entry, as retainAll() retained, so the same action may appear in a list more
// than once.
void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) {
        a->release();
    }
    actions.clear();
}

// Composite time in seconds for progress t. At t = 1 it is the duration
// itself, so a child ending there is never short by float rounding.
double timeAt(float t, float duration) {
    return t >= 1 ? duration : double(t) * duration;
}

// A moment counts as reached slightly early, so rounding cannot put off a child's end to the next
// frame.
bool reached(double time, double deadline) {
    return time + kActionTimeTolerance >= deadline;
}

// Progress of a child that began at `start`, kept within 0..1.
float progressOf(double time, double start, float duration) {
    // An instant child has no length to divide by and is complete as soon as it begins.
    if (duration <= 0) {
        return 1;
    }
    // For a start of 1 and a duration of 2, time 1.5 gives 0.25. The clamp matters because a child
    // may begin within the tolerance before its start, which would give a negative value.
    return static_cast<float>(std::clamp((time - start) / duration, 0.0, 1.0));
}

}  // namespace

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty() || hasNull(actions)) {
        return false;
    }
    actions_ = actions;
    retainAll(actions_);
    double total = 0;
    for (FiniteTimeAction* a : actions_) {
        // Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3; the instant child shares
        // its start with the one after it.
        starts_.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child starts here; the first update does that.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) {
        actions_[current_]->stop();
    }
    // Past the end, no child is current: a second stop() ends nothing more and the loop in
    // update() finishes.
    current_ = actions_.size();
    ActionInterval::stop();
}

// One call may finish several children, so a long frame skips none. With durations 1 and 2, a
// first update at 1.5 s starts, completes and stops the first child, then starts the second and
// puts it at 0.25.
void Sequence::update(float t) {
    double time = timeAt(t, duration_);
    // A child's call may stop this sequence (target_ is then null): nothing
    // more may happen after that.
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* child = actions_[current_];
        double start = starts_[current_];
        if (!reached(time, start)) {
            return;
        }
        if (!currentStarted_) {
            // Set before the call, so that a stop() made from inside the child's start still stops
            // the child.
            currentStarted_ = true;
            child->startWithTarget(target_);
        }
        float d = child->getDuration();
        if (!reached(time, start + d)) {
            child->update(progressOf(time, start, d));
            return;
        }
        child->update(1);
        // The sequence's stop() has already ended this child, and a second stop must not follow.
        if (!target_) {
            return;
        }
        child->stop();
        ++current_;
        currentStarted_ = false;
    }
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty() || hasNull(actions)) {
        return false;
    }
    actions_ = actions;
    retainAll(actions_);
    float longest = 0;
    for (FiniteTimeAction* a : actions_) {
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Before the first start this list is empty, so stop() finds no child to end.
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) {
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < finished_.size(); ++i) {
        if (!finished_[i]) {
            // Marked first, so a stop() that comes back in from the child's own stop passes over
            // it.
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    double time = timeAt(t, duration_);
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* child = actions_[i];
        float d = child->getDuration();
        // With children of 1 s and 3 s, t = 0.5 is 1.5 s: the first is finished and stopped, the
        // second stands at 0.5.
        if (!reached(time, d)) {
            child->update(progressOf(time, 0, d));
            continue;
        }
        child->update(1);
        // If the update stopped the spawn, stop() has already ended this child too.
        if (target_) {
            finished_[i] = true;
            child->stop();
        }
    }
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) {
            return nullptr;
        }
        // Played backwards, a shorter child finishes at the end, not the start.
        float lead = duration_ - a->getDuration();
        // With durations 1 and 3, the shorter reverse waits 2 s first. The longest child has no
        // lead and needs no wrapping.
        if (lead > 0) {
            r = Sequence::create(DelayTime::create(lead), r);
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

Repeat::~Repeat() {
    safeRelease(inner_);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) {
        return false;
    }
    action->retain();
    inner_ = action;
    times_ = times;
    return initWithDuration(static_cast<float>(double(action->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    runsDone_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    // runsDone_ equal to times_ means that no run is open, so the inner action is not stopped
    // twice.
    if (runsDone_ < times_) {
        runsDone_ = times_;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    double time = timeAt(t, duration_);
    double period = inner_->getDuration();
    // All runs count as finished at the end, and also when the inner action takes no time, which
    // could not be divided by.
    unsigned finishedRuns = times_;
    if (period > 0 && !reached(time, duration_)) {
        // For 3 runs of 2 s, time 5 gives floor(2.5) = 2 finished runs; the third is then put at
        // 0.5 below.
        finishedRuns = static_cast<unsigned>(
            std::min<double>(times_, std::floor((time + kActionTimeTolerance) / period)));
    }
    // Catches up one run at a time, so each run gets its own start, final update and stop even
    // when a frame spans several.
    while (target_ && runsDone_ < finishedRuns) {
        inner_->update(1);
        if (!target_) {
            return;
        }
        inner_->stop();
        ++runsDone_;
        // The last run is not followed by a new start, which would leave the inner action running
        // after the end.
        if (runsDone_ < times_) {
            inner_->startWithTarget(target_);
        }
    }
    if (target_ && runsDone_ < times_) {
        inner_->update(progressOf(time, runsDone_ * period, static_cast<float>(period)));
    }
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

RepeatForever::~RepeatForever() {
    safeRelease(inner_);
}

bool RepeatForever::init(ActionInterval* action) {
    // A period within the tolerance would count as reached at zero elapsed time, and the loop in
    // step() would not end.
    if (!action || action->getDuration() <= kActionTimeTolerance) {
        return false;
    }
    action->retain();
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // After a stop target_ is null, so a repeated call leaves the inner action alone.
    if (target_) {
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    elapsed_ += dt;
    const double period = inner_->getDuration();
    // With a period of 1 and 2.5 s elapsed, two runs finish and the third is updated to 0.5.
    while (target_ && reached(elapsed_, period)) {
        inner_->update(1);
        if (!target_) {
            return;
        }
        inner_->stop();
        // A run may end slightly early through the tolerance, so the difference can fall just
        // below zero.
        elapsed_ = std::max(0.0, elapsed_ - period);
        inner_->startWithTarget(target_);
    }
    if (target_) {
        inner_->update(static_cast<float>(elapsed_ / period));
    }
}

// Has no progress of its own; step() drives the inner action.
void RepeatForever::update(float) {}

RepeatForever* RepeatForever::reverse() const {
    // create() needs an interval action; an inner reverse that is null or of another kind gives
    // null.
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? create(r) : nullptr;
}

}  // namespace eng
