#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Touch.h"

namespace eng {

// Targeted touch dispatch. Handlers are asked in ascending priority; among
// equal priorities the one registered last is asked first. A handler that
// claims a touch with swallowing on hides it from every later handler.
// Registrations and removals made while a touch is being dispatched take
// effect once that dispatch is over.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(TouchDelegate* delegate) const;
    // The registered priority, or 0 for an unknown delegate.
    int priorityOf(TouchDelegate* delegate) const;
    size_t delegateCount() const;

    void setDispatchEvents(bool enabled) { enabled_ = enabled; }

    void touchBegan(int id, const Point& location);
    void touchMoved(int id, const Point& location);
    void touchEnded(int id, const Point& location);
    void touchCancelled(int id, const Point& location);

private:
    struct Handler;
    enum class Phase { Moved, Ended, Cancelled };

    void insertSorted(std::shared_ptr<Handler> handler);
    void removeNow(TouchDelegate* delegate);
    void forward(int id, const Point& location, Phase phase);
    void applyDeferred();

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::map<int, Touch*> touches_;  // active touches, retained
    bool locked_ = false;
    bool enabled_ = true;
    std::vector<std::shared_ptr<Handler>> toAdd_;
    std::vector<TouchDelegate*> toRemove_;
    std::vector<std::pair<TouchDelegate*, int>> pendingPriorities_;
    bool toClear_ = false;
    unsigned registrationCounter_ = 0;
};

}  // namespace eng
