#pragma once

#include "engine/scene/Layer.h"

// The table lottery's pop-up, opened from the classic table's action bar.
//
// For now it shows its panel over a dimmed table and takes every touch; the
// close button and the back key close it.
class Lottery : public eng::Layer {
public:
    static constexpr int kTag = 320;
    static constexpr int kLevel = 50;
    static constexpr int kPanelTag = 10;
    static constexpr const char* kPanel = "Room/lottery/lottery_bg.png";

    ENGINE_CREATE_FUNC(Lottery)
    // The pop-up on the running scene, or a new one added there under kTag.
    // Null without a running scene, or when another node holds the tag. The
    // argument is ignored.
    static Lottery* startLottery(int unused);
    // Closes the pop-up under kTag on the running scene, if there is one.
    static void stopLottery();

    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void closeCallback();

    const char* typeName() const override { return "Lottery"; }
};
