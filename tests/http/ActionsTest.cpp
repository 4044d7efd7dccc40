// Every action through the loopback server: its slot, its name, its exact
// parameters (those from the Java part and from the central model among
// them), its connect time-out, and its answer read back from its slot.

#include <functional>
#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"
#include "tests/support/JvmFixture.h"

namespace {

using apitest::agent;
using apitest::slot;
using testsupport::ApiServer;

using ApiActions = apitest::ApiFixture<testsupport::JvmFixture>;

// What the Java stand-in answers for the device and the app package.
const char* const kDevice =
    "getPhoneMAC=mac-1\n"
    "getPhoneIMEI=imei-2\n"
    "getMMChannel=mm-3\n"
    "getPhoneSpType=4\n"
    "meta.CHANNEL_NAME=chan-5\n"
    "meta.CHANNEL_ID=6\n";

// Bad text marks the test as failed but does not stop it, so the caller still gets a value and its
// own comparison goes on.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value)) << text;
    return value;
}

// The device values that begin every channel login, merged with `further`.
std::string withDevice(const std::string& further) {
    // These values must equal the device arguments passed in the channel rows ("pn", "mac",
    // "imei", "imsi", "nos", 7). They are set after parsing, so they would replace members of the
    // same name in the further text.
    Json::Value value = parsed(further);
    value["phonename"] = "pn";
    value["phonemac"] = "mac";
    value["phoneimei"] = "imei";
    value["phoneimsi"] = "imsi";
    value["phonenos"] = "nos";
    value["channel_id"] = 7;
    // The result is turned back into text because ActionCase keeps its parameters as text; the
    // test parses it again, so the order of names does not matter.
    return Json::FastWriter().write(value);
}

// A row ties one HttpAgent method to what must be seen at both ends: the server has to read this
// action with these parameters, and the slot with this id has to hold the answer. The call is
// stored and run later by the test, once the device and the model are set up.
struct ActionCase {
    int id;
    const char* action;
    std::function<void()> call;
    std::string params;  // the parameters the server must read, "sign" aside; "" for none
    bool signedInside;   // carries an inner "sign"
};

