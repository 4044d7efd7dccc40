/*
 * Runs callbacks once per frame or at intervals on behalf of targets. targets_ holds one entry per
 * target with its pause flag and a tally of its work, while timers_ and updates_ hold the work
 * itself; adding or removing work has to keep the tally and the lists in step, because an empty
 * tally is what releases the target. update() walks copies of both lists, so a removal also flags
 * the shared object for a walk in progress to skip.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Tolerance for comparing accumulated frame time with an interval.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Identified by its target plus either selector or key: selector is null for a keyed timer, which
// runs callback instead.
struct Scheduler::Timer {
    Ref* target = nullptr;
    SEL_Schedule selector = nullptr;
    std::string key;
    Callback callback;
    double interval = 0;
    double delay = 0;
    unsigned repeat = kRepeatForever;
    double elapsed = 0;        // toward the next firing
    double sinceLastFire = 0;  // the callback's argument
    unsigned timesFired = 0;
    bool useDelay = false;
    bool removed = false;

    void fire() {
        float dt = static_cast<float>(sinceLastFire);
        sinceLastFire = 0;
        if (callback) {
            callback(dt);
        } else {
            (target->*selector)(dt);
        }
    }
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    int priority = 0;
    Callback callback;
    bool removed = false;
};

// The pause flag covers a target's timers and its update together, and is lost with the entry when
// the last of them goes.
struct Scheduler::TargetEntry {
    bool paused = false;
    int timers = 0;
    bool hasUpdate = false;
};

// Defined here, like the destructor, because TargetEntry is incomplete in the header and a
// unique_ptr needs the full type to destroy it.
Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    unscheduleAll();
}

// The paused argument counts only when this creates the entry; scheduling more work for a known
// target leaves its pause state as it is.
Scheduler::TargetEntry& Scheduler::entryFor(Ref* target, bool paused) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        target->retain();
        auto entry = std::make_unique<TargetEntry>();
        entry->paused = paused;
        it = targets_.emplace(target, std::move(entry)).first;
    }
    return *it->second;
}

void Scheduler::dropEntryIfEmpty(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second->timers == 0 && !it->second->hasUpdate) {
        // The entry goes first because release() may destroy the target. Callers must not use the
        // target afterwards unless they hold a reference of their own.
        targets_.erase(it);
        target->release();
    }
}

std::shared_ptr<Scheduler::Timer> Scheduler::findTimer(Ref* target, SEL_Schedule selector,
                                                       const std::string* key) const {
    for (const auto& t : timers_) {
        if (t->target != target) {
            continue;
        }
        // A non-null key looks at keyed timers only and a null key at selector timers only, so the
        // two kinds can't match each other.
        if (key ? (t->selector == nullptr && t->key == *key)
                : (t->selector != nullptr && t->selector == selector)) {
            return t;
        }
    }
    return nullptr;
}

void Scheduler::addTimer(std::shared_ptr<Timer> timer, bool paused) {
    TargetEntry& entry = entryFor(timer->target, paused);
    entry.timers++;
    timer->useDelay = timer->delay > 0;
    timers_.push_back(std::move(timer));
}

void Scheduler::scheduleSelector(SEL_Schedule selector, Ref* target, float interval,
                                 unsigned repeat, float delay, bool paused) {
    if (!selector || !target) {
        return;
    }
    if (auto existing = findTimer(target, selector, nullptr)) {
        // Elapsed time is kept: a timer 0.4 s into a 1 s interval that is shortened to 0.5 s fires
        // after 0.1 s more.
        existing->interval = interval;
        return;
    }
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->selector = selector;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    addTimer(std::move(timer), paused);
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!callback || !target) {
        return;
    }
    if (auto existing = findTimer(target, nullptr, &key)) {
        existing->interval = interval;
        return;
    }
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    addTimer(std::move(timer), paused);
}

void Scheduler::removeTimer(Ref* target, SEL_Schedule selector, const std::string* key) {
    auto timer = findTimer(target, selector, key);
    if (!timer) {
        return;
    }
    timer->removed = true;
    timers_.erase(std::find(timers_.begin(), timers_.end(), timer));
    targets_[target]->timers--;
    dropEntryIfEmpty(target);
}

void Scheduler::unscheduleSelector(SEL_Schedule selector, Ref* target) {
    if (selector) {
        removeTimer(target, selector, nullptr);
    }
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    removeTimer(target, nullptr, &key);
}

bool Scheduler::isScheduled(SEL_Schedule selector, Ref* target) const {
    return selector && findTimer(target, selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    return findTimer(target, nullptr, &key) != nullptr;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback callback) {
    if (!target || !callback) {
        return;
    }
    TargetEntry& entry = entryFor(target, paused);
    if (entry.hasUpdate) {
        return;
    }
    entry.hasUpdate = true;
    auto update = std::make_shared<UpdateEntry>();
    update->target = target;
    update->priority = priority;
    update->callback = std::move(callback);
    // upper_bound puts the new entry after those of equal priority, so they run in the order
    // added: a 5 joining 0, 5, 10 goes just before the 10.
    auto pos = std::upper_bound(
        updates_.begin(), updates_.end(), priority,
        [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    updates_.insert(pos, std::move(update));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = std::find_if(updates_.begin(), updates_.end(),
                           [target](const auto& e) { return e->target == target; });
    if (it == updates_.end()) {
        return;
    }
    (*it)->removed = true;
    updates_.erase(it);
    targets_[target]->hasUpdate = false;
    dropEntryIfEmpty(target);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (targets_.find(target) == targets_.end()) {
        return;
    }
    target->retain();  // keep it alive until its entry is gone
    unscheduleUpdate(target);
    // removeTimer() changes timers_, so the loop runs over a copy, whose shared pointers also keep
    // the key passed by address alive.
    for (auto t : std::vector<std::shared_ptr<Timer>>(timers_)) {
        if (t->target == target) {
            removeTimer(target, t->selector, t->selector ? nullptr : &t->key);
        }
    }
    target->release();
}

void Scheduler::unscheduleAll() {
    // Starts from begin() again after each target because its map entry is erased, and releasing
    // it may run code that changes the map too.
    while (!targets_.empty()) {
        unscheduleAllForTarget(targets_.begin()->first);
    }
}

// Has no effect on a target with nothing scheduled, and isn't remembered for work scheduled later.
void Scheduler::pauseTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        it->second->paused = true;
    }
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        it->second->paused = false;
    }
}

bool Scheduler::isTargetPaused(Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second->paused;
}

void Scheduler::update(float frameDt) {
    double dt = static_cast<double>(frameDt) * timeScale_;

    // Snapshots, both taken before any callback runs, let callbacks add and
    // remove entries freely: removed entries are flagged and skipped, new ones
    // (timers added by an update included) wait for the next frame.
    const std::vector<std::shared_ptr<UpdateEntry>> updates(updates_);
    const std::vector<std::shared_ptr<Timer>> timers(timers_);
    for (const auto& u : updates) {
        if (u->removed || isTargetPaused(u->target)) {
            continue;
        }
        Ref* target = u->target;
        // The callback may unschedule its own target and so drop the scheduler's reference; this
        // one keeps the target alive until the callback returns.
        target->retain();
        u->callback(static_cast<float>(dt));
        target->release();
    }

    for (const auto& t : timers) {
        // Paused timers skip the additions below, so paused time counts neither toward the next
        // firing nor in the callback's argument.
        if (t->removed || isTargetPaused(t->target)) {
            continue;
        }
        t->elapsed += dt;
        t->sinceLastFire += dt;
        double threshold = t->useDelay ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < threshold) {
            continue;
        }
        t->useDelay = false;
        // The remainder carries over so that firings don't drift: with an interval of 0.5 and
        // frames of 0.2, the timer fires at 0.6 with 0.1 left over, then again two frames later.
        t->elapsed -= threshold;
        // The value is below zero when the tolerance let the timer fire slightly early. A whole
        // interval or more left after a long frame is dropped, so 1.3 s against an interval of 0.5
        // fires once and doesn't catch up later.
        if (t->elapsed < 0 || t->elapsed + kTimeEpsilon >= t->interval) {
            t->elapsed = 0;  // at most one firing per frame
        }
        t->timesFired++;
        Ref* target = t->target;
        target->retain();
        t->fire();
        // A repeat of 2 gives three firings, as 3 > 2 ends it. The removed check matters because
        // the callback may have replaced this timer with a new one under the same key, which the
        // lookup would then remove.
        if (!t->removed && t->repeat != kRepeatForever && t->timesFired > t->repeat) {
            removeTimer(target, t->selector, t->selector ? nullptr : &t->key);
        }
        target->release();
    }
}

}  // namespace eng
