#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Slider.h"

namespace eng {
class Sprite;
}

// The table's settings pop-up: switches for effects, music and vibration and
// the two volume sliders. Each change applies at once and is written to the
// store. It drops in from above, swallows every touch, and closes on a touch
// outside its box, the back key or its close button.
class RoomSetting : public eng::Layer {
public:
    // Shared with the hand-type help: one of them at a time.
    static constexpr int kTag = 315;
    static constexpr int kLevel = 50;
    static constexpr int kContainerTag = 10;
    static constexpr int kMusicSliderTag = 1;
    static constexpr int kSoundSliderTag = 2;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kDrop = 480;
    static constexpr const char* kTableMusic = "Sound/game_bgm.mp3";

    ENGINE_CREATE_FUNC(RoomSetting)
    // The running scene's pop-up of the tag (this one or the help), or a new
    // settings pop-up on it; null without a running scene.
    static eng::Node* startRoomSetting();

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // Slides the box back up and removes the pop-up when it is gone.
    void stopRoomSetting();
    bool isMoving() const { return moving_ != 0; }

    // The switches (their argument is unused) and the sliders.
    void soundCallBack(int);
    void musicCallBack(int);
    void vibrateCallBack(int);
    void valueChanged(eng::Ref* sender, eng::ControlEvent event);

    const char* typeName() const override { return "RoomSetting"; }

private:
    void downOver();
    void closeCallBack();
    void removeSelf();

    eng::Point rest_;
    eng::Point hidden_;
    eng::Sprite* container_ = nullptr;  // a child
    unsigned char moving_ = 0;
};
