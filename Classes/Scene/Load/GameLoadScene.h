#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The start-up loading scene: the version check, the login and the intake of
// the room list and the game configuration, then the hall.
//
// For now an empty screen: the first scene the launch runs and the scene a
// re-login starts again from.
class GameLoadScene : public eng::Layer {
public:
    ENGINE_CREATE_FUNC(GameLoadScene)
    // A new scene holding a new loading layer.
    static eng::Scene* scene();

    bool init() override;
    const char* typeName() const override { return "GameLoadScene"; }
};
