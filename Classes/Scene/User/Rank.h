#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The rank scene: today's and yesterday's recharge, yesterday's won gold and
// the gold ranking, under four tabs; it opens on the gold ranking. The
// RankList answer is asked for until it has been read once in the run, then
// kept; today's recharge is asked for anew each time its tab is shown.
class Rank : public eng::Layer {
public:
    static constexpr float kLeaveSeconds = 0.23f;
    static constexpr float kPollSeconds = 0.3f;
    static constexpr int kAction = 1020;
    // The tabs, each list shown under its tab's id.
    static constexpr int kToday = 1;
    static constexpr int kYesterday = 2;
    static constexpr int kWon = 3;
    static constexpr int kGold = 4;
    // The column titles; the amount's follows the list shown.
    static constexpr int kPlaceTitleTag = 10;
    static constexpr int kAmountTitleTag = 13;
    static constexpr int kTipTag = 14;
    static constexpr int kTabTag = 20;

    ENGINE_CREATE_FUNC(Rank)
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();
    // The tab bar's callback; the tab chosen last again does nothing.
    void tabCallback(int id);
    // Replaces the list shown with that of tab `id`; another id shows
    // nothing.
    void initRank(int id);
    // The poll of the RankList answer.
    void update(float dt) override;

    int getShownTab() const { return shown_; }
    const char* typeName() const override { return "Rank"; }

private:
    int tabId_ = 0;
    int shown_ = 0;
};
