#pragma once

#include <json/json.h>

#include <cstdint>

#include "engine/base/Ref.h"

namespace eng {
class Node;
}

// The player's progress towards achievements and tasks during one login: one
// signed counter per counter type, seeded by the game configuration at login
// and raised by the game's events.
//
// It keeps no task list of its own. It reads the task definitions of the
// central model (KazModel::taskDefs), the task lists of the cached game
// configuration answer (the result slot of HTTP action 1034, "data".
// "achievement": "ids"/"idss" and "daily_ids"/"daily_idss") and the central
// model's copies of the timed online rewards (daily_reward) and of the free
// roulette settings (roulette_free). The "idss" flags and zeroed "ids" entries
// are written into that cached answer, so a new configuration request starts
// them again from what the server sends.
//
// Everything the server sent is read by type: a task id outside 1..400, or
// whose entry is not an object, has no definition; a flag list shorter than
// its id list reads 0 where it ends and is extended with zeros when written.
//
// One instance for the whole run. Main thread only.
class AchievementModel : public eng::Ref {
public:
    static constexpr int kCounterCount = 34;
    // The counter type that follows the player's level instead of a counter.
    static constexpr int kLevelType = 17;

    // The model, created on first use and kept for the whole run; also stored
    // in the global achievementModel.
    static AchievementModel* getInstance();
    ~AchievementModel() override;

    // Does nothing; returns false, which getInstance() ignores.
    bool init();

    // The login's seeding: every counter from its member of the configuration
    // answer's "data"."achievement"."st" (a missing or non-integer member
    // gives 0), in the answer's order; the avatar counter is 0 for the default
    // avatars "gg.png" and "mm.png" and 1 for any other. Announces nothing.
    void seedCounters(const Json::Value& st);

    // --- add and check: each adds n (0 re-checks) to its counter and then
    // announces what the new value completes. The sum stops at the int range.
    void checkczRMB(int n);
    void checksendLaba(int n);
    void checkchujcNums(int n);
    void checkzhongjcNums(int n);
    void checkgaojcNums(int n);
    void checktuhcNums(int n);
    void checkdascNums(int n);
    void checkduxcWins(int n);
    void checkduscWins(int n);
    void checkduxcNums(int n);
    void checkduscNums(int n);
    void checkwinRankNums(int n);
    void checkrmbRankNums(int n);
    void checkShareNums(int n);
    void checkwinNums(int n);
    void checkUpLoadAvater(int n);
    void checkDalyPlay(int n);
    void checkDalyWin(int n);
    void checkDalyPropPlay(int n);
    void checkDalyPropWin(int n);
    void checkchujcWinNums(int n);
    void checkzhongjcWinNums(int n);
    void checkgaojcWinNums(int n);
    void checkczTotal(int n);
    // One more own hand of hand type 13, 11, 12 or 10; other types do nothing.
    void roomGetCardType(int handType);
    // One more slot-machine result of kind 1 to 4; other kinds do nothing.
    void checkTiggerGetCard(int kind);
    // Announces what the player's level completes (type 17).
    void checkLv();

    // Announces, with the banner, every open task of counter type `type` that
    // `count` reaches and marks it announced ("idss" or "daily_idss" 1).
    // Nothing in carrier mode (KazModel::cmgame_mode 1).
    void checkAchievement(int type, int count);
    // The task-finished banner for task `id` on the running scene.
    void overAchievement(int id);
    // The banner's end: removes it.
    void tipCallBack(eng::Node* node);

    // The value of counter type `type`: its counter, the level for type 17,
    // 0 for a type without a counter.
    int getCurNums(int type);
    // 0 while task `id` is listed in "ids" or "daily_ids"; else the
    // "is_reward" of the timed online reward with that id, if any; else 1.
    int taskHasGetReward(int id);
    // Marks task `id`'s reward as taken: its first "ids" entry, else its first
    // "daily_ids" entry, becomes 0; else the first timed online reward with
    // that id gets "is_reward" 1.
    void overTask(int id);
    // The rewards claimable now for badge kind `kind`: -1 all but the online
    // rewards, 0 online rewards, 1 free roulette spins, 2 achievements and
    // daily tasks, 21 daily tasks, 22 and 23 achievements of group 2 or 3.
    int getGanGetNums(int kind);

    // A hook the tables call with a hand type; it does nothing.
    void roomGetCard(int handType);
    // The banner of task 10.
    void testTip();

private:
    AchievementModel();
    // Adds n to counter `index` (0-based) and checks its type.
    void add(int index, int n);
    // One pass of checkAchievement over an id list and its flag list.
    void checkList(const char* idsKey, const char* flagsKey, int type, int count);
    // Counts the claimable entries of an id list (tag 0: any group).
    int claimable(const char* idsKey, int tag);

    int32_t counters_[kCounterCount] = {};
};

// The one model, set by the first getInstance().
extern AchievementModel* achievementModel;
