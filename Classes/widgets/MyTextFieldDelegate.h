#pragma once

namespace eng {
class Node;
}

// What a text field tells its owner about the keyboard: it opened on the field
// or closed. Both do nothing unless a screen says otherwise.
class MyTextFieldDelegate {
public:
    virtual ~MyTextFieldDelegate() = default;
    virtual void onTextFieldOpenIME(eng::Node* textField);
    virtual void onTextFieldCloseIME(eng::Node* textField);
};
