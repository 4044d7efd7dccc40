#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/core/Touch.h"
#include "engine/scene/TextFieldTTF.h"
#include "engine/scene/TouchSwitch.h"

class MyTextFieldDelegate;

// The one-line text entry of the forms and of the broadcast bar: the engine's
// text field with a touch rule that opens and closes the soft keyboard, a
// limit on the text's display width, a keyboard type, a callback for the
// return key and an optional delegate told when the keyboard opens and closes.
//
// - Touches: taken one step ahead of the modal level current when the field
//   enters the scene, swallowing. A touch inside the field's box (its display
//   size) opens the keyboard and is claimed; one outside closes it (the
//   delegate is told even when it was not open) and goes on to the widgets
//   below.
// - Width: the stored input may use at most 2 x maxWidth units, an ASCII
//   character 1, any other character 2; characters are kept or dropped whole,
//   and the first one past the limit goes with everything after it. A
//   sequence that is not whole (cut short by the end of a piece) ends the
//   text there, so what is shown, stored and sent is never broken UTF-8.
// - Typing and deleting keep the shown text equal to the stored input.
//   Setting the shown text from outside leaves the input as it was: the next
//   piece typed is appended to the input and replaces what is shown. A screen
//   that empties a field sets "" and calls clearInput().
// - Return (the key, or a piece starting with a line break) closes the
//   keyboard and then calls the callback with 0.
// - setSecureTextEntry(true), for passwords: the field shows one "*" a
//   character; getString() and the input stay as typed.
class TextField : public eng::TextFieldTTF,
                  public eng::TextFieldDelegate,
                  public eng::TouchDelegate {
public:
    static constexpr int kKeyboardType = 9;

    // A field of that font and size showing the placeholder, or null.
    static TextField* textFieldWithPlaceHolder(const std::string& placeholder,
                                               const std::string& fontName, float fontSize);
    TextField();
    ~TextField() override;

    // The box the text is laid out in and a touch opens the keyboard in.
    void setStringDisplaySize(const eng::Size& size);
    const eng::Size& getStringDisplaySize() const { return displaySize_; }
    // Called with 0 when the player finishes with return.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    void setMyTextFieldDelegate(MyTextFieldDelegate* delegate) { myDelegate_ = delegate; }
    MyTextFieldDelegate* getMyTextFieldDelegate() const { return myDelegate_; }

    // Attaches to the input method and shows the keyboard of keyboardType;
    // false, and nothing else happens, when the input method refuses.
    bool openIME();
    // Detaches (which hides the keyboard), then tells the delegate.
    void closeIME();
    bool isInTextField(eng::Touch* touch) const;
    // The content box centred on the origin.
    eng::Rect getRect() const;
    // Forgets the stored input (the shown text stays).
    void clearInput() { input_.clear(); }

    // Scheduled by a screen that wants the callback once the phone's input
    // method reports the keyboard closed; then it unschedules itself.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    bool onTextFieldAttachWithIME(eng::TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(eng::TextFieldTTF* sender) override;
    bool onTextFieldInsertText(eng::TextFieldTTF* sender, const char* text, size_t length) override;
    bool onTextFieldDeleteBackward(eng::TextFieldTTF* sender, const char* text,
                                   size_t length) override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void editReturn() override;

    eng::Ref* touchDelegateOwner() override { return this; }
    int getTouchPriority() const { return touches_.getPriority(); }
    const char* typeName() const override { return "TextField"; }

    // The width limit in wide characters; every screen sets it after creating
    // the field (0 takes nothing).
    float maxWidth = 0;
    int keyboardType = kKeyboardType;

private:
    eng::Size displaySize_;
    std::string input_;
    MyTextFieldDelegate* myDelegate_ = nullptr;
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
    eng::TouchSwitch touches_;
};
