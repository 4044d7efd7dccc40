#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The player's profile pages: the profile and the achievements.
//
// For now an empty page; the back key and the return button lead back to
// the hall.
class UserInfoScene : public eng::Layer {
public:
    static constexpr int kTag = 223;
    static constexpr float kLeaveSeconds = 0.23f;

    ENGINE_CREATE_FUNC(UserInfoScene)
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();

    const char* typeName() const override { return "UserInfoScene"; }
};
