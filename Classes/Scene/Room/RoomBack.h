#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

// The leave-table pop-up: change table, back to the hall or cancel, reported
// as an action id to the table's handler. It drops in from above, swallows
// every touch, and closes on a touch outside its box or the back key without
// reporting anything.
class RoomBack : public eng::Layer {
public:
    // Shared with the table chat and the player card: one of them at a time.
    static constexpr int kTag = 223;
    static constexpr int kLevel = 50;
    static constexpr int kContainerTag = 10;
    static constexpr int kSwitchTag = 11;
    static constexpr int kHallTag = 12;
    static constexpr int kCancelTag = 13;
    // What the buttons report.
    static constexpr int kSwitchId = 21;
    static constexpr int kHallId = 22;
    static constexpr int kCancelId = 23;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kDrop = 640;

    ENGINE_CREATE_FUNC(RoomBack)
    // The open leave pop-up, or a new one on the running scene. Null without a
    // running scene and while another pop-up of the same tag is open, so a
    // caller checks before it registers its handler. The arguments are unused.
    static RoomBack* startRoomBack(int, int);

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    // Slides the box back up and removes the pop-up when it is gone.
    void stopRoomBack();
    bool isMoving() const { return moving_ != 0; }

    const char* typeName() const override { return "RoomBack"; }

private:
    void downOver();
    void buttonCallBack(int tag);
    void removeSelf();

    eng::Point rest_;
    eng::Point hidden_;
    eng::Sprite* container_ = nullptr;  // a child
    unsigned char moving_ = 0;
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
};
