#pragma once

#include <sstream>
#include <vector>

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Sprite;
}  // namespace eng

// The player's own controls at the classic table: the corner buttons, the
// bull-hand buttons, five invisible areas over the own cards and the row of
// stake multiples. It holds no game logic: most buttons report a small action
// id to the table's handler; settings, rewards, lottery and help open their
// pop-ups themselves; the multiple row sends 1026 on the table client.
//
// Screen-sized and centred, so its points are design points.
class RoomAction : public eng::Layer {
public:
    // Children by tag.
    static constexpr int kYesTag = 31;
    static constexpr int kNoTag = 32;  // never built
    static constexpr int kTipTag = 33;
    static constexpr int kReadyTag = 16;
    static constexpr int kCallAllTag = 17;  // never built
    static constexpr int kAgainTag = 19;    // never built
    static constexpr int kCardTagBase = 300;
    static constexpr int kCards = 5;
    static constexpr int kRatioTag = 103;
    static constexpr int kMarkerTag = 400;
    // Action ids reported to the handler.
    static constexpr int kLeaveAction = 11;
    static constexpr int kBuyAction = 10;
    static constexpr int kChatAction = 6;
    static constexpr int kReadyAction = 5;
    static constexpr int kCardActionBase = 40;  // + card area 0..4

    static constexpr float kRatioStep = 115;
    static constexpr float kRatioY = 155;
    static constexpr float kMarkerDx = 40;
    static constexpr float kMarkerY = 167;
    static constexpr float kLotteryInterval = 0.4f;
    static constexpr float kRewardInterval = 3;

    ENGINE_CREATE_FUNC(RoomAction)
    bool init() override;
    const char* typeName() const override { return "RoomAction"; }

    // The table's action handler; without a target a tap reports nothing.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);

    // The row of stake multiples in the server's order, the first current;
    // replaces any previous row.
    void createRatioTable(const std::vector<int>& multiples);
    // Shows or hides the row, its buttons and its marker: a hidden row takes
    // no touch.
    void setRatioVisible(bool visible);

    void setDouniuBtnVisible(bool visible);
    void setYesBtnEnable(bool enabled);
    void setNoBtnEnable(bool enabled);
    void setTipBtnEnable(bool enabled);
    void setCardBtnEnable(bool enabled);
    // The free hints left, on the hint button's badge.
    void setTipTimes(int count);
    void resetCallAll();

    // Controls of the three-card rounds, which this bar does not build: each
    // changes its child when present.
    void setCallEnable(bool enabled);
    void setRaiseEnable(bool enabled);
    void setCompareEnable(bool enabled);
    void setSeeEnable(bool enabled);
    void setFoldEnable(bool enabled);
    void setAllInEnable(bool enabled);
    void setCallVisible(bool visible);
    void setRaiseVisible(bool visible);
    void setCompareVisible(bool visible);
    void setSeeVisible(bool visible);
    void setFoldVisible(bool visible);
    void setBetVisible(bool visible);
    void setActionVisible(bool visible);
    void hideBetBtn(bool hide);
    void hideAgainBtn(bool hide);
    void setJinBiEnalbe(bool enabled);
    void setFanBeiEnalbe(bool enabled);
    void setHuanPaiEnalbe(bool enabled);
    // The ready button stays hidden.
    void setReadyVisible(bool visible);

    // The lottery's countdown, win halo and own-bet badge, every 0.4 s while
    // the lottery button exists.
    void updateEffect(float dt);

    // Button callbacks.
    void leaveCallback();
    void settingCallback();
    void buyCallback();
    void rewardCallback();
    void lotteryCallback();
    void chatCallback();
    void helpCallback();
    void readyCallback();
    // The has-bull, hint and card-area buttons report their own tag.
    void douniuCallback(int tag);
    void cardCallback(int tag);
    // A multiple picked on the row.
    void tableCallback(int multiple);

    int callAllFrame() const { return callAllFrame_; }

private:
    void report(int id);
    void enableChild(int tag, bool enabled);
    void showChild(int tag, bool visible);
    void buildLottery();

    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
    int callAllFrame_ = 0;
    unsigned char lotteryEffect_ = 1;
    eng::LabelTTF* lotteryCountdown_ = nullptr;  // children of the lottery button
    std::ostringstream badgeText_;
    eng::LabelTTF* lotteryBadgeLabel_ = nullptr;
    eng::Sprite* lotteryBadge_ = nullptr;
    eng::Sprite* lotteryHalo_ = nullptr;
    eng::LabelTTF* hintCount_ = nullptr;  // on the hint button's badge
};
