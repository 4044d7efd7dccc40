#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The start-up loading scene: the version check, the login with the saved
// account (or a guest registration), the intake of the room list and the game
// configuration, then the hall. Each step polls its action's result slot once
// a frame; failures end in a dialog that exits or starts the scene again.
class GameLoadScene : public eng::Layer {
public:
    // Tags of the progress bar and its percentage label.
    static constexpr int kBarTag = 10;
    static constexpr int kLabelTag = 11;
    // Picture slot of the `code_url` picture: no seat uses it.
    static constexpr int kCodeSlot = 9;
    static constexpr float kSlideSeconds = 0.23f;

    ENGINE_CREATE_FUNC(GameLoadScene)
    ~GameLoadScene() override;
    // A new scene holding a new loading layer.
    static eng::Scene* scene();

    bool init() override;
    void keyBackClicked() override;
    const char* typeName() const override { return "GameLoadScene"; }

    void setState(int state);
    int state() const { return state_; }
    void gotoLoading(float);
    void loading(float);

    void exitCallBack();
    // A notice's answer, whichever it is: exitCallBack.
    void exitAnswer(int);
    void updateCallBack(int value);
    void fenghaocallback(int value);
    void quitCallback(int value);
    // Uses nothing of the layer: the hall replaced it before the bonus closes.
    void bonusCallBack();

    // Which waiting state the account step chose (2 login, 3 guest).
    static int nextState;

private:
    void pollVersion();
    void pollSignIn(int action);
    void enterHall();
    void accountStep();
    void failure(bool switchServers);

    int state_ = 0;
};
