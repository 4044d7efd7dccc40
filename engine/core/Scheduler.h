#pragma once

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"

namespace eng {

constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Per-target timers and per-frame updates. Targets are retained while they have
// anything scheduled, so a plain reference-counted singleton can be a target as
// well as a node. Callbacks may schedule and unschedule anything, themselves
// included, while the scheduler runs.
//
// Timing: a timer fires first `delay` (or, without a delay, one `interval`)
// after it was scheduled, then every `interval`, at most once per frame; its
// argument is the time since it last fired. `repeat` counts the firings after
// the first one (kRepeatForever never stops). Time is kept in double precision
// with a small tolerance, so frame-stepped tests see exact counts.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();

    // Member-function timer; scheduling the same (target, selector) again only
    // changes its interval.
    void scheduleSelector(SEL_Schedule selector, Ref* target, float interval, unsigned repeat,
                          float delay, bool paused);
    void scheduleSelector(SEL_Schedule selector, Ref* target, float interval, bool paused) {
        scheduleSelector(selector, target, interval, kRepeatForever, 0, paused);
    }
    void unscheduleSelector(SEL_Schedule selector, Ref* target);
    bool isScheduled(SEL_Schedule selector, Ref* target) const;

    // Function timer identified by (target, key); same re-scheduling rule.
    void schedule(Callback callback, Ref* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, Ref* target) const;

    // Called every frame; lower priority values run first. One per target.
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(Ref* target);

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Multiplies every dt (1 = real time).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Runs the updates (by priority), then the timers (in scheduling order).
    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;

    TargetEntry& entryFor(Ref* target, bool paused);
    void dropEntryIfEmpty(Ref* target);
    std::shared_ptr<Timer> findTimer(Ref* target, SEL_Schedule selector,
                                     const std::string* key) const;
    void addTimer(std::shared_ptr<Timer> timer, bool paused);
    void removeTimer(Ref* target, SEL_Schedule selector, const std::string* key);

    std::map<Ref*, std::unique_ptr<TargetEntry>> targets_;
    std::vector<std::shared_ptr<Timer>> timers_;         // in scheduling order
    std::vector<std::shared_ptr<UpdateEntry>> updates_;  // by priority, then order
    float timeScale_ = 1.0f;
};

}  // namespace eng
