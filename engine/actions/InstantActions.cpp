/*
 * Does its work in a single update: sets a node's visibility, makes a stored call or takes the
 * node out of its parent. Progress is ignored, and apart from CallFunc the updates do nothing
 * while target_ is null.
 */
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

bool CallFunc::init(std::function<void()> function) {
    // Calling an empty std::function throws, so it is refused here.
    if (!function) {
        return false;
    }
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float) {
    if (callee_) {
        call();
    } else if (function_) {
        function_();
    }
}

CallFunc* CallFunc::reverse() const {
    // Only the member form sets callee_, so it tells which create() can rebuild the action.
    return callee_ ? create(callee_, selector_) : create(function_);
}

// --- CallFuncN ---

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    return createAutoreleased<CallFuncN>(target, selector);
}

void CallFuncN::update(float) {
    if (target_) {
        call(target_);
    }
}

CallFuncN* CallFuncN::reverse() const {
    return create(callee_, selector_);
}

// --- RemoveSelf ---

void RemoveSelf::update(float) {
    if (target_) {
        // Comes last, because the clean-up may stop this very action.
        target_->removeFromParentAndCleanup(true);
    }
}

}  // namespace eng
