#pragma once

#include "engine/core/Accelerometer.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/TouchSwitch.h"

namespace eng {

// A screen-sized node that can take touches, the back and menu keys and
// accelerometer readings. Each switch registers the layer when it enters the
// scene (or at once, if it is already running) and unregisters it on exit.
class Layer : public Node,
              public TouchDelegate,
              public KeypadDelegate,
              public AccelerometerDelegate {
public:
    static Layer* create();
    Layer();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // Touches: a targeted handler at the touch priority, swallowing as set.
    // enableTouches takes touches from now on: the priority and swallowing,
    // then the switch on. The handler registers on every enter (at once when
    // running) and goes on every exit; swallowing is read when it registers.
    void enableTouches(int priority, bool swallows) { touches_.enable(priority, swallows); }
    void setTouchEnabled(bool enabled) { touches_.setEnabled(enabled); }
    bool isTouchEnabled() const { return touches_.isEnabled(); }
    void setTouchPriority(int priority) { touches_.setPriority(priority); }
    int getTouchPriority() const { return touches_.getPriority(); }
    void setSwallowsTouches(bool swallows) { touches_.setSwallows(swallows); }
    bool isSwallowsTouches() const { return touches_.isSwallows(); }

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    void didAccelerate(Acceleration* acceleration) override { (void)acceleration; }

    Ref* touchDelegateOwner() override { return this; }
    Ref* keypadDelegateOwner() override { return this; }
    Ref* accelerometerDelegateOwner() override { return this; }
    const char* typeName() const override { return "Layer"; }

private:
    TouchSwitch touches_;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

// A layer filled with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color);

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;
    const char* typeName() const override { return "LayerColor"; }
    std::string describe() const override;
};

}  // namespace eng
