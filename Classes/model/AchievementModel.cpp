/*
 * Turns game events into progress counters and, when a counter reaches the need of an open task,
 * shows a banner and sets that task's announced flag. An event method adds to one slot of
 * counters_, and checkAchievement() then compares the id lists in the cached answer to action 1034
 * with the definitions in KazModel::taskDefs. The reward queries read the same id lists, so an id
 * zeroed by overTask() also changes what claimable() counts. The avatar name must be known before
 * seedCounters() runs, and both the configuration and the definitions must have arrived before a
 * check can announce anything.
 */
#include "model/AchievementModel.h"

#include <algorithm>
#include <climits>
#include <string>

#include "app/Sound.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/Utils.h"

AchievementModel* achievementModel = nullptr;

namespace {

constexpr int kConfigAction = 1034;

// The counters in declaration order: the counter type tasks name, and the
// member of "st" that seeds it (null: the avatar counter, seeded from the
// avatar's name).
struct Counter {
    int type;
    const char* seed;
};
// A row's position here is also its slot in counters_, and the check methods pass these positions
// as plain numbers, so moving or inserting a row means changing them too. Position and type
// differ: type 1 ("room1") sits at index 2.
constexpr Counter kCounters[AchievementModel::kCounterCount] = {
    {13, "pay_total"},
    {20, "horn_count"},
    {1, "room1"},
    {2, "room2"},
    {3, "room3"},
    {4, "room4"},
    {5, "room5"},
    {7, "playoffs_win"},
    {21, "winner_win"},
    {16, "playoffs_count"},
    {22, "winner_count"},
    {14, "yesterday_win1"},
    {15, "yesterday_pay1"},
    {19, "share_count"},
    {6, "total_win"},
    {27, nullptr},
    {29, "daily_play_count"},
    {30, "daily_win_count"},
    {32, "daily_props_play"},
    {31, "daily_props_win"},
    {11, "solt_s1"},
    {23, "solt_s2"},
    {24, "solt_s3"},
    {25, "solt_s4"},
    {12, "game_s2"},
    {26, "game_s3"},
    {34, "room1_win_count"},
    {36, "room2_win_count"},
    {38, "room3_win_count"},
    {41, "wuxiaoniu"},
    {42, "zhadan"},
    {43, "wuhuaniu"},
    {44, "niuniu"},
    {46, "avator_upload_count"},
};

// Counter numbers (1-based, as listed above) in the order the login seeds them.
constexpr int kSeedOrder[AchievementModel::kCounterCount] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 21, 22, 23, 24, 25, 26,
    12, 13, 14, 15, 16, 17, 18, 19, 20, 27, 28, 29, 30, 31, 32, 33, 34,
};
// Counted from 1 like kSeedOrder, so it means index 15, the row whose seed is null.
constexpr int kAvatarCounter = 16;

// The 0-based counter of a type, or -1.
int counterOf(int type) {
    for (int i = 0; i < AchievementModel::kCounterCount; ++i) {
        if (kCounters[i].type == type) {
            return i;
        }
    }
    return -1;
}

// The game configuration's "data"."achievement" in the cached answer; null
// before it has come.
const Json::Value& achievementData() {
    const HttpPacket& slot =
        HttpAgent::getInstance()->packets[kConfigAction - HttpAgent::kFirstAction];
    return JsonRead::member(JsonRead::member(slot.response, "data"), "achievement");
}

// The same, to be written in place; null when there is no such object.
Json::Value* achievementDataForWrite() {
    Json::Value& response =
        HttpAgent::getInstance()->packets[kConfigAction - HttpAgent::kFirstAction].response;
    // The path is tested through the reading helper first, because a non-const operator[] would
    // create missing members in the cached answer and fail on a value of another kind.
    if (!JsonRead::member(JsonRead::member(response, "data"), "achievement").isObject()) {
        return nullptr;
    }
    return &response["data"]["achievement"];
}

