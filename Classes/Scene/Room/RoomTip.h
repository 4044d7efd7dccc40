#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Node;
}

// The classic table's overlay of transient prompts: the central clock, the
// countdowns for the multiple and for the start, the chosen multiples, the
// hand-complete and banker marks, the start animation, the result effects,
// thrown faces and big faces, chat bubbles, the treasure box and the
// three-card action hints. Its only state is the countdown counters; every
// effect is a child that removes itself.
//
// Screen-sized and centred, so its points are design points. Positions are
// the table's screen positions 0..4 (0 the player).
class RoomTip : public eng::Layer {
public:
    enum HintDirection { left = 50, right = 51 };

    // Children by tag.
    static constexpr int kReadyTagBase = 10;  // + seat widget 0..6
    static constexpr int kReadyMarks = 7;
    static constexpr int kClockTag = 110;
    static constexpr int kClockPictureTag = 20;
    static constexpr int kClockDigitsTag = 21;
    static constexpr int kRatioPromptTag = 22;
    static constexpr int kRatioCountTag = 23;
    static constexpr int kWaitPromptTag = 24;
    static constexpr int kWaitCountTag = 25;
    static constexpr int kStartPromptTag = 26;
    static constexpr int kStartCountTag = 27;
    static constexpr int kDealerTag = 32;
    static constexpr int kStartAnimationTag = 33;
    static constexpr int kRatioInfoTagBase = 50;  // + position
    static constexpr int kCompleteTagBase = 70;   // + position
    static constexpr int kBannerTag = 250;
    static constexpr int kBannerNameTag = 251;
    static constexpr int kBigFaceTagBase = 1000;  // + kind
    static constexpr int kPositions = 5;
    // The clock's shaking, an action tag.
    static constexpr int kShakeTag = 1;

    ENGINE_CREATE_FUNC(RoomTip)
    bool init() override;
    const char* typeName() const override { return "RoomTip"; }

    // --- countdowns ---
    // Only mode -1 shows the clock, counting down from seconds - 1.
    void showTime(int mode, int seconds);
    void updateTime(float dt);
    void hideTime();
    void showRatioTime(int seconds);
    void updateRatioTime(float dt);
    void hideRatioTime();
    void showStartTime(int seconds);
    void updateStartTime(float dt);
    void hideStartTime();

    // --- seat marks ---
    void showReady(int position);
    bool isReady(int position) const;
    void hideReady(int position);
    void hideAllReady();
    void showRatioInfo(int position, int multiple);
    void hideRatioInfo();
    void setCompleteVisible(int position, bool visible);
    void hideComplete();
    void setDealer(int position, const std::string& name, bool announce);
    void setDealerVisible(bool visible);
    void hideDealerNameSprite();

    // --- one-shot effects ---
    void showStartAnimation(float delay);
    // 0 win, 1 lose, 2 tie.
    void showBalanceEffect(int kind);
    void showHint(int position, int action);
    static std::string hintName(int action, HintDirection direction);
    void showFace(int position, int face);
    void showChat(int position, const std::string& text);
    void showBox(int position, int kind, int amount);
    void showBigFace(int from, int to, int kind, int sex);

    // The voice of a big face at the throw, and its impact on arrival (by the
    // sprite's tag).
    void bigFacePlayTalk(int kind, int sex);
    void bigFacePlaySoundm(eng::Node* face);
    void bigFacePlaySoundf(eng::Node* face);

    int clockCount() const { return timeCount_; }

    // The effects themselves, on `parent` at given points, for any table's
    // overlay. A bubble's side: 0 centred, 1 right-hand seat, -1 left-hand.
    static void addHint(eng::Node* parent, const eng::Point& at, int action,
                        HintDirection direction);
    static void addFace(eng::Node* parent, const eng::Point& at, int face);
    static void addChatBubble(eng::Node* parent, const eng::Point& at, int side,
                              const std::string& text);
    static void addBox(eng::Node* parent, const eng::Point& at, int kind, int amount);
    static void addBigFace(eng::Node* parent, const eng::Point& start, const eng::Point& target,
                           int kind, int sex);

private:
    // The seat point of a position, the player's 48 further left.
    static eng::Point effectPoint(int position);

    int timeCount_ = 0;
    int ratioCount_ = 0;
    int waitCount_ = 0;
    int startCount_ = 0;
};
