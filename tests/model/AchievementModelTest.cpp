// Achievement and task progress: the counters, the announcements over the
// cached game configuration, the banner and the reward screens' questions.
#include <gtest/gtest.h>
#include <json/json.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/Plist.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using testsupport::HeadlessDriver;

// Packets are indexed by action number counted from kFirstAction, so this is the place of action
// 1034, the game configuration.
constexpr int kConfigSlot = 1034 - HttpAgent::kFirstAction;

// Every member of "st" with the counter type it seeds.
const struct {
    const char* seed;
    int type;
} kSeeds[] = {
    {"pay_total", 13},
    {"horn_count", 20},
    {"room1", 1},
    {"room2", 2},
    {"room3", 3},
    {"room4", 4},
    {"room5", 5},
    {"playoffs_win", 7},
    {"winner_win", 21},
    {"playoffs_count", 16},
    {"winner_count", 22},
    {"yesterday_win1", 14},
    {"yesterday_pay1", 15},
    {"share_count", 19},
    {"total_win", 6},
    {"daily_play_count", 29},
    {"daily_win_count", 30},
    {"daily_props_play", 32},
    {"daily_props_win", 31},
    {"solt_s1", 11},
    {"solt_s2", 23},
    {"solt_s3", 24},
    {"solt_s4", 25},
    {"game_s2", 12},
    {"game_s3", 26},
    {"room1_win_count", 34},
    {"room2_win_count", 36},
    {"room3_win_count", 38},
    {"wuxiaoniu", 41},
    {"zhadan", 42},
    {"wuhuaniu", 43},
    {"niuniu", 44},
    {"avator_upload_count", 46},
};

// Runs the model on a bare scene with the headless driver. The model, the achievements and the
// HTTP slot are singletons, so SetUp puts each into a known state and a test adds only its tasks,
// its configuration and its seeds.
class AchievementModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = KazModel::getInstance();
        model_->init();
        // Set after init so that the banner's sound effect is played and can be checked.
        model_->soundon = 1;
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        model_->taskDefs = Json::Value(Json::arrayValue);
        // Task ids index this array directly, so it needs one more entry than there are tasks.
        // Entries without a define call stay null, which stands for a task without a definition.
        model_->taskDefs.resize(KazModel::kTaskCount + 1);
        slot().response = Json::Value();
        slot().status = 0;
        achievements_ = AchievementModel::getInstance();
        // A null answer zeroes the counters seeded from "st", which would otherwise keep the
        // counts of the previous test.
        achievements_->seedCounters(Json::Value());
        scene_ = driver_.runLayer(eng::Layer::create());
        // Drops the audio calls recorded so far, so the banner test counts only its own effect.
        driver_.audio().clear();
    }
    void TearDown() override {
        slot().response = Json::Value();
        model_->init();
    }

    // A reference to the live packet: what a test writes here is what the model reads, and the
    // flags the model writes back can be read from it.
    static HttpPacket& slot() { return HttpAgent::getInstance()->packets[kConfigSlot]; }

    // Task `id`: a counter type, a target, a group and a name.
    void define(int id, int type, int needNums, int tag = 2, const std::string& name = "") {
        // A task is met once the counter of its type reaches needNums: define(30, 29, 5) is met
        // when counter 29 is 5 or more. The id must lie inside the table, since writing past the
        // end would make it grow.
        Json::Value def(Json::objectValue);
        def["id"] = id;
        // The default name carries the id, so id 4 becomes "任务4" and the banner names tell which
        // tasks were announced.
        def["name"] = name.empty() ? "任务" + std::to_string(id) : name;
        def["desc"] = "";
        def["type"] = type;
        def["needNums"] = needNums;
        def["rewardType"] = 2;
        def["rewardNums"] = "100";
        def["tag"] = tag;
        model_->taskDefs[id] = def;
    }
    // The game configuration answer as it stays in its slot.
    void configure(const Json::Value& achievement) {
        slot().status = 3;
        // Starts from a fresh object, so flag lists written during an earlier round of the same
        // test are gone.
        slot().response = Json::Value(Json::objectValue);
        slot().response["ret"] = 0;
        slot().response["data"]["achievement"] = achievement;
    }
    // Empty braces give an empty array, which differs from a null value: the flag list test uses
    // both.
    static Json::Value list(std::initializer_list<Json::Value> items) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& item : items) {
            out.append(item);
        }
        return out;
    }
    // Read without adding members.
    static const Json::Value& cached(const char* key) {
        // The const reference selects the const operator[], which gives a null value for a missing
        // key instead of inserting it. That lets a test see that the model wrote no flag list.
        const Json::Value& response = slot().response;
        return response["data"]["achievement"][key];
    }

    // The banners on the scene, in the order they were added.
    std::vector<eng::Node*> banners() const {
        // A child of the scene counts as a banner when the "task finished" title is found under
        // it, so the search depends on the loaded string table and not on a tag.
        std::vector<eng::Node*> out;
        const std::string title = KazModel::getStr("achievementModel_task_finish");
        for (eng::Node* child : scene_->getChildren()) {
            if (driver_.findByText(title, child) && child != scene_) {
                out.push_back(child);
            }
        }
        return out;
    }
    // The task names the banners show.
    std::vector<std::string> bannerNames() const {
        std::vector<std::string> out;
        for (eng::Node* banner : banners()) {
            for (eng::Node* n : driver_.findAllByType("LabelTTF", banner)) {
                auto* label = static_cast<eng::LabelTTF*>(n);
                // The size tells the name from the title, which is set in 30, and from the reward
                // line, set in 18.
                if (label->getFontSize() == 22) {
                    out.push_back(label->getString());
                }
            }
        }
        return out;
    }
    void clearBanners() {
        // A banner lasts 0.17 + 3 + 0.17 = 3.34 seconds, so 3.5 seconds outlast it. The ASSERT
        // below leaves only this helper, and the calling test goes on.
        driver_.advance(3.5);
        ASSERT_TRUE(banners().empty()) << driver_.dump();
    }

    HeadlessDriver driver_;
    KazModel* model_ = nullptr;
    AchievementModel* achievements_ = nullptr;
    eng::Scene* scene_ = nullptr;
};

