// The central model: defaults, reset, text tables, task table, callback slot
// and chat record.
#include "model/KazModel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/AppSettings.h"
#include "engine/platform/Plist.h"
#include "net/HttpAgent.h"

namespace {

const char* const kSignKey = "0123456789abcdef0123456789abcdef";
const char* const kPlaceholder = "000000000000000000000000000000000";  // 33 characters

// Wrats key and value elements in a complete property list. The body goes in unescaped, so a text
// holding "<" or "&" has to be escaped by the caller.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

class KazModelTest : public ::testing::Test {
protected:
    // The settings come first because init() copies the signing key and the login key placeholder
    // out of them; the other way round the model would hold whatever the settings had before.
    void SetUp() override {
        AppSettings::Values values;
        values.signKey = kSignKey;
        values.loginKeyPlaceholder = kPlaceholder;
        AppSettings::getInstance().setValues(values);
        model_ = KazModel::getInstance();
        model_->init();
    }
    void TearDown() override {
        // The model outlives the test, so it is initialised again to keep seats, tables and
        // callbacks from reaching the next test.
        model_->init();
        AppSettings::getInstance().reload();
    }

    KazModel* model_ = nullptr;
};

// A callback target that stores the values it is given, so a test can check both how many calls
// arrived and in which order. It derives from eng::Ref because the model keeps its target as an
// eng::Ref pointer.
class Receiver : public eng::Ref {
public:
    void onResult(int value) { got.push_back(value); }
    std::vector<int> got;
};

TEST_F(KazModelTest, InitSetsTheDefaultsThatAreNotZero) {
    EXPECT_EQ(model_->achievementRefresh, 1);
    EXPECT_EQ(model_->helpIndex, 1);
    EXPECT_DOUBLE_EQ(model_->bgMusic, 0.5);
    EXPECT_DOUBLE_EQ(model_->sound, 0.5);
    // -1 marks these positions as not set; 0 would be a usable coordinate.
    for (float x : model_->hallListX) {
        EXPECT_FLOAT_EQ(x, -1.0f);
    }
    EXPECT_EQ(model_->version, "1.1.0");
    EXPECT_EQ(model_->updateVal, 3);
    EXPECT_EQ(model_->index, 1);
    EXPECT_EQ(model_->otherUid, -1);
    EXPECT_EQ(model_->maxLevel, 100);
    EXPECT_EQ(model_->achievementCount, 52);
    EXPECT_EQ(model_->worldcupOpen, 1);
    EXPECT_EQ(model_->safes_start_keys, 1);
    EXPECT_EQ(model_->safes_lock, 1);
    EXPECT_DOUBLE_EQ(model_->safes_rate, 0.05);
    EXPECT_EQ(model_->rank_tip,
              "每天充值榜冠，亚，季军可以获得充值数100%，50％，20%的奖励，次日发放！");
    // The model has to point at the shared agent straight after init(), without a further call.
    EXPECT_EQ(model_->httpAgent, HttpAgent::getInstance());
}

TEST_F(KazModelTest, TheSigningKeyAndTheLoginKeyPlaceholderComeFromTheSettings) {
    EXPECT_EQ(model_->signKey, kSignKey);
    EXPECT_EQ(model_->skey, kPlaceholder);
}

TEST_F(KazModelTest, InitGivesSevenEmptySeatsAndClearsWhatAnEarlierRunLeft) {
    // One value of each kind is dirtied first: plain numbers, a seat, a room, a loudspeaker
    // record, the chat lines and the callback target. Without this, a second init() that skipped
    // one of them would still pass.
    model_->money = 5000;
    model_->inTable = 1;
    model_->backFromBackground = 1;
    model_->players[2].uid = 99;
    model_->rooms[1].id = 1;
    model_->hornRing[7].str = "old";
    model_->bigHornContent = "idle";
    model_->recordChat("line");
    model_->selectorTarget = model_;
    model_->init();

    // A fatal check, since the loop below would pass without testing anything if the map were
    // empty.
    ASSERT_EQ(model_->players.size(), 7u);
    for (const auto& [seat, player] : model_->players) {
        // The map key and the seatid inside the record must agree, because code may find a seat by
        // either. A uid of -1 means nobody sits there.
        EXPECT_EQ(player.seatid, seat);
        EXPECT_EQ(player.uid, -1);
    }
    EXPECT_TRUE(model_->rooms.empty());
    EXPECT_EQ(model_->money, 0);
    EXPECT_EQ(model_->inTable, 0);
    EXPECT_EQ(model_->backFromBackground, 0);
    EXPECT_TRUE(model_->hornRing[7].str.empty());
    EXPECT_TRUE(model_->bigHornContent.empty());
    EXPECT_TRUE(model_->chatRecord.empty());
    EXPECT_EQ(model_->selectorTarget, nullptr);
    EXPECT_EQ(model_->heartbeatSentMs, 0);
}

TEST_F(KazModelTest, TheIdleLoudspeakerLineIsTheLastRecordOfTheRing) {
    model_->bigHornContent = "欢迎来到游戏大厅";
    // Nothing is called between the assignment and this read: writing bigHornContent is enough to
    // change the record at index kHornSlots. That record therefore lies after the kHornSlots
    // ordinary ones, and code that fills the ring must leave it alone.
    EXPECT_EQ(model_->hornRing[KazModel::kHornSlots].str, "欢迎来到游戏大厅");
    EXPECT_TRUE(model_->hornRing[KazModel::kHornSlots].name.empty());
}

TEST_F(KazModelTest, ResetEmptiesTheSeatsKeepingTheirIdsAndArmsTheShake) {
    // Marks the seats as taken, with uids that differ by seat, and sets ps as a field that reset()
    // is expected to leave as it is.
    for (auto& [seat, player] : model_->players) {
        player.uid = 100 + seat;
        player.ps = "ps";
    }
    model_->tableVal1 = model_->tableVal2 = model_->tableVal3 = 1;
    model_->seatid = 4;
    model_->state = 2;
    model_->total_bet = 900;
    model_->tableVal3b = model_->bet_ratio = model_->raiseChips[0] = 3;
    // 10101010 is the offset under which a table bet is kept, so this stands for a kept bet of
    // 500. After reset() the raw field is 0, not the bare offset.
    model_->multi_num = 10101010 + 500;
    model_->lastShakeTime = 123;
    model_->money = 777;
    model_->cur_round = 5;

    model_->reset();
    for (const auto& [seat, player] : model_->players) {
        EXPECT_EQ(player.seatid, seat);
        EXPECT_EQ(player.uid, -1);
        // Emptying a seat sets uid to -1 but does not replace the whole record, so other members
        // such as ps survive.
        EXPECT_EQ(player.ps, "ps");
    }
    EXPECT_EQ(model_->tableVal1 + model_->tableVal2 + model_->tableVal3, 0);
    EXPECT_EQ(model_->seatid, 0);
    EXPECT_EQ(model_->state, 0);
    EXPECT_EQ(model_->total_bet, 0);
    EXPECT_EQ(model_->tableVal3b + model_->bet_ratio + model_->raiseChips[0], 0);
    EXPECT_EQ(model_->multi_num, 0);
    // The time goes to 0 and shakeReady to 1 together, so the first shake at a new table is not
    // held back by one made at the last.
    EXPECT_EQ(model_->lastShakeTime, 0);
    EXPECT_EQ(model_->shakeReady, 1);
    EXPECT_EQ(model_->money, 777) << "reset is for the table, not the profile";
    // Survives as money does; a caller that needs the round cleared on entering a table has to do
    // it itself.
    EXPECT_EQ(model_->cur_round, 5);
}

TEST_F(KazModelTest, AMissingTextIsAnEmptyTextNotANullPointer) {
    model_->stringTable.load(eng::parsePlistDictionary(
        plist("<key>hello</key><string>你好</string>\n<key>number</key><integer>5</integer>\n")));
    const char* missing = KazModel::getStr("no_such_key");
    // Callers get a bare C string and may hand it directly to code that builds a std::string,
    // where a null pointer would be undefined behaviour. Hence the empty text for an unknown key
    // and for a null key.
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing, "");
    ASSERT_NE(KazModel::getStr(nullptr), nullptr);
    EXPECT_STREQ(KazModel::getStr("hello"), "你好");
    EXPECT_STREQ(KazModel::getStr("Hello"), "") << "keys are case-sensitive";
    // A value that is not a string in the property list is handed out as its text, so the integer
    // 5 reads "5".
    EXPECT_STREQ(KazModel::getStr("number"), "5");
    EXPECT_STREQ(KazModel::getConfigStr("hello"), "") << "the two tables are apart";
}

