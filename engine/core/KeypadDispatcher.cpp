/*
 * Keeps registered key listeners as a stack and hands each back or menu press to the top one,
 * holding a reference to its owner for as long as it is registered. While a press is being
 * delivered, adds and removals are queued in call order and replayed afterwards.
 */
#include "engine/core/KeypadDispatcher.h"

#include <algorithm>

namespace eng {

KeypadDispatcher::~KeypadDispatcher() {
    // With the lock set, the removals would only be queued and the owners would stay retained.
    locked_ = false;
    removeAllDelegates();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) {
        return;
    }
    if (locked_) {
        deferred_.emplace_back(true, delegate);
        return;
    }
    if (isRegistered(delegate)) {
        return;
    }
    if (Ref* owner = delegate->keypadDelegateOwner()) {
        owner->retain();
    }
    delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (locked_) {
        deferred_.emplace_back(false, delegate);
        return;
    }
    auto it = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (it == delegates_.end()) {
        return;
    }
    // Erased before the release, which may destroy the delegate, so the list no longer holds its
    // pointer by then.
    delegates_.erase(it);
    if (Ref* owner = delegate->keypadDelegateOwner()) {
        owner->release();
    }
}

void KeypadDispatcher::removeAllDelegates() {
    if (locked_) {
        for (KeypadDelegate* d : delegates_) {
            deferred_.emplace_back(false, d);
        }
        return;
    }
    while (!delegates_.empty()) {
        removeDelegate(delegates_.back());
    }
}

bool KeypadDispatcher::isRegistered(KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

// Must run with locked_ false, or the replayed calls would queue themselves again. With A and B
// registered, removing B and adding C from B's callback leaves A, C.
void KeypadDispatcher::applyDeferred() {
    auto pending = std::move(deferred_);
    deferred_.clear();
    for (auto& [add, delegate] : pending) {
        if (add) {
            addDelegate(delegate);
        } else {
            removeDelegate(delegate);
        }
    }
}

bool KeypadDispatcher::dispatch(bool back) {
    KeypadDelegate* target = current();
    if (!target) {
        return false;
    }
    // This extra reference keeps the target alive if its own callback removes it, until the queued
    // removal has run.
    Ref* owner = target->keypadDelegateOwner();
    if (owner) {
        owner->retain();
    }
    locked_ = true;
    if (back) {
        target->keyBackClicked();
    } else {
        target->keyMenuClicked();
    }
    locked_ = false;
    applyDeferred();
    if (owner) {
        owner->release();
    }
    return true;
}

bool KeypadDispatcher::dispatchBack() {
    return dispatch(true);
}

bool KeypadDispatcher::dispatchMenu() {
    return dispatch(false);
}

}  // namespace eng
