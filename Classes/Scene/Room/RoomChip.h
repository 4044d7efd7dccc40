#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

// The chips in the pot of the classic table: thrown in from a seat, flown to
// the winner at the end of a hand. One sprite per chip, tagged 10 + its place
// in throw order.
//
// Screen-sized and centred, so its points are screen points.
class RoomChip : public eng::Layer {
public:
    static constexpr int kChipTag = 10;
    // Seat widget indexes with a point: 0 the own seat .. 6.
    static constexpr int kSeats = 7;
    // Seconds.
    static constexpr float kThrowTime = 0.2f;
    static constexpr float kWinSpread = 0.5f;
    static constexpr float kWinFlight = 0.5f;

    ENGINE_CREATE_FUNC(RoomChip)
    bool init() override;
    const char* typeName() const override { return "RoomChip"; }

    // A whole number in a..b.
    static int random(int a, int b);
    // Where a thrown chip starts and where a won chip lands; (0, 0) for a
    // seat without a point.
    static eng::Point startPoint(int seat);
    static eng::Point endPoint(int seat);

    // Throws chip picture `chip` ("game_chip<chip>.png") from `seat` into the
    // pot after `delay`; seat -1 lays it there at once. A chip number without
    // a picture throws nothing.
    void sendBet(int seat, int chip, float delay);
    // Flies every chip to `seat`, the last thrown first, all within 1 s, and
    // plays the coin sound.
    void sendWinBet(int seat);
    void removeAllChips();

    int chipCount() const { return count_; }

private:
    int count_ = 0;
};
