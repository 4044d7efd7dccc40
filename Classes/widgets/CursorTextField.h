#pragma once

#include <string>

#include "engine/core/Touch.h"
#include "engine/scene/TextFieldTTF.h"
#include "engine/scene/TouchSwitch.h"

namespace eng {
class Sprite;
}

// A text field with a blinking cursor after its text, opened by a tap that
// stays still and closed by one elsewhere. It keeps its own input: no width
// limit, no return handling (the engine's return closes the keyboard).
//
// Touches: priority 0, not swallowing. A touch is claimed where it goes down;
// on release, a finger that moved (a whole point or more in x or y) does
// nothing, a still one opens the field when it is inside and closes it when
// outside.
class CursorTextField : public eng::TextFieldTTF,
                        public eng::TextFieldDelegate,
                        public eng::TouchDelegate {
public:
    static constexpr float kBlinkSeconds = 0.25f;
    static constexpr int kCursorWidth = 4;

    // A field of that font and size showing the placeholder, with its cursor
    // as tall as the font size; or null.
    static CursorTextField* textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize);
    CursorTextField();
    ~CursorTextField() override;

    // The cursor: 4 x height opaque white pixels at the field's left end,
    // half its height up, fading out and in for ever. The input starts empty.
    void initCursorSprite(int height);
    // Shows the cursor and attaches; hides it and detaches.
    void openIME();
    void closeIME();
    // The content box centred on the origin.
    eng::Rect getRect() const;
    bool isInTextField(eng::Touch* touch) const;

    void onEnter() override;
    void onExit() override;
    bool onTextFieldAttachWithIME(eng::TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(eng::TextFieldTTF* sender) override;
    bool onTextFieldInsertText(eng::TextFieldTTF* sender, const char* text, size_t length) override;
    bool onTextFieldDeleteBackward(eng::TextFieldTTF* sender, const char* text,
                                   size_t length) override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;

    eng::Sprite* getCursor() const { return cursor_; }
    eng::Ref* touchDelegateOwner() override { return this; }
    const char* typeName() const override { return "CursorTextField"; }

private:
    // The cursor after the text shown, or at the start when there is none.
    void moveCursorToEnd();

    eng::Point touchDown_;
    eng::Sprite* cursor_ = nullptr;  // a child
    eng::Point cursorHome_;
    std::string input_;
    eng::TouchSwitch touches_;
};
