// The million table's dispatch of server messages, what it keeps of them, its
// seat mapping, and its requests on the real million-table client.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "engine/platform/Plist.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/RoomMillionTcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/JvmFixture.h"

namespace {

using nettest::FrameServer;

// The table, noting which handler each message reached.
class RecordingMillionScene : public RoomMillionScene {
public:
    ENGINE_CREATE_FUNC(RecordingMillionScene)
    std::vector<int> handled;

// The overrides take the recorded number from the packet, not from the list's cmd argument, so
// they show what was really delivered. Each one then passes the packet on to the real handler,
// which lets a test check both that a message arrived and what it did. `override` makes the build
// fail if a listed name is no virtual method of the scene.
#define RECORD_HANDLER(cmd, name)               \
    void name(JPacket& packet) override {       \
        handled.push_back(packet.sefe_check()); \
        RoomMillionScene::name(packet);         \
    }
    // This expands once for each handler in the list, so a handler added there is recorded without
    // a change here. kHandled is separate and has to be extended by hand.
    ROOM_MILLION_SERVER_HANDLERS(RECORD_HANDLER)
#undef RECORD_HANDLER
};

// These commands are written out rather than taken from the handler list, so an entry lost from
// that list fails the sweep below. The gaps matter as well: 4018, 4019, 4024 and 4026, for
// example, must reach no handler.
const std::set<int> kHandled = {4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010,
                                4011, 4012, 4013, 4014, 4015, 4016, 4017, 4020, 4021, 4022, 4023,
                                4025, 4027, 4028, 4029, 4030, 4031, 4032, 4033, 4034, 4035, 4036,
                                4037, 4038, 4039, 4040, 4061, 4068, 4069, 4075, 4086};

// A parse failure is reported with its text but does not stop the test, as the value is returned
// either way. newCharReader() gives the caller ownership of the reader, hence the unique_ptr.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) << text;
    return value;
}

// The JSON is put straight into the packet with no network frame around it, so a test can also
// deliver roots that are not objects, such as an array or a bare number.
JPacket packetOf(const std::string& text) {
    JPacket packet;
    packet.tojson() = parsed(text);
    return packet;
}

// The fixture runs a recording scene on the test driver and feeds it packets directly. Scene and
// tests share one RoomMillionModel instance: tests set seats and state there and read back what
// the handlers kept.
class MillionTableTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the scene is built on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        KazModel* model = KazModel::getInstance();
        model->init();
        model->configTable.load(eng::readPlistDictionary("gameconfig.xml"));
        million_ = RoomMillionModel::getInstance();
        million_->init();
        scene_ = RecordingMillionScene::create();
        ASSERT_NE(scene_, nullptr);
        driver().runLayer(scene_);
        // Java calls made while the scene started are dropped, so the first toasts() of a test
        // sees only what the test itself caused.
        testsupport::clearJavaCalls();
    }
    // The model is a single instance that outlives the test, so it is initialised here again as
    // well as in SetUp.
    void TearDown() override {
        million_->init();
        JvmFixture::TearDown();
    }
    // This calls the dispatcher directly, without the socket or its queue. The result must be 0
    // for every message sent this way, including unknown commands, malformed ones and those held
    // back in resync mode.
    void deliver(const std::string& text) {
        JPacket packet = packetOf(text);
        EXPECT_EQ(scene_->handler_cmd(packet), 0);
    }
    // Reading also clears all recorded Java calls, not just the toasts, so each call returns what
    // was shown since the last one. A toast without arguments is listed as an empty string so that
    // it still counts.
    static std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (const testsupport::JavaCall& call : testsupport::javaCallsNamed("showToast")) {
            texts.push_back(call.args.empty() ? "" : call.args[0]);
        }
        testsupport::clearJavaCalls();
        return texts;
    }

    RoomMillionModel* million_ = nullptr;
    RecordingMillionScene* scene_ = nullptr;
};

