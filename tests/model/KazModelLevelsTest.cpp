/*
 * Checks how the shared KazModel turns an experience total into a level, a position within that
 * level and a title, and how its task getters read the definition table. The tests write exp or
 * taskDefs straight into the model and then call the getters, while getLevel() is static and takes
 * the total as an argument. The model is one instance for the whole process, so the fixture saves
 * these two fields before a test and puts them back afterwards. A new test that writes another
 * field has to restore it itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/widgets/WidgetTestSupport.h"

namespace {

class KazModelLevelsTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Saved after the base set-up, so what TearDown() puts back is the state the base class
        // left, before the test body changes it.
        savedExp = model()->exp;
        savedDefs = model()->taskDefs;
    }
    void TearDown() override {
        // Restored before the base tear-down, so that it runs with the same values the base set-up
        // ended with.
        model()->exp = savedExp;
        model()->taskDefs = savedDefs;
        WidgetTest::TearDown();
    }
    static KazModel* model() { return KazModel::getInstance(); }

    // Builds a definition with the members the getters read. rewardNums is a Json::Value so that a
    // caller can pass either a text such as "500" or a number such as 30; the getter must accept
    // both.
    static Json::Value task(const char* name, int type, int needNums, int rewardType,
                            const Json::Value& rewardNums, int tag) {
        Json::Value def(Json::objectValue);
        def["name"] = name;
        def["desc"] = std::string(name) + "的说明";
        def["type"] = type;
        def["needNums"] = needNums;
        def["rewardType"] = rewardType;
        def["rewardNums"] = rewardNums;
        def["tag"] = tag;
        return def;
    }

    int savedExp = 0;
    Json::Value savedDefs;
};

TEST_F(KazModelLevelsTest, LevelIsTheHighestWhoseThresholdIsReached) {
    // Pairs on both sides of a threshold pin it exactly: 24 is still level 1 and 25 is level 2, 60
    // is level 2 and 61 is level 3. Totals below zero count as level 1, and whatever lies past the
    // last threshold stays at 100.
    const struct {
        int exp;
        int level;
    } cases[] = {
        {0, 1},         {24, 1},         {25, 2},        {60, 2},     {61, 3},
        {1402, 9},      {1403, 10},      {2033, 11},     {48889, 20}, {1829900, 50},
        {48110309, 99}, {48110310, 100}, {INT_MAX, 100}, {-5, 1},     {INT_MIN, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KazModel::getLevel(c.exp), c.level) << "exp " << c.exp;
    }
    EXPECT_EQ(model()->maxLevel, 100);
}

TEST_F(KazModelLevelsTest, ProgressWithinTheLevelStaysBetweenZeroAndOne) {
    // Level 2 runs from 25 up to 61, so it needs 36. A total of 43 is 43 - 25 = 18 into it, which
    // is 0.5. The last row starts level 99: 46335310 + 1775000 = 48110310, the threshold of level
    // 100.
    const struct {
        int exp;
        float percent;
        int current;
        int needed;
    } cases[] = {
        {43, 0.5f, 18, 36}, {25, 0.0f, 0, 36},  {60, 35.0f / 36, 35, 36},
        {0, 0.0f, 0, 25},   {-5, 0.0f, -5, 25}, {46335310, 0.0f, 0, 1775000},
    };
    for (const auto& c : cases) {
        model()->exp = c.exp;
        // For -5 the fraction is held at 0 although getCurLvExp() still reports -5, so the two
        // getters do not agree below zero.
        EXPECT_FLOAT_EQ(model()->getMyExpPercent(), c.percent) << "exp " << c.exp;
        EXPECT_EQ(model()->getCurLvExp(), c.current) << "exp " << c.exp;
        EXPECT_EQ(model()->getCurLvExpMax(), c.needed) << "exp " << c.exp;
    }
}

TEST_F(KazModelLevelsTest, TheTopLevelIsAlwaysFullAndNeverNeedsZero) {
    const int exps[] = {48110310, 48110311, 60000000, INT_MAX};
    for (int exp : exps) {
        model()->exp = exp;
        EXPECT_EQ(model()->getMyExpPercent(), 1.0f) << "exp " << exp;
        // There is no next threshold here, so the count simply goes on from the last one: 48110311
        // gives 1.
        EXPECT_EQ(model()->getCurLvExp(), exp - 48110310);
        // At exactly 48110310 the progress is 0, so a maximum that merely copied it would be 0
        // too, and a caller dividing by it would divide by zero.
        EXPECT_GT(model()->getCurLvExpMax(), 0) << "exp " << exp;
        EXPECT_GE(model()->getCurLvExpMax(), model()->getCurLvExp()) << "exp " << exp;
    }
}

TEST_F(KazModelLevelsTest, TheLevelTitleComesFromTheConfigurationTable) {
    // 25 is the first total of level 2, hence the comparison with getLevelString(2).
    model()->exp = 25;
    EXPECT_STREQ(model()->getMyExpString(), model()->getLevelString(2));
    EXPECT_STREQ(model()->getLevelString(100000), "");
}

TEST_F(KazModelLevelsTest, TaskGettersReadTheDefinitionsOfIdsOneTo52) {
    Json::Value defs(Json::arrayValue);
    defs.resize(60);
    defs[1] = task("首次登录", 3, 1, 2, "500", 2);
    defs[52] = task("最后一个", 7, 100, 1, 30, 4);
    // Defined on purpose with values unlike the defaults, so the loop below proves that id 53 is
    // refused by the range check and not for lack of data.
    defs[53] = task("超出范围", 9, 9, 9, "9", 9);
    defs[10] = task("奖励文字", 2, 5, 3, "12张", 1);
    defs[11] = Json::Value("不是对象");
    model()->taskDefs = defs;

    EXPECT_EQ(model()->getAchievementName(1), "首次登录");
    EXPECT_EQ(model()->getAchievementDesc(1), "首次登录的说明");
    EXPECT_EQ(model()->getAchievementType(1), 3);
    EXPECT_EQ(model()->getAchievementNeedNums(1), 1);
    EXPECT_EQ(model()->getAchievementRewardType(1), 2);
    EXPECT_EQ(model()->getAchievementRewardNums(1), 500);
    EXPECT_EQ(model()->getAchievementTagIndex(1), 2);
    EXPECT_EQ(model()->getAchievementName(52), "最后一个");
    EXPECT_EQ(model()->getAchievementRewardNums(52), 30);
    EXPECT_EQ(model()->getAchievementRewardNums(10), 12) << "the leading digits";

    // Outside 1..52, the defaults, whatever the table holds.
    for (int id : {53, 54, 400, 0, -1, INT_MIN}) {
        // 54 lies inside the 60 entries but is null, and 400 lies past their end; both must answer
        // like the defined 53. Type and tag default to 1 here, but to 0 for an id in range that
        // has no definition.
        EXPECT_EQ(model()->getAchievementName(id), "") << id;
        EXPECT_EQ(model()->getAchievementDesc(id), "") << id;
        EXPECT_EQ(model()->getAchievementType(id), 1) << id;
        EXPECT_EQ(model()->getAchievementNeedNums(id), 0) << id;
        EXPECT_EQ(model()->getAchievementRewardType(id), 0) << id;
        EXPECT_EQ(model()->getAchievementRewardNums(id), 0) << id;
        EXPECT_EQ(model()->getAchievementTagIndex(id), 1) << id;
    }

    // In range but with no definition (or not an object): empty and 0.
    for (int id : {2, 11}) {
        EXPECT_EQ(model()->getAchievementName(id), "") << id;
        EXPECT_EQ(model()->getAchievementType(id), 0) << id;
        EXPECT_EQ(model()->getAchievementTagIndex(id), 0) << id;
        EXPECT_EQ(model()->getAchievementRewardNums(id), 0) << id;
    }

    // A table shorter than the range, or none at all.
    Json::Value few(Json::arrayValue);
    few.resize(3);
    few[1] = task("一", 4, 1, 1, "1", 1);
    model()->taskDefs = few;
    EXPECT_EQ(model()->getAchievementType(1), 4);
    // 40 passes the 1..52 check but lies beyond the three entries, so the getter also has to cope
    // with the real size of the table.
    EXPECT_EQ(model()->getAchievementType(40), 0);
    model()->taskDefs = Json::Value();
    EXPECT_EQ(model()->getAchievementName(1), "");
    EXPECT_EQ(model()->getAchievementTagIndex(1), 0);
}

}  // namespace
