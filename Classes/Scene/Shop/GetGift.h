#pragma once

#include "engine/scene/Layer.h"

// The gift-code dialog: one text field and an OK button that redeems the
// typed code.
//
// For now a dimmed window with a close button.
class GetGift : public eng::Layer {
public:
    static constexpr int kLevel = 50;

    ENGINE_CREATE_FUNC(GetGift)
    // A new dialog on the running scene (each call adds one); null without a
    // running scene.
    static GetGift* startGiveOut();

    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void removeSelf();

    const char* typeName() const override { return "GetGift"; }
};
