#pragma once

#include "engine/scene/Layer.h"

// The strip at the top of the classic table: the banner, the table figures
// (kept up to date but hidden), a clock placed outside the screen, and the
// line of rotating tips at the bottom of the screen.
//
// Screen-sized at (0, 0), so its children use screen points.
class RoomInfo : public eng::Layer {
public:
    // Children by tag.
    static constexpr int kClockTag = 1;
    static constexpr int kWaitingTag = 2;
    static constexpr int kWeedOutTag = 3;
    static constexpr int kWinnerTag = 4;
    static constexpr int kTipTag = 5;
    static constexpr int kCurBetTag = 10;
    static constexpr int kPotTag = 11;
    static constexpr int kRoundTag = 12;

    static constexpr int kTipCount = 24;
    // Seconds.
    static constexpr float kTipInterval = 10;
    static constexpr float kClockInterval = 30;
    static constexpr float kMinuteInterval = 60;

    ENGINE_CREATE_FUNC(RoomInfo)
    bool init() override;
    const char* typeName() const override { return "RoomInfo"; }

    // "round/limit" with the table's round limit.
    void setCurRound(int round);
    void setTotalBet(int pot);
    void setCurBet(int bet);
    bool isWeedOut() const;

    // The rotating tips: a fresh order now, the next tip every 10 s.
    void startTip();
    void stopTip();
    void updateTip(float dt);
    // A new order of the 24 tips from the first one. Only the first 23 are
    // shuffled: tip 24 closes every cycle.
    void resetTip();
    void initCurTip();
    // order[i] := i, then the first 23 shuffled in place; the million table's
    // strip shares it.
    static void shuffleTips(int (&order)[kTipCount]);

    void updateSysTime(float dt);
    void updateTime(float dt);

    int tipIndex() const { return tipIndex_; }
    // The tip number (1..24) on show.
    int currentTip() const { return tipOrder_[tipIndex_] + 1; }

private:
    int totalBet_ = 0;
    int curBet_ = 0;
    int curRound_ = 0;
    int tipIndex_ = 0;
    int tipOrder_[kTipCount] = {};
};
