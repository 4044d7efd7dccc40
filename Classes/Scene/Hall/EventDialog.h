#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Node;
}

// One activity of the events page: its name, description and validity, and
// one action chosen by its "a_type": the claim of a reached play challenge,
// a shortcut into a table for an open one, the diamond quick-buy (2) or the
// shop (3).
//
// It acts on the cached activity list (slot 1026): a successful claim sets
// the gold balance, hides the activity there and, after the reward has risen,
// calls its owner back. Closing the dialog while the claim is under way drops
// its answer; the heartbeat brings the balance later.
class EventDialog : public eng::Layer {
public:
    static constexpr int kLevel = 50;
    static constexpr int kPanelTag = 10;
    // On the panel.
    static constexpr int kActionTag = 10;
    static constexpr int kCloseTag = 11;
    static constexpr int kClaimAction = 1027;
    static constexpr int kRewardZ = 30;
    // Claim refusals.
    static constexpr int kOver = 100;
    static constexpr int kClaimed = 101;
    // The reward's rise: up, then further up while fading out.
    static constexpr float kRiseSeconds = 1.5f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kRise = 150;
    static constexpr float kFadeRise = 50;
    // Entering a table from an open challenge: gold recharged when no room
    // fits, and the pay sources of the shortcuts.
    static constexpr int kTablePaySource = 202;
    static constexpr int kDiamondPaySource = 201;
    static constexpr float kShopSeconds = 0.23f;

    ENGINE_CREATE_FUNC(EventDialog)
    ~EventDialog() override;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;
    void keyBackClicked() override;

    // Builds the dialog for the row-th shown activity of the page.
    void initContent(int row);
    // Called once a successful claim's reward has risen; not owned.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc callback);

    void okCallBack();
    void closeCallBack();
    void removeSelf();
    void removeSprite(eng::Node* node);
    void actionOver(eng::Node* node);
    bool isTouchInside(eng::Touch* touch) const;

    // The position of the activity shown in the cached list; -1 for none.
    int getActivityIndex() const { return index_; }

    // The validity text of an activity: the forever text when "t_type" is not
    // 0, else "endtime" in local time through the "eventDialog_overTime"
    // pattern.
    static std::string validityText(int tType, long long endTime);

    const char* typeName() const override { return "EventDialog"; }

private:
    void enterTable();
    void showReward(int amount);
    void callBack();

    int index_ = -1;
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFunc callback_ = nullptr;
    // The claim was granted: the page must see the hidden activity however the
    // dialog closes.
    bool claimed_ = false;
    bool calledBack_ = false;
};
