#pragma once

#include "engine/scene/Layer.h"

class MyButton;

// The online-time rewards page of the rewards window: one row per reward of
// the day, claimable once inside its own minutes of the day.
class OnLineLayer : public eng::Layer {
public:
    static constexpr int kListTag = 6666;
    static constexpr int kClaimAction = 1044;

    ENGINE_CREATE_FUNC(OnLineLayer)
    ~OnLineLayer() override;

    bool init() override;
    // Claims the reward of row `row`.
    void btnCallBack(int row);
    // The claim button of the row being claimed.
    void setBtn(bool enabled);
    // The claim button of a row; null outside its time.
    MyButton* claimButton(int row) const;

    const char* typeName() const override { return "OnLineLayer"; }

private:
    void listenClaim(float dt);

    int row_ = -1;
};
