#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

// The million table's leave pop-up: leave or cancel, reported as an action id
// to the table's handler. It drops in from above like the classic table's,
// swallows every touch, and closes on a touch outside its box or the back
// key without reporting anything.
class RoomMillionBackLayer : public eng::Layer {
public:
    // Shared with the player card: one of them at a time.
    static constexpr int kTag = 223;
    static constexpr int kLevel = 50;
    static constexpr int kContainerTag = 10;
    static constexpr int kLeaveTag = 12;
    static constexpr int kCancelTag = 13;
    // What the buttons report.
    static constexpr int kLeaveId = 22;
    static constexpr int kCancelId = 23;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kDrop = 640;

    ENGINE_CREATE_FUNC(RoomMillionBackLayer)
    // The open leave pop-up, or a new one on the running scene. Null without a
    // running scene and while the player card holds the tag, so the caller
    // checks before it registers its handler. The arguments are unused.
    static RoomMillionBackLayer* startRoomBack(int, int);
    // Closes the running scene's leave pop-up, if any.
    static void stopRoomBack();

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    bool isMoving() const { return moving_ != 0; }

    const char* typeName() const override { return "RoomMillionBackLayer"; }

private:
    void close();
    void downOver();
    void buttonCallBack(int tag);
    void removeSelf();

    eng::Scene* scene_ = nullptr;
    eng::Point rest_;
    eng::Point hidden_;
    eng::Sprite* container_ = nullptr;  // a child
    unsigned char moving_ = 0;
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
};
