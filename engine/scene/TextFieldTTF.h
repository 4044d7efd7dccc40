#pragma once

#include <cstddef>
#include <string>

#include "engine/platform/InputMethod.h"
#include "engine/scene/LabelTTF.h"

namespace eng {

class TextFieldTTF;

// What a text field asks and tells its delegate while the input method works
// on it. Unless overridden, each hook lets the field do its own thing.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Asked before the field attaches; true refuses.
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    // Asked before the field detaches; true refuses.
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    // A typed piece; true when the delegate handled it, and the field then
    // inserts nothing itself.
    virtual bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, size_t length) {
        (void)sender;
        (void)text;
        (void)length;
        return false;
    }
    // The field's last whole character (its bytes), which delete backward is
    // about to remove; true when the delegate handled it, and the field then
    // removes nothing itself.
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* text, size_t length) {
        (void)sender;
        (void)text;
        (void)length;
        return false;
    }
    // The keyboard's return key; true when handled, otherwise the field
    // detaches (which closes the keyboard).
    virtual bool onTextFieldReturn(TextFieldTTF* sender) {
        (void)sender;
        return false;
    }
};

// A TTF label that takes typed text through the input method.
//
// - While its text is empty it shows its placeholder, drawn in the
//   placeholder colour; getString() is then "".
// - Attaching (attachWithIME) opens the soft keyboard with the field's
//   keyboard type and the field's box in world space; detaching hides it.
// - Typed pieces are appended; a piece with a line break ends at it and the
//   break counts as the return key. Delete backward removes the last whole
//   UTF-8 character. The delegate may refuse attaching and detaching and take
//   over inserting, deleting and return.
// - A desktop input method's composition shows after the text, never part of
//   it, until it is committed or cancelled, or the field detaches.
// - A secure field shows one "*" per character of its text (and of the
//   composition); getString() stays the text as typed.
//
// Setting the string from outside replaces the text as it is.
class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder,
                                                  const std::string& fontName, float fontSize);
    // Laid out in `dimensions` (LabelTTF's box rule) with the alignment.
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder,
                                                  const Size& dimensions, TextAlignment alignment,
                                                  const std::string& fontName, float fontSize);

    using LabelTTF::init;
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                             float fontSize);
    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                             TextAlignment alignment, const std::string& fontName, float fontSize);

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setColorSpaceHolder(const Color3B& color) { placeholderColor_ = color; }
    const Color3B& getColorSpaceHolder() const { return placeholderColor_; }
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return secure_; }
    // The soft keyboard's type when the field attaches.
    void setKeyboardType(int type) { keyboardType_ = type; }
    int getKeyboardType() const { return keyboardType_; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return typed_; }
    // What the label shows: the placeholder, the text or its stars, and the
    // composition.
    const std::string& getDisplayedString() const { return LabelTTF::getString(); }
    const std::string& getComposition() const { return composition_; }
    bool isShowingPlaceHolder() const { return showingPlaceholder_; }

    // --- the input method ---
    bool attachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void editReturn() override;
    void setComposition(const std::string& text) override;
    std::string getContentText() override { return typed_; }
    Ref* imeDelegateOwner() override { return this; }

    const char* typeName() const override { return "TextFieldTTF"; }

protected:
    const Color3B& drawnColor() const override;

private:
    // Shows the placeholder, or the text and the composition.
    void refresh();

    TextFieldDelegate* delegate_ = nullptr;
    std::string typed_;
    std::string placeholder_;
    std::string composition_;
    Color3B placeholderColor_{127, 127, 127};
    bool secure_ = false;
    bool showingPlaceholder_ = false;
    int keyboardType_ = 0;
};

}  // namespace eng
