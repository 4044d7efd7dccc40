// The loading scene's intake of the sign-in, room list and configuration
// answers, from JSON fixtures: where each member lands, the lenient reads and
// the edge cases of the answers.
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "Scene/Load/LoginIntake.h"
#include "Scene/Room/ChestLayer.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/TcpChannel.h"
#include "tests/support/HeadlessDriver.h"
#include "widgets/ItemMan.h"

namespace {

// Turns a fixture text into a value. A malformed fixture fails the test and prints the parser's
// message with the text, but the function still returns, so later checks may fail as well.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        << errors << "\n"
        << text;
    return value;
}

// Feeds parsed answers to LoginIntake and checks where they land. The model, the item list and the
// chest flag are shared by the whole process, so they are put into a known state both before and
// after a test.
class LoginIntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = KazModel::getInstance();
        model_->init();
        ItemMan::getInstance()->clear();
        // Starts at 1 so that a configuration that switches it to 0 leaves a visible change.
        ChestLayer::m_isHideLayer = 1;
    }
    void TearDown() override {
        model_->init();
        ItemMan::getInstance()->clear();
        ChestLayer::m_isHideLayer = 1;
    }
    void config(const std::string& data) {
        // Never started, so connect() only queues its request; kept for the
        // process like the game's own clients.
        static TcpChannel* hallClient = new TcpChannel(TcpChannel::Traits());
        LoginIntake::takeConfig(parse(data), *model_, *hallClient);
    }
    // Task `id` defined with `desc`, the way the task table gives it.
    void defineTask(int id, const std::string& desc) {
        // The first call in a test creates the table and later calls add to it. It has one place
        // more than kTaskCount because the index is the id and place 0 is not used.
        if (!model_->taskDefs.isArray()) {
            model_->taskDefs = Json::Value(Json::arrayValue);
            model_->taskDefs.resize(KazModel::kTaskCount + 1);
        }
        Json::Value def(Json::objectValue);
        // Just the three members that a task override rewrites; the others are not needed for
        // these tests.
        def["desc"] = desc;
        def["needNums"] = 1;
        def["rewardNums"] = "1";
        model_->taskDefs[id] = def;
    }

    // A member, so it is built before SetUp() runs and destroyed after TearDown(), and is there
    // for the whole test.
    testsupport::HeadlessDriver driver_;
    KazModel* model_ = nullptr;
};

TEST_F(LoginIntakeTest, TheProfileLandsInTheModelWithItsDefaultsForMissingAndWrongMembers) {
    // Mixes proper values with ones of the wrong type, to show that one odd member neither throws
    // nor stops the rest from being read.
    LoginIntake::takeProfile(parse(R"({"uid": 77, "user": "u77", "name": "\u5f20", "sex": 1,
        "avatar": "a.png", "money": 2147483647, "rmb": -3, "coin": 9, "skey": "k",
        "login_days": 2, "is_get": 1, "exp": 350, "ps": "hi", "auto_register": 1,
        "channel_id": 12, "mm_channel_id": "12345678", "verifyqq": "88", "tips": 4,
        "hasNewMsg": true, "total_win": "31 wins", "vlevel": [3], "vmoney": {"a": 1},
        "tax_card": 2.9})"),
                             *model_);
    EXPECT_EQ(model_->uid, 77);
    EXPECT_EQ(model_->user, "u77");
    EXPECT_EQ(model_->name, "\xe5\xbc\xa0");
    EXPECT_EQ(model_->sex, 1);
    EXPECT_EQ(model_->avatar, "a.png");
    // The largest int has to pass through unchanged.
    EXPECT_EQ(model_->money, 2147483647);
    EXPECT_EQ(model_->rmb, -3);
    EXPECT_EQ(model_->skey, "k");
    EXPECT_EQ(model_->exp, 350);
    EXPECT_EQ(model_->auto_register, 1);
    EXPECT_EQ(model_->mm_channel_id, "12345678");
    // Not the number itself but a flag: a text such as "88" gives 1, and an empty one in the
    // second answer below gives 0.
    EXPECT_EQ(model_->verifyqqFlag, 1);
    EXPECT_EQ(model_->tips, 4);
    // Lenient reads: a boolean, leading digits, a real's whole part; an array
    // or object reads 0, a missing member 0 or "".
    EXPECT_EQ(model_->hasNewMsg, 1);
    // "31 wins" reads 31, and the 2.9 of tax_card loses its fraction instead of being rounded to
    // 3.
    EXPECT_EQ(model_->total_win, 31);
    EXPECT_EQ(model_->tax_card, 2);
    EXPECT_EQ(model_->vlevel, 0);
    EXPECT_EQ(model_->vmoney, 0);
    EXPECT_EQ(model_->spree, 0);
    EXPECT_EQ(model_->cur_time, 0);

    // A second answer missing what the first had: every field follows it.
    LoginIntake::takeProfile(parse(R"({"mm_channel_id": "", "verifyqq": ""})"), *model_);
    // uid was 77 and is now 0. A missing member is written as its default and does not keep the
    // old value, so a partial answer must not be passed here to update a few fields.
    EXPECT_EQ(model_->uid, 0);
    EXPECT_EQ(model_->user, "");
    // An empty channel id is replaced by eight zeros, and a missing one is too, as the array case
    // below shows.
    EXPECT_EQ(model_->mm_channel_id, "00000000");
    EXPECT_EQ(model_->verifyqqFlag, 0);

    // Not an object at all: the same defaults, nothing thrown.
    LoginIntake::takeProfile(parse(R"([1, 2])"), *model_);
    EXPECT_EQ(model_->mm_channel_id, "00000000");
    EXPECT_EQ(model_->money, 0);
}