TEST_F(AchievementModelTest, OneModelForTheWholeRunInTheGlobal) {
    EXPECT_EQ(AchievementModel::getInstance(), achievements_);
    EXPECT_EQ(achievementModel, achievements_);
}

TEST_F(AchievementModelTest, TheLoginSeedsEveryCounterFromItsMember) {
    Json::Value st(Json::objectValue);
    // Each member gets its own number, pay_total 100, horn_count 101, room1 102 and so on, so two
    // swapped members would show up as wrong values.
    int value = 100;
    for (const auto& s : kSeeds) {
        st[s.seed] = value++;
    }
    // Counter 27 comes from the avatar name and not from a member of "st", so the avatar has to be
    // set before seeding.
    model_->avatar = "u4321.png";
    achievements_->seedCounters(st);
    value = 100;
    for (const auto& s : kSeeds) {
        EXPECT_EQ(achievements_->getCurNums(s.type), value++) << s.seed;
    }
    EXPECT_EQ(achievements_->getCurNums(27), 1) << "an avatar of one's own";
    EXPECT_TRUE(banners().empty()) << "seeding announces nothing";

    // Every login overwrites all: missing, null and text members give 0.
    Json::Value again(Json::objectValue);
    // Text is not parsed, so "12" reads 0, while the whole double 7.0 reads 7. Counter 46 has no
    // member here and falls from its earlier value to 0.
    again["room1"] = "12";
    again["room2"] = Json::Value();
    again["room3"] = 7.0;
    // These two names do not count as an avatar of one's own, so counter 27 goes back to 0.
    for (const char* avatar : {"gg.png", "mm.png"}) {
        model_->avatar = avatar;
        achievements_->seedCounters(again);
        EXPECT_EQ(achievements_->getCurNums(27), 0) << avatar;
        EXPECT_EQ(achievements_->getCurNums(1), 0);
        EXPECT_EQ(achievements_->getCurNums(2), 0);
        EXPECT_EQ(achievements_->getCurNums(3), 7);
        EXPECT_EQ(achievements_->getCurNums(46), 0);
    }
}