// Task `id`'s definition, or null when there is none: an id outside the table
// or an entry that is not an object. Read through const access, which neither
// grows the table nor fails on it.
const Json::Value& definitionOf(int id) {
    // Static, so that the reference handed back outlives the call.
    static const Json::Value none;
    const Json::Value& defs = KazModel::getInstance()->taskDefs;
    // Ids below 1 stop here; 0 is what overTask() leaves in a list, so a taken task has no
    // definition and is skipped by the scans.
    const Json::Value& entry = id >= 1 ? JsonRead::element(defs, id) : none;
    return entry.isObject() ? entry : none;
}

// Sets element `index` of the list `key` of `object` to `value`, making the
// list an array first and extending it with zeros up to the index.
void writeFlag(Json::Value& object, const char* key, int index, int value) {
    Json::Value& list = object[key];
    if (!list.isArray()) {
        list = Json::Value(Json::arrayValue);
    }
    // For an empty list and index 2 this appends three zeros, and the assignment below then gives
    // [0, 0, value].
    while (static_cast<int>(list.size()) <= index) {
        list.append(0);
    }
    list[static_cast<Json::ArrayIndex>(index)] = value;
}

int saturatedSum(int32_t a, int b) {
    // Added in 64 bits because signed int overflow is undefined: INT_MAX plus 1 gives INT_MAX and
    // does not turn into a negative count.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, sum)));
}

}  // namespace

AchievementModel* AchievementModel::getInstance() {
    if (!achievementModel) {
        // The global is set before init() runs, so a nested getInstance() would find this object
        // instead of creating a second one.
        achievementModel = new AchievementModel();  // the one reference, for the whole run
        achievementModel->init();
    }
    return achievementModel;
}

AchievementModel::AchievementModel() = default;

AchievementModel::~AchievementModel() {
    // Clearing the global lets a later getInstance() build a new model rather than return a
    // dangling pointer.
    if (achievementModel == this) {
        achievementModel = nullptr;
    }
}

bool AchievementModel::init() {
    return false;
}

void AchievementModel::seedCounters(const Json::Value& st) {
    KazModel* model = KazModel::getInstance();
    // kSeedOrder holds each number from 1 to 34 once, so no slot keeps a value from an earlier
    // login.
    for (int number : kSeedOrder) {
        const Counter& counter = kCounters[number - 1];
        // This row has no seed name, so the branch also keeps a null key away from
        // JsonRead::intOf().
        if (number == kAvatarCounter) {
            const bool builtIn = model->avatar == "gg.png" || model->avatar == "mm.png";
            counters_[number - 1] = builtIn ? 0 : 1;
        } else {
            counters_[number - 1] = JsonRead::intOf(st, counter.seed);
        }
    }
}

// --- add and check ---

void AchievementModel::add(int index, int n) {
    // The new total is stored before the check sees it: with 9 in the slot and n = 1, open tasks
    // of this type needing 10 or fewer are announced. A negative n lowers the counter, but flags
    // already set stay set.
    counters_[index] = saturatedSum(counters_[index], n);
    checkAchievement(kCounters[index].type, counters_[index]);
}

// The index passed here and in the methods below is a row of kCounters; 0 is type 13, seeded from
// "pay_total".
void AchievementModel::checkczRMB(int n) {
    add(0, n);
}
void AchievementModel::checksendLaba(int n) {
    add(1, n);
}
void AchievementModel::checkchujcNums(int n) {
    add(2, n);
}
void AchievementModel::checkzhongjcNums(int n) {
    add(3, n);
}
void AchievementModel::checkgaojcNums(int n) {
    add(4, n);
}
void AchievementModel::checktuhcNums(int n) {
    add(5, n);
}
void AchievementModel::checkdascNums(int n) {
    add(6, n);
}
void AchievementModel::checkduxcWins(int n) {
    add(7, n);
}
void AchievementModel::checkduscWins(int n) {
    add(8, n);
}
void AchievementModel::checkduxcNums(int n) {
    add(9, n);
}
void AchievementModel::checkduscNums(int n) {
    add(10, n);
}
void AchievementModel::checkwinRankNums(int n) {
    add(11, n);
}
void AchievementModel::checkrmbRankNums(int n) {
    add(12, n);
}
void AchievementModel::checkShareNums(int n) {
    add(13, n);
}
void AchievementModel::checkwinNums(int n) {
    add(14, n);
}
void AchievementModel::checkUpLoadAvater(int n) {
    add(15, n);
}
void AchievementModel::checkDalyPlay(int n) {
    add(16, n);
}
void AchievementModel::checkDalyWin(int n) {
    add(17, n);
}
void AchievementModel::checkDalyPropPlay(int n) {
    add(18, n);
}
void AchievementModel::checkDalyPropWin(int n) {
    add(19, n);
}
void AchievementModel::checkchujcWinNums(int n) {
    add(26, n);
}
void AchievementModel::checkzhongjcWinNums(int n) {
    add(27, n);
}
void AchievementModel::checkgaojcWinNums(int n) {
    add(28, n);
}
void AchievementModel::checkczTotal(int n) {
    add(33, n);
}

