#pragma once

#include "engine/core/Accelerometer.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Touch.h"
#include "engine/scene/Node.h"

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
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // Touches: a targeted handler at touchPriority, swallowing as set.
    virtual void registerWithTouchDispatcher();
    // Takes touches from now on: the priority and swallowing, then the switch
    // on. The handler registers on every enter (at once when running) and
    // goes on every exit; swallowing is read when it registers.
    void enableTouches(int priority, bool swallows);
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    bool isSwallowsTouches() const { return swallowsTouches_; }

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
    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = false;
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