TEST_F(AchievementModelTest, EachEventRaisesOnlyItsOwnCounter) {
    std::vector<int> allTypes;
    for (const auto& s : kSeeds) {
        allTypes.push_back(s.type);
    }
    // Counter 27 has no row in kSeeds, so it is added by hand to be watched as well.
    allTypes.push_back(27);
    // Runs `event` and expects counter type `type` (0: none) to have grown by
    // `by` and every other to be as it was.
    auto expectOnly = [&](int type, int by, const std::function<void()>& event) {
        // Compares every watched counter before and after the event, so a method that also raises
        // a second counter fails even when its own counter is right.
        std::vector<int> before;
        for (int t : allTypes) {
            before.push_back(achievements_->getCurNums(t));
        }
        event();
        for (size_t i = 0; i < allTypes.size(); ++i) {
            EXPECT_EQ(achievements_->getCurNums(allTypes[i]),
                      before[i] + (allTypes[i] == type ? by : 0))
                << "type " << allTypes[i];
        }
    };
// Wraps a method in a lambda without captures, which converts to a plain function pointer, so that
// one table can hold all the methods.
#define ADD(name) [](AchievementModel& m, int n) { m.name(n); }
    const struct {
        const char* name;
        void (*add)(AchievementModel&, int);
        int type;
    } cases[] = {
        {"checkczRMB", ADD(checkczRMB), 13},
        {"checksendLaba", ADD(checksendLaba), 20},
        {"checkchujcNums", ADD(checkchujcNums), 1},
        {"checkzhongjcNums", ADD(checkzhongjcNums), 2},
        {"checkgaojcNums", ADD(checkgaojcNums), 3},
        {"checktuhcNums", ADD(checktuhcNums), 4},
        {"checkdascNums", ADD(checkdascNums), 5},
        {"checkduxcWins", ADD(checkduxcWins), 7},
        {"checkduscWins", ADD(checkduscWins), 21},
        {"checkduxcNums", ADD(checkduxcNums), 16},
        {"checkduscNums", ADD(checkduscNums), 22},
        {"checkwinRankNums", ADD(checkwinRankNums), 14},
        {"checkrmbRankNums", ADD(checkrmbRankNums), 15},
        {"checkShareNums", ADD(checkShareNums), 19},
        {"checkwinNums", ADD(checkwinNums), 6},
        {"checkUpLoadAvater", ADD(checkUpLoadAvater), 27},
        {"checkDalyPlay", ADD(checkDalyPlay), 29},
        {"checkDalyWin", ADD(checkDalyWin), 30},
        {"checkDalyPropPlay", ADD(checkDalyPropPlay), 32},
        {"checkDalyPropWin", ADD(checkDalyPropWin), 31},
        {"checkchujcWinNums", ADD(checkchujcWinNums), 34},
        {"checkzhongjcWinNums", ADD(checkzhongjcWinNums), 36},
        {"checkgaojcWinNums", ADD(checkgaojcWinNums), 38},
        {"checkczTotal", ADD(checkczTotal), 46},
    };
    // The amount grows by one with each row. Adding a fixed 1 instead of the argument would pass
    // the first row only.
    int step = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectOnly(c.type, step, [&] { c.add(*achievements_, step); });
        ++step;
    }

    // Hand types and slot results choose their counter; others change nothing.
    const struct {
        const char* name;
        void (*add)(AchievementModel&, int);
        int argument;
        int type;  // 0: none
    } chosen[] = {
        {"roomGetCardType", ADD(roomGetCardType), 13, 41},
        {"roomGetCardType", ADD(roomGetCardType), 11, 42},
        {"roomGetCardType", ADD(roomGetCardType), 12, 43},
        {"roomGetCardType", ADD(roomGetCardType), 10, 44},
        {"roomGetCardType", ADD(roomGetCardType), 9, 0},
        {"checkTiggerGetCard", ADD(checkTiggerGetCard), 1, 11},
        {"checkTiggerGetCard", ADD(checkTiggerGetCard), 2, 23},
        {"checkTiggerGetCard", ADD(checkTiggerGetCard), 3, 24},
        {"checkTiggerGetCard", ADD(checkTiggerGetCard), 4, 25},
        {"checkTiggerGetCard", ADD(checkTiggerGetCard), 5, 0},
        {"checkTiggerGetCard", ADD(checkTiggerGetCard), 0, 0},
    };
