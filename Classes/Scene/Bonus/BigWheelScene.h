#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Scene;
}  // namespace eng
class MyButton;
class Tab;
class WheelView;

// The big wheel: a paid bonus scene. The player picks a multiplier (x10, x5,
// x2, x1) and spins; the server decides the prize and the new balances, the
// wheel comes to rest with the prize under the pointer and the gain rises
// with the win bursts. Its scene holds it under kTag, as the hall's scene
// holds the hall; code that looks for either checks the type.
//
// The scene runs with the no-border policy and lays itself out by the visible
// origin and size; leaving it, by any way, puts back the stretched 800 x 480
// of every other scene.
//
// States: 0 idle, 1 spin sent, 3 wheel turning.
class BigWheelScene : public eng::Layer {
public:
    static constexpr int kTag = 100000;
    static constexpr int kSpinAction = 1033;
    // Tags of the screen.
    static constexpr int kReturnTag = 10;
    static constexpr int kGoldTag = 11;
    static constexpr int kDiamondTag = 12;
    static constexpr int kVoucherTag = 13;
    static constexpr int kSpinTag = 21;
    static constexpr int kPanelTag = 22;
    static constexpr int kHandleTag = 23;
    static constexpr int kCloserTag = 24;
    static constexpr int kTabsTag = 25;
    static constexpr int kBuyGoldTag = 26;
    static constexpr int kMarqueeTag = 1000;
    static constexpr int kPaySource = 401;
    static constexpr int kSpinPaySource = 402;
    static constexpr int kRechargePrice = 5;
    static constexpr int kRechargePoint = 2;
    // What the gold label takes off at once, per unit of multiplier.
    static constexpr int kShownStake = 10000;
    static constexpr float kStopDelay = 1.5f;
    static constexpr float kPanelSeconds = 0.17f;
    static constexpr float kPanelWidth = 362;
    static constexpr float kHandleWidth = 36;

    ENGINE_CREATE_FUNC(BigWheelScene)
    ~BigWheelScene() override;
    // A new scene holding a new layer under kTag.
    static eng::Scene* scene();

    // The back key off, the stretched design space back, and the model's
    // result callback cleared when it still names this layer.
    void onExit() override;
    bool init() override;
    // While a spin goes on, asks first; otherwise leaves.
    void keyBackClicked() override;

    // The leave question's answer: 1 leaves.
    void quitCallback(int answer);
    void tabCallback(int multiplier);
    // Every button, by its tag.
    void ScollToolCallBack(int tag);
    // The spin answer and the wheel's rest, every frame.
    void listenServerCallBack(float dt);
    // The three balance labels from the model; the value is not used.
    void updateMyMoney(int unused);
    // The rest: the balances, then the bursts and the gain.
    void showEffect();
    void showPartical(float dt);

    int getState() const { return state_; }
    int getMultiplier() const { return multiplier_; }
    WheelView* getWheel() const { return wheel_; }

    const char* typeName() const override { return "BigWheelScene"; }

private:
    void spin();
    void leave();
    void movePanel(bool open);
    void fastBuyClosed();
    eng::LabelTTF* addBalance(const char* icon, float x, float y, int tag);
    MyButton* button(int tag) const;

    WheelView* wheel_ = nullptr;  // a child
    int multiplier_ = 1;
    int spinMultiplier_ = 1;  // the multiplier of the spin the gain is for
    int state_ = 0;
    int resultId_ = 0;
    int bursts_ = 0;
};
