#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"

namespace eng {
class Node;
class Ref;
}  // namespace eng
class MyButton;

// A square button in the standard close look ("Common/common-close01.png",
// pressed "...02.png"), playing the close effect, added to `parent` at
// `position` (its centre) with z-order `z`. Null when it cannot be made.
MyButton* addCloseButton(eng::Node* parent, float side, const eng::Point& position,
                         eng::Ref* target, eng::SEL_CallFunc callback, int z = 0);
// The same with a callback that takes the button's tag.
MyButton* addCloseButton(eng::Node* parent, float side, const eng::Point& position,
                         eng::Ref* target, eng::SEL_CallFuncI callback, int z = 0);