void AchievementModel::roomGetCardType(int handType) {
    // The cases are hand types, not counter types: hand type 13 raises index 29, which is counter
    // type 41.
    switch (handType) {
        case 13:
            add(29, 1);
            break;
        case 11:
            add(30, 1);
            break;
        case 12:
            add(31, 1);
            break;
        case 10:
            add(32, 1);
            break;
        default:
            break;
    }
}

void AchievementModel::checkTiggerGetCard(int kind) {
    if (kind >= 1 && kind <= 4) {
        // Kind 1 lands on index 20 ("solt_s1") and kind 4 on index 23 ("solt_s4"); without the
        // range test another kind would raise an unrelated counter.
        add(19 + kind, 1);
    }
}

// The level has no counter and is worked out from KazModel::exp at the time of the call, so exp
// has to be updated first, as KazModel::upate() does.
void AchievementModel::checkLv() {
    checkAchievement(kLevelType, KazModel::getLevel(KazModel::getInstance()->exp));
}

// --- announcing ---

void AchievementModel::checkAchievement(int type, int count) {
    // add() has already stored its new total by now, so carrier mode drops just the announcement;
    // the flags stay as they are and a later check can still announce the task.
    if (KazModel::getInstance()->cmgame_mode == 1) {
        return;
    }
    checkList("ids", "idss", type, count);
    checkList("daily_ids", "daily_idss", type, count);
}

// Walks the ids and the flags as parallel lists: position j in both belongs to the same task.
void AchievementModel::checkList(const char* idsKey, const char* flagsKey, int type, int count) {
    // The ids are read once: announcing writes only the flags.
    const Json::Value ids = JsonRead::member(achievementData(), idsKey);
    for (int j = 0; j < JsonRead::sizeOf(ids); ++j) {
        // The flags are fetched again on every pass, since writeFlag() may have replaced or
        // extended that list for an earlier entry.
        if (JsonRead::intAt(JsonRead::member(achievementData(), flagsKey), j) == 1) {
            continue;
        }
        const int id = JsonRead::intAt(ids, j);
        const Json::Value& def = definitionOf(id);
        if (def.isNull()) {
            continue;
        }
        // The need is a lower bound, so a counter that jumps from 3 to 12 announces tasks needing
        // 5 and 10 in the same pass.
        if (count >= JsonRead::intOf(def, "needNums") && JsonRead::intOf(def, "type") == type) {
            overAchievement(id);
            // Without this flag the next event of the same type would show the banner again.
            if (Json::Value* data = achievementDataForWrite()) {
                writeFlag(*data, flagsKey, j, 1);
            }
        }
    }
}