// An id does not identify a row: GetName and ExchangeMoney share 1006, CardGet and BoxAward share
// 1054, and all channel logins use 1001. Nor does an action: Lottery is sent from 1012, 1041 and
// 1042. The rows must therefore run one after the other, each waiting for its answer.
std::vector<ActionCase> actionCases() {
    // Each function holds a copy of this pointer, so the agent has to stay alive until the last
    // row has run.
    HttpAgent* a = agent();
    return {
        {1000, "Announcement", [a] { a->doAnnouncement(); }, "", false},
        {1001, "AutoRegister",
         [a] { a->doAutoRegister("pn", "mac", "imei", "imsi", "nos", 7, "mm"); },
         R"({"channel_id":7,"index":1,"mm_channel_id":"mm","phoneimei":"imei",
             "phoneimsi":"imsi","phonemac":"mac","phonename":"pn","phonenos":"nos"})",
         true},
        {1002, "AwardList", [a] { a->doAwardList(); }, "", false},
        {1003, "BrokeGet", [a] { a->doBrokeGet(); }, "", false},
        {1004, "BrokeNum", [a] { a->doBrokeNum(); }, "", false},
        {1005, "ExchangeAward", [a] { a->doExchangeAward(7, "m1", "n2", "a3"); },
         R"({"addr":"a3","goods_id":7,"mobile":"m1","name":"n2"})", false},
        {1006, "GetName", [a] { a->doCheckUID(5); }, R"({"uid":5})", false},
        {1006, "ExchangeMoney", [a] { a->doExchangeMoney(8); }, R"({"goods_id":8})", false},
        {1007, "Feedback", [a] { a->doFeedback("fb"); }, R"({"content":"fb"})", false},
        {1008, "GoodsList", [a] { a->doGoodsList(); }, R"({"index":1})", false},
        {1009, "HeartBeat", [a] { a->doHeartBeat(); }, "", false},
        {1010, "Login", [a] { a->doLogin("u", "p"); },
         R"({"channel_id":6,"channel_name":"chan-5","mm_channel_id":"mm-3","password":"p",
             "phoneimei":"imei-2","phonemac":"mac-1","type":2,"user":"u"})",
         true},
        {1011, "LoginReward", [a] { a->doLoginReward(); }, "", false},
        {1012, "Lottery", [a] { a->doLottery(); }, "", false},
        {1013, "LotteryInfo", [a] { a->doLotteryInfo(); }, "", false},
        {1014, "BigHorn", [a] { a->doMarquee(); }, "", false},
        {1015, "MessageList", [a] { a->doMessageList(); }, "", false},
        {1016, "ModifyInfo", [a] { a->doModifyInfo("nm", 1, "ps1"); },
         R"({"name":"nm","ps":"ps1","sex":1})", false},
        {1017, "OnPlayInfo", [a] { a->doOnPlayInfo(); }, "", false},
        {1018, "PayRecord", [a] { a->doPayRecord(); }, "", false},
        {1019, "PlayNReward", [a] { a->doPlayNReward(); }, "", false},
        {1020, "RankList", [a] { a->doRankList(); }, "", false},
        {1021, "Register",
         [a] {
             // Each argument has its own number, so two swapped strings would show: "p2" must
             // arrive as the password, "y3" as "yaoqingma" and "n4" as the name.
             a->doRegister("u1", "p2", "y3", "n4", "pn5", "mac6", "imei7", "imsi8", "nos9", 10);
         },
         R"({"channel_id":10,"name":"n4","password":"p2","phoneimei":"imei7","phoneimsi":"imsi8",
             "phonemac":"mac6","phonename":"pn5","phonenos":"nos9","user":"u1","yaoqingma":"y3"})",
         true},
        {1022, "Update", [a] { a->doUpdate(); },
         R"({"channel_id":6,"channel_name":"chan-5","channel_ver":"1.1.0","index":1,
             "mm_channel_id":"mm-3","phone_sp_type":4,"sp_type":"1_1_1"})",
         false},
        {1023, "UserInfo", [a] { a->doUserInfo(); }, "", false},
        {1024, "VenueList", [a] { a->doVenueList(); }, R"({"index":1})", false},
        {1025, "GoodsLog", [a] { a->doGoodsLog(); }, "", false},
        {1026, "ActivityList", [a] { a->doEventLog(); }, "", false},
        {1027, "ActivityGetMoney", [a] { a->doEventExchang(); }, "", false},
        {1029, "SoltStart", [a] { a->doTiggerMachineStart(100); }, R"({"bet":100})", false},
        {1030, "SoltExchange", [a] { a->doTiggerMachineChange(2); }, R"({"index":2})", false},
        {1031, "SoltEnd", [a] { a->doTiggerMachineEnd(); }, "", false},
        {1032, "RouletteList", [a] { a->doBigWheelList(); }, "", false},
        {1033, "RouletteReward", [a] { a->doBigWheelStart(3); }, R"({"index":3})", false},
        {1034, "QxConfig", [a] { a->doGameConfig(); },
         R"({"channel_id":6,"channel_name":"chan-5","index":1,"mm_channel_id":"mm-3"})", false},
        {1035, "BrokeGet", [a] { a->doGiveMoney(); }, "", false},
        {1036, "GamePort", [a] { a->doRoomPort(4); }, R"({"id":4})", false},
        {1037, "AchievementList", [a] { a->doAchievementList(); }, "", false},
        {1038, "AchievementReward", [a] { a->doAchievementAward(9); }, R"({"id":9})", false},
        {1039, "AchievementUpdate", [a] { a->updateAchievementList(77); }, R"({"uid":77})", false},
        {1040, "RankRecharge", [a] { a->doCurRMBRankList(); }, "", false},
        {1041, "Lottery", [a] { a->doLotteryBet(1, 2); }, R"({"index":2,"op":1})", false},
        {1042, "Lottery", [a] { a->doLotteryUpdate(3); }, R"({"op":3})", false},
        {1043, "RouletteFreeReward", [a] { a->doRouletteStart(); }, "", false},
        {1044, "TaskReward", [a] { a->doTaskGetRewStart(5, 6); }, R"({"id":5,"item_id":6})", false},
        {1054, "CardGet", [a] { a->doLuckyCard(); }, "", false},
        {1054, "BoxAward", [a] { a->doVipOpenChest(); }, "", false},
        {1056, "JuBao", [a] { a->doJuBao(88, "c1", "i2"); },
         R"({"content":"c1","info":"i2","report_uid":88})", false},
        {1057, "ChannelGift", [a] { a->doGetGift("g1"); },
         R"({"gift_id":"g1","mm_channel_id":"mm-model"})", false},
        {1058, "RedPacketAward", [a] { a->doGetRedPacketReward(); }, "", false},
        {1059, "Safes", [a] { a->doCreateSafeBox(1000, 1, "r1"); },
         R"({"is_card":1,"money":1000,"remark":"r1"})", false},
        {1060, "SafesList", [a] { a->doSafeListData(); }, "", false},
        {1061, "SafesSearch", [a] { a->doSafeboxSearch("q1"); }, R"({"q":"q1"})", false},
        {1062, "SafesOpen", [a] { a->doSafeboxOpen(11, 22, "pw"); },
         R"({"numbers":11,"passwords":"pw","playerUID":22})", false},
        {1063, "SafesLock", [a] { a->doSafeboxLock(12, "qq1", "r2"); },
         R"({"numbers":12,"remark":"r2","userQQ":"qq1"})", false},
        {1064, "SafesConfirm", [a] { a->doSafeboxConfirm(13); }, R"({"numbers":13})", false},

        // Channel logins and payments, all in slot 1001.
        {1001, "NduoLogin",
         [a] { a->doNduoLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "tk"); },
         withDevice(R"({"uname":"un","token":"tk"})"), true},
        {1001, "MOPOLogin",
         [a] { a->doMopoLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "sk", "ti"); },
         withDevice(R"({"uname":"un","skeyid":"sk","ticket":"ti"})"), false},
        {1001, "LoginForMMBase",
         [a] {
             // The last four arguments must land in "uname", "uid", "token" and "secret", in that
             // order. The expected text holds no action, which is checked apart from the
             // parameters.
             a->doCMGameLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "un", "id", "tk", "se");
         },
         withDevice(R"({"mm_channel_id":"mm","uname":"un","uid":"id","token":"tk","secret":"se"})"),
         true},
        {1001, "BaiduLogin",
         [a] { a->doDuoKuLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "ss", "se"); },
         withDevice(R"({"uname":"un","uid":"id","sessionid":"ss","secret":"se"})"), true},
        {1001, "VIVOLogin",
         [a] { a->doViVoLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "tk"); },
         withDevice(R"({"uname":"un","uid":"id","token":"tk"})"), true},
        {1001, "YiGuoLogin",
         [a] { a->doYiGuoLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "ri", "rt"); },
         withDevice(R"({"mm_channel_id":"mm","role_id":"ri","role_token":"rt"})"), false},
        {1001, "TencentMLogin",
         [a] { a->doTencentMLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "at", "oi", "pf"); },
         withDevice(R"({"mm_channel_id":"mm","accessToken":"at","openid":"oi","pf":"pf"})"), true},
        {1001, "ATETLogin",
         [a] { a->doATETLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "un", "id"); },
         withDevice(R"({"mm_channel_id":"mm","uname":"un","uid":"id"})"), true},
        {1001, "PinganLogin",
         [a] {
             // The arguments are the same as in the LoginForMMBase row, so the two requests differ
             // by their action; mixing them up would pass the parameter check and fail the one on
             // the name.
             a->doPingAnLogin("pn", "mac", "imei", "imsi", "nos", 7, "mm", "un", "id", "tk", "se");
         },
         withDevice(R"({"mm_channel_id":"mm","uname":"un","uid":"id","token":"tk","secret":"se"})"),
         true},
        {1001, "OPPOLogin",
         [a] { a->doOppoLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "tk", "se"); },
         withDevice(R"({"uname":"un","uid":"id","token":"tk","secret":"se"})"), true},
        {1001, "HuaweiLogin",
         [a] { a->doHuaWeiLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "tk"); },
         withDevice(R"({"uname":"un","uid":"id","token":"tk"})"), false},
        {1001, "QuilLogin",
         [a] { a->doQuilbaLogin("pn", "mac", "imei", "imsi", "nos", 7, "un", "id", "tk"); },
         withDevice(R"({"uname":"un","uid":"id","token":"tk"})"), false},
        {1001, "TencentPay",
         [a] { a->doTencentPay(1, 12.5, 2, 3, 4, "oi", "ok", "pf", "pk", "pt"); },
         R"({"tradeType":1,"tradevalue":12.5,"tradeAddr":2,"goodsid":3,"tradeForUID":4,
             "openid":"oi","openkey":"ok","pf":"pf","pfkey":"pk","payToken":"pt"})",
         true},
        {1001, "VIVOMiddle", [a] { a->doViVoPay(1, 12.5, 2, 3, 4, "ot", "od"); },
         R"({"tradeType":1,"tradevalue":12.5,"tradeAddr":2,"goodsid":3,"tradeForUID":4,
             "orderTitle":"ot","orderDesc":"od"})",
         true},
    };
}

