// The table's dispatch of server messages, resync mode, and the way back to
// the hall.

#include <memory>
#include <set>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/Room/Room.h"
#include "Scene/Room/RoomBack.h"
#include "Scene/Room/RoomMessages.h"
#include "engine/core/Director.h"
#include "net/JPacket.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/room/RoomTestSupport.h"

namespace roomtest {
namespace {

// The table, noting which handler each message reached.
class RecordingRoom : public Room {
public:
    // Gives the class a `create` of its own; the inherited one would build a plain Room without
    // the recording overrides.
    ENGINE_CREATE_FUNC(RecordingRoom)
    std::vector<int> handled;

// Expanded once for each entry of the handler list, so a command added there is recorded without a
// change here. The number is noted before the real handler runs, and the packet's own "cmd" must
// agree with the number the list pairs with that handler.
#define RECORD_HANDLER(cmd, name)            \
    void name(JPacket& packet) override {    \
        handled.push_back(cmd);              \
        EXPECT_EQ(packet.sefe_check(), cmd); \
        Room::name(packet);                  \
    }
    ROOM_SERVER_HANDLERS(RECORD_HANDLER)
#undef RECORD_HANDLER
};

// The server messages the classic table acts on.
const std::set<int> kHandled = {4000, 4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008,
                                4009, 4010, 4011, 4012, 4013, 4014, 4015, 4016, 4017,
                                4020, 4021, 4022, 4023, 4025, 4027, 4060, 4061, 4062,
                                4063, 4064, 4065, 4066, 4067, 4084, 4085};

// Scrambles the text and lets the packet parse it, so the tests hand over what the network would
// deliver, odd JSON included.
JPacket packetOf(const std::string& text) {
    JPacket packet;
    std::string body = testsupport::FrameServer::scramble(text, nettest::useBuildSettings());
    EXPECT_EQ(packet.parse(body), 0) << text;
    return packet;
}

// Calls `handler_cmd` directly on a room that is not put on a scene, so the polling of the client
// plays no part.
class RoomDispatchTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        room_ = RecordingRoom::create();
        ASSERT_NE(room_, nullptr);
    }
    RecordingRoom* room_ = nullptr;
};

TEST_F(RoomDispatchTest, EveryListedCommandReachesItsHandlerAndNoOtherDoes) {
    std::vector<int> expected;
    // The range runs past both ends of the handled set and over its gaps, such as 4018, 4019, 4024
    // and 4026.
    for (int cmd = 3990; cmd <= 4100; ++cmd) {
        JPacket packet = packetOf("{\"cmd\": " + std::to_string(cmd) + ", \"seatid\": 1}");
        room_->handler_cmd(packet);
        if (kHandled.count(cmd)) {
            expected.push_back(cmd);
        }
    }
    for (const char* odd :
         {R"({"seatid": 1})", R"({"cmd": "4016"})", "[4016]", R"({"cmd": 1003})"}) {
        JPacket packet = packetOf(odd);
        // No command, a command given as a string, an array in place of an object, and a number
        // outside the server's range: all return 0 and reach no handler, even though 4016 as a
        // number would.
        EXPECT_EQ(room_->handler_cmd(packet), 0);
    }
    // Compares order and count too, so a command handled twice or by a second handler would fail.
    EXPECT_EQ(room_->handled, expected);
}

TEST_F(RoomDispatchTest, InResyncModeOnlyTheTableStateIsHandledAndItEndsTheMode) {
    room_->resyncMode = true;
    for (int cmd : kHandled) {
        // The table state is the one command that ends the mode, so it is held back until the
        // others have been dropped.
        if (cmd != Room::kTableInfoCmd) {
            JPacket packet = packetOf("{\"cmd\": " + std::to_string(cmd) + "}");
            room_->handler_cmd(packet);
        }
    }
    EXPECT_TRUE(room_->handled.empty()) << "chat and faces are dropped too";
    // Dropping messages must not end the mode by itself.
    EXPECT_TRUE(room_->resyncMode);
    JPacket state = packetOf(R"({"cmd": 4006, "seatid": 2, "state": 0})");
    room_->handler_cmd(state);
    EXPECT_EQ(room_->handled, std::vector<int>{4006});
    EXPECT_FALSE(room_->resyncMode);
    JPacket chat = packetOf(R"({"cmd": 4016, "seatid": 2, "chatid": 1, "text": "abc"})");
    room_->handler_cmd(chat);
    // The same chat command that was dropped above is handled once the state has arrived.
    EXPECT_EQ(room_->handled, (std::vector<int>{4006, 4016}));
}

TEST(RoomSceneTest, TheBackKeyLeavesTheTableForTheHall) {
    const unsigned char key = nettest::useBuildSettings();
    testsupport::FrameServer server(key);
    ASSERT_TRUE(server.start());
    TcpClient* client = TcpClient::getInstance();
    client->setTimings(testsupport::fastTimings());
    ASSERT_EQ(client->init(), 1);
    // Connected before the table exists, because leaving has to put a message on a live
    // connection.
    ASSERT_TRUE(nettest::connectTo(*client, server));

    HeadlessDriver driver;
    KazModel* model = KazModel::getInstance();
    model->init();
    // This and the seat are set to values other than 0, so the zeros checked below can only come
    // from building the table.
    model->backFromBackground = 1;
    model->seatid = 3;
    driver.runScene(Room::scene());
    driver.frames(1);
    ASSERT_NE(driver.findByType("Room"), nullptr);
    EXPECT_EQ(driver.find("100000")->typeName(), std::string("Room"));
    EXPECT_NE(driver.find("100000/11/15"), nullptr) << "the cards layer\n" << driver.dump();
    EXPECT_EQ(model->inTable, 1);
    EXPECT_EQ(model->backFromBackground, 0);
    EXPECT_EQ(model->seatid, 0) << "the table state starts afresh";

    // The back key opens the leave pop-up; its hall button leaves.
    driver.pressBack();
    // The button's screen point is right only after the slide has ended, hence the margin of 0.1
    // s.
    driver.advance(RoomBack::kSlideSeconds + 0.1);
    eng::Node* popup = driver.findByType("RoomBack");
    ASSERT_NE(popup, nullptr) << driver.dump();
    const eng::Node* box = popup->getChildByTag(RoomBack::kContainerTag);
    ASSERT_NE(box, nullptr);
    // The hall button's place in the container's own space, turned into the screen point that the
    // driver needs.
    const eng::Point hall = box->convertToWorldSpace(eng::Point(294, 88));
    driver.tap(hall.x, hall.y);
    driver.frames(1);
    ASSERT_TRUE(server.waitForMessages(1));
    // The leave message has to reach the server even though the table is being replaced by the
    // hall.
    EXPECT_EQ(server.messages()[0].cmd, 1002);
    EXPECT_NE(driver.findByType("GameHall"), nullptr) << driver.dump();
    EXPECT_EQ(driver.findByType("Room"), nullptr);
    EXPECT_EQ(model->inTable, 0);
    // The client is a singleton, so a connection or event left here would reach the next test.
    client->disconnect(1);
    client->reset_response_queue();
}

}  // namespace
}  // namespace roomtest
