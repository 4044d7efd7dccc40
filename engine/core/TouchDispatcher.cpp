/*
 * Delivers each touch to the handlers that claim it, from its begin to its end or cancellation.
 * touchBegan() creates the Touch, offers it to the sorted handlers and records its id in those
 * that claim it; forward() then takes moves, ends and cancellations to these claimers alone. Both
 * set locked_ and walk a copy of handlers_, so changes requested by a callback are queued, and
 * applyDeferred() carries them out once the lock is off. A delegate's owner is retained while it
 * is registered.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>
#include <set>

namespace eng {

struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    int priority = 0;
    bool swallows = false;
    unsigned registration = 0;
    std::set<int> claimed;  // ids of the touches this handler claimed
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    // Unlocked so that the removal happens now instead of being queued. Touches still down are
    // then released without a cancel callback.
    locked_ = false;
    removeAllDelegates();
    for (auto& [id, touch] : touches_) {
        touch->release();
    }
}

namespace {
void retainOwner(TouchDelegate* d) {
    if (Ref* owner = d->touchDelegateOwner()) {
        owner->retain();
    }
}
void releaseOwner(TouchDelegate* d) {
    if (Ref* owner = d->touchDelegateOwner()) {
        owner->release();
    }
}
}  // namespace

void TouchDispatcher::insertSorted(std::shared_ptr<Handler> handler) {
    // Before every handler of the same priority: the newest is asked first.
    auto pos =
        std::lower_bound(handlers_.begin(), handlers_.end(), handler->priority,
                         [](const std::shared_ptr<Handler>& h, int p) { return h->priority < p; });
    handlers_.insert(pos, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) {
        return;
    }
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    handler->priority = priority;
    handler->swallows = swallows;
    handler->registration = ++registrationCounter_;
    // The duplicate check for a queued handler waits until applyDeferred(), since a queued removal
    // may first free its place.
    if (locked_) {
        // Removals are applied before additions, so a remove-then-add within
        // one dispatch re-registers with the new priority.
        toAdd_.push_back(std::move(handler));
        return;
    }
    if (isRegistered(delegate)) {
        return;
    }
    retainOwner(delegate);
    insertSorted(std::move(handler));
}

void TouchDispatcher::removeNow(TouchDelegate* delegate) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [delegate](const auto& h) { return h->delegate == delegate; });
    if (it == handlers_.end()) {
        return;
    }
    // The claimed ids go with the Handler, so a delegate removed and added again gets no more of a
    // touch it had claimed.
    handlers_.erase(it);
    releaseOwner(delegate);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) {
        return;
    }
    if (locked_) {
        // Cancels additions queued so far, then queues a removal in case the delegate is already
        // registered. Add then remove leaves it out; remove then add leaves it in.
        toAdd_.erase(std::remove_if(toAdd_.begin(), toAdd_.end(),
                                    [delegate](const auto& h) { return h->delegate == delegate; }),
                     toAdd_.end());
        toRemove_.push_back(delegate);
        return;
    }
    removeNow(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (locked_) {
        toClear_ = true;
        // Additions queued before the clear are dropped, while those queued after it still take
        // effect.
        toAdd_.clear();
        return;
    }
    while (!handlers_.empty()) {
        removeNow(handlers_.front()->delegate);
    }
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (locked_) {
        pendingPriorities_.emplace_back(delegate, priority);
        return;
    }
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [delegate](const auto& h) { return h->delegate == delegate; });
    if (it == handlers_.end()) {
        return;
    }
    // This copy keeps the Handler alive through the erase. Moving the same object preserves its
    // claimed touches, and insertSorted() puts it first among handlers of its new priority.
    auto handler = *it;
    handlers_.erase(it);
    handler->priority = priority;
    insertSorted(std::move(handler));
}

bool TouchDispatcher::isRegistered(TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [delegate](const auto& h) { return h->delegate == delegate; });
}

int TouchDispatcher::priorityOf(TouchDelegate* delegate) const {
    for (const auto& h : handlers_) {
        if (h->delegate == delegate) {
            return h->priority;
        }
    }
    return 0;
}

size_t TouchDispatcher::delegateCount() const {
    return handlers_.size();
}

// Needs locked_ to be false, or removeAllDelegates() and setPriority() would queue their work
// again. Priorities come last so that they also reach delegates added in the same dispatch.
void TouchDispatcher::applyDeferred() {
    if (toClear_) {
        toClear_ = false;
        removeAllDelegates();
    }
    std::vector<TouchDelegate*> removals;
    removals.swap(toRemove_);
    for (TouchDelegate* d : removals) {
        removeNow(d);
    }
    std::vector<std::shared_ptr<Handler>> additions;
    additions.swap(toAdd_);
    for (auto& h : additions) {
        if (!isRegistered(h->delegate)) {
            retainOwner(h->delegate);
            insertSorted(std::move(h));
        }
    }
    std::vector<std::pair<TouchDelegate*, int>> priorities;
    priorities.swap(pendingPriorities_);
    for (auto& [delegate, priority] : priorities) {
        setPriority(priority, delegate);
    }
}

void TouchDispatcher::touchBegan(int id, const Point& location) {
    if (!enabled_) {
        return;
    }
    auto existing = touches_.find(id);
    if (existing != touches_.end()) {
        // A begin for a touch still down: finish the old one first.
        touchCancelled(id, existing->second->getLocation());
    }
    Touch* touch = new Touch(id, location);
    // No retain here: touches_ takes over the new object, and forward() or the destructor gives it
    // up with release().
    touches_[id] = touch;
    Event event;

    locked_ = true;
    // Owners stay alive for the whole dispatch even if a handler removes them.
    std::vector<std::shared_ptr<Handler>> snapshot(handlers_);
    for (auto& h : snapshot) {
        retainOwner(h->delegate);
    }
    // Several handlers can claim one touch. With priorities -1 (not swallowing), 0 (swallowing)
    // and 5, all willing to claim, the first two get the touch and the third is never asked.
    for (auto& h : snapshot) {
        if (h->delegate->ccTouchBegan(touch, &event)) {
            h->claimed.insert(id);
            if (h->swallows) {
                break;
            }
        }
    }
    for (auto& h : snapshot) {
        releaseOwner(h->delegate);
    }
    locked_ = false;
    applyDeferred();
}

void TouchDispatcher::forward(int id, const Point& location, Phase phase) {
    auto found = touches_.find(id);
    // An unknown id can be normal here: a touch that began while dispatch was disabled has no
    // entry, so its later events are ignored.
    if (found == touches_.end()) {
        return;
    }
    Touch* touch = found->second;
    touch->moveTo(location);
    Event event;

    locked_ = true;
    std::vector<std::shared_ptr<Handler>> snapshot(handlers_);
    for (auto& h : snapshot) {
        retainOwner(h->delegate);
    }
    for (auto& h : snapshot) {
        if (!h->claimed.count(id)) {
            continue;
        }
        switch (phase) {
            case Phase::Moved:
                h->delegate->ccTouchMoved(touch, &event);
                break;
            case Phase::Ended:
                // The claim is cleared because ids are reused: otherwise a later touch with this
                // id would reach the handler without being claimed.
                h->claimed.erase(id);
                h->delegate->ccTouchEnded(touch, &event);
                break;
            case Phase::Cancelled:
                h->claimed.erase(id);
                h->delegate->ccTouchCancelled(touch, &event);
                break;
        }
    }
    for (auto& h : snapshot) {
        releaseOwner(h->delegate);
    }
    locked_ = false;
    // Done after the loop because the callbacks use the Touch; a handler that keeps it beyond its
    // last callback needs its own reference.
    if (phase != Phase::Moved) {
        touches_.erase(id);
        touch->release();
    }
    applyDeferred();
}

void TouchDispatcher::touchMoved(int id, const Point& location) {
    // Moves are dropped while disabled and don't update the touch, so an end at x 50 after a last
    // delivered x of 10 reports a delta of 40.
    if (enabled_) {
        forward(id, location, Phase::Moved);
    }
}

void TouchDispatcher::touchEnded(int id, const Point& location) {
    // Ends and cancellations ignore enabled_, so a touch begun before dispatch was disabled still
    // finishes for its claimers and leaves touches_.
    forward(id, location, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, const Point& location) {
    forward(id, location, Phase::Cancelled);
}

}  // namespace eng
