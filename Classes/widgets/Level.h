#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

namespace eng {
class Layer;
class LayerColor;
class TouchSwitch;
}  // namespace eng

// The modal touch-priority level shared by every screen, pop-up and widget.
// A screen or pop-up sets it before building its widgets; each widget reads it
// when it is created and takes touches at -(level + 1), and a pop-up's own
// swallowing handler sits at -level, just behind its widgets. The level is
// never restored when a pop-up closes. Main thread only.
//
// A widget takes its touches through takeTouches() and tests them with
// eng::Node::containsTouch(); it never registers with the dispatcher itself.
class Level : public eng::Ref {
public:
    // The one instance, created at level 0 on first use.
    static Level* getInstance();
    // Deletes the instance; the next getInstance() starts again at level 0.
    static void destroyInstance();

    void setLevel(int value) { level = value; }
    int getLevel() const { return level; }

    // Makes `widget` take touches one step ahead of the current level: a
    // targeted handler at -(level + 1), swallowing as given (the widget may
    // change that with setSwallowsTouches until it next enters), registered
    // each time the widget enters the scene and removed each time it leaves.
    // Call it where the widget reads the level, normally its init(); returns
    // that level, for the widget to keep.
    int takeTouches(eng::Layer* widget, bool swallows = true) const;
    // The same for a widget that is not a layer and holds its own switch.
    int takeTouches(eng::TouchSwitch& touches, bool swallows = true) const;

    // Opens `popup` as a modal pop-up at `value`: the level becomes `value`,
    // the pop-up takes every touch at -value with swallowing (its own handler
    // claims them), and a black dim layer of `dimOpacity` covering the window
    // is added to it behind its content. Returns the dim layer (null when
    // `dimOpacity` is 0 or it cannot be made).
    eng::LayerColor* openPopup(eng::Layer* popup, int value, uint8_t dimOpacity);

private:
    Level() = default;

    int level = 0;
};
