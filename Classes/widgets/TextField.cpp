/*
 * Keeps the typed text in input_ and sets the shown string from it after each accepted piece or
 * deletion, so the width limit covers the whole text and not just the new piece. Touches go
 * through openIME and closeIME, which also tell the optional delegate. The callback is reached by
 * two routes: editReturn when a line break arrives, and update, which polls until the keyboard is
 * reported closed.
 */
#include "widgets/TextField.h"

#include <algorithm>

#include "jni/MiscHelper.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/MyTextFieldDelegate.h"

namespace {

// The beginning of `text` that a limit of `maxWidth` wide characters keeps.
std::string withinWidth(const std::string& text, float maxWidth) {
    // The limit is in half-widths: with maxWidth 3 it is 6, and "ab中中c" counts 1, 2, 4, 6, 7, so
    // the c is dropped and 8 bytes are kept.
    const float limit = 2 * maxWidth;
    float units = 0;
    size_t kept = 0;
    while (kept < text.size() && Utils::isWholeCharacter(text, kept)) {
        size_t n = Utils::characterLength(text, kept);
        units += n == 1 ? 1 : 2;
        if (units > limit) {
            break;
        }
        kept += n;
    }
    return text.substr(0, kept);
}

}  // namespace

TextField* TextField::textFieldWithPlaceHolder(const std::string& placeholder,
                                               const std::string& fontName, float fontSize) {
    auto* field = new TextField();
    if (field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

TextField::TextField() : touches_(this, this) {}

TextField::~TextField() = default;

void TextField::setStringDisplaySize(const eng::Size& size) {
    displaySize_ = size;
    setDimensions(size);
}

void TextField::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

bool TextField::openIME() {
    // Set at each opening and before attaching, so a change to keyboardType counts from the next
    // opening.
    setKeyboardType(keyboardType);
    if (!attachWithIME()) {
        return false;
    }
    if (myDelegate_) {
        myDelegate_->onTextFieldOpenIME(this);
    }
    return true;
}

void TextField::closeIME() {
    detachWithIME();
    if (myDelegate_) {
        myDelegate_->onTextFieldCloseIME(this);
    }
}

bool TextField::isInTextField(eng::Touch* touch) const {
    return containsTouch(touch);
}

eng::Rect TextField::getRect() const {
    const eng::Size& size = getContentSize();
    return eng::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

void TextField::update(float) {
    if (isIMEOpen() == 0) {
        // Unscheduled before the callback, so a callback that schedules the field again is not
        // undone.
        unscheduleUpdate();
        if (target_ && callback_) {
            (target_->*callback_)(0);
        }
    }
}

void TextField::onEnter() {
    // Asked on every entry, so a field put back into a scene takes the modal level of that moment.
    Level::getInstance()->takeTouches(touches_, true);
    touches_.onEnter();
    eng::TextFieldTTF::onEnter();
    setDelegate(this);
}

void TextField::onExit() {
    touches_.onExit();
    eng::TextFieldTTF::onExit();
}

bool TextField::onTextFieldAttachWithIME(eng::TextFieldTTF*) {
    return false;
}

bool TextField::onTextFieldDetachWithIME(eng::TextFieldTTF*) {
    return false;
}

bool TextField::onTextFieldInsertText(eng::TextFieldTTF*, const char* text, size_t length) {
    // The rest of such a piece is not stored: "\nabc" ends the editing without the abc.
    if (length > 0 && text[0] == '\n') {
        editReturn();
        return true;
    }
    input_ = withinWidth(input_ + std::string(text, length), maxWidth);
    setString(input_);
    return true;
}

bool TextField::onTextFieldDeleteBackward(eng::TextFieldTTF*, const char*, size_t length) {
    if (input_.empty()) {
        return false;  // the field deletes from what it shows
    }
    // At most what the input holds, and never half a character of it.
    size_t keep = input_.size() - std::min(length, input_.size());
    input_ = Utils::cutAtCharacter(input_, keep);
    // Handled: the field's own delete would now take a second character.
    setString(input_);
    return true;
}

bool TextField::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (isInTextField(touch)) {
        openIME();
        return true;
    }
    closeIME();
    return false;
}

void TextField::ccTouchEnded(eng::Touch*, eng::Event*) {}

void TextField::editReturn() {
    // Closed first, so the delegate hears before the target, and a keyboard the callback opens
    // stays open.
    closeIME();
    if (target_ && callback_) {
        (target_->*callback_)(0);
    }
}
