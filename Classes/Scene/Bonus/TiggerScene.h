#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The card slot machine: a full-screen bonus game. Its scene holds it under kTag, as
// the hall's scene holds the hall; code that looks for either checks the type.
//
// For now an empty screen; the back key and the return button lead back to
// the hall, sliding in from the left.
class TiggerScene : public eng::Layer {
public:
    static constexpr int kTag = 100000;
    static constexpr float kLeaveSeconds = 0.23f;

    ENGINE_CREATE_FUNC(TiggerScene)
    // A new scene holding a new layer under kTag.
    static eng::Scene* scene();

    bool init() override;
    void keyBackClicked() override;
    // The return button.
    void backCallBack();

    const char* typeName() const override { return "TiggerScene"; }
};
