#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Selectors.h"

namespace eng {

// Actions that happen at one moment: on their first step when run alone, or
// when a sequence's time reaches them.

class Show : public ActionInstant {
public:
    ENGINE_CREATE_FUNC(Show)
    bool init() { return true; }
    void update(float t) override;
    ActionInstant* reverse() const override;  // a Hide
};

class Hide : public ActionInstant {
public:
    ENGINE_CREATE_FUNC(Hide)
    bool init() { return true; }
    void update(float t) override;
    ActionInstant* reverse() const override;  // a Show
};

// What the call-back actions share: a member of a target object to call. The
// target is retained until the action goes, so it cannot vanish before the
// call.
template <class Selector>
class MemberCall : public ActionInstant {
public:
    ~MemberCall() override { safeRelease(callee_); }

protected:
    // False, and nothing kept, when the target or the selector is missing.
    bool initCall(Ref* target, Selector selector) {
        if (!target || !selector) {
            return false;
        }
        target->retain();
        callee_ = target;
        selector_ = selector;
        return true;
    }

    // The call may stop this action or remove its node; callers touch nothing
    // after it.
    template <class... Args>
    void call(Args... args) const {
        if (callee_) {
            (callee_->*selector_)(args...);
        }
    }

    Ref* callee_ = nullptr;  // retained
    Selector selector_ = nullptr;
};

// Calls a member of a target object, or a function. Reversed, it is the same
// call.
class CallFunc : public MemberCall<SEL_CallFunc> {
public:
    // Null when the target, the selector or the function is missing.
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    bool init(Ref* target, SEL_CallFunc selector) { return initCall(target, selector); }
    bool init(std::function<void()> function);
    void update(float t) override;
    CallFunc* reverse() const override;

private:
    std::function<void()> function_;
};

// Calls a member of a target object with the node running the action.
class CallFuncN : public MemberCall<SEL_CallFuncN> {
public:
    // Null when the target or the selector is missing.
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    bool init(Ref* target, SEL_CallFuncN selector) { return initCall(target, selector); }
    void update(float t) override;
    CallFuncN* reverse() const override;
};

// Takes the node out of its parent and stops its actions and timers: the end
// of a pop-up's closing sequence.
class RemoveSelf : public ActionInstant {
public:
    ENGINE_CREATE_FUNC(RemoveSelf)
    bool init() { return true; }
    void update(float t) override;
};

}  // namespace eng
