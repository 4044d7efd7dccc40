#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/core/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TouchSwitch.h"

// A picture that works as a button: darkened while pressed, it calls its
// owner with its tag when the finger lifts on it no further than kSlop points
// from where it went down. It takes touches, swallowing, one step ahead of the
// modal level current each time it enters the scene.
class Button : public eng::Sprite, public eng::TouchDelegate {
public:
    // How far, in whole points along each axis, the finger may end up from
    // where it went down for the lift to count as a click.
    static constexpr int kSlop = 20;

    // Null when the picture file (or sprite frame) is missing.
    static Button* create(const std::string& file);
    static Button* createWithSpriteFrameName(const std::string& name);

    Button();
    ~Button() override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    // The touch lies in the picture's box in its parent's space.
    bool isTouchInside(eng::Touch* touch) const { return containsTouch(touch); }
    bool isPressed() const { return pressed_ != 0; }
    int getTouchPriority() const { return touches_.getPriority(); }

    eng::Ref* touchDelegateOwner() override { return this; }
    const char* typeName() const override { return "Button"; }

private:
    void setPressed(bool pressed);

    eng::TouchSwitch touches_;
    eng::Point touchDown_;
    eng::SEL_CallFuncI callback_ = nullptr;
    eng::Ref* target_ = nullptr;
    int pressed_ = 0;
};
