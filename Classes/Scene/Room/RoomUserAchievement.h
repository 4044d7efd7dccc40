#pragma once

#include <json/json.h>

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class PlayerModel;

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

// The achievements page of a seat's player card: the card's head, the count
// of reached achievements and the badges of one group at a time, from the
// player's list on the API (AchievementUpdate). It appears at once under the
// scene tag 415; its profile tab goes back to the card.
//
// The seat is read from the table being played: the million table's model in
// its room (301), the central model's anywhere else.
class RoomUserAchievement : public eng::Layer {
public:
    static constexpr int kTag = 415;
    static constexpr int kListAction = 1039;
    static constexpr float kPoll = 0.3f;

    // On the pop-up.
    static constexpr int kPanelTag = 10;
    static constexpr int kFailedTag = 1000;
    // On the panel.
    static constexpr int kSpinnerTag = 100;
    static constexpr int kHeadTabTag = 40;
    static constexpr int kGroupTabTag = 50;
    static constexpr int kCountTag = 60;
    static constexpr int kGridTag = 200;

    static constexpr int kColumns = 6;
    // The task type whose count is experience, compared by its level.
    static constexpr int kLevelType = 17;

    ENGINE_CREATE_FUNC(RoomUserAchievement)
    ~RoomUserAchievement() override;

    // The running scene's tag-415 page when there is one; else a new page for
    // the seat, added there, which asks for the player's list.
    static RoomUserAchievement* startRoomUserAchievement(int seatid);
    // Closes the running scene's page with the slide-out.
    static void stopRoomUserAchievement();

    // The list poll, every kPoll seconds until the answer.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;
    void keyBackClicked() override;

    void myInit(int seatid);
    void removeSelf();
    // The slide-out, then the removal.
    void close();
    void closeCallback();
    // The head tabs: the profile tab goes back to the card.
    void headTabCallback(int tab);
    // Shows group `group`'s badges; the group shown again does nothing.
    void tabCallback(int group);

    // Whether an entry of the list is reached: its count (by its level for
    // the level type) is at least the achievement's target.
    static bool reached(const Json::Value& entry);
    // The entries of the held list answer: its "data" when that is an array,
    // else nothing.
    static const Json::Value& heldEntries();
    // The seat record of the table being played.
    static const PlayerModel& seatRecord(int seatid);

    int getSeatId() const { return seatid_; }
    int getGroup() const { return group_; }
    bool isClosing() const { return closing_ != 0; }
    eng::Node* getPanel() const;

    const char* typeName() const override { return "RoomUserAchievement"; }

private:
    void addGroupTabs();

    eng::Scene* scene_ = nullptr;
    eng::Point restAt_;
    eng::Point startAt_;
    int group_ = 0;
    int seatid_ = 0;
    uint8_t closing_ = 0;
    eng::Sprite* panel_ = nullptr;  // a child
};