TEST_F(LoginIntakeTest, RoomListsFillRecordsByIdInTheirOrderAndKeepUnnamedRooms) {
    // A room that the answer does not name, to show that the intake adds to the map and does not
    // clear it first.
    model_->rooms[9].name = "kept";
    // Room 2 appears in two lists, venue_props is not a list and must be passed over, and the last
    // list holds a bare number and an object without an id.
    LoginIntake::takeRooms(parse(R"({
        "venues": [
            {"id": 1, "name": "first", "base_money": 100, "min_money": 1000, "max_money": 50000,
             "ip": "10.0.0.1", "port": 7001, "vid": 11, "status": 2, "recharge_money": 6,
             "recharge_open": 1, "recharge_show": 1, "suggest_limit": 300, "info": "10,,20",
             "start_time": 5, "reward_money": 8},
            {"id": 2, "name": "shared", "info": "1,2,3,4,5,6,7"}],
        "venue_playoffs": [
            {"id": 100, "name": "match", "money": 5000, "min_money": 1, "max_money": 2,
             "start_time": 1200, "end_time": 1300, "reward_money": 40, "reward_coin": 3,
             "port": "7100"}],
        "venue_props": "not a list",
        "venue_niuniu": [{"id": 2, "name": "niuniu", "info": "x,7"}, 3, {"name": "no id"}]
    })"),
                           *model_);

    // Counted before the lookup, because operator[] on the map would create room 1 and hide that
    // it was never filled.
    ASSERT_EQ(model_->rooms.count(1), 1u);
    const RoomModel& first = model_->rooms[1];
    EXPECT_EQ(first.name, "first");
    EXPECT_EQ(first.base_money, 100);
    EXPECT_EQ(first.min_money, 1000);
    EXPECT_EQ(first.max_money, 50000);
    EXPECT_EQ(first.ip, "10.0.0.1");
    EXPECT_EQ(first.port, 7001);
    EXPECT_EQ(first.vid, 11);
    EXPECT_EQ(first.status, 2);
    EXPECT_EQ(first.recharge_money, 6);
    EXPECT_EQ(first.suggest_limit, 300);
    EXPECT_EQ(first.id, 0) << "the map key carries the id";
    // Not read outside the playoffs list.
    EXPECT_EQ(first.start_time, -1);
    // The fixture does send 5 and 8 for these two, so the -1 and the 0 show that the members were
    // ignored, not that they were missing.
    EXPECT_EQ(first.reward_money, 0);
    // "10,,20" has an empty piece between its commas. It is skipped, so 20 moves up to the second
    // place, and the places left over are 0.
    const int chips[] = {10, 20, 0, 0, 0};
    for (int i = 0; i < RoomModel::kInfoCount; ++i) {
        EXPECT_EQ(first.info[i], chips[i]) << "chip " << i;
    }

    const RoomModel& match = model_->rooms[100];
    // For a playoff the entry limit comes from "money", 5000, and not from "min_money", which is 1
    // in the fixture. "max_money" is ignored as well and the limit stays at -1.
    EXPECT_EQ(match.min_money, 5000);
    EXPECT_EQ(match.max_money, -1);
    EXPECT_EQ(match.start_time, 1200);
    EXPECT_EQ(match.end_time, 1300);
    EXPECT_EQ(match.reward_money, 40);
    EXPECT_EQ(match.reward_coin, 3);
    // Sent as the text "7100" and still read as a number.
    EXPECT_EQ(match.port, 7100);

    // The later list's record replaces the whole earlier one.
    const RoomModel& shared = model_->rooms[2];
    // The lists are taken in a fixed order with venue_niuniu after venues, so its entry for id 2
    // wins.
    EXPECT_EQ(shared.name, "niuniu");
    // In "x,7" the first piece is not empty but has no digits, so it reads 0 and keeps its place.
    // Compare "10,,20" above, where the empty piece takes none.
    const int replaced[] = {0, 7, 0, 0, 0};
    for (int i = 0; i < RoomModel::kInfoCount; ++i) {
        EXPECT_EQ(shared.info[i], replaced[i]) << "chip " << i;
    }
    // A non-object element is a record of zeros under id 0, like one without "id".
    EXPECT_EQ(model_->rooms[0].name, "no id");
    EXPECT_EQ(model_->rooms[9].name, "kept");
}

