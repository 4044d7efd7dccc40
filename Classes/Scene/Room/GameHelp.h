#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

// The hand-type help: one picture that slides in from the left edge, with
// the table still visible beside it. A touch off the picture or the back key
// slides it out again; every touch is swallowed meanwhile.
class GameHelp : public eng::Layer {
public:
    // Shared with the settings pop-up: one of them at a time.
    static constexpr int kTag = 315;
    static constexpr int kLevel = 50;
    static constexpr int kPictureTag = 10;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr const char* kPicture = "Room/douniu/douniu-room-card-desc.png";

    ENGINE_CREATE_FUNC(GameHelp)
    // The running scene's pop-up of the tag (this one or the settings), or a
    // new help on it; null without a running scene or the picture.
    static eng::Node* startGameHelp();
    // Slides the open help out; nothing when none is open.
    static void stopGameHelp();

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // Removes the help at once.
    void removeSelf();
    bool isSliding() const { return sliding_ != 0; }

    const char* typeName() const override { return "GameHelp"; }

private:
    void slideOut();
    void slideOver();

    eng::Point rest_;
    eng::Point start_;
    eng::Sprite* picture_ = nullptr;  // a child
    unsigned char sliding_ = 0;
};
