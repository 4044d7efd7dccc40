#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The big wheel: a full-screen bonus game. Its scene holds it under kTag, as
// the hall's scene holds the hall; code that looks for either checks the type.
//
// For now an empty screen; the back key and the return button lead back to
// the hall, without a transition.
class BigWheelScene : public eng::Layer {
public:
    static constexpr int kTag = 100000;

    ENGINE_CREATE_FUNC(BigWheelScene)
    // A new scene holding a new layer under kTag.
    static eng::Scene* scene();

    bool init() override;
    void keyBackClicked() override;
    // The return button.
    void backCallBack();

    const char* typeName() const override { return "BigWheelScene"; }
};
