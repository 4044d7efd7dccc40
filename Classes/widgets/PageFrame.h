#pragma once

#include "engine/base/Selectors.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng
class MyButton;

// What the lobby's full-screen pages share: the two backgrounds and the
// return button at the top left.
namespace pageframe {

// "Common/public_bg1.png" along the top and "Common/public_bg2.png" below it,
// behind everything (z -1); a missing picture is left out.
void addBackgrounds(eng::Node* page);
// The return button (100 x 50, marked as a close button) centred at (50,
// window height - 30), calling `back` on `target`; none when it cannot be
// made.
MyButton* addReturnButton(eng::Node* page, eng::Ref* target, eng::SEL_CallFunc back);
// The same, calling `back` with the button's tag.
MyButton* addReturnButton(eng::Node* page, eng::Ref* target, eng::SEL_CallFuncI back);

}  // namespace pageframe