TEST_F(ApiActions, EveryActionIsSentSignedAndItsAnswerLandsInItsSlot) {
    // The file has to be written before the first call. Login, Update and QxConfig take no channel
    // from their caller and must send these values, such as "chan-5" and the number 6.
    testsupport::writeDeviceProperties(engine().writablePath(), kDevice);
    KazModel* model = KazModel::getInstance();
    // This is where the "type":2 expected of Login comes from.
    model->loginType = 2;
    // The text differs from the "mm-3" of the device on purpose, so the rows show which source is
    // used: ChannelGift must send "mm-model", while Login, Update and QxConfig must send "mm-3".
    model->mm_channel_id = "mm-model";

    for (const ActionCase& c : actionCases()) {
        SCOPED_TRACE(c.action);
        // The count is taken anew for each row, since the server keeps the requests of all rows
        // before it.
        const size_t before = server.requestCount();
        slot(c.id).status = 7;  // whatever came before
        c.call();
        // The call itself must take the slot from 7 back to 0. Code that waits for a status other
        // than 0 would otherwise stop at once on the result of an earlier request, which matters
        // most in slot 1001 with its many rows.
        EXPECT_EQ(slot(c.id).status, 0);
        // The time-out belongs to the shared client, not to a request, so it is read straight
        // after the call. Update raises it to 30, and the UserInfo row that follows shows that it
        // is set back to 15.
        EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForConnect(), c.id == 1022 ? 30 : 15);
        // These are ASSERTs because the lines below read the answer and the newest request;
        // without them they would report on the row before.
        ASSERT_TRUE(answered(c.id));
        ASSERT_EQ(slot(c.id).status, 3);
        ASSERT_TRUE(server.waitForRequests(before + 1));
        // The wait above is met by one new request; the exact count then rules out a second one.
        // It also makes sure that the last request in the server's list is the one of this row.
        ASSERT_EQ(server.requestCount(), before + 1);

        ApiServer::Request seen = server.requests().back();
        EXPECT_EQ(seen.value("action"), c.action);
        EXPECT_TRUE(seen.signatureOk);
        // This is a copy to work on. The inner "sign" is checked for being there and then removed,
        // since the table leaves its value out; seen.param() still contains it for the comparisons
        // further down.
        Json::Value params = seen.param();
        EXPECT_EQ(params.isMember("sign"), c.signedInside);
        // Removing a member needs an object, so parameters of another type skip this and fail in
        // the comparison instead.
        if (params.isObject()) {
            params.removeMember("sign");
        }
        // With no parameters the two ends differ: the server reads "{}", while the slot keeps
        // "null" and a line feed, which is what the compact writer makes of an empty Json::Value.
        if (c.params.empty()) {
            EXPECT_EQ(seen.value("param"), "{}");
            EXPECT_EQ(slot(c.id).requestText, "null\n");
        } else {
            // The values are compared as parsed JSON, so neither the order of names nor the line
            // breaks in the table count, but types do: 7 and "7" are different.
            EXPECT_EQ(params, parsed(c.params)) << seen.value("param");
            // The compact writer's text: names in ascending order, a final
            // line feed.
            EXPECT_EQ(seen.value("param"), Json::FastWriter().write(seen.param()));
            // The slot must keep the very text that was sent, with the inner "sign" where there is
            // one.
            EXPECT_EQ(slot(c.id).requestText, seen.value("param"));
        }
        // The answer the server gave, read from the slot.
        EXPECT_EQ(slot(c.id).response["ret"].asInt(), 0);
        // The server's answer repeats the action and the parameters it read, so this shows that
        // the slot got the answer to this request and not to another one with the same id.
        EXPECT_EQ(slot(c.id).response["data"]["action"].asString(), c.action);
        EXPECT_EQ(slot(c.id).response["data"]["param"], seen.param());
    }
}

