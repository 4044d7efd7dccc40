/*
 * Turns one shared number into touch priorities, where the lower value is asked first: after
 * openPopup with 2, the pop-up takes touches at -2 and widgets made from then on at -3. openPopup
 * therefore has to run before the pop-up builds its widgets.
 */
#include "widgets/Level.h"

#include "engine/scene/Layer.h"
#include "engine/scene/TouchSwitch.h"

namespace {
Level* s_instance = nullptr;
}  // namespace

Level* Level::getInstance() {
    if (!s_instance) {
        s_instance = new Level();
    }
    return s_instance;
}

void Level::destroyInstance() {
    eng::safeRelease(s_instance);
}

int Level::takeTouches(eng::Layer* widget, bool swallows) const {
    if (widget) {
        widget->enableTouches(-(level + 1), swallows);
    }
    return level;
}

int Level::takeTouches(eng::TouchSwitch& touches, bool swallows) const {
    touches.enable(-(level + 1), swallows);
    return level;
}

eng::LayerColor* Level::openPopup(eng::Layer* popup, int value, uint8_t dimOpacity) {
    // The level changes even when there is no pop-up to open.
    level = value;
    if (!popup) {
        return nullptr;
    }
    popup->enableTouches(-value, true);
    if (dimOpacity == 0) {
        return nullptr;
    }
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, dimOpacity));
    if (dim) {
        popup->addChild(dim);
    }
    return dim;
}
