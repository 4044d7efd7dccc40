#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

// The million table's controls: a seated player's hand buttons and call-all
// switch, the audience's bet and profile buttons per seat position and the
// stake-ratio tab, the go-up button and the tool buttons. It decides nothing:
// the hand buttons report an action id to the table's handler, which turns
// them on and off; the bet and go-up buttons send their own requests on the
// million table's client and the tool buttons open their pop-ups.
//
// Screen-sized and centred, so its points are design points.
class RoomMillionButtonLayer : public eng::Layer {
public:
    // Children by tag.
    static constexpr int kRatioTag = 1200;
    static constexpr int kCallTag = 10;
    static constexpr int kRaiseTag = 11;
    static constexpr int kCompareTag = 12;
    static constexpr int kFoldTag = 14;
    static constexpr int kAllInTag = 15;
    static constexpr int kCallAllPictureTag = 17;
    static constexpr int kCallAllTag = 18;
    static constexpr int kUpTag = 103;
    static constexpr int kProfileTagBase = 1000;  // + position
    static constexpr int kBetTagBase = 1010;      // + position
    static constexpr int kPositions = 5;
    // Action ids reported to the handler.
    static constexpr int kCallAction = 0;
    static constexpr int kRaiseAction = 1;
    static constexpr int kCompareAction = 2;
    static constexpr int kFoldAction = 4;
    static constexpr int kChatAction = 6;
    static constexpr int kAllInAction = 7;
    static constexpr int kQueueAction = 10;
    static constexpr int kLeaveAction = 11;
    static constexpr int kCallAllAction = -1;
    // Gold per ratio unit of an audience bet, and the pay source of shortfalls.
    static constexpr int kBetUnit = 20000;
    static constexpr int kPaySource = 912;

    ENGINE_CREATE_FUNC(RoomMillionButtonLayer)
    bool init() override;
    const char* typeName() const override { return "RoomMillionButtonLayer"; }

    // The table's action handler; without a target a press reports nothing.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI handler);

    void setCallEnable(bool enabled);
    void setRaiseEnable(bool enabled);
    void setCompareEnable(bool enabled);
    void setFoldEnable(bool enabled);
    void setAllInEnable(bool enabled);
    // All five hand buttons.
    void setBetEnable(bool enabled);
    void setActionVisible(bool enabled);
    // Hides the hand buttons and the call-all picture; showing them again
    // needs a seat.
    void hideBetBtn(bool hide);
    void resetCallAll();
    void setAllBetVisble(bool visible);
    void setBetVisble(int position, bool visible);
    void hideAllBetVisbleBut(int position);
    void setAllUserInfoVisble(bool visible);
    void setUserInfoVisble(int position, bool visible);
    void setUpTableVisible(bool visible);
    // A hidden tab's items take no touch either.
    void setRatioTableVisible(bool visible);

    // Button callbacks.
    void tableCallback(int ratio);
    void betCallback(int tag);
    void userInfoCallback(int tag);
    void upTableCallback();
    void callAllCallBack();
    void handCallback(int tag);
    void leaveCallback();
    void queueCallback();
    void chatCallback();
    void settingCallback();
    void helpCallback();
    void rewardCallback();
    void fastBuyCallback();

    int callAllState() const { return callAll_; }

private:
    void report(int id);
    void enableChild(int tag, bool enabled);
    void showChild(int tag, bool visible);
    // The server seat shown at a screen position, by the table's mapping.
    int seatAt(int position) const;

    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI handler_ = nullptr;
    int callAll_ = 0;
};
