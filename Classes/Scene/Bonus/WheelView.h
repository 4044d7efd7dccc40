#pragma once

#include <json/json.h>

#include "engine/scene/Layer.h"

// The big wheel's disc with its ten prize sectors, the size of the visible
// area and placed by its centre, so that its own origin is the visible origin.
//
// The motion is counted in frames, in degrees a frame, whatever the frame
// time: it runs up to 30, drops to 25 on the stop order and brakes over the
// distance that brings the target sector's centre under the pointer, give or
// take a random 10 degrees (a sector is 36 wide). The server's prize decides
// the target; the random number only shapes the look.
class WheelView : public eng::Layer {
public:
    static constexpr int kSectors = 10;
    static constexpr float kRunLimit = 30;
    static constexpr float kRunAcceleration = 1.5f;
    static constexpr float kCruiseStep = 1;
    static constexpr float kCruiseSpeed = 25;
    // The braking distance's random part, at most this much either way.
    static constexpr float kJitter = 10;
    static constexpr const char* kSound = "Sound/bigwheel.ogg";
    // Where the disc's centre and the pointer stand, in the wheel's space.
    static constexpr float kCentreX = 220;
    static constexpr float kCentreY = 200;
    static constexpr float kPointerY = 215;

    enum Phase { kRunning = 0, kSlowing = 1, kBraking = 2, kStopped = 3 };

    ENGINE_CREATE_FUNC(WheelView)
    ~WheelView() override;
    // Stops the wheel sound.
    void onExit() override;
    bool init() override;

    // Starts turning after `delay` seconds; a stopped wheel starts again.
    void callRun(float delay);
    // After `delay` seconds slows down and stops on the prize with `prizeId`
    // in the configuration's list; an id not in the list stops it on a
    // random sector.
    void callStop(float delay, int prizeId);
    bool isStop() const { return phase_ == kStopped; }

    // The prize list: the configuration's "roulette"."list" as the game
    // configuration's answer holds it.
    static const Json::Value& prizes();
    // The index in the list of the prize with `prizeId`, or -1.
    static int sectorOf(int prizeId);

    eng::Node* getDisc() const { return disc_; }
    int getTarget() const { return target_; }
    int getPhase() const { return phase_; }
    float getSpeed() const { return speed_; }

    const char* typeName() const override { return "WheelView"; }

private:
    void startRun(float dt);
    void stopRun(float dt);
    void run(float dt);
    void updateItemPosition();
    void stopSound();

    int target_ = -1;
    float speed_ = 0;
    float acceleration_ = kRunAcceleration;
    float limit_ = kRunLimit;
    int phase_ = kStopped;
    int sectorCount_ = kSectors;
    float runLimit_ = kRunLimit;
    float runAcceleration_ = kRunAcceleration;
    float cruiseStep_ = kCruiseStep;
    float cruiseSpeed_ = kCruiseSpeed;
    float brakeDeceleration_ = 0.1f;
    float brakeFrames_ = 0;
    float brakeStartSpeed_ = 0;
    unsigned sound_ = 0;
    eng::Node* disc_ = nullptr;  // a child
};
