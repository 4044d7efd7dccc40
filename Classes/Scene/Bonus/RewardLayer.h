#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}
class Tab;

// The rewards window: online-time rewards (tab 0), the free roulette (1),
// the tasks (2) and the lucky card (3), each tab shown only when offered,
// three of them with a badge of what can be claimed. Callers set
// KazModel::rewardFlag2 and KazModel::rewardTab first.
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
    static constexpr float kBadgeInterval = 3;
    static constexpr int kBadgeZ = 10;

    ENGINE_CREATE_FUNC(RewardLayer)
    ~RewardLayer() override;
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
    // Where the k-th shown tab sits on the bar.
    static void setTabPosition(int index, float& x, float& y);

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void closeBtnCallBack();
    // A tab other than the current one becomes current and shows its page.
    void tabCallback(int index);
    // Replaces the page on show with page `page` (0 to 3); another value
    // only becomes the current page tag.
    void showMessage(int page);

    int getCurrentTab() const { return currentTab_; }
    Tab* getTabBar() const { return tabs_; }
    eng::Sprite* getPanel() const { return panel_; }

    const char* typeName() const override { return "RewardLayer"; }

private:
    int currentTab_ = kNoTab;
    int currentPage_ = kNoTab;
    eng::Sprite* panel_ = nullptr;  // a child
    Tab* tabs_ = nullptr;           // a child of the panel
};
