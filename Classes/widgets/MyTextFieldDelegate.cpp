/*
 * Empty defaults, so an owner overrides just the keyboard events it needs.
 */
#include "widgets/MyTextFieldDelegate.h"

void MyTextFieldDelegate::onTextFieldOpenIME(eng::Node*) {}
void MyTextFieldDelegate::onTextFieldCloseIME(eng::Node*) {}
