#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The messages scene: the system's messages and the player's own.
//
// For now an empty page; the back key and the return button lead back to
// the hall.
class Message : public eng::Layer {
public:
    static constexpr float kLeaveSeconds = 0.23f;

    ENGINE_CREATE_FUNC(Message)
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    const char* typeName() const override { return "Message"; }
};
