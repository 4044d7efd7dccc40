#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"

namespace eng {

// Engine notifications that the game listens for.
constexpr const char* kNotificationComeToForeground = "event_come_to_foreground";
constexpr const char* kNotificationComeToBackground = "event_come_to_background";

// Named notifications delivered to (target, member) observers in the order
// they were added. Observers may be added or removed while a notification is
// being posted; those removed are not called afterwards.
class NotificationCenter {
public:
    static NotificationCenter& getInstance();

    // `sender`, when not null, limits the observer to notifications posted by it.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                     Ref* sender = nullptr);
    template <class T>
    void addObserver(T* target, void (T::*f)(Ref*), const std::string& name,
                     Ref* sender = nullptr) {
        addObserver(target, selector(f), name, sender);
    }
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void removeAllObservers();
    void postNotification(const std::string& name, Ref* sender = nullptr);
    size_t observerCount() const { return observers_.size(); }

private:
    struct Observer {
        Ref* target;
        SEL_CallFuncO selector;
        std::string name;
        Ref* sender;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace eng
