#pragma once

#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

class MyListView;

// The achievements page of the profile: a grid of badges in three groups,
// one tab each, a detail pane for the selected badge and the claim of a
// finished one's reward.
//
// The server holds the list and the progress; the page keeps no copy of its
// own and reads the list answer where the HTTP agent left it. That answer is
// reused on the next opening until the model's achievementRefresh asks for a
// new one; a claim marks its entry taken in it.
class UserAchievement : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kListAction = 1037;
    static constexpr int kClaimAction = 1038;

    static constexpr int kNameTag = 10;
    static constexpr int kPictureTag = 11;
    static constexpr int kDescTag = 12;
    static constexpr int kProgressTag = 13;
    static constexpr int kRewardTag = 14;
    static constexpr int kClaimTag = 15;
    static constexpr int kGridTag = 100;
    // On a grid cell: the mark of a finished badge whose reward is not taken.
    static constexpr int kClaimableTag = 1001;

    static constexpr int kColumns = 6;
    // The counter type whose progress is experience, shown as the level.
    static constexpr int kLevelType = 17;
    static constexpr float kListPoll = 0.3f;

    ENGINE_CREATE_FUNC(UserAchievement)
    ~UserAchievement() override;
    // The list poll, every kListPoll seconds while the list request runs.
    void update(float dt) override;
    bool init() override;
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    void ItemClick(int cell) override;

    // The tab bar's callback: the same tab again does nothing.
    void tabCallback(int tab);
    // Rebuilds the grid for group `tab` from the held list.
    void initMessage(int tab);
    void btnCallBack(int tag);
    void listenerGetAward(float dt);

    int getCurrentTab() const { return currentTab_; }
    int getSelectedEntry() const { return selectedEntry_; }

    const char* typeName() const override { return "UserAchievement"; }

private:
    void addLabel(int tag, const eng::Point& at);
    void showPane(bool visible);
    MyListView* grid() const;

    int selectedEntry_ = -1;  // index in the list answer's "data"
    int selectedCell_ = 0;
    int currentTab_ = -1;
    int badgeCount_ = 0;  // cells of the grid that hold a badge
};
