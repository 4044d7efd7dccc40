#pragma once

#include "engine/scene/Layer.h"

// The rewards window: online-time rewards (tab 0), the free roulette (1),
// the tasks (2) and the lucky card (3). Callers set KazModel::rewardFlag2 and
// KazModel::rewardTab first.
//
// For now it chooses its first tab and shows no page: a dimmed window with a
// close button; the back key closes it too.
class RewardLayer : public eng::Layer {
public:
    // Shared with the first-recharge panel on the hall: only a child of this
    // type counts.
    static constexpr int kTag = 666;
    static constexpr int kLevel = 60;
    static constexpr int kDimTag = 9;
    static constexpr int kOnlineTab = 0;
    static constexpr int kRouletteTab = 1;
    static constexpr int kTaskTab = 2;
    static constexpr int kLuckyTab = 3;
    static constexpr int kNoTab = -1;

    ENGINE_CREATE_FUNC(RewardLayer)
    // The rewards window on the running scene, or a new one added there under
    // kTag. Null when another node holds the tag (nothing is opened then) or
    // there is no running scene.
    static RewardLayer* startRewLayer();
    // The tab the window opens on: online first when rewardFlag2 is 1, the
    // roulette in the channel mode, else the tab asked for, with the tasks in
    // place of a closed roulette or lucky card; kNoTab for a tab that does
    // not exist.
    static int firstTab();
    // The free roulette is open ("roulette_free"."open" is 1).
    static bool isRouletteOpen();
    // The lucky card is open (the game configuration's
    // "data"."achievement"."card_list"."week_open" is 1).
    static bool isLuckyCardOpen();

    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void closeBtnCallBack();

    int getCurrentTab() const { return currentTab_; }

    const char* typeName() const override { return "RewardLayer"; }

private:
    int currentTab_ = kNoTab;
};