void AchievementModel::overAchievement(int id) {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* running = director->getRunningScene();
    if (!running) {
        return;
    }
    // The children are placed in this 455 by 154 space, and the banner as a whole is then centred
    // in the visible area.
    const float width = 455, height = 154, middle = width / 2;
    eng::Node* banner = eng::Node::create();
    // With the anchor in the middle, the banner opens and closes about its centre when it is
    // scaled.
    banner->setAnchorPoint(eng::Point(0.5f, 0.5f));
    banner->setContentSize(eng::Size(width, height));
    const eng::Point origin = director->getVisibleOrigin();
    const eng::Size visible = director->getVisibleSize();
    banner->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    running->addChild(banner);

    if (eng::Sprite* background = eng::Sprite::create("Common/achievement-tip-bg.png")) {
        const eng::Size size = background->getContentSize();
        // Guards the two divisions below, which stretch the picture to the banner's size whatever
        // its own size is.
        if (size.width > 0 && size.height > 0) {
            background->setScaleX(width / size.width);
            background->setScaleY(height / size.height);
        }
        background->setPosition(middle, height / 2);
        banner->addChild(background);
    }

    eng::LabelTTF* title =
        eng::LabelTTF::create(KazModel::getStr("achievementModel_task_finish"), "Arial", 30);
    title->setPosition(middle, 114);
    banner->addChild(title);

    // The line "prefix, task name, suffix", centred as a whole.
    const std::string name = JsonRead::textOf(definitionOf(id), "name");
    eng::LabelTTF* parts[] = {
        eng::LabelTTF::create(KazModel::getStr("achievementModel_task_prefix"), "Arial", 20),
        eng::LabelTTF::create(name, "Arial", 22),
        eng::LabelTTF::create(KazModel::getStr("achievementModel_task_suffix"), "Arial", 20),
    };
    parts[1]->setColor(eng::Color3B(255, 140, 10));
    float lineWidth = 0;
    for (eng::LabelTTF* part : parts) {
        lineWidth += part->getContentSize().width;
    }
    // For parts 60, 100 and 40 wide the line is 200 wide, so it starts at 227.5 - 100 = 127.5 and
    // the parts begin at 127.5, 187.5 and 287.5.
    float x = middle - lineWidth / 2;
    for (eng::LabelTTF* part : parts) {
        // Anchored at the left edge, so x is where the part begins and adding its width gives the
        // start of the next one.
        part->setAnchorPoint(eng::Point(0, 0.5f));
        part->setPosition(x, 71);
        x += part->getContentSize().width;
        banner->addChild(part);
    }

    eng::LabelTTF* reward =
        eng::LabelTTF::create(KazModel::getStr("achievementModel_get_reward"), "Arial", 18);
    reward->setPosition(middle, 40);
    banner->addChild(reward);

    // Starts at nothing, opens in 0.17 s, stays for 3 s, closes in 0.17 s and is then removed by
    // tipCallBack(). The callback must come last, or the banner would leave the scene before the
    // animation ends.
    banner->setScale(0);
    banner->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.17f, 1), eng::DelayTime::create(3), eng::ScaleTo::create(0.17f, 0),
        eng::CallFuncN::create(this, eng::selector(&AchievementModel::tipCallBack))));
    Sound::getInstance()->playEffect("Sound/sound_chengjiu.ogg", false);
}

void AchievementModel::tipCallBack(eng::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}

// --- questions of the reward screens ---

int AchievementModel::getCurNums(int type) {
    // The level type has to be answered before the lookup: it has no row in kCounters and would
    // otherwise give 0.
    if (type == kLevelType) {
        return KazModel::getLevel(KazModel::getInstance()->exp);
    }
    const int index = counterOf(type);
    return index < 0 ? 0 : counters_[index];
}

// The id lists are searched before the timed rewards, so an id found in both is answered by the
// lists. 0 means the reward is not taken yet, whether or not the task's need has been met.
int AchievementModel::taskHasGetReward(int id) {
    const Json::Value& data = achievementData();
    for (const char* key : {"ids", "daily_ids"}) {
        const Json::Value& ids = JsonRead::member(data, key);
        for (int j = 0; j < JsonRead::sizeOf(ids); ++j) {
            if (JsonRead::intAt(ids, j) == id) {
                return 0;
            }
        }
    }
    const Json::Value& rewards = KazModel::getInstance()->daily_reward;
    for (int j = 0; j < JsonRead::sizeOf(rewards); ++j) {
        const Json::Value& reward = JsonRead::element(rewards, j);
        if (reward.isObject() && JsonRead::intOf(reward, "id") == id) {
            const int taken = JsonRead::intOf(reward, "is_reward");
            eng::log("is_reward = %d", taken);
            return taken;
        }
    }
    // An id found nowhere counts as taken, which is also the answer once overTask() has zeroed its
    // last entry.
    return 1;
}