TEST_F(KazModelTest, ALookedUpTextStaysValidWhenTheTableIsLoadedAgain) {
    model_->configTable.load(eng::parsePlistDictionary(
        plist("<key>same</key><string>不变的文字</string>\n"
              "<key>changed</key><string>旧的文字，足够长以免留在对象内部</string>\n")));
    // Both pointers are kept across the second load on purpose, as a caller may hold a looked-up
    // text for longer than one statement.
    const char* same = KazModel::getConfigStr("same");
    // The old text takes 48 bytes in UTF-8, more than common std::string implementations store
    // inside the object itself. Its characters would lie on the heap and be lost if the table
    // freed them on replacement.
    const char* changed = KazModel::getConfigStr("changed");
    model_->configTable.load(
        eng::parsePlistDictionary(plist("<key>same</key><string>不变的文字</string>\n"
                                        "<key>changed</key><string>新的文字</string>\n")));
    // Compares the addresses, not the characters: loading an equal text again must not move it.
    EXPECT_EQ(KazModel::getConfigStr("same"), same) << "an unchanged text stays where it is";
    EXPECT_STREQ(same, "不变的文字");
    // Reads through the pointer taken before the reload. This is valid because a replaced text is
    // kept alive, while a new lookup of the same key gives the new one.
    EXPECT_STREQ(changed, "旧的文字，足够长以免留在对象内部") << "a replaced text is kept";
    EXPECT_STREQ(KazModel::getConfigStr("changed"), "新的文字");
}

