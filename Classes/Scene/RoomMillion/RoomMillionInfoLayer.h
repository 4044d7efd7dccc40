#pragma once

#include "Scene/Room/RoomInfo.h"
#include "engine/scene/Layer.h"

// The million table's information layer: the clock, the current bet, the pot
// and the rotating tips that keep a folded player company. The round stands
// off the screen, as at the classic table.
//
// Screen-sized at (0, 0), so its children use screen points.
class RoomMillionInfoLayer : public eng::Layer {
public:
    static constexpr int kClockTag = RoomInfo::kClockTag;
    static constexpr int kTipTag = RoomInfo::kTipTag;
    static constexpr int kCurBetTag = RoomInfo::kCurBetTag;
    static constexpr int kPotTag = RoomInfo::kPotTag;
    static constexpr int kRoundTag = RoomInfo::kRoundTag;
    static constexpr int kPotBackTag = 30;
    static constexpr int kTipCount = RoomInfo::kTipCount;

    ENGINE_CREATE_FUNC(RoomMillionInfoLayer)
    bool init() override;
    const char* typeName() const override { return "RoomMillionInfoLayer"; }

    void setCurBet(int bet);
    void setTotalBet(int pot);
    void setTotalBetVisible(bool visible);
    // "round/limit" with the million model's round limit.
    void setCurRound(int round);
    // A fresh order now, the next tip every 10 s.
    void startTip();
    void stopTip();
    void updateTip(float dt);
    void resetTip();
    // Nothing at this table shows the weed-out notice.
    bool isWeedOut() const { return false; }

    void updateSysTime(float dt);

    int tipIndex() const { return tipIndex_; }
    // The tip number (1..24) on show.
    int currentTip() const { return tipOrder_[tipIndex_] + 1; }

private:
    void initCurTip();

    int totalBet_ = 0;
    int curBet_ = 0;
    int curRound_ = 0;
    int tipIndex_ = 0;
    int tipOrder_[kTipCount] = {};
};
