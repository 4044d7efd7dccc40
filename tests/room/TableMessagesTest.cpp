// Each request of the classic table sent on the real table client and read by
// the loopback frame server's own codec; the intake of a player record.

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Room/RoomMessages.h"
#include "model/PlayerModel.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"

namespace roomtest {
namespace {

using nettest::connectTo;
using nettest::FrameServer;

// Checks both directions of the table's message format. Requests built by RoomMessages go out
// through the real TcpClient, are decoded by a loopback FrameServer and are compared as parsed
// JSON with the expected text. Incoming player records are tested without a connection, by running
// readPlayer and then readProps over a record filled with old values. The helper here turns text
// into JSON for both; on bad input it records a failure but still returns, so the caller goes on.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        << text << ": " << errors;
    return value;
}

// Gives each test its own server and a connected client. The client is a process-wide singleton,
// so what it holds has to be cleaned up here and not left to a destructor.
class TableMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The build settings come first because they yield the key the server is constructed with;
        // client and server must agree on it to read each other's frames.
        key_ = nettest::useBuildSettings();
        server_ = std::make_unique<FrameServer>(key_);
        ASSERT_TRUE(server_->start());
        TcpClient* client = TcpClient::getInstance();
        client->setTimings(testsupport::fastTimings());
        ASSERT_EQ(client->init(), 1);
        ASSERT_TRUE(connectTo(*client, *server_));
    }
    void TearDown() override {
        // The client is disconnected before its server goes away, and its queue is emptied so that
        // no response or event from this test reaches the next one.
        TcpClient::getInstance()->disconnect(1);
        TcpClient::getInstance()->reset_response_queue();
        server_.reset();
    }

    unsigned char key_ = 0;
    std::unique_ptr<FrameServer> server_;
};

// Some fields depend on the arguments. A login with true adds zid 0, and a phrase carries the
// fixed text "abc" beside its chatid. A declared hand lists its cards only when there is a result
// and exactly three cards: 0x05, 0x25 and 0x3a arrive as 5, 37 and 58, while none, five, or a
// false result send has_result alone.
TEST_F(TableMessagesTest, EveryRequestArrivesWithItsFields) {
    const struct {
        Json::Value message;
        const char* expected;
    } cases[] = {
        {RoomMessages::login(7001, "k-1", true),
         R"({"cmd": 1001, "uid": 7001, "vid": 101, "zid": 0, "skey": "k-1"})"},
        {RoomMessages::login(7001, "k-1", false),
         R"({"cmd": 1001, "uid": 7001, "vid": 101, "skey": "k-1"})"},
        {RoomMessages::leave(), R"({"cmd": 1002})"},
        {RoomMessages::ready(), R"({"cmd": 1003})"},
        {RoomMessages::chatPhrase(3, 8),
         R"({"cmd": 1005, "seatid": 3, "text": "abc", "chatid": 8})"},
        {RoomMessages::chatText(3, "你好 \"x\""),
         R"({"cmd": 1005, "seatid": 3, "text": "你好 \"x\"", "faceid": 0})"},
        {RoomMessages::face(2, 14), R"({"cmd": 1006, "seatid": 2, "faceid": 14})"},
        {RoomMessages::changeTable(), R"({"cmd": 1007})"},
        {RoomMessages::moneyRefresh(7001, "k-1"),
         R"({"cmd": 1009, "uid": 7001, "vid": 101, "skey": "k-1"})"},
        {RoomMessages::relogin(7001, "k-1"),
         R"({"cmd": 1010, "uid": 7001, "vid": 101, "skey": "k-1"})"},
        {RoomMessages::bigFace(1, 4, 6, 500),
         R"({"cmd": 1011, "seatid": 1, "target_seatid": 4, "type": 6, "price": 500})"},
        {RoomMessages::multiple(3), R"({"cmd": 1026, "multi_num": 3})"},
        {RoomMessages::declareHand(true, {0x05, 0x25, 0x3a}),
         R"({"cmd": 1027, "has_result": 1, "cards": [5, 37, 58]})"},
        {RoomMessages::declareHand(true, {}), R"({"cmd": 1027, "has_result": 1})"},
        {RoomMessages::declareHand(true, {1, 2, 3, 4, 5}), R"({"cmd": 1027, "has_result": 1})"},
        {RoomMessages::declareHand(false, {1, 2, 3}), R"({"cmd": 1027, "has_result": 0})"},
        {RoomMessages::hint(), R"({"cmd": 1028})"},
    };
    // All requests are sent before any is read, so comparing by index below also proves that they
    // arrive in the order sent.
    for (const auto& c : cases) {
        ASSERT_TRUE(RoomMessages::send(c.message)) << c.expected;
    }
    const size_t count = sizeof cases / sizeof cases[0];
    ASSERT_TRUE(server_->waitForMessages(count));
    const std::vector<FrameServer::Message> got = server_->messages();
    ASSERT_EQ(got.size(), count);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].expected);
        const Json::Value expected = parsed(cases[i].expected);
        EXPECT_EQ(got[i].cmd, expected["cmd"].asInt());
        // Comparing parsed values ignores key order and spacing, but a missing key, an extra key
        // or a number sent as text still fails.
        EXPECT_EQ(parsed(got[i].text), expected) << got[i].text;
    }
}