#undef ADD
    // Here the argument selects the counter and the growth is 1: hand type 13 raises counter 41 by
    // 1, not by 13. Hand type 9 and slot results 0 and 5 select none.
    for (const auto& c : chosen) {
        SCOPED_TRACE(::testing::Message() << c.name << "(" << c.argument << ")");
        expectOnly(c.type, 1, [&] { c.add(*achievements_, c.argument); });
    }
    EXPECT_TRUE(banners().empty());

    // The sum stops at the int range.
    achievements_->checkwinNums(2147483647);
    achievements_->checkwinNums(2147483647);
    EXPECT_EQ(achievements_->getCurNums(6), 2147483647);
}

TEST_F(AchievementModelTest, TheLevelNeedsNoCounterAndTypesWithoutOneReadZero) {
    // Type 17 is worked out from exp on each read, so changing exp is enough: 61 gives level 3 and
    // 1403 gives level 10, with no event in between.
    model_->exp = 61;  // level 3
    EXPECT_EQ(achievements_->getCurNums(17), 3);
    model_->exp = 1403;
    EXPECT_EQ(achievements_->getCurNums(17), 10);
    for (int type : {8, 9, 10, 18, 28, 33, 35, 37, 39, 40, 45, 0, 47, -1}) {
        EXPECT_EQ(achievements_->getCurNums(type), 0) << type;
    }
    // The target is level 10, which exp 1403 has just reached. The configuration has no "idss",
    // and a missing flag reads as not yet announced.
    define(4, 17, 10);
    configure([&] {
        Json::Value a;
        a["ids"] = list({4});
        return a;
    }());
    achievements_->checkLv();
    EXPECT_EQ(bannerNames(), (std::vector<std::string>{"任务4"}));
}

TEST_F(AchievementModelTest, AddingZeroAnnouncesWhatTheSeedAlreadyMeets) {
    define(11, 14, 3);  // yesterday's rank
    define(12, 15, 5);
    Json::Value a;
    a["ids"] = list({11, 12});
    // The flags run parallel to "ids": 0 means not announced yet, 1 means announced.
    a["idss"] = list({0, 0});
    configure(a);
    Json::Value st;
    // Rank 3 meets task 11's target of 3, while 4 falls short of task 12's target of 5. Only the
    // first is announced, and the flags become 1 and 0.
    st["yesterday_win1"] = 3;
    st["yesterday_pay1"] = 4;
    achievements_->seedCounters(st);
    EXPECT_TRUE(banners().empty());
    // Seeding shows no banner, so a check with 0 leaves the counter alone and only compares it
    // with the targets.
    achievements_->checkwinRankNums(0);
    achievements_->checkrmbRankNums(0);
    EXPECT_EQ(bannerNames(), (std::vector<std::string>{"任务11"}));
    EXPECT_EQ(cached("idss"), list({1, 0}));
}

TEST_F(AchievementModelTest, CarrierModeCountsButAnnouncesNothingUntilItEnds) {
    define(20, 6, 5);
    Json::Value a;
    a["ids"] = list({20});
    a["idss"] = list({0});
    configure(a);
    // While the mode is on, the counter reaches the target of 5 but the flag stays 0. That is why
    // adding 0 after the mode ends can still announce the task.
    model_->cmgame_mode = 1;
    achievements_->checkwinNums(5);
    EXPECT_EQ(achievements_->getCurNums(6), 5);
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(cached("idss"), list({0}));
    model_->cmgame_mode = 0;
    achievements_->checkwinNums(0);
    EXPECT_EQ(bannerNames(), (std::vector<std::string>{"任务20"}));
}