TEST_F(LoginIntakeTest, TheConfigurationLandsInTheModelAndItsSideServices) {
    // Set before the intake because the configuration reads it: an avatar other than a stock
    // picture sets achievement counter 27.
    model_->avatar = "mine.png";
    // Lets the check below tell whether the empty "rank_tip" in the answer overwrote the text.
    model_->rank_tip = "built-in";
    config(R"({
        "roulette": {"open": 1, "minBet": 200},
        "solt": {"open": 1, "minMoney": 10, "maxBet": 90, "minBet": 5, "perModify": 2},
        "bigHorn": {"open": 0, "ip": "127.0.0.1", "port": 9100, "money": 1000, "content": "hi"},
        "lottery_ticket": {"open": 1, "ip": "10.1.1.1", "port": 9200},
        "onlineInfo": {"totalCount": 5123},
        "brokeMoney": 500, "tel": "400",
        "achievement": {"st": {"pay_total": 66}, "daily_reward": [1, 2]},
        "card_config": {"change_card": {"id": 41, "rmb": 1.5, "new_open": 1},
                        "forbidden_card": {"id": 42, "rmb": "2.25"},
                        "double_card": 7},
        "pay": {"tiers": [6, 30]}, "payOpen": {"open": 1},
        "an": {"open": "1"}, "roulette_free": 3,
        "worldcup": {"open": 0, "matchopen": 1, "days": 4},
        "HIdePay": {"open": 1, "open2": 1},
        "box_open": 0, "code_url": "http://x/c.png",
        "gift_parcel": {"open": 1, "price": 6, "valuation": 60, "rmb": 12},
        "broadcast_room": 1,
        "total_factor_min": 0.25, "result_factor_5": 3, "bet_factor_max": "x",
        "rank_tip": "", "jubao_money": 88, "safes_lock": 0, "safes_start_keys": 3,
        "safes_money_max": [1, 2, 3, 4, 5, 6, 7, 8], "safes_rate": 0.1, "cmgame_mode": 1
    })");
    EXPECT_EQ(model_->rouletteOpen, 1);
    EXPECT_EQ(model_->rouletteMinBet, 200);
    EXPECT_EQ(model_->soltMaxBet, 90);
    EXPECT_EQ(model_->soltPerModify, 2);
    // The loudspeaker is closed here, yet its address, port, price and line are still taken; open
    // is just one more value.
    EXPECT_EQ(model_->bigHornOpen, 0);
    EXPECT_EQ(model_->bigHornIp, "127.0.0.1");
    EXPECT_EQ(model_->bigHornPort, 9100);
    EXPECT_EQ(model_->hornPrice, 1000);
    // The content member becomes the idle line, the record after the ordinary ones in the ring.
    EXPECT_EQ(model_->hornRing[KazModel::kHornSlots].str, "hi");
    EXPECT_EQ(model_->lotteryOpen, 1);
    EXPECT_EQ(model_->lotteryIp, "10.1.1.1");
    EXPECT_EQ(model_->totalCount, 5123);
    EXPECT_EQ(model_->brokeMoney, 500);
    EXPECT_EQ(model_->tel, "400");
    // pay_total from the "st" block feeds counter 13 of the achievement model, not a field of
    // KazModel.
    EXPECT_EQ(AchievementModel::getInstance()->getCurNums(13), 66);
    EXPECT_EQ(AchievementModel::getInstance()->getCurNums(27), 1) << "an avatar of one's own";
    // The named cards land under fixed numbers: change_card under 3001, forbidden_card under 3002
    // and double_card under 3003.
    EXPECT_EQ(model_->cardIds[3001], 41);
    EXPECT_FLOAT_EQ(model_->cardRmb[3001], 1.5f);
    EXPECT_EQ(model_->cardNewOpen[3001], 1);
    EXPECT_EQ(model_->cardIds[3002], 42);
    // A price sent as the text "2.25" reads like a number. double_card is the number 7 instead of
    // an object, so its id reads 0.
    EXPECT_FLOAT_EQ(model_->cardRmb[3002], 2.25f);
    EXPECT_EQ(model_->cardIds[3003], 0);
    EXPECT_EQ(model_->pay["tiers"][1].asInt(), 30);
    EXPECT_EQ(model_->payOpen, 1);
    // Members copied whole keep the type the server sent, so a reader of "an" has to handle a text
    // "1" as well as a number.
    EXPECT_TRUE(model_->an["open"].isString()) << "copied whole, as sent";
    EXPECT_EQ(model_->roulette_free.asInt(), 3);
    EXPECT_EQ(model_->daily_reward.size(), 2u);
    EXPECT_EQ(model_->worldcupOpen, 0);
    EXPECT_EQ(model_->matchopen, 1);
    EXPECT_EQ(model_->worldcupDays, 4);
    EXPECT_EQ(model_->hidePayOpen2, 1);
    // Taken from "box_open", and 0 here against the 1 that SetUp() wrote.
    EXPECT_EQ(ChestLayer::m_isHideLayer, 0);
    // The answer has no "heartBeat", so the default period applies.
    EXPECT_EQ(model_->heartBeat, KazModel::kDefaultHeartBeat);
    EXPECT_EQ(model_->code_url, "http://x/c.png");
    EXPECT_EQ(model_->giftValuation, 60);
    EXPECT_EQ(model_->broadcast_room, 1);
    EXPECT_DOUBLE_EQ(model_->total_factor_min, 0.25);
    EXPECT_DOUBLE_EQ(model_->result_factor_5, 3.0);
    // A text without digits reads 0, while the integer 3 above is accepted as 3.0.
    EXPECT_DOUBLE_EQ(model_->bet_factor_max, 0.0);
    // An empty text does not replace the one already there, in contrast to the profile, where a
    // missing member clears the field.
    EXPECT_EQ(model_->rank_tip, "built-in");
    EXPECT_EQ(model_->jubao_money, 88);
    EXPECT_EQ(model_->safes_lock, 0);
    EXPECT_EQ(model_->safes_start_keys, 3);
    // Eight amounts are sent and the first six are checked in their places; the two extra ones
    // must not disturb the intake.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(model_->safes_money_max[i], i + 1) << "place " << i;
    }
    EXPECT_DOUBLE_EQ(model_->safes_rate, 0.1);
    EXPECT_EQ(model_->cmgame_mode, 1);
}

