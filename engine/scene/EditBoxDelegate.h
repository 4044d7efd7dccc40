#pragma once

#include <string>

namespace eng {

class EditBox;

// What an edit box tells the screen that owns it: editing began (the keyboard
// opened on it), editing ended (it closed), the text changed, and the
// keyboard's return key. Each does nothing unless a screen says otherwise, so
// a screen implements only what it needs.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox);
    virtual void editBoxEditingDidEnd(EditBox* editBox);
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text);
    virtual void editBoxReturn(EditBox* editBox);
};

}  // namespace eng