TEST_F(KazModelTest, ChatTipAndLevelTextsComeFromTheConfigurationTable) {
    model_->configTable.load(
        eng::parsePlistDictionary(plist("<key>roomChat_3</key><string>快点吧</string>\n"
                                        "<key>roomTip_24</key><string>提示</string>\n"
                                        "<key>level_100</key><string>王爷五段</string>\n")));
    // The number is appended to a fixed prefix to form the key: 3 gives "roomChat_3", 24 gives
    // "roomTip_24" and 100 gives "level_100". A number without an entry gives an empty text, as in
    // any other lookup.
    EXPECT_STREQ(model_->getRoomChatStr(3), "快点吧");
    EXPECT_STREQ(model_->getRoomTipStr(24), "提示");
    EXPECT_STREQ(model_->getLevelString(100), "王爷五段");
    EXPECT_STREQ(model_->getRoomChatStr(4), "");
    EXPECT_STREQ(model_->getLevelString(101), "");
}

TEST_F(KazModelTest, SetSelectorKeepsOneCallbackThatALaterCallReplaces) {
    Receiver first;
    Receiver second;
    // What the hall channel does with a result.
    auto fire = [this](int value) {
        // Target and function are both copied out before the call, so a callback that sets a new
        // selector while it runs would not change the pair in use.
        eng::Ref* target = model_->selectorTarget;
        eng::SEL_CallFuncI callback = model_->selectorFunc;
        if (target && callback) {
            (target->*callback)(value);
        }
    };
    // The member function is stored as one of eng::Ref, so the call is correct as long as the
    // target passed with it really is a Receiver. The two must be replaced together.
    model_->setSelector(&first, eng::selector(&Receiver::onResult));
    fire(-1);
    model_->setSelector(&second, eng::selector(&Receiver::onResult));
    fire(3);
    // Clears the slot, so the 7 fired next reaches neither receiver.
    model_->setSelector(nullptr, nullptr);
    fire(7);
    EXPECT_EQ(first.got, std::vector<int>({-1}));
    EXPECT_EQ(second.got, std::vector<int>({3}));
}

TEST_F(KazModelTest, TheChatRecordKeepsTheNewestFourLinesInOrder) {
    for (const char* line : {"一", "二", "三", "四"}) {
        model_->recordChat(line);
    }
    EXPECT_EQ(model_->chatRecord, (std::list<std::string>{"一", "二", "三", "四"}));
    // The fifth line pushes out the oldest one at the front, and the newest stays at the back.
    model_->recordChat("五");
    EXPECT_EQ(model_->chatRecord, (std::list<std::string>{"二", "三", "四", "五"}));
    model_->recordChat("六");
    EXPECT_EQ(model_->chatRecord, (std::list<std::string>{"三", "四", "五", "六"}));
}

