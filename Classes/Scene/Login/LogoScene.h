#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// A splash screen: the logo fades in and out, then a new loading scene
// follows. Nothing opens it.
class LogoScene : public eng::Layer {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kShowSeconds = 2.0f;

    ENGINE_CREATE_FUNC(LogoScene)
    static eng::Scene* scene();

    bool init() override;
    void funCallBack();

    const char* typeName() const override { return "LogoScene"; }
};
