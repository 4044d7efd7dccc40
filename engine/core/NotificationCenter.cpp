/*
 * Keeps a list of observers and calls the ones that match a posted name before the post returns.
 * Posting walks a copy of the list that shares the Observer objects, so the removal methods flag
 * an object as well as dropping it from the list; the flag is how a post already under way learns
 * of it. Targets are held as plain pointers without a retain, so they have to unregister before
 * they are destroyed.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace eng {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO sel, const std::string& name,
                                     Ref* sender) {
    if (!target || !sel) {
        return;
    }
    for (const auto& o : observers_) {
        // The selector and sender aren't compared: a second registration for the same target and
        // name is dropped even if they differ, and the first one stays in force.
        if (o->target == target && o->name == name) {
            return;  // one registration per target and name
        }
    }
    observers_.push_back(std::make_shared<Observer>(Observer{target, sel, name, sender}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const auto& o) {
                                        if (o->target == target && o->name == name) {
                                            o->removed = true;
                                            return true;
                                        }
                                        return false;
                                    }),
                     observers_.end());
}

void NotificationCenter::removeAllObservers(Ref* target) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const auto& o) {
                                        if (o->target == target) {
                                            o->removed = true;
                                            return true;
                                        }
                                        return false;
                                    }),
                     observers_.end());
}

void NotificationCenter::removeAllObservers() {
    for (auto& o : observers_) {
        o->removed = true;
    }
    observers_.clear();
}

void NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    std::vector<std::shared_ptr<Observer>> snapshot(observers_);
    for (const auto& o : snapshot) {
        // A null o->sender accepts any sender; an observer limited to A is skipped for a post from
        // B and for one with a null sender.
        if (o->removed || o->name != name || (o->sender && o->sender != sender)) {
            continue;
        }
        (o->target->*(o->selector))(sender);
    }
}

}  // namespace eng