TEST_F(ApiActions, TheElevenIdleMethodsSendNothing) {
    // The capture has to begin before the first call, because the lines counted at the end are
    // written while the requests complete.
    apitest::LogCapture log;
    HttpAgent* a = agent();
    a->doFIFAListData();
    a->doFIFAListDataUpdate();
    a->doFIFABET(1, 2);
    a->doFIFAReward(1);
    a->doFIFACListData();
    a->doFIFACListDataUpdate();
    a->doFIFACBET(1);
    a->doFIFACReward(1);
    a->doFIFALucky();
    a->doFIFALuckyDraw();
    a->doFIFAExchangeAward("a", "b", "c", "d");
    // One real request follows the idle ones. It proves that the client and the log work, so that
    // the counts below must be exactly 1; a count of 0 could also mean that nothing was recorded.
    a->doHeartBeat();
    ASSERT_TRUE(answered(1009));
    // Every request sent has had its completion once the client is gone; the
    // client logs one line for each.
    eng::HttpClient::destroyInstance();
    size_t completions = 0;
    for (const std::string& line : log.lines()) {
        // rfind with position 0 can match at the start of the line and nowhere else, so it is a
        // test for the prefix; lines that merely contain the text are not counted.
        completions += line.rfind("HttpClient: [", 0) == 0 ? 1 : 0;
    }
    // This count is taken at the client and the next one at the server. A request that was sent
    // but did not reach the server would be missing there and still show up here as a second
    // completion.
    EXPECT_EQ(completions, 1u) << log.all();
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
