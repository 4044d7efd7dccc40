#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

// The compare picker of the three-card rounds: an invisible touch area and a
// pulsing arrow over each seat the player may compare with, over a dimmed
// table. A pick reports the seat's screen position and removes the picker; a
// touch off every seat area or the back key removes it without a report. It
// sends nothing itself.
class RoomCompare : public eng::Layer {
public:
    // Its tag on the table's top layer, where the table finds it again.
    static constexpr int kTag = 224;
    static constexpr int kLevel = 50;
    // Seat position p has button kButtonTag + p and arrow kArrowTag + p.
    static constexpr int kButtonTag = 10;
    static constexpr int kArrowTag = 20;
    static constexpr int kPositions = 6;

    ENGINE_CREATE_FUNC(RoomCompare)

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // Hides the four on-screen seats' buttons and arrows.
    void HideAll();
    // Shows seat position p (1..6) and sets its arrow pulsing.
    void showCompare(int p);
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);

    const char* typeName() const override { return "RoomCompare"; }

    // The layer the table added the picker to; kept for the table.
    eng::Layer* ownerLayer = nullptr;

private:
    void pickCallBack(int tag);
    void removeSelf();

    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
};