// The sweep runs past the listed commands on both sides. The recorded list is compared as a whole,
// so a command handled twice, skipped or out of order fails too. The messages carry nothing but
// cmd, so each handler also has to cope with its other fields missing.
TEST_F(MillionTableTest, EveryListedCommandReachesItsHandlerAndNoOtherDoes) {
    std::vector<int> expected;
    for (int cmd = 3990; cmd <= 4100; ++cmd) {
        deliver("{\"cmd\": " + std::to_string(cmd) + "}");
        if (kHandled.count(cmd)) {
            expected.push_back(cmd);
        }
    }
    // None of these goes into `expected`: no cmd, a cmd that is a string, an array and a bare
    // number. The string "4016" must not be taken for the chat command 4016.
    for (const char* odd : {R"({"seatid": 1})", R"({"cmd": "4016"})", "[4016]", "7"}) {
        deliver(odd);
    }
    EXPECT_EQ(scene_->handled, expected);
    // The result is not needed; the call empties the Java calls that the sweep's messages caused.
    toasts();
}

TEST_F(MillionTableTest, InResyncModeOnlyTheTableStateIsHandled) {
    scene_->resyncMode = true;
    deliver(R"({"cmd": 4011, "seatid": 1, "action": 2001})");
    deliver(R"({"cmd": 4016, "seatid": 1, "chatid": -1, "text": "hi", "name": "a", "uid": 9})");
    EXPECT_TRUE(scene_->handled.empty());
    // The history has grown although the handler for 4016 was not reached, so chat lines are kept
    // independently of the resync block.
    EXPECT_EQ(million_->chatHistory.size(), 1u) << "the chat line was dropped too";
    // 4006 passes while the flag is set, and handling it clears the flag. The same 4011 that was
    // held back above is then handled, which gives the order 4006, 4011.
    deliver(R"({"cmd": 4006, "seatid": -1, "state": 0})");
    EXPECT_FALSE(scene_->resyncMode);
    deliver(R"({"cmd": 4011, "seatid": 1, "action": 2001})");
    EXPECT_EQ(scene_->handled, (std::vector<int>{4006, 4011}));
}

