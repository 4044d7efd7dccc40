#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    virtual Ref* keypadDelegateOwner() { return nullptr; }
};

// The back and menu keys go only to the listener registered last; when it is
// removed, the one registered before it gets them again. Changes made while a
// key is being delivered take effect after it.
class KeypadDispatcher {
public:
    ~KeypadDispatcher();

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(KeypadDelegate* delegate) const;
    size_t delegateCount() const { return delegates_.size(); }
    KeypadDelegate* current() const { return delegates_.empty() ? nullptr : delegates_.back(); }

    // True when a listener received the key.
    bool dispatchBack();
    bool dispatchMenu();

private:
    bool dispatch(bool back);
    void applyDeferred();

    std::vector<KeypadDelegate*> delegates_;
    bool locked_ = false;
    std::vector<std::pair<bool, KeypadDelegate*>> deferred_;  // (add?, delegate)
};

}  // namespace eng