TEST_F(LoginIntakeTest, EdgeValuesOfTheConfiguration) {
    // A row gives the answer, the avatar in use and the expected results. Avatars gg.png and
    // mm.png leave counter 27 at 0, while x.png sets it to 1. A heartbeat of 0 falls back to 180
    // and "45s" reads 45. A list with one amount leaves the sixth place at 0, and a rank_tip sent
    // as the number 12 becomes the text "12".
    const struct {
        const char* name;
        const char* data;
        const char* avatar;
        int heartBeat, avatarCounter, chest, moneyMax0, moneyMax5;
        const char* rankTip;
    } cases[] = {
        {"empty", "{}", "gg.png", 180, 0, 0, 0, 0, "built-in"},
        {"not an object", "[]", "mm.png", 180, 0, 0, 0, 0, "built-in"},
        {"zero heartbeat", R"({"heartBeat": 0, "box_open": 1})", "x.png", 180, 1, 1, 0, 0,
         "built-in"},
        {"own period", R"({"heartBeat": 30, "rank_tip": "new"})", "gg.png", 30, 0, 0, 0, 0, "new"},
        {"short money list", R"({"safes_money_max": [9]})", "gg.png", 180, 0, 0, 9, 0, "built-in"},
        {"wrong types", R"({"heartBeat": "45s", "box_open": [1], "safes_money_max": {"0": 3},
           "rank_tip": 12, "achievement": [], "card_config": "x", "gift_parcel": 1})",
         "gg.png", 45, 0, 0, 0, 0, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left in the model. It has to come before the next lines,
        // since init() writes its own rank_tip.
        model_->init();
        model_->avatar = c.avatar;
        model_->rank_tip = "built-in";
        // Rows without a usable "box_open" expect 0, so the flag must start at 1 to show that the
        // intake really wrote it.
        ChestLayer::m_isHideLayer = 1;
        config(c.data);
        EXPECT_EQ(model_->heartBeat, c.heartBeat);
        EXPECT_EQ(AchievementModel::getInstance()->getCurNums(27), c.avatarCounter);
        EXPECT_EQ(ChestLayer::m_isHideLayer, c.chest);
        EXPECT_EQ(model_->safes_money_max[0], c.moneyMax0);
        EXPECT_EQ(model_->safes_money_max[5], c.moneyMax5);
        EXPECT_EQ(model_->rank_tip, c.rankTip);
    }
}