TEST_F(MillionTableTest, ChatLinesGoIntoTheHistoryWithPhrasesSpeltOut) {
    KazModel* model = KazModel::getInstance();
    // The phrase depends on the sender's sex: chatid 7 gives phrase 7 for sex 1, but phrase 22,
    // fifteen further on, for sex 2.
    const std::string phrase7 = model->getRoomChatStr(7);
    const std::string phrase22 = model->getRoomChatStr(22);
    // With an empty phrase, or two equal ones, the first two cases could pass without proving
    // which phrase was looked up.
    ASSERT_FALSE(phrase7.empty());
    ASSERT_NE(phrase7, phrase22);
    // Chat ids 0, 16 and -1 keep the message's own text, while 7 replaces "abc" with a phrase.
    // Seat -1, the audience, is accepted. Seats 7 and -2, a seat given as a string and a missing
    // seat leave the history as it was.
    const struct {
        const char* message;
        bool recorded;
        std::string text;
    } cases[] = {
        {R"({"cmd":4016,"seatid":2,"chatid":7,"text":"abc","name":"m","sex":1,"uid":5})", true,
         phrase7},
        {R"({"cmd":4016,"seatid":2,"chatid":7,"text":"abc","name":"f","sex":2,"uid":6})", true,
         phrase22},
        {R"({"cmd":4016,"seatid":-1,"chatid":0,"text":"看台上好","name":"a","sex":1,"uid":7})",
         true, "看台上好"},
        {R"({"cmd":4016,"seatid":3,"chatid":16,"text":"free","name":"b","sex":1,"uid":8})", true,
         "free"},
        {R"({"cmd":4016,"seatid":-1,"chatid":-1,"text":"typed","name":"c","sex":2,"uid":9})", true,
         "typed"},
        {R"({"cmd":4016,"seatid":7,"chatid":-1,"text":"x","name":"d","uid":10})", false, ""},
        {R"({"cmd":4016,"seatid":-2,"chatid":-1,"text":"x","name":"d","uid":10})", false, ""},
        {R"({"cmd":4016,"seatid":"1","chatid":-1,"text":"x","name":"d","uid":10})", false, ""},
        {R"({"cmd":4016,"chatid":-1,"text":"x","name":"d","uid":10})", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The history keeps growing from case to case, so each case is measured against the size
        // just before it.
        const size_t before = million_->chatHistory.size();
        deliver(c.message);
        // This has to be fatal: if no line was added, back() below would read an earlier case's
        // line, or an empty history.
        ASSERT_EQ(million_->chatHistory.size(), before + (c.recorded ? 1 : 0));
        if (c.recorded) {
            const Json::Value message = parsed(c.message);
            EXPECT_EQ(million_->chatHistory.back().text, c.text);
            EXPECT_EQ(million_->chatHistory.back().name, message["name"].asString());
            EXPECT_EQ(million_->chatHistory.back().uid, message["uid"].asInt());
        }
    }
    // Indexing a map with a missing key would add a record, so the count must still be seven after
    // the refused seats.
    EXPECT_EQ(million_->players.size(), 7u) << "no seat record was made by a look-up";
}

TEST_F(MillionTableTest, TheQueueListIsKeptAndRefusalsAreToldOnce) {
    for (int cmd : {4029, 4030, 4032}) {
        SCOPED_TRACE(cmd);
        deliver("{\"cmd\": " + std::to_string(cmd) +
                ", \"rank\": 2, \"players\": [{\"name\": \"q\", \"money\": 9}]}");
        // The command is checked on every pass to show that the kept packet is replaced each time
        // and not left over from the first message.
        EXPECT_EQ(up_table_Info_million.sefe_check(), cmd);
        EXPECT_EQ(up_table_Info_million.tojson()["players"][0]["name"].asString(), "q");
    }
    // An empty list means that nothing may be shown. That covers an unlisted type or code, a
    // missing type, and 4013.
    const struct {
        const char* message;
        std::vector<std::string> toasts;
    } cases[] = {
        {R"({"cmd": 4086, "type": 1})", {"加注后金额不得低于当前底注"}},
        {R"({"cmd": 4086, "type": 2})", {"加注金额不得大于100000"}},
        {R"({"cmd": 4086, "type": 3})", {"有人全押，不能加注"}},
        {R"({"cmd": 4086, "type": 4})", {}},
        {R"({"cmd": 4086})", {}},
        {R"({"cmd": 4038, "code": 103})", {"上桌列表已满，请稍后再申请"}},
        {R"({"cmd": 4038, "code": 104})", {}},
        {R"({"cmd": 4013})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        deliver(c.message);
        // The whole list is compared, so a toast shown twice fails. Nothing was drained after the
        // queue messages above, so the first case also proves that they showed no toast.
        EXPECT_EQ(toasts(), c.toasts);
    }
}

TEST_F(MillionTableTest, SeatsMapAroundTheOwnSeatElseTheLastOneElseNone) {
    // The reference seat is the own seat, or the previous one if mySeatId is -1, and it lands on
    // position 0. Expected positions follow (seat - reference + 5) % 5: with reference 3, seat 0
    // gives 2 and seat 4 gives 1. With no reference the seats keep their own numbers.
    const struct {
        const char* name;
        int mySeat;
        int prevSeat;
        std::vector<int> positions;  // of seat ids 0..4
    } cases[] = {
        {"seated on 3", 3, 3, {2, 3, 4, 0, 1}},
        {"audience after going down from 3", -1, 3, {2, 3, 4, 0, 1}},
        {"audience who never sat", -1, -1, {0, 1, 2, 3, 4}},
        {"seated on 0", 0, -1, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two seat ids are only set in the model, so the scene has to read them at each call;
        // no message or new layout comes in between.
        million_->mySeatId = c.mySeat;
        million_->prevSeatId = c.prevSeat;
        for (int seat = 0; seat < 5; ++seat) {
            EXPECT_EQ(scene_->getPosBySeatid(seat), c.positions[seat]) << "seat " << seat;
            EXPECT_EQ(scene_->getSeatidByPos(c.positions[seat]), seat) << "seat " << seat;
        }
        // Seats 5 and 6 stay outside the rotation and map to themselves whoever is seated. Seven
        // and -1 are no seats and give -1.
        for (int other : {5, 6}) {
            EXPECT_EQ(scene_->getPosBySeatid(other), other) << "never seated, off screen";
        }
        EXPECT_EQ(scene_->getPosBySeatid(7), -1);
        EXPECT_EQ(scene_->getPosBySeatid(-1), -1);
        // Only the current seat counts here: after going down from 3 the view still turns around
        // seat 3, but that seat is no longer the player's own.
        EXPECT_EQ(scene_->isMyPlayer(3), c.mySeat == 3);
    }
    EXPECT_EQ(RoomMillionScene::getPlayerPos(0), eng::Point(400, 111));
    EXPECT_EQ(RoomMillionScene::getPlayerPos(3), eng::Point(86, 339));
    EXPECT_EQ(RoomMillionScene::getPlayerPos(5), eng::Point(900, 280));
    million_->tableState = 2;
    EXPECT_TRUE(scene_->isState(2));
    million_->players[4].sex = 2;
    EXPECT_EQ(scene_->getSexBySeatid(4), 2);
    // Seat 9 has no record. The look-up gives 0, and the count below shows that it did not create
    // one.
    EXPECT_EQ(scene_->getSexBySeatid(9), 0);
    EXPECT_EQ(million_->players.size(), 7u);
}

// These tests need no scene: requests leave through the real client instance and are read back at
// a loopback server that was given the same key.
class MillionRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = nettest::useBuildSettings();
        server_ = std::make_unique<FrameServer>(key_);
        ASSERT_TRUE(server_->start());
        RoomMillionTcpClient* client = RoomMillionTcpClient::getInstance();
        client->setTimings(testsupport::fastTimings());
        ASSERT_EQ(client->init(), 1);
        // An earlier table's exit may have left the listener's events behind.
        client->reset_response_queue();
        ASSERT_TRUE(nettest::connectTo(*client, *server_));
    }
    // The client outlives the test, so it is disconnected and its queued events are dropped before
    // the server goes away.
    void TearDown() override {
        RoomMillionTcpClient::getInstance()->disconnect(1);
        RoomMillionTcpClient::getInstance()->reset_response_queue();
        server_.reset();
    }
    unsigned char key_ = 0;
    std::unique_ptr<FrameServer> server_;
};

TEST_F(MillionRequestsTest, EveryRequestArrivesWithItsFields) {
    using M = RoomMillionMessages;
    // Each row pairs a built request with the JSON the server must receive. A set phrase travels
    // with its chatid and the fixed text "abc", while typed text travels with chatid -1.
    const struct {
        Json::Value message;
        const char* expected;
    } cases[] = {
        {M::login(7001, "k-1", 0), R"({"cmd":1001,"uid":7001,"vid":101,"zid":0,"skey":"k-1"})"},
        {M::login(7001, "k-1", 1), R"({"cmd":1001,"uid":7001,"vid":101,"zid":1,"skey":"k-1"})"},
        {M::leave(), R"({"cmd":1002})"},
        {M::action(M::kCall), R"({"cmd":1004,"action":2001})"},
        {M::raise(4000), R"({"cmd":1004,"action":2002,"raise_bet":4000})"},
        {M::compare(M::kCompare, 1, 3),
         R"({"cmd":1004,"action":2003,"seatid":1,"target_seatid":3})"},
        {M::action(M::kLook), R"({"cmd":1004,"action":2004})"},
        {M::action(M::kFold), R"({"cmd":1004,"action":2005})"},
        {M::allIn(100000), R"({"cmd":1004,"action":2006,"allin_bet":100000})"},
        {M::compare(M::kAnswerAllIn, 1, 2),
         R"({"cmd":1004,"action":2007,"seatid":1,"target_seatid":2})"},
        {M::chatPhrase(-1, 12), R"({"cmd":1005,"seatid":-1,"text":"abc","chatid":12})"},
        {M::chatText(2, "你好 & 100%"),
         R"({"cmd":1005,"seatid":2,"text":"你好 & 100%","chatid":-1})"},
        {M::moneyRefresh(7001, "k-1"), R"({"cmd":1009,"uid":7001,"vid":101,"skey":"k-1"})"},
        {M::relogin(7001, "k-1"), R"({"cmd":1010,"uid":7001,"vid":101,"skey":"k-1"})"},
        {M::bigFace(0, 4, 2, 300),
         R"({"cmd":1011,"seatid":0,"target_seatid":4,"type":2,"price":300})"},
        {M::listenOutside(), R"({"cmd":1014,"active":0})"},
        {M::audienceBet(3, 20000, 1), R"({"cmd":1015,"seatid":3,"my_bet":20000,"my_count":1})"},
        {M::queueList(), R"({"cmd":1016})"},
        {M::goUp(), R"({"cmd":1017})"},
        {M::goDown(), R"({"cmd":1019})"},
        {M::tip(30000), R"({"cmd":1020,"reward_money":30000})"},
        {M::leaveRoom(), R"({"cmd":1021})"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(M::send(c.message)) << c.expected;
    }
    const size_t count = sizeof cases / sizeof cases[0];
    // The wait ends once enough messages are in; the size check after it then catches any extra
    // one already received.
    ASSERT_TRUE(server_->waitForMessages(count));
    const std::vector<FrameServer::Message> got = server_->messages();
    ASSERT_EQ(got.size(), count);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].expected);
        // Both sides are compared as parsed JSON, so key order does not matter but a number sent
        // as a string would fail. Matching by index also checks that requests arrive in the order
        // they were sent.
        EXPECT_EQ(parsed(got[i].text), parsed(cases[i].expected)) << got[i].text;
    }
}

