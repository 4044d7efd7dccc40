#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {

class Sprite;
class Slider;

// What a control reports to its target.
enum class ControlEvent : unsigned { ValueChanged = 1 };

// A control's callback: the target's member taking the sender and the event.
using SEL_ControlHandler = void (Ref::*)(Ref*, ControlEvent);
template <class T>
SEL_ControlHandler controlSelector(void (T::*f)(Ref*, ControlEvent)) {
    return static_cast<SEL_ControlHandler>(f);
}

// A horizontal slider from three pictures: the track, the fill drawn from the
// track's left end up to the value, and the thumb standing at the value. It is
// only sprites, so every backend draws it as it draws any picture.
//
// The value lies in a range (minimum to maximum, 0 to 1 by default) and
// within allowed limits inside it (the whole range by default); every value a
// set or a drag produces is clamped to the allowed limits. A touch on the
// track or the thumb is claimed, swallowing, and sets the value from its x; a
// drag follows the finger until it lifts. Each change of the value reports
// ValueChanged to the target.
//
// Positioned by its centre; its content is the track's size.
class Slider : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;

    // Null when one of the pictures is missing.
    static Slider* create(const std::string& track, const std::string& fill,
                          const std::string& thumb);
    ~Slider() override;
    using Layer::init;
    bool init(Sprite* track, Sprite* fill, Sprite* thumb);

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;

    void setValue(float value);
    float getValue() const { return value_; }
    // Changing the range or a limit clamps the value again.
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    void setMinimumAllowedValue(float value);
    void setMaximumAllowedValue(float value);
    float getMinimumValue() const { return minimum_; }
    float getMaximumValue() const { return maximum_; }
    float getMinimumAllowedValue() const { return minimumAllowed_; }
    float getMaximumAllowedValue() const { return maximumAllowed_; }

    // A disabled slider claims no touch; set values still apply.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // One target for the event (not owned; a null target removes it).
    void addTarget(Ref* target, SEL_ControlHandler action, ControlEvent event);

    Sprite* getTrack() const { return track_; }
    Sprite* getFill() const { return fill_; }
    Sprite* getThumb() const { return thumb_; }

    const char* typeName() const override { return "Slider"; }
    std::string describe() const override;

private:
    // The value under `x` of the slider's own space.
    float valueAt(float x) const;
    void follow(Touch* touch);
    void clampAgain();
    void layout();

    Sprite* track_ = nullptr;  // children
    Sprite* fill_ = nullptr;
    Sprite* thumb_ = nullptr;
    Rect fillRect_;  // the fill picture's whole rectangle
    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    float minimumAllowed_ = 0;
    float maximumAllowed_ = 1;
    bool enabled_ = true;
    Ref* target_ = nullptr;
    SEL_ControlHandler action_ = nullptr;
};

}  // namespace eng