TEST_F(AchievementModelTest, EachTaskIsAnnouncedOnceAndSeveralAtOnce) {
    define(30, 29, 5);
    define(31, 29, 10);
    define(32, 29, 11);
    // Its counter 30 stays at 0. The task would be announced by mistake if the check looked at the
    // counter just raised instead of the task's own type.
    define(33, 30, 1);  // another type
    Json::Value a;
    a["ids"] = list({33});
    a["daily_ids"] = list({30, 31, 32});
    a["daily_idss"] = list({0, 0, 0});
    configure(a);
    // The total of 4 is below every target. Adding 6 makes 10, which meets 5 and 10 in a single
    // call but not 11.
    achievements_->checkDalyPlay(4);
    EXPECT_TRUE(banners().empty());
    achievements_->checkDalyPlay(6);
    EXPECT_EQ(bannerNames(), (std::vector<std::string>{"任务30", "任务31"}));
    const std::vector<eng::Node*> shown = banners();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->getPosition(), shown[1]->getPosition()) << "one over the other";
    EXPECT_EQ(cached("daily_idss"), list({1, 1, 0}));
    clearBanners();

    // The total becomes 11 and meets task 32. Tasks 30 and 31 are met too, but their flags of 1
    // keep them quiet.
    achievements_->checkDalyPlay(1);
    EXPECT_EQ(bannerNames(), (std::vector<std::string>{"任务32"}));
    clearBanners();
    achievements_->checkDalyPlay(100);
    EXPECT_TRUE(banners().empty()) << "announced tasks stay announced";
}

TEST_F(AchievementModelTest, ATaskIdWithoutADefinitionIsNeverAnnouncedOrCounted) {
    define(40, 6, 1);
    Json::Value a;
    // The only usable entry comes last, at index 7. Its flag must land at index 7, with zeros
    // filled in for the unusable entries before it, or flags and ids would no longer match.
    a["ids"] = list({0, -3, 53, 401, 100000, "40", Json::Value(), 40});
    a["daily_ids"] = list({400, 2147483647});
    configure(a);
    // The non-const operator[] of a JSON array grows it to fit the index, so looking up an id like
    // 100000 carelessly would show as a larger size.
    const Json::ArrayIndex size = model_->taskDefs.size();
    achievements_->checkwinNums(1);
    EXPECT_EQ(bannerNames(), (std::vector<std::string>{"任务40"}));
    EXPECT_EQ(cached("idss"), list({0, 0, 0, 0, 0, 0, 0, 1})) << "written at its own place";
    EXPECT_FALSE(cached("daily_idss").isArray()) << "nothing to flag";
    EXPECT_EQ(model_->taskDefs.size(), size) << "reading never grows the table";
    // Task 40 still counts as claimable after its banner, since announcing a task and taking its
    // reward are kept apart. The text "40" does not count as a second one.
    EXPECT_EQ(achievements_->getGanGetNums(2), 1);
}

TEST_F(AchievementModelTest, AShortOrMistypedFlagListReadsZeroAndGrowsWithZeros) {
    define(50, 6, 1);
    define(51, 6, 2);
    define(52, 6, 3);
    // In turn: a list that is too short, an empty one, none at all, text and an object. Only the
    // first marks task 50 as announced beforehand.
    const Json::Value flags[] = {list({1}), list({}), Json::Value(), Json::Value("1,1"),
                                 Json::Value(Json::objectValue)};
    for (const Json::Value& given : flags) {
        SCOPED_TRACE(given.toStyledString());
        Json::Value a;
        a["ids"] = list({50, 51, 52});
        // A null here leaves the member out altogether instead of storing a null.
        if (!given.isNull()) {
            a["idss"] = given;
        }
        configure(a);
        // The counters outlive a round, so they go back to 0 first. Adding 3 then meets the
        // targets 1, 2 and 3 in one call.
        achievements_->seedCounters(Json::Value());
        achievements_->checkwinNums(3);
        const bool firstAnnounced = given == list({1});
        // With {1} given, task 50 stays quiet and two banners appear; the other four cases
        // announce all three. The list ends as {1, 1, 1} either way.
        EXPECT_EQ(bannerNames().size(), firstAnnounced ? 2u : 3u);
        EXPECT_EQ(cached("idss"), list({1, 1, 1}));
        clearBanners();
    }
}

