#pragma once

#include "engine/scene/Layer.h"

// The safe-box window: the player's boxes and the box search, in two tabs.
//
// For now a dimmed window with a close button; the back key closes it too.
class SafeBoxLayer : public eng::Layer {
public:
    static constexpr int kLevel = 60;
    // The tag the hall opens it under.
    static constexpr int kHallTag = 1122;

    ENGINE_CREATE_FUNC(SafeBoxLayer)
    // The safe-box window that is the running scene's child tagged `tag`, or
    // a new one added there under it; a child of another type with that tag
    // does not count. The first value is ignored. Null without a running
    // scene.
    static SafeBoxLayer* startSafeLayer(int unused, int tag);

    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void closeBtnCallback();

    const char* typeName() const override { return "SafeBoxLayer"; }
};
