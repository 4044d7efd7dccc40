#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The rank scene: today's and yesterday's leaderboards and the gold ranking.
//
// For now an empty page; the back key and the return button lead back to
// the hall.
class Rank : public eng::Layer {
public:
    static constexpr float kLeaveSeconds = 0.23f;

    ENGINE_CREATE_FUNC(Rank)
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    const char* typeName() const override { return "Rank"; }
};
