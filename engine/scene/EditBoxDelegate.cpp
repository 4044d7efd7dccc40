/*
 * Gives each notice an empty body, so an edit box can call it whether or not a screen overrides
 * it.
 */
#include "engine/scene/EditBoxDelegate.h"

namespace eng {

void EditBoxDelegate::editBoxEditingDidBegin(EditBox*) {}
void EditBoxDelegate::editBoxEditingDidEnd(EditBox*) {}
void EditBoxDelegate::editBoxTextChanged(EditBox*, const std::string&) {}
void EditBoxDelegate::editBoxReturn(EditBox*) {}

}  // namespace eng