TEST_F(AchievementModelTest, AnAnswerOfWrongTypesReadsAsNothingArrived) {
    define(60, 6, 1);
    const Json::Value answers[] = {
        Json::Value(),
        Json::Value("achievement"),
        [&] {
            Json::Value a;
            a["ids"] = Json::Value(Json::objectValue);
            a["daily_ids"] = "60";
            return a;
        }(),
    };
    // The rewards and the wheel get wrong types as well, text for a list and a list for an object,
    // so each badge kind meets bad data and must count 0.
    model_->daily_reward = Json::Value("none");
    model_->roulette_free = list({1, 3});
    for (const Json::Value& answer : answers) {
        SCOPED_TRACE(answer.toStyledString());
        configure(answer);
        achievements_->checkwinNums(1);
        EXPECT_TRUE(banners().empty());
        // 1 means there is nothing left to take, which is also the answer for an id found in none
        // of the lists. The overTask call after it then finds nothing to mark.
        EXPECT_EQ(achievements_->taskHasGetReward(60), 1);
        achievements_->overTask(60);
        for (int kind : {-1, 0, 1, 2, 21, 22, 23}) {
            EXPECT_EQ(achievements_->getGanGetNums(kind), 0) << kind;
        }
    }
    // Here the whole response is text, so not even the "data" level can be looked up.
    slot().response = Json::Value("not an object");
    achievements_->checkwinNums(1);
    achievements_->overTask(60);
    EXPECT_TRUE(banners().empty());
}