TEST(MillionIntakeTest, ASeatRecordTakesTheAudienceFieldsAndMissingKeysReadZero) {
    PlayerModel player;
    // These start out non-zero so that the checks prove the fields were overwritten, not merely
    // left alone.
    player.millionVal1 = 5;
    player.millionVal2 = 6;
    player.match_stake = 7;
    RoomMillionMessages::readPlayer(
        parsed(R"({"seatid": 3, "uid": 7003, "name": "小明", "bet_money": "60000", "my_count": 2,
            "match_stake": 500, "is_double": 2, "is_change": 1, "forbidden_card": 1})"),
        player);
    // bet_money arrives as the string "60000" and is still read as a number into millionVal1;
    // my_count goes into millionVal2. The single key is_double fills both is_double and
    // is_double2.
    EXPECT_EQ(player.seatid, 3);
    EXPECT_EQ(player.uid, 7003);
    EXPECT_EQ(player.name, "小明");
    EXPECT_EQ(player.millionVal1, 60000);
    EXPECT_EQ(player.millionVal2, 2);
    EXPECT_EQ(player.match_stake, 500);
    EXPECT_EQ(player.is_double, 2);
    EXPECT_EQ(player.is_double2, 2);
    EXPECT_EQ(player.is_change, 1);
    EXPECT_EQ(player.forbidden_card, 1);

    // The same record is read into again, so absent keys must reset what the first message left:
    // uid goes from 7003 to 0. Unlike bet_money, a my_count given as a string reads as 0.
    RoomMillionMessages::readPlayer(parsed(R"({"seatid": 1, "my_count": "2"})"), player);
    EXPECT_EQ(player.uid, 0);
    EXPECT_EQ(player.name, "");
    EXPECT_EQ(player.millionVal1, 0);
    EXPECT_EQ(player.millionVal2, 0) << "a count is only a number";
    EXPECT_EQ(player.match_stake, 0);
    EXPECT_EQ(player.is_double2, 0);
}

}  // namespace
