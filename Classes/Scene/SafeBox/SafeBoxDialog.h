#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

// The frame the safe-box dialogs share: a dimmed window at a modal level, a
// 488 x 298 panel (tag 10) in its middle. Every touch is claimed; one outside
// the panel closes the dialog. The back key does nothing.
class SafeBoxDialog : public eng::Layer {
public:
    static constexpr int kPanelTag = 10;

    ~SafeBoxDialog() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void removeSelf();

    eng::Sprite* getPanel() const { return panel_; }

protected:
    // Opens the dialog at `level` over a dim of `dimOpacity` and builds the
    // panel; false when the panel cannot be made.
    bool buildFrame(int level, unsigned char dimOpacity);
    // Adds the dialog to the running scene; false without one.
    bool attach();

    eng::Sprite* panel_ = nullptr;  // a child
};
