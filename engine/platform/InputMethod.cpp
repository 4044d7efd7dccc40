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
    if (attached_ && !attached_->canDetachWithIME()) {
        return false;
    }
    if (!delegate->canAttachWithIME()) {
        return false;
    }
    if (IMEDelegate* old = attached_) {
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

void IMEDispatcher::forget(IMEDelegate* delegate) {
    if (attached_ == delegate) {
        attached_ = nullptr;
        SoftKeyboard::getInstance().hide();
    }
}

void IMEDispatcher::dispatchInsertText(const std::string& text) {
    if (attached_ && !text.empty()) {
        attached_->insertText(text.data(), text.size());
    }
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) {
        attached_->deleteBackward();
    }
}

void IMEDispatcher::dispatchReturn() {
    if (attached_) {
        attached_->editReturn();
    }
}

SoftKeyboard& SoftKeyboard::getInstance() {
    static SoftKeyboard instance;
    return instance;
}

void SoftKeyboard::show(int keyboardType) {
    open_ = true;
    type_ = keyboardType;
}

void SoftKeyboard::hide() {
    open_ = false;
}

}  // namespace eng