// Searches in the same order as taskHasGetReward() and stops at the first match, so one call takes
// one reward even when an id is listed twice.
void AchievementModel::overTask(int id) {
    if (Json::Value* data = achievementDataForWrite()) {
        for (const char* key : {"ids", "daily_ids"}) {
            // Tested before the non-const index below, which would add a null member for a missing
            // list.
            if (!JsonRead::member(*data, key).isArray()) {
                continue;
            }
            Json::Value& ids = (*data)[key];
            for (int j = 0; j < JsonRead::sizeOf(ids); ++j) {
                if (JsonRead::intAt(ids, j) == id) {
                    // Zeroed, not removed, because removing it would shift the later ids away from
                    // their flags in "idss" or "daily_idss".
                    ids[static_cast<Json::ArrayIndex>(j)] = 0;
                    return;
                }
            }
        }
    }
    Json::Value& rewards = KazModel::getInstance()->daily_reward;
    for (int j = 0; j < JsonRead::sizeOf(rewards); ++j) {
        Json::Value& reward = rewards[static_cast<Json::ArrayIndex>(j)];
        if (reward.isObject() && JsonRead::intOf(reward, "id") == id) {
            reward["is_reward"] = 1;
            return;
        }
    }
}

// The announced flags play no part here: a task stays claimable from the moment its counter
// reaches the need until overTask() zeroes its id.
int AchievementModel::claimable(const char* idsKey, int tag) {
    const Json::Value& ids = JsonRead::member(achievementData(), idsKey);
    int count = 0;
    for (int j = 0; j < JsonRead::sizeOf(ids); ++j) {
        const int id = JsonRead::intAt(ids, j);
        // Both arms are references to lasting values, so nothing is copied and nothing dangles.
        const Json::Value& def = id != 0 ? definitionOf(id) : Json::Value::nullSingleton();
        if (def.isNull()) {
            continue;
        }
        if (tag != 0 && JsonRead::intOf(def, "tag") != tag) {
            continue;
        }
        if (getCurNums(JsonRead::intOf(def, "type")) >= JsonRead::intOf(def, "needNums")) {
            ++count;
        }
    }
    return count;
}

int AchievementModel::getGanGetNums(int kind) {
    KazModel* model = KazModel::getInstance();
    int count = 0;
    // Outside mode 0 both id lists are left out, so kinds 2, 21, 22 and 23 give 0 and kind -1
    // counts just the free spins.
    if (model->cmgame_mode == 0) {
        if (kind == 2 || kind == -1) {
            count += claimable("ids", 0);
        } else if (kind == 22 || kind == 23) {
            // Kind 22 becomes tag 2 and kind 23 becomes tag 3.
            count += claimable("ids", kind - 20);
        }
        if (kind == 2 || kind == -1 || kind == 21) {
            count += claimable("daily_ids", 0);
        }
    }
    if (kind == 0) {
        // cur_time is the server's time, refreshed by the heartbeat answers. A reward counts at
        // exactly its start_time and its end_time too.
        const int now = Utils::getTimeM(model->cur_time);
        const Json::Value& rewards = model->daily_reward;
        for (int j = 0; j < JsonRead::sizeOf(rewards); ++j) {
            const Json::Value& reward = JsonRead::element(rewards, j);
            if (JsonRead::intOf(reward, "start_time") <= now &&
                now <= JsonRead::intOf(reward, "end_time") &&
                JsonRead::intOf(reward, "is_reward") == 0 && reward.isObject()) {
                ++count;
            }
        }
    }
    if (kind == 1 || kind == -1) {
        const Json::Value& roulette = model->roulette_free;
        if (JsonRead::intOf(roulette, "open") == 1) {
            // Adds the number of spins, not 1: with two claimable tasks and three free spins, kind
            // -1 gives 5.
            count += JsonRead::intOf(roulette, "free_num");
        }
    }
    return count;
}

void AchievementModel::roomGetCard(int handType) {
    (void)handType;
}

void AchievementModel::testTip() {
    // Calls the banner directly, so no counter moves and no announced flag is written.
    overAchievement(10);
}
