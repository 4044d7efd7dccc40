/*
 * Keeps typed text, the input method's composition and the placeholder apart, and derives from
 * them in refresh() what the label draws. Changes to any of the three store their part and then
 * call refresh(), so getString() can answer with the typed text while the label shows stars or the
 * placeholder. Inserting, deleting and return are offered to the delegate first; the default runs
 * only when it answers false.
 */
#include "engine/scene/TextFieldTTF.h"

#include "engine/base/Utf8.h"

namespace eng {

namespace {
// Counts UTF-8 characters, not bytes, so a two-byte "é" becomes one star.
std::string stars(const std::string& text) {
    return std::string(utf8::characterCount(text), '*');
}
}  // namespace

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize) {
    auto* field = new TextFieldTTF();
    if (field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const Size& dimensions,
                                                     TextAlignment alignment,
                                                     const std::string& fontName, float fontSize) {
    auto* field = new TextFieldTTF();
    if (field->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize)) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                       float fontSize) {
    if (!LabelTTF::init("", fontName, fontSize)) {
        return false;
    }
    // Runs after the label's init because it ends in refresh(), which puts the placeholder on show
    // and sets showingPlaceholder_.
    setPlaceHolder(placeholder);
    return true;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextAlignment alignment, const std::string& fontName,
                                       float fontSize) {
    if (!LabelTTF::init("", fontName, fontSize, dimensions, alignment,
                        VerticalTextAlignment::Top)) {
        return false;
    }
    setPlaceHolder(placeholder);
    return true;
}

void TextFieldTTF::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void TextFieldTTF::setSecureTextEntry(bool secure) {
    secure_ = secure;
    refresh();
}

void TextFieldTTF::setString(const std::string& text) {
    typed_ = text;
    refresh();
}

void TextFieldTTF::refresh() {
    // Both parts must be empty, so the first composed character already hides the placeholder
    // while typed_ is still "".
    showingPlaceholder_ = typed_.empty() && composition_.empty();
    if (showingPlaceholder_) {
        // The calls in here name LabelTTF explicitly: this class's own setString would overwrite
        // typed_ and call refresh() again without end.
        LabelTTF::setString(placeholder_);
    } else if (secure_) {
        LabelTTF::setString(stars(typed_) + stars(composition_));
    } else {
        LabelTTF::setString(typed_ + composition_);
    }
}

const Color3B& TextFieldTTF::drawnColor() const {
    return showingPlaceholder_ ? placeholderColor_ : LabelTTF::drawnColor();
}

bool TextFieldTTF::attachWithIME() {
    if (!IMEDelegate::attachWithIME()) {
        return false;
    }
    // The box is worked out once, from where the field stands as it attaches; moving the field
    // later does not send a new one from here.
    Rect box = nodeToWorldTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
    SoftKeyboard::getInstance().show(keyboardType_, box);
    return true;
}

bool TextFieldTTF::canAttachWithIME() {
    // The hook answers true to refuse, hence the negation; with no delegate the field may attach.
    return !delegate_ || !delegate_->onTextFieldAttachWithIME(this);
}

bool TextFieldTTF::canDetachWithIME() {
    return !delegate_ || !delegate_->onTextFieldDetachWithIME(this);
}

void TextFieldTTF::didDetachWithIME() {
    // An uncommitted composition is dropped on detaching, while typed_ stays as it was.
    if (!composition_.empty()) {
        composition_.clear();
        refresh();
    }
}

void TextFieldTTF::insertText(const char* text, size_t length) {
    // Copied by length before the composition is cleared or the delegate is called, so neither can
    // change the bytes used below, and no terminator is needed.
    std::string piece(text, length);
    // Committed text ends the composition it came from.
    if (!composition_.empty()) {
        composition_.clear();
        refresh();
    }
    // The delegate sees the whole piece, line break included; answering true skips both the
    // insertion and the return.
    if (delegate_ && delegate_->onTextFieldInsertText(this, piece.data(), piece.size())) {
        return;
    }
    size_t lineBreak = piece.find('\n');
    // For "ab\ncd" the break is at 2, so "ab" is appended, return runs and "cd" is dropped.
    // Without a break, npos makes substr take the whole piece. A lone "\n" inserts nothing and
    // only runs return.
    std::string line = piece.substr(0, lineBreak);
    if (!line.empty()) {
        setString(typed_ + line);
    }
    if (lineBreak != std::string::npos) {
        editReturn();
    }
}

void TextFieldTTF::deleteBackward() {
    if (typed_.empty()) {
        return;
    }
    // Length in bytes of the last whole character, so that a multi-byte one is never cut in half.
    size_t n = utf8::lastCharacterLength(typed_);
    // A copy: the delegate may change the text while it looks at it.
    std::string last = typed_.substr(typed_.size() - n);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, last.data(), last.size())) {
        return;
    }
    // The last character of the text as it is now, had the delegate changed it.
    setString(typed_.substr(0, typed_.size() - utf8::lastCharacterLength(typed_)));
}

void TextFieldTTF::editReturn() {
    if (delegate_ && delegate_->onTextFieldReturn(this)) {
        return;
    }
    detachWithIME();
}

void TextFieldTTF::setComposition(const std::string& text) {
    if (text != composition_) {
        composition_ = text;
        refresh();
    }
}

}  // namespace eng
