#pragma once

#include <string>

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
    void dispatchReturn();

private:
    template <class F>
    void deliver(F handle);

    IMEDelegate* attached_ = nullptr;
};

// The phone's soft keyboard as the engine's view shows it. On the desktop the
// state is only kept (and read by tests and the text field).
class SoftKeyboard {
public:
    static SoftKeyboard& getInstance();
    void show(int keyboardType);
    void hide();
    bool isOpen() const { return open_; }
    int keyboardType() const { return type_; }

private:
    bool open_ = false;
    int type_ = 0;
};

}  // namespace eng
