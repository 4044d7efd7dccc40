#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Node;
}  // namespace eng

// The million table's overlay of what happens around the seats, taking no
// touch: the betting clock, action hints, faces, big faces, chat bubbles and
// the audience's chat line, treasure boxes, the audience total on each seat
// with its coin piles, the player's own stake per seat, and the own-info
// panel an audience member sees. Its effects are the classic overlay's at
// this table's points; it keeps only two countdowns and the pile counts.
//
// Screen-sized and centred, so its points are design points.
class RoomMillionTipLayer : public eng::Layer {
public:
    static constexpr int kReadyTagBase = 10;  // + position 0..6
    static constexpr int kReadyMarks = 7;
    static constexpr int kClockPictureTag = 20;
    static constexpr int kClockDigitsTag = 21;
    static constexpr int kTotalTagBase = 1000;        // + position
    static constexpr int kMyStakeTagBase = 1010;      // + position
    static constexpr int kMyStakeBackTagBase = 1020;  // + position
    static constexpr int kMyInfoTag = 2000;
    static constexpr int kLineBoxTag = 2001;
    static constexpr int kPositions = 5;
    static constexpr int kMaxPiles = 10;
    static constexpr int kPileUnit = 20000;
    static constexpr float kLineSeconds = 2;

    ENGINE_CREATE_FUNC(RoomMillionTipLayer)
    bool init() override;
    const char* typeName() const override { return "RoomMillionTipLayer"; }

    // --- the betting clock: only position -1 shows it ---
    void showTime(int position, int seconds);
    void updateTime(float dt);
    void hideTime();
    int clockCount() const { return timeCount_; }

    // --- ready marks, which this table never shows ---
    void showReady(int position);
    bool isReady(int position) const;
    void hideReady(int position);
    void hideAllReady();

    // --- one-shot effects ---
    void showHint(int position, int type);
    void showFace(int position, int faceid);
    void showBigFace(int from, int to, int type, int sex);
    void showChat(int position, const std::string& text);
    // An audience member's line; dropped while the last one shows.
    void showChat(int sex, const std::string& name, const std::string& text);
    void showBox(int position, int type, int amount);

    // --- audience totals and coin piles ---
    void setBetValue(int position, int total);
    void setBetVisible(int position, bool visible);
    void setBetVisible(bool visible);
    // 1 the totals at their own points, 2 small beside the seats, piles gone.
    void setBetPosition(int mode);
    // The piles fly to the winner's position and go.
    void sendBet(int position);
    void removeAllBet();
    void setMyBetValue(int position, int amount);
    void setMyBetVisible(bool visible);
    int pileCount(int position) const;

    // --- own-info panel ---
    void setMyInfoVisible(bool visible);
    // mode -1 waiting, -2 playing, -3 hidden, 0 unchanged, s > 0 counts s down.
    void setMyInfo(int gold, int stakeable, int mode);
    void setMyInfoTime(float dt);

private:
    eng::Node* pile(int position, int index) const;

    int timeCount_ = 0;
    int piles_[kPositions] = {};
    int infoCount_ = 0;
    eng::LabelTTF* gold_ = nullptr;  // children of the own-info panel
    eng::LabelTTF* stakeable_ = nullptr;
    eng::LabelTTF* countCaption_ = nullptr;
    eng::LabelTTF* countDigits_ = nullptr;
    eng::LabelTTF* status_ = nullptr;  // a child
};
