#pragma once

#include <string>

#include "engine/core/Touch.h"
#include "engine/platform/InputMethod.h"
#include "engine/scene/Node.h"
#include "engine/scene/TouchSwitch.h"

namespace eng {

class EditBoxDelegate;
class LabelTTF;
class Scale9Sprite;

// The platform's one-line text input over a stretchable background.
//
// - Touches: its own targeted handler at the priority set (0 unless told),
//   swallowing. A touch inside the box attaches it to the input method, which
//   opens the soft keyboard with the box's input mode and return type, and is
//   claimed; one outside detaches it and goes on to the handlers behind.
// - Typed text arrives through the input method. A maximum length counts
//   characters (a UTF-8 character is one); characters are kept or dropped
//   whole, and a piece that ends in half a character loses that half. A line
//   break ends the piece and counts as the return key. Delete backward
//   removes the last whole character.
// - The delegate hears of editing beginning (attached), ending (detached),
//   each change of the text and the return key; return then detaches.
// - With no text it shows the placeholder in the placeholder colour.
// - Setting the text from outside keeps at most the maximum length and tells
//   no one.
class EditBox : public Node, public IMEDelegate, public TouchDelegate {
public:
    enum class InputMode { Any = 0, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    enum class ReturnType { Default = 0, Done, Send, Search, Go };

    // A box of `size`; the background (may be null) is stretched to it.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    EditBox();
    ~EditBox() override;
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    void setFont(const std::string& fontName, float fontSize);
    // 0 or less: no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setReturnType(ReturnType type) { returnType_ = type; }
    ReturnType getReturnType() const { return returnType_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touches_.getPriority(); }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    bool isEditing() const;
    // What the box shows: the text or the placeholder.
    LabelTTF* getLabel() const { return label_; }
    Scale9Sprite* getBackground() const { return background_; }

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

    // --- touches ---
    bool ccTouchBegan(Touch* touch, Event* event) override;
    Ref* touchDelegateOwner() override { return this; }

    // --- the input method ---
    bool attachWithIME() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void editReturn() override;
    void setComposition(const std::string& text) override;
    std::string getContentText() override { return text_; }
    Ref* imeDelegateOwner() override { return this; }

    const char* typeName() const override { return "EditBox"; }
    std::string describe() const override { return text_; }

private:
    void refresh();
    void changed();

    EditBoxDelegate* delegate_ = nullptr;
    Scale9Sprite* background_ = nullptr;  // a child
    LabelTTF* label_ = nullptr;           // a child
    std::string text_;
    std::string placeholder_;
    std::string composition_;
    Color3B fontColor_{255, 255, 255};
    Color3B placeholderColor_{127, 127, 127};
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::Any;
    ReturnType returnType_ = ReturnType::Default;
    TouchSwitch touches_;
};

}  // namespace eng