TEST_F(LoginIntakeTest, TaskOverridesFillTheFirstPlaceholderOnceAndCutAtACharacter) {
    // 398 ASCII bytes and a three-byte character: the cut at 399 drops it whole.
    const std::string longText = std::string(396, 'a') + "%d" + "\xe4\xb8\xad";
    defineTask(1, "win %d hands");
    // Just the first %d is filled. The "%%" stays as two characters and the later placeholders
    // stay as they are, so the result is still a format text and not a finished one.
    defineTask(2, "%d%% of %d and %s");
    // The lone % at the end is not a placeholder, so the text stays the same while the numbers are
    // still replaced.
    defineTask(3, "no placeholder, 100%");
    defineTask(4, "pay %ld yuan, %05d");
    // Filling in 12 gives 396 + 2 + 3 = 401 bytes. A cut at 399 would fall inside the last
    // character, so the whole character goes and 398 bytes remain.
    defineTask(5, longText);
    // "%x" is passed over because it is not a decimal placeholder; the first decimal one is "%+d",
    // and its sign flag gives "+5".
    defineTask(6, "%x then %+d");
    // The precision is honoured too, so 4 becomes "004".
    defineTask(7, "%.3d of %s");
    // Ids 1 to 7 match the definitions above. The rest have nothing to change: 8 is in range but
    // undefined, 5000 and -1 are out of range, and "junk" is not an object.
    const std::string overrides = R"({"achievement": {"task_config": [
        {"id": 1, "num": 30, "reward_value": 500}, {"id": 2, "num": 7, "reward_value": 1},
        {"id": 3, "num": 9, "reward_value": 2}, {"id": 4, "num": 12, "reward_value": 3},
        {"id": 5, "num": 12, "reward_value": 4}, {"id": 6, "num": 5, "reward_value": 5},
        {"id": 7, "num": 4, "reward_value": 6},
        {"id": 8, "num": 99, "reward_value": 9}, {"id": 5000, "num": 1}, {"id": -1}, "junk"]}})";
    config(overrides);

    const struct {
        int id;
        std::string desc;
        int needNums;
        const char* rewardNums;
    } expected[] = {
        {1, "win 30 hands", 30, "500"},
        {2, "7%% of %d and %s", 7, "1"},
        {3, "no placeholder, 100%", 9, "2"},
        {4, "pay 12 yuan, %05d", 12, "3"},
        {5, std::string(396, 'a') + "12", 12, "4"},
        {6, "%x then +5", 5, "5"},
        {7, "004 of %s", 4, "6"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        const Json::Value& def = model_->taskDefs[e.id];
        EXPECT_EQ(def["desc"].asString(), e.desc);
        // The types matter as well as the values: needNums is stored as an integer, but the reward
        // is turned into a text, 500 into "500", the same form the task table gives it.
        EXPECT_TRUE(def["needNums"].isInt());
        EXPECT_EQ(def["needNums"].asInt(), e.needNums);
        EXPECT_TRUE(def["rewardNums"].isString());
        EXPECT_EQ(def["rewardNums"].asString(), e.rewardNums);
    }
    EXPECT_LE(model_->taskDefs[5]["desc"].asString().size(), LoginIntake::kTaskDescBytes);
    EXPECT_TRUE(model_->taskDefs[8].isNull()) << "an id without a definition stays undefined";

    // A second intake finds no placeholder left in the one-placeholder texts.
    config(R"({"achievement": {"task_config": [{"id": 1, "num": 45}, {"id": 4, "num": 2}]}})");
    // The first intake used up the placeholder, so the text keeps 30 while needNums moves on to
    // 45. The two can differ after a repeated intake.
    EXPECT_EQ(model_->taskDefs[1]["desc"].asString(), "win 30 hands");
    EXPECT_EQ(model_->taskDefs[1]["needNums"].asInt(), 45);
    // The first intake left "%05d" in this text, so the second one fills it and 2 becomes "00002".
    EXPECT_EQ(model_->taskDefs[4]["desc"].asString(), "pay 12 yuan, 00002");
}

