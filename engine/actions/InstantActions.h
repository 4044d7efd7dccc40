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

// Calls a member of a target object, or a function. The target is retained
// until the action goes, so it cannot vanish before the call. Reversed, it is
// the same call.
class CallFunc : public ActionInstant {
public:
    // Null when the target, the selector or the function is missing.
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;
    bool init(Ref* target, SEL_CallFunc selector);
    bool init(std::function<void()> function);
    void update(float t) override;
    CallFunc* reverse() const override;

private:
    Ref* callee_ = nullptr;  // retained
    SEL_CallFunc selector_ = nullptr;
    std::function<void()> function_;
};

// Calls a member of a target object with the node running the action.
class CallFuncN : public ActionInstant {
public:
    // Null when the target or the selector is missing.
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    ~CallFuncN() override;
    bool init(Ref* target, SEL_CallFuncN selector);
    void update(float t) override;
    CallFuncN* reverse() const override;

private:
    Ref* callee_ = nullptr;  // retained
    SEL_CallFuncN selector_ = nullptr;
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
