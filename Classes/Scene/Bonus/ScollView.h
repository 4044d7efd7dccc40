#pragma once

#include "engine/scene/Layer.h"

class ClipLayer;

// One reel of the card slot machine: a window one card high (70 x 96, placed
// by its centre) through which a shuffled strip of the 52 cards scrolls
// down. All motion is in points per frame: the reel's timer runs every frame
// and ignores the frame time, so a stepped run always ends the same way.
//
// Phases: 0 running up to speed, 1 slowing to cruise and waiting for the
// target, 2 braking, 3 at rest. A reel brakes only once its target has just
// wrapped to the top of the strip and its left neighbour brakes (or is at
// rest); the brake lands the target's centre exactly on the window's centre.
class ScollView : public eng::Layer {
public:
    static constexpr int kCards = 52;
    static constexpr int kWidth = 70;
    static constexpr int kCardHeight = 96;
    static constexpr int kClipTag = 10;
    static constexpr float kRunLimit = 80;
    static constexpr float kRunAcceleration = 70;
    static constexpr float kCruiseStep = 1;
    static constexpr float kCruiseSpeed = 60;
    // Where the centre of the card at rest lies.
    static constexpr float kRestY = 48;
    // Stands for a stop card that names none of the 52: the reel stops on
    // the next card to wrap.
    static constexpr int kAnyCard = -2;

    ENGINE_CREATE_FUNC(ScollView)
    ~ScollView() override;

    bool init() override;

    // Starts (or restarts) turning after `delay` seconds, from the speed it
    // has.
    void callRun(float delay);
    // After `delay` seconds slows to cruise and then stops on the card of
    // value n + 1 (suit x 16 + rank), braking only once `leftNeighbour` (may
    // be null) brakes.
    void callStop(float delay, int n, ScollView* leftNeighbour);
    bool isStoping() const { return phase_ == 2; }
    bool isStop() const { return phase_ == 3; }

    void startRun(float dt);
    void stopRun(float dt);
    void run(float dt);
    // Moves every card down by the present speed and wraps the one that left
    // the window below to the top of the strip.
    void updateItemPosition();
    void reset();

    // The strip's card index of a card value minus one; kAnyCard when the
    // value names no card.
    static int indexOfCard(int n);
    // The card holder of index 0..51 (tagged with it), or null.
    eng::Node* getItem(int index) const;
    int getPhase() const { return phase_; }
    float getSpeed() const { return speed_; }
    int getCurrentIndex() const { return currentIndex_; }
    int getTargetIndex() const { return targetIndex_; }

    const char* typeName() const override { return "ScollView"; }

private:
    void startBraking();

    ClipLayer* clip_ = nullptr;       // a child
    eng::Node* items_[kCards] = {};   // children of clip_, by index
    ScollView* neighbour_ = nullptr;  // not retained: a sibling on the same scene
    int currentIndex_ = -1;
    int targetIndex_ = -1;
    float speed_ = 0;
    float acceleration_ = 0;
    float speedLimit_ = 0;
    int phase_ = 3;
    float brakeDeceleration_ = 0.1f;
    float brakeFrames_ = 0;
    float brakeStartSpeed_ = 0;
    bool wrapped_ = false;  // a card wrapped in the last move
};

// The machine's five reels, leftmost first; empty while no machine is built.
extern ScollView* all[5];