TEST_F(AchievementModelTest, TheBannerShowsTheTaskGrowsWaitsAndGoes) {
    // The banner from testTip shows this task's name, so task 10 has to be defined first.
    define(10, 6, 1, 2, "百战百胜");
    // Replaces the reward line with one of over 240 characters, with Chinese text in the middle,
    // to prove that it reaches the label whole. SetUp loads the normal texts again for the next
    // test.
    model_->stringTable.load([] {
        eng::PlistValue texts = eng::readPlistDictionary("Language/string.xml");
        texts.set("achievementModel_get_reward",
                  eng::PlistValue(std::string(120, 'r') + "奖励" + std::string(120, 'r')));
        return texts;
    }());
    achievements_->testTip();
    const std::vector<eng::Node*> shown = banners();
    ASSERT_EQ(shown.size(), 1u) << driver_.dump();
    eng::Node* banner = shown[0];
    EXPECT_EQ(banner->getContentSize(), eng::Size(455, 154));
    EXPECT_EQ(banner->getAnchorPoint(), eng::Point(0.5f, 0.5f));
    eng::Director* director = eng::Director::getInstance();
    const eng::Point origin = director->getVisibleOrigin();
    EXPECT_EQ(banner->getPosition(), eng::Point(origin.x + director->getVisibleSize().width / 2,
                                                origin.y + director->getVisibleSize().height / 2));
    EXPECT_EQ(banner->getTag(), eng::kNodeTagInvalid);

    auto* background = static_cast<eng::Sprite*>(driver_.findByType("Sprite", banner));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->getTexture(), nullptr);
    EXPECT_NE(background->getTexture()->getPath().find("Common/achievement-tip-bg.png"),
              std::string::npos);
    // The sprite is scaled from its own image size, so only content size times scale has to match
    // the banner's 455 by 154.
    EXPECT_FLOAT_EQ(background->getContentSize().width * background->getScaleX(), 455);
    EXPECT_FLOAT_EQ(background->getContentSize().height * background->getScaleY(), 154);
    EXPECT_EQ(background->getPosition(), eng::Point(227.5f, 77));

    auto label = [&](const char* key) {
        return static_cast<eng::LabelTTF*>(driver_.findByText(KazModel::getStr(key), banner));
    };
    eng::LabelTTF* title = label("achievementModel_task_finish");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), eng::Point(227.5f, 114));
    EXPECT_EQ(title->getFontSize(), 30);
    eng::LabelTTF* reward = label("achievementModel_get_reward");
    ASSERT_NE(reward, nullptr) << "the whole reward line, uncut";
    EXPECT_EQ(reward->getPosition(), eng::Point(227.5f, 40));
    EXPECT_EQ(reward->getFontSize(), 18);

    // Prefix, name and suffix in a row, centred as one line.
    eng::LabelTTF* line[] = {label("achievementModel_task_prefix"),
                             static_cast<eng::LabelTTF*>(driver_.findByText("百战百胜", banner)),
                             label("achievementModel_task_suffix")};
    // The row's start depends on the total width: parts adding up to 200 would begin at 227.5 -
    // 100 = 127.5. Content sizes ignore scaling, so they can be measured while the banner is still
    // at scale 0.
    float width = 0;
    for (eng::LabelTTF* part : line) {
        ASSERT_NE(part, nullptr) << driver_.dump(banner);
        // With the anchor at the left edge, each part begins exactly where the one before it ends.
        EXPECT_EQ(part->getAnchorPoint(), eng::Point(0, 0.5f));
        EXPECT_FLOAT_EQ(part->getPositionY(), 71);
        width += part->getContentSize().width;
    }
    EXPECT_FLOAT_EQ(line[0]->getPositionX(), 227.5f - width / 2);
    EXPECT_FLOAT_EQ(line[1]->getPositionX(),
                    line[0]->getPositionX() + line[0]->getContentSize().width);
    EXPECT_FLOAT_EQ(line[2]->getPositionX(),
                    line[1]->getPositionX() + line[1]->getContentSize().width);
    EXPECT_EQ(line[1]->getColor(), eng::Color3B(255, 140, 10));
    EXPECT_EQ(line[1]->getFontSize(), 22);
    EXPECT_EQ(line[0]->getColor(), eng::Color3B::white());

    const auto effects = driver_.audio().callsOf("playEffect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].name, "Sound/sound_chengjiu.ogg");

    // Scale 0 -> 1 in 0.17 s, 3 s shown, back to 0 in 0.17 s, then gone.
    EXPECT_FLOAT_EQ(banner->getScaleX(), 0);
    // After 0.2 seconds the growth of 0.17 is over. At 3.1 the banner still stands, as shrinking
    // starts at 3.17, and at 3.5 it is past its end at 3.34.
    driver_.advance(0.2);
    EXPECT_FLOAT_EQ(banner->getScaleX(), 1);
    driver_.advance(2.9);
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_FLOAT_EQ(banner->getScaleX(), 1);
    driver_.advance(0.4);
    EXPECT_TRUE(banners().empty()) << driver_.dump();
    EXPECT_EQ(driver_.audio().callsOf("playEffect").size(), 1u) << "played once";
}

// A taken reward is looked for in "ids", then in "daily_ids", then in the online rewards, and each
// overTask call marks a single entry. Task entries are set to 0 and not removed, so the later ones
// keep their places.
TEST_F(AchievementModelTest, TakenRewardsAreMarkedInTheListsThenInTheOnlineRewards) {
    Json::Value a;
    a["ids"] = list({7, 8, 7});
    a["daily_ids"] = list({8, 9});
    configure(a);
    model_->daily_reward = list({});
    for (int id : {30, 31}) {
        Json::Value r;
        r["id"] = id;
        // The window covers the whole day in minutes, 0 to 1439.
        r["start_time"] = 0;
        r["end_time"] = 1439;
        r["is_reward"] = 0;
        model_->daily_reward.append(r);
    }
    EXPECT_EQ(achievements_->taskHasGetReward(8), 0);
    achievements_->overTask(8);
    EXPECT_EQ(cached("ids"), list({7, 0, 7}));
    EXPECT_EQ(cached("daily_ids"), list({8, 9})) << "only the first list's entry";
    EXPECT_EQ(achievements_->taskHasGetReward(8), 0) << "still a daily task";
    achievements_->overTask(8);
    EXPECT_EQ(cached("daily_ids"), list({0, 9}));
    EXPECT_EQ(achievements_->taskHasGetReward(8), 1);

    // Id 7 is listed twice and only the first entry is cleared, so one call does not use up the
    // duplicate.
    achievements_->overTask(7);
    EXPECT_EQ(cached("ids"), list({0, 0, 7})) << "the first equal entry";
    EXPECT_EQ(achievements_->taskHasGetReward(30), 0);
    achievements_->overTask(30);
    // Online rewards keep their id and get is_reward set to 1 instead. Reward 31 shows that the
    // neighbour is left alone.
    EXPECT_EQ(model_->daily_reward[0]["is_reward"], 1);
    EXPECT_EQ(model_->daily_reward[1]["is_reward"], 0);
    EXPECT_EQ(achievements_->taskHasGetReward(30), 1);
    EXPECT_EQ(achievements_->taskHasGetReward(31), 0);
    EXPECT_EQ(achievements_->taskHasGetReward(99), 1) << "nothing of that id";
}

