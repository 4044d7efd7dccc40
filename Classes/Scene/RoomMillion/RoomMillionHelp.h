#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

// The million table's rules: one picture on a dialog background that drops
// in from above. Once in place any touch or the back key slides it out;
// every touch is swallowed meanwhile.
class RoomMillionHelp : public eng::Layer {
public:
    // Shared with the classic help and the settings pop-up.
    static constexpr int kTag = 315;
    static constexpr int kLevel = 50;
    static constexpr int kPanelTag = 10;
    static constexpr float kSlideSeconds = 0.3f;

    ENGINE_CREATE_FUNC(RoomMillionHelp)
    // The running scene's pop-up of the tag (this one, the classic help or
    // the settings), or a new help on it; null without a running scene.
    static eng::Node* startGameHelp();
    // Slides the open help out; nothing when none is open.
    static void stopGameHelp();

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    bool isSliding() const { return sliding_ != 0; }
    const char* typeName() const override { return "RoomMillionHelp"; }

private:
    void slideOut();
    void slideOver();
    void removeSelf();

    eng::Scene* scene_ = nullptr;
    eng::Point rest_;
    eng::Point start_;
    eng::Sprite* panel_ = nullptr;  // a child
    unsigned char sliding_ = 0;
};