// The refused message must leave nothing on the wire. The ready request sent after it acts as a
// marker: it arrives as the first and only message, so the connection still works and no part of
// the long text went out.
TEST_F(TableMessagesTest, AMessageTooLongForAFrameIsNotSent) {
    EXPECT_FALSE(RoomMessages::send(RoomMessages::chatText(0, std::string(70000, 'a'))));
    ASSERT_TRUE(RoomMessages::send(RoomMessages::ready()));
    ASSERT_TRUE(server_->waitForMessages(1));
    EXPECT_EQ(server_->messages().size(), 1u);
    EXPECT_EQ(server_->messages()[0].cmd, 1003);
}

// The record starts with old values, so a zero or an empty text below shows that the intake wrote
// it. Conversion differs by field: money "1200" becomes 1200, rmb 30.7 is cut to 30 and zone 86
// becomes text, but ready "1" counts as 0.
TEST(PlayerIntakeTest, AMessageMissingKeysLeavesZerosAndEmptyTexts) {
    PlayerModel player;
    player.uid = 5;
    player.name = "old";
    player.ps = "old line";
    player.money = 99;
    player.vlevel = 3;
    player.match_stake = 77;
    player.is_double = player.is_double2 = 4;
    player.change_card = 2;
    const Json::Value fields = parsed(R"({"seatid": 2, "uid": 7003, "name": "小明", "sex": 1,
        "money": "1200", "rmb": 30.7, "zone": 86, "ready": "1", "match_stake": 500,
        "double_card": 2, "is_double": 3, "is_change": "1"})");
    RoomMessages::readPlayer(fields, player);
    EXPECT_EQ(player.seatid, 2);
    EXPECT_EQ(player.uid, 7003);
    EXPECT_EQ(player.name, "小明");
    EXPECT_EQ(player.sex, 1);
    EXPECT_EQ(player.money, 1200) << "a shown amount sent as text";
    EXPECT_EQ(player.rmb, 30);
    EXPECT_EQ(player.zone, "86");
    EXPECT_EQ(player.ready, 0) << "a flag sent as text does not count";
    // Pointers to members let one loop check every int field the message lacks; vlevel is among
    // them and held 3 before.
    for (int PlayerModel::*field :
         {&PlayerModel::betting, &PlayerModel::see, &PlayerModel::role, &PlayerModel::status,
          &PlayerModel::bet, &PlayerModel::exp, &PlayerModel::coin, &PlayerModel::total_board,
          &PlayerModel::total_win, &PlayerModel::pcount, &PlayerModel::vtime,
          &PlayerModel::vlevel}) {
        EXPECT_EQ(player.*field, 0);
    }
    EXPECT_EQ(player.avatar, "");
    EXPECT_EQ(player.birthday, "");
    EXPECT_EQ(player.ps, "") << "the record holds what the message says";
    EXPECT_EQ(player.match_stake, 77) << "not the classic table's";

    // The props are read by a separate call from the same message. Missing ones become 0, as
    // change_card does from 2, and is_change sent as "1" counts as 0 like the other flags.
    RoomMessages::readProps(fields, player);
    EXPECT_EQ(player.double_card, 2);
    EXPECT_EQ(player.is_double, 3);
    EXPECT_EQ(player.is_double2, 3) << "the factor is kept in both fields";
    EXPECT_EQ(player.is_change, 0);
    EXPECT_EQ(player.change_card, 0);
    EXPECT_EQ(player.forbidden_card, 0);
    EXPECT_EQ(player.is_forbidden, 0);

    // A value that is not an object is treated as a record with no keys, so the earlier uid and
    // name are cleared and not kept.
    RoomMessages::readPlayer(Json::Value("not a record"), player);
    EXPECT_EQ(player.uid, 0);
    EXPECT_EQ(player.name, "");
}

}  // namespace
}  // namespace roomtest