// Writes one entry of the task table: the id as the key and an array of plain strings.
// loadTaskDefs() reads them by position: name, desc, type, needNums, rewardType, rewardNums, tag.
// A shorter list therefore lacks the last members.
std::string taskEntry(int id, std::initializer_list<const char*> texts) {
    std::string out = "<key>" + std::to_string(id) + "</key><array>";
    for (const char* t : texts) {
        out += std::string("<string>") + t + "</string>";
    }
    return out + "</array>\n";
}

TEST_F(KazModelTest, TheTaskTableFillsEachPresentIdAndLeavesTheOthersNull) {
    std::string body =
        taskEntry(1, {"小试牛刀", "今日完成%d局游戏", "29", "10", "2", "1000", "1"}) +
        taskEntry(52, {"全能", "desc", "6x", "abc", "1", "100", "3"}) +
        taskEntry(400, {"末", "d", "1", "1", "1", "1", "1"}) +
        taskEntry(401, {"越界", "d", "1", "1", "1", "1", "1"});
    // Ids 1 and 52 bound the range the getters serve, while 400 and 401 lie on either side of the
    // last id the loader reads.
    model_->loadTaskDefs(eng::parsePlistDictionary(plist(body)));

    const Json::Value& defs = model_->taskDefs;
    const Json::Value& first = defs[1];
    ASSERT_TRUE(first.isObject());
    EXPECT_EQ(first["id"].asInt(), 1);
    EXPECT_EQ(first["name"].asString(), "小试牛刀");
    EXPECT_EQ(first["desc"].asString(), "今日完成%d局游戏");
    EXPECT_EQ(first["type"].asInt(), 29);
    EXPECT_EQ(first["needNums"].asInt(), 10);
    EXPECT_EQ(first["rewardType"].asInt(), 2);
    // Unlike type or needNums, the reward stays a text, so code that reads the definition directly
    // must expect a string here.
    EXPECT_TRUE(first["rewardNums"].isString());
    EXPECT_EQ(first["rewardNums"].asString(), "1000");
    EXPECT_EQ(first["tag"].asInt(), 1);
    // The two times have no place in the array; the loader adds them as -1. With id and the seven
    // read members they make the ten counted below.
    EXPECT_EQ(first["startTime"].asInt(), -1);
    EXPECT_EQ(first["endTime"].asInt(), -1);
    EXPECT_EQ(first.size(), 10u);

    EXPECT_EQ(defs[52]["type"].asInt(), 6) << "leading digits";
    EXPECT_EQ(defs[52]["needNums"].asInt(), 0) << "no digits";
    EXPECT_TRUE(defs[400].isObject());
    EXPECT_TRUE(defs[2].isNull());
    EXPECT_TRUE(defs[0].isNull());
    // Entries are indexed by id itself, so 0..400 takes 401 places and place 0 stays null.
    EXPECT_EQ(defs.size(), 401u) << "ids above 400 are not read";
}

TEST_F(KazModelTest, AShortTaskArrayGivesEmptyTextsAndZerosForWhatItLacks) {
    std::string body = taskEntry(3, {"只有名字", "desc", "29"}) + taskEntry(4, {}) +
                       "<key>5</key><string>not an array</string>\n";
    model_->loadTaskDefs(eng::parsePlistDictionary(plist(body)));
    const Json::Value& shortOne = model_->taskDefs[3];
    ASSERT_TRUE(shortOne.isObject());
    EXPECT_EQ(shortOne["name"].asString(), "只有名字");
    EXPECT_EQ(shortOne["type"].asInt(), 29);
    EXPECT_EQ(shortOne["needNums"].asInt(), 0);
    EXPECT_EQ(shortOne["rewardNums"].asString(), "");
    EXPECT_EQ(shortOne["tag"].asInt(), 0);
    // An empty array still counts as a definition and gives an object with empty members, whereas
    // a value that is not an array, as for id 5, leaves the entry null.
    EXPECT_TRUE(model_->taskDefs[4].isObject());
    EXPECT_EQ(model_->taskDefs[4]["name"].asString(), "");
    EXPECT_TRUE(model_->taskDefs[5].isNull());
}

TEST_F(KazModelTest, AMissingTaskTableLeavesEveryEntryNull) {
    model_->loadTaskDefs(eng::readPlistDictionary("/nonexistent/task.xml"));
    for (int id = 1; id <= 400; ++id) {
        // A fatal check, so a wrong table stops at its first bad id instead of reporting up to 400
        // of them.
        ASSERT_TRUE(model_->taskDefs[id].isNull()) << id;
    }
}

}  // namespace