TEST_F(LoginIntakeTest, ASecondConfigurationReplacesTheParcelFromIdZero) {
    // Item ids are given by position from 0, so the three entries become 0, 1 and 2, and id 1 is
    // the "double" entry.
    config(R"({"gift_parcel": {"content": [
        {"type": 1, "subid": 1, "num": 5000, "desc": "gold"},
        {"type": 2, "subid": 3, "num": 2, "desc": "double"},
        {"type": 1, "subid": 3, "num": 1, "desc": "voucher"}]}})");
    ItemMan* items = ItemMan::getInstance();
    ASSERT_NE(items->getItemById(2), nullptr);
    EXPECT_EQ(items->getItemById(1)->description, "double");

    config(R"({"gift_parcel": {"content": [{"type": 2, "subid": 2, "num": "3", "desc": 7}]}})");
    const Item* first = items->getItemById(0);
    // Fatal, because the lines after it read through the pointer.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, 2);
    EXPECT_EQ(first->subType, 2);
    // The same lenient reads apply to parcel entries: the text "3" becomes a number and the number
    // 7 becomes a text.
    EXPECT_EQ(first->number, 3);
    EXPECT_EQ(first->description, "7");
    // Were the new entry added behind the old ones, id 0 would still be the gold and id 1 would
    // still be found.
    EXPECT_EQ(items->getItemById(1), nullptr) << "the old parcel is gone";

    // An answer without a parcel empties the list as well, so a caller must not expect the earlier
    // items to last beyond the next configuration.
    config("{}");
    EXPECT_EQ(items->getItemById(0), nullptr);
}

}  // namespace
