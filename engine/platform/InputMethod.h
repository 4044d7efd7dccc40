#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// A text receiver of the input method (a text field).
class IMEDelegate {
public:
    virtual ~IMEDelegate();
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* text, size_t length) {
        (void)text;
        (void)length;
    }
    virtual void deleteBackward() {}
    // What the input method is composing, shown but not yet entered; empty
    // when the composition is committed (insertText follows) or cancelled.
    virtual void setComposition(const std::string& text) { (void)text; }
    // The keyboard's return key.
    virtual void editReturn() {}
    virtual std::string getContentText() { return std::string(); }
    // Kept alive while it handles typed input (return may close its dialog).
    virtual Ref* imeDelegateOwner() { return nullptr; }
};

// Routes typed text to the one attached delegate and shows or hides the soft
// keyboard with it.
class IMEDispatcher {
public:
    static IMEDispatcher& getInstance();

    bool attach(IMEDelegate* delegate);
    bool detach(IMEDelegate* delegate);
    // Forgets a delegate that is going away, without asking it.
    void forget(IMEDelegate* delegate);
    IMEDelegate* attached() const { return attached_; }

    void dispatchInsertText(const std::string& text);
    void dispatchDeleteBackward();
    void dispatchComposition(const std::string& text);
    void dispatchReturn();

private:
    template <class F>
    void deliver(F handle);

    IMEDelegate* attached_ = nullptr;
};

// The phone's soft keyboard as the engine's view shows it: open or closed, of
// a type, with a label on its return key, for the field whose box it carries
// (design points, world space).
// Each frame the director tells the backend whether typed text is wanted and
// where the field is, so a desktop input method opens its candidates there.
class SoftKeyboard {
public:
    static SoftKeyboard& getInstance();
    void show(int keyboardType, const Rect& fieldRect = Rect(), int returnType = 0);
    void hide();
    bool isOpen() const { return open_; }
    int keyboardType() const { return type_; }
    // What the return key says (an edit box's return type; 0 the default).
    int returnType() const { return returnType_; }
    const Rect& fieldRect() const { return fieldRect_; }

private:
    bool open_ = false;
    int type_ = 0;
    int returnType_ = 0;
    Rect fieldRect_;
};

}  // namespace eng
