#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/EditBoxDelegate.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The registration form: account, password twice and an optional invitation
// code, checked locally in a fixed order, sent as one registration request;
// on success the account the server stored is saved and a new loading scene
// signs in with it. KazModel::registerFrom picks the buttons and where back
// leads.
class Register : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr int kAccountTag = 10;
    static constexpr int kPasswordTag = 11;
    static constexpr int kRepeatTag = 12;
    static constexpr int kCodeTag = 13;
    static constexpr int kAction = 1021;
    static constexpr int kTakenRet = 313;
    static constexpr float kSlideSeconds = 0.23f;

    ENGINE_CREATE_FUNC(Register)
    ~Register() override;
    static eng::Scene* scene();

    void onExit() override;
    bool init() override;
    void keyBackClicked() override;

    // The screen holds no edit box, so none of these is ever called.
    void editBoxEditingDidBegin(eng::EditBox* editBox) override;
    void editBoxEditingDidEnd(eng::EditBox* editBox) override;
    void editBoxTextChanged(eng::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(eng::EditBox* editBox) override;

    void registerCallback();
    // The wait for the registration answer, every frame while it is under way.
    void gotoHall(float dt);
    void loginCallBack();
    void cancelCallback();

    const char* typeName() const override { return "Register"; }
};
