#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

// The coins in the pot of the million-player table: three a throw, thrown in
// from a seat position, flown to the winner at the end of a hand. Coins are
// tagged 10 and up in throw order.
//
// Screen-sized and centred, so its points are screen points.
class RoomMillionChipLayer : public eng::Layer {
public:
    static constexpr int kCoinTag = 10;
    static constexpr int kCoinsPerThrow = 3;
    static constexpr int kPositions = 7;
    // Seconds.
    static constexpr float kThrowTime = 0.2f;
    static constexpr float kWinSpread = 0.5f;
    static constexpr float kWinFlight = 0.5f;

    ENGINE_CREATE_FUNC(RoomMillionChipLayer)
    bool init() override;
    const char* typeName() const override { return "RoomMillionChipLayer"; }

    // a plus a whole random number from 0 to b - a.
    static int random(int a, int b);
    // Where the random numbers come from: a function giving numbers in
    // [0, 1). Null restores the built-in generator.
    static void setRandomSource(std::function<double()> source);
    // Where a throw of `position` starts and where won coins land; (0, 0)
    // for another position.
    static eng::Point throwOrigin(int position);
    static eng::Point winnerPoint(int position);

    // Three coins into the pot after `delay`; position -1 lays them there at
    // once. A value of 0 throws nothing.
    void sendBet(int position, int value, float delay);
    // Flies every coin to the winner, the last thrown first, and plays the
    // coin sound.
    void sendWinBet(int position);
    void removeAllChips();

    int chipCount() const { return count_; }

private:
    int count_ = 0;
};
