#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The sign-in form: account and password, checked locally, sent as one login
// request; on success the account is saved and a new loading scene signs in
// with it. Fields are tagged kAccountTag and kPasswordTag.
class Login : public eng::Layer {
public:
    static constexpr int kAccountTag = 10;
    static constexpr int kPasswordTag = 11;
    static constexpr int kAction = 1010;
    static constexpr float kSlideSeconds = 0.23f;

    ENGINE_CREATE_FUNC(Login)
    ~Login() override;
    static eng::Scene* scene();

    void onExit() override;
    bool init() override;
    void keyBackClicked() override;

    void loginCallback();
    void closeCallBack();
    // The wait for the login answer, every frame while it is under way.
    void gotoHall(float dt);
    // Opens the registration form; no button of this screen calls it.
    void registerCallback();

    const char* typeName() const override { return "Login"; }

private:
    std::string account_;
    std::string password_;
};