// cur_time at `minute` of the local day.
int atMinute(int minute) {
    // Built with mktime in local time, as the reward windows are minutes of the local day. Minute
    // 600 becomes 10:00, and tm_isdst of -1 lets the library work out summer time.
    std::tm day{};
    day.tm_year = 124;
    day.tm_mon = 5;
    day.tm_mday = 1;
    day.tm_hour = minute / 60;
    day.tm_min = minute % 60;
    day.tm_isdst = -1;
    return static_cast<int>(std::mktime(&day));
}

TEST_F(AchievementModelTest, ClaimableRewardsPerBadgeKind) {
    define(1, 6, 5, 2);   // achievement, group 2, reached
    define(2, 6, 50, 2);  // not reached
    define(3, 6, 1, 3);   // group 3, reached
    define(4, 29, 2, 1);  // daily, reached
    define(5, 29, 3, 1);  // daily, reached
    Json::Value a;
    // The 0 stands for a reward already taken and 77 has no definition, so neither may count.
    a["ids"] = list({1, 2, 3, 0, 77});
    a["daily_ids"] = list({4, 5, 0});
    configure(a);
    Json::Value st;
    // With 5 wins, task 1 (target 5) and task 3 (target 1) are reached and task 2 (target 50) is
    // not. With 3 plays, both daily tasks are reached.
    st["total_win"] = 5;
    st["daily_play_count"] = 3;
    achievements_->seedCounters(st);

    model_->cur_time = atMinute(600);
    model_->daily_reward = list({});
    // Start, end and taken flag, seen at minute 600. The first window counts because both ends
    // belong to it, the second opens a minute later, the third is already taken and the fourth
    // counts, which makes 2.
    const int windows[][3] = {{600, 600, 0}, {601, 700, 0}, {0, 1439, 1}, {500, 650, 0}};
    for (const auto& w : windows) {
        Json::Value r;
        r["id"] = 100;
        r["start_time"] = w[0];
        r["end_time"] = w[1];
        r["is_reward"] = w[2];
        model_->daily_reward.append(r);
    }
    model_->roulette_free["open"] = 1;
    model_->roulette_free["free_num"] = 3;

    // Kinds 21, 22 and 23 count the reached tasks of groups 1, 2 and 3, and kind 2 is their sum: 2
    // + 1 + 1 = 4. Kind 0 gives the online rewards and kind 1 the free spins. Kind -1 gives 7, so
    // it is not simply 2 + 3 + 4. Unknown kinds give 0.
    const struct {
        int kind;
        int count;
    } cases[] = {{-1, 2 + 2 + 3}, {0, 2},  {1, 3}, {2, 4}, {21, 2},
                 {22, 1},         {23, 1}, {3, 0}, {-2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(achievements_->getGanGetNums(c.kind), c.count) << "kind " << c.kind;
    }

    // A closed wheel counts nothing, even though free_num is still 3.
    model_->roulette_free["open"] = 0;
    EXPECT_EQ(achievements_->getGanGetNums(1), 0);
    model_->cmgame_mode = 2;  // any carrier mode but 0 leaves out the tasks
    EXPECT_EQ(achievements_->getGanGetNums(-1), 0);
    EXPECT_EQ(achievements_->getGanGetNums(2), 0);
    EXPECT_EQ(achievements_->getGanGetNums(0), 2) << "the online rewards still count";
}

}  // namespace
