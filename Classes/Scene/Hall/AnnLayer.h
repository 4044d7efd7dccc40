#pragma once

#include "engine/scene/Layer.h"

// The announcements window, shown over the hall after login when the
// configuration turns announcements on.
//
// For now it lists no announcement: a dimmed window with a close button; the
// back key closes it too.
class AnnLayer : public eng::Layer {
public:
    static constexpr int kLevel = 100;

    ENGINE_CREATE_FUNC(AnnLayer)
    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    // Removes the window from its parent.
    void closeBtnCallBack();

    const char* typeName() const override { return "AnnLayer"; }
};
