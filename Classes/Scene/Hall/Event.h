#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The events page: the server's current activities and their rewards.
//
// For now an empty page; the back key and the return button lead back to
// the hall.
class Event : public eng::Layer {
public:
    static constexpr float kLeaveSeconds = 0.23f;

    ENGINE_CREATE_FUNC(Event)
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    const char* typeName() const override { return "Event"; }
};
