/*
 * Builds the standard close button for both callback types from one template body, so the two
 * public overloads cannot drift apart in look or setup.
 */
#include "widgets/CloseButton.h"

#include "engine/scene/Node.h"
#include "widgets/MyButton.h"

namespace {
// Callback is either selector type, and its type picks the matching setSelector overload. When
// creation fails the parent is left untouched; otherwise the button is fully set up before it
// joins the parent.
template <typename Callback>
MyButton* addClose(eng::Node* parent, float side, const eng::Point& position, eng::Ref* target,
                   Callback callback, int z) {
    MyButton* close = MyButton::create(eng::Size(side, side));
    if (!close) {
        return nullptr;
    }
    close->setItemByFile("Common/common-close01.png", "Common/common-close02.png", "");
    close->isClose = 1;
    close->setPosition(position);
    close->setSelector(target, callback);
    parent->addChild(close, z);
    return close;
}
}  // namespace

MyButton* addCloseButton(eng::Node* parent, float side, const eng::Point& position,
                         eng::Ref* target, eng::SEL_CallFunc callback, int z) {
    return addClose(parent, side, position, target, callback, z);
}

MyButton* addCloseButton(eng::Node* parent, float side, const eng::Point& position,
                         eng::Ref* target, eng::SEL_CallFuncI callback, int z) {
    return addClose(parent, side, position, target, callback, z);
}
