#pragma once

#include "engine/scene/Layer.h"

// The gift-code dialog: one text field and an OK button that redeems the
// typed code; on success the new balances are taken over and each gain rises
// 0.3 s after the one before.
class GetGift : public eng::Layer {
public:
    static constexpr int kLevel = 50;
    static constexpr int kBackgroundTag = 10;
    static constexpr int kFieldTag = 11;
    static constexpr int kOkTag = 21;
    static constexpr int kAction = 1057;
    static constexpr float kGainGap = 0.3f;
    static constexpr const char* kSheet = "Common/AlertDialog/dialog.plist";

    ENGINE_CREATE_FUNC(GetGift)
    // A new dialog on the running scene (each call adds one); null without a
    // running scene.
    static GetGift* startGiveOut();

    bool init() override;
    void onExit() override;
    // A touch outside the background closes the dialog; every touch is
    // claimed.
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    // The back key does nothing.
    void keyBackClicked() override;
    void buttonPressedCallback(int unused);
    void waiting(float dt);
    void removeSelf();

    const char* typeName() const override { return "GetGift"; }
};
