/*
 * Keeps track of the one delegate that receives typed text and passes input events to it.
 * Delegates attach and detach through the dispatcher, which asks their permission first and
 * notifies them afterwards. Detaching or destroying the attached delegate also closes the soft
 * keyboard, whose state is plain data here.
 */
#include "engine/platform/InputMethod.h"

namespace eng {

IMEDelegate::~IMEDelegate() {
    IMEDispatcher::getInstance().forget(this);
}

bool IMEDelegate::attachWithIME() {
    return IMEDispatcher::getInstance().attach(this);
}

bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::getInstance().detach(this);
}

IMEDispatcher& IMEDispatcher::getInstance() {
    static IMEDispatcher instance;
    return instance;
}

bool IMEDispatcher::attach(IMEDelegate* delegate) {
    if (!delegate) {
        return false;
    }
    if (attached_ == delegate) {
        return true;
    }
    // Both sides are asked before anything changes, so a refusal leaves the old delegate attached.
    // The keyboard is not hidden in a handover.
    if (attached_ && !attached_->canDetachWithIME()) {
        return false;
    }
    if (!delegate->canAttachWithIME()) {
        return false;
    }
    if (IMEDelegate* old = attached_) {
        // Cleared before the notification, so the old delegate no longer counts as attached while
        // it handles it.
        attached_ = nullptr;
        old->didDetachWithIME();
    }
    attached_ = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detach(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate || !delegate->canDetachWithIME()) {
        return false;
    }
    attached_ = nullptr;
    SoftKeyboard::getInstance().hide();
    delegate->didDetachWithIME();
    return true;
}

// Called from the delegate's base destructor, when its derived part is already gone, so no virtual
// method of it is called.
void IMEDispatcher::forget(IMEDelegate* delegate) {
    if (attached_ == delegate) {
        attached_ = nullptr;
        SoftKeyboard::getInstance().hide();
    }
}

template <class F>
void IMEDispatcher::deliver(F handle) {
    IMEDelegate* target = attached_;
    if (!target) {
        return;
    }
    // Fetched before the handler runs, because the handler may drop the last other reference to
    // the owner and the target could not be asked afterwards.
    Ref* owner = target->imeDelegateOwner();
    if (owner) {
        owner->retain();
    }
    handle(target);
    if (owner) {
        owner->release();
    }
}

void IMEDispatcher::dispatchInsertText(const std::string& text) {
    if (!text.empty()) {
        deliver([&](IMEDelegate* d) { d->insertText(text.data(), text.size()); });
    }
}

void IMEDispatcher::dispatchDeleteBackward() {
    deliver([](IMEDelegate* d) { d->deleteBackward(); });
}

void IMEDispatcher::dispatchComposition(const std::string& text) {
    deliver([&](IMEDelegate* d) { d->setComposition(text); });
}

void IMEDispatcher::dispatchReturn() {
    deliver([](IMEDelegate* d) { d->editReturn(); });
}

SoftKeyboard& SoftKeyboard::getInstance() {
    static SoftKeyboard instance;
    return instance;
}

void SoftKeyboard::show(int keyboardType, const Rect& fieldRect, int returnType) {
    open_ = true;
    type_ = keyboardType;
    returnType_ = returnType;
    fieldRect_ = fieldRect;
}

void SoftKeyboard::hide() {
    // The keyboard type is kept; the return type and field box go back to their defaults.
    open_ = false;
    returnType_ = 0;
    fieldRect_ = Rect();
}

}  // namespace eng
