#include "engine/actions/InstantActions.h"

#include <utility>

#include "engine/scene/Node.h"

namespace eng {

// --- Show / Hide ---

void Show::update(float) {
    if (target_) {
        target_->setVisible(true);
    }
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Hide::update(float) {
    if (target_) {
        target_->setVisible(false);
    }
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

// --- CallFunc ---

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    return createAutoreleased<CallFunc>(target, selector);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

CallFunc::~CallFunc() {
    safeRelease(callee_);
}

bool CallFunc::init(Ref* target, SEL_CallFunc selector) {
    if (!target || !selector) {
        return false;
    }
    target->retain();
    callee_ = target;
    selector_ = selector;
    return true;
}

bool CallFunc::init(std::function<void()> function) {
    if (!function) {
        return false;
    }
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float) {
    // The call may stop this action or remove its node; touch nothing after it.
    if (callee_) {
        (callee_->*selector_)();
    } else if (function_) {
        function_();
    }
}

CallFunc* CallFunc::reverse() const {
    return callee_ ? create(callee_, selector_) : create(function_);
}

// --- CallFuncN ---

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    return createAutoreleased<CallFuncN>(target, selector);
}

CallFuncN::~CallFuncN() {
    safeRelease(callee_);
}

bool CallFuncN::init(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) {
        return false;
    }
    target->retain();
    callee_ = target;
    selector_ = selector;
    return true;
}

void CallFuncN::update(float) {
    if (callee_ && target_) {
        (callee_->*selector_)(target_);
    }
}

CallFuncN* CallFuncN::reverse() const {
    return create(callee_, selector_);
}

// --- RemoveSelf ---

void RemoveSelf::update(float) {
    if (target_) {
        target_->removeFromParentAndCleanup(true);
    }
}

}  // namespace eng
