// The classic table's poll of its client against a loopback table server:
// the login on connecting, messages to their handlers, reconnecting on every
// drop, the wait after the background, the busy table, a login taken over
// elsewhere; and its seat mapping.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Scene/Room/Room.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/TcpClient.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "widgets/AlertDialog.h"

namespace {

using namespace std::chrono_literals;
using testsupport::FrameServer;
namespace hall = testsupport::hall;

// Runs the table's per-frame poll against a real socket, so two clocks matter: frames let the
// table take events, and real time lets the network deliver them. `pump` advances both until a
// condition holds, while `arrives` lets only real time pass, so that an event stays queued in the
// client. A test usually starts with `connected`, which uses the table's own reconnect path, then
// has the server send or drop and checks the handlers reached, the model's drop count, the toasts
// and the dialogs. The engine's clock stands still at `now_` throughout.
constexpr int kRoom = 2;

// The table, noting which handler each message reached.
class RecordingRoom : public Room {
public:
    ENGINE_CREATE_FUNC(RecordingRoom)
    std::vector<int> handled;

// Notes the command and then runs the real handler, so effects such as a deal or a dialog still
// happen.
#define RECORD_HANDLER(cmd, name)         \
    void name(JPacket& packet) override { \
        handled.push_back(cmd);           \
        Room::name(packet);               \
    }
    ROOM_SERVER_HANDLERS(RECORD_HANDLER)
#undef RECORD_HANDLER
};

// The room record, the login data and the server have to agree, since the table finds its server
// through the model.
class RoomPollTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        TcpClient::getInstance()->setTimings(testsupport::fastTimings());
        JvmFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        eng::Clock::setSource([this] { return now_; });
        model_ = KazModel::getInstance();
        model_->init();
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        model_->uid = 7001;
        model_->skey = "table-key";
        model_->tel = "400-800-0000";
        // Read from the settings file so that the server unscrambles with the key the client uses.
        key_ = static_cast<unsigned char>(
            FrameServer::keyFromSettingsFile(FrameServer::settingsPath()));
        server_ = std::make_unique<FrameServer>(key_);
        ASSERT_TRUE(server_->start());
        model_->roomId = kRoom;
        // A reconnect takes the address from this record, and the port is known only once the
        // server has started.
        model_->rooms[kRoom].id = kRoom;
        model_->rooms[kRoom].ip = "127.0.0.1";
        model_->rooms[kRoom].port = server_->port();
        ASSERT_EQ(TcpClient::getInstance()->init(), 1);
        room_ = RecordingRoom::create();
        ASSERT_NE(room_, nullptr);
        driver().runLayer(room_);
        // Forgets the calls made while starting up, so that `toasts` reports only what the test
        // caused.
        testsupport::clearJavaCalls();
    }
    void TearDown() override {
        TcpClient::getInstance()->disconnect(1);
        // Events still queued would otherwise be polled by the next test's table, as the client is
        // shared.
        TcpClient::getInstance()->reset_response_queue();
        server_.reset();
        // The clock's lambda points into this fixture and has to go before it does.
        eng::Clock::setSource(nullptr);
        JvmFixture::TearDown();
    }

    // Frames with a little real time between them, until `done`.
    bool pump(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        // The condition is checked before the first frame, so one that already holds costs no
        // frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            driver().frames(1);
            // The network works in real time; frames alone would spin without giving it a chance
            // to deliver.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Connected through the table's own reconnect, and logged in.
    ::testing::AssertionResult connected(size_t logins) {
        // Reports a network error, so the table itself connects and logs in. `logins` is the total
        // the server has seen, not the number of new ones.
        room_->netError(1);
        if (!pump([&] { return hall::received(*server_, 1001).size() >= logins; })) {
            return ::testing::AssertionFailure() << "no login";
        }
        return ::testing::AssertionSuccess();
    }
    // Real time without frames, until the client holds an event.
    static bool arrives() {
        const auto until = std::chrono::steady_clock::now() + 5s;
        // No frame runs here, so the table can't take the event before the test looks at it.
        while (TcpClient::getInstance()->pendingEvents() == 0) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    static std::vector<std::string> toasts() {
        // Keeps only the text of each toast and clears the record, so each call covers the time
        // since the last one.
        std::vector<std::string> texts;
        for (const testsupport::JavaCall& call : testsupport::javaCallsNamed("showToast")) {
            texts.push_back(call.args.empty() ? "" : call.args[0]);
        }
        testsupport::clearJavaCalls();
        return texts;
    }
    size_t dialogs() const {
        return driver()
            .findAllByType("AlertDialog", eng::Director::getInstance()->getRunningScene())
            .size();
    }

    double now_ = 1700000000.0;
    KazModel* model_ = nullptr;
    unsigned char key_ = 0;
    std::unique_ptr<FrameServer> server_;
    RecordingRoom* room_ = nullptr;
};

TEST_F(RoomPollTest, AConnectionLogsInAndItsMessagesReachTheirHandlers) {
    // The server sends both as soon as the login comes in, which also shows that the login was
    // readable.
    server_->answer(1001, {R"({"cmd":4006,"seatid":1,"state":0})", R"({"cmd":4016,"seatid":1})"});
    ASSERT_TRUE(connected(1));
    const Json::Value login = hall::received(*server_, 1001).at(0);
    EXPECT_EQ(login["uid"].asInt(), 7001);
    EXPECT_EQ(login["vid"].asInt(), 101);
    EXPECT_EQ(login["skey"].asString(), "table-key");
    EXPECT_FALSE(login.isMember("zid")) << "a reconnect's login names no zone";
    // Any number other than 0 would do: it makes the reset by the next message visible.
    model_->tableReconnects = 12;
    ASSERT_TRUE(pump([&] { return room_->handled.size() >= 2; }));
    EXPECT_EQ(room_->handled, (std::vector<int>{4006, 4016}));
    EXPECT_EQ(model_->tableReconnects, 0) << "a message ends a run of drops";
}

TEST_F(RoomPollTest, EveryDropReconnectsAtOnceToastingFromTheSixtiethAndAskingAfterThree100) {
    ASSERT_TRUE(connected(1));
    // The drop being tested counts as one more. With 58 before it is the 59th and silent, with 59
    // it is the 60th and toasts, and with 300 it opens the dialog and the count starts again at 0.
    // That case has to be last, because it leaves the table unconnected.
    const struct {
        int before;  // drops in a row so far
        bool toast;
        bool alert;
    } cases[] = {{0, false, false}, {58, false, false}, {59, true, false}, {300, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        model_->tableReconnects = c.before;
        // Connections are counted from here, so a reconnect shows as a higher number.
        const size_t accepted = server_->connectionCount();
        ASSERT_TRUE(server_->closeConnection());
        if (c.alert) {
            ASSERT_TRUE(pump([&] { return dialogs() == 1; })) << driver().dump();
            EXPECT_EQ(model_->tableReconnects, 0);
            EXPECT_EQ(server_->connectionCount(), accepted) << "the player decides first";
        } else {
            ASSERT_TRUE(pump([&] { return server_->connectionCount() > accepted; }));
            // The new connection can be accepted before the count is seen to change, so each gets
            // its own wait.
            ASSERT_TRUE(pump([&] { return model_->tableReconnects == c.before + 1; }));
            EXPECT_EQ(dialogs(), 0u);
        }
        EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{KazModel::getStr("room_reconnet")}
                                    : std::vector<std::string>{});
    }
}

TEST_F(RoomPollTest, AFailedReconnectCountsAsADropAndIsTriedAgain) {
    ASSERT_TRUE(connected(1));
    server_.reset();  // the port refuses from now on
    // Nothing is left to drop the connection, so the count can reach 3 only if each failed attempt
    // leads to another.
    ASSERT_TRUE(pump([&] { return model_->tableReconnects >= 3; }));
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(dialogs(), 0u);
}

TEST_F(RoomPollTest, WithNoRecordOfTheRoomAReconnectLeavesForTheHall) {
    model_->rooms.erase(kRoom);
    room_->netError(1);
    // Leaves time for the scene change to take effect.
    driver().frames(2);
    EXPECT_NE(driver().findByType("GameHall", eng::Director::getInstance()->getRunningScene()),
              nullptr)
        << driver().dump();
}

TEST_F(RoomPollTest, ALeavingPlayersDropIsNotAnswered) {
    ASSERT_TRUE(connected(1));
    // Tells the poll that the drop is the player's own doing.
    room_->leaving = true;
    const size_t accepted = server_->connectionCount();
    ASSERT_TRUE(server_->closeConnection());
    // Waits until the client has noticed the drop; before that, the lack of a reconnect would
    // prove nothing.
    ASSERT_TRUE(pump([&] { return !TcpClient::getInstance()->isConnect(); }));
    driver().frames(10);
    // Gives a connection that should not be made time to reach the server and be counted.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(server_->connectionCount(), accepted);
    EXPECT_EQ(model_->tableReconnects, 0);
}

TEST_F(RoomPollTest, ABusyTableKeepsItsMessagesQueuedUntilItIsFree) {
    ASSERT_TRUE(connected(1));
    // Empties the queue first, or `arrives` could return for an older event instead of the message
    // sent below.
    ASSERT_TRUE(pump([] { return TcpClient::getInstance()->pendingEvents() == 0; }));
    room_->busy = true;
    ASSERT_TRUE(server_->sendFrame(R"({"cmd":4010,"seatid":2})"));
    ASSERT_TRUE(arrives());
    // Several chances to take the message, all of which a busy table has to pass up.
    driver().frames(5);
    EXPECT_TRUE(room_->handled.empty());
    room_->busy = false;
    // The message was kept, not dropped, so it is handled without being sent again.
    ASSERT_TRUE(pump([&] { return !room_->handled.empty(); }));
    EXPECT_EQ(room_->handled, std::vector<int>{4010});
}

TEST_F(RoomPollTest, TwoFramesInOneWriteTakeTwoFrames) {
    ASSERT_TRUE(connected(1));
    ASSERT_TRUE(pump([] { return TcpClient::getInstance()->pendingEvents() == 0; }));
    room_->handled.clear();
    ASSERT_TRUE(server_->sendRaw(FrameServer::frame(R"({"cmd":4017,"seatid":1,"faceid":2})", key_) +
                                 FrameServer::frame(R"({"cmd":4025,"seatid":1})", key_)));
    const auto until = std::chrono::steady_clock::now() + 5s;
    // Waits without frames until both are queued; otherwise the table could take the first before
    // the second came, and the frame count below would say nothing.
    while (TcpClient::getInstance()->pendingEvents() < 2 &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(TcpClient::getInstance()->pendingEvents(), 2);
    // One event per frame: the first frame leaves the second message in the queue.
    driver().frames(1);
    EXPECT_EQ(room_->handled, std::vector<int>{4017});
    driver().frames(1);
    EXPECT_EQ(room_->handled, (std::vector<int>{4017, 4025}));
}

TEST_F(RoomPollTest, AMessageDuringADealWaitsForItsEnd) {
    ASSERT_TRUE(connected(1));
    ASSERT_TRUE(pump([] { return TcpClient::getInstance()->pendingEvents() == 0; }));
    room_->handled.clear();
    ASSERT_TRUE(
        server_->sendFrame(R"({"cmd":4061,"seatids":[0,1],"card_type":4,"cards":[1,2,3,4,5]})"));
    // The deal's own message has to be handled first, as that is what sets `dealing`.
    ASSERT_TRUE(pump([&] { return room_->dealing; }));
    ASSERT_TRUE(server_->sendFrame(R"({"cmd":4065,"seatid":1})"));
    ASSERT_TRUE(arrives());
    driver().frames(10);
    EXPECT_EQ(room_->handled, std::vector<int>{4061}) << "the deal holds the table";
    // The frames run by the wait play the deal to its end, and then the held message is handled.
    ASSERT_TRUE(pump([&] { return room_->handled.size() == 2; }));
    EXPECT_FALSE(room_->dealing);
}

TEST_F(RoomPollTest, BackFromTheBackgroundItWaitsSixtyFramesAndResyncsAfterFifteenSeconds) {
    ASSERT_TRUE(connected(1));
    // The two sides of the limit: 15 seconds away still continues normally, 16 starts a resync.
    for (int away : {15, 16}) {
        SCOPED_TRACE(away);
        const size_t relogins = hall::received(*server_, 1010).size();
        // A message waits in the client, arrived while the app was away.
        ASSERT_TRUE(pump([] { return TcpClient::getInstance()->pendingEvents() == 0; }));
        ASSERT_TRUE(server_->sendFrame(R"({"cmd":4010,"seatid":2})"));
        ASSERT_TRUE(arrives());
        // Counted back from the standing clock: 16 seconds away gives 1699999984.
        model_->backgroundTime = static_cast<int>(now_) - away;
        model_->backFromBackground = 1;
        room_->resyncMode = false;
        room_->handled.clear();
        // One frame short of the wait, so the end of it is pinned to the very next frame.
        driver().frames(Room::kBackgroundFrames - 1);
        EXPECT_EQ(model_->backFromBackground, 1);
        EXPECT_TRUE(room_->handled.empty()) << "nothing is taken while waiting";
        driver().frames(1);
        EXPECT_EQ(model_->backFromBackground, 0);
        // A short absence keeps the queued message; a longer one logs in again with 1010 and
        // discards it, since the table state to come replaces what it would have told.
        EXPECT_EQ(room_->resyncMode, away > 15);
        if (away > 15) {
            ASSERT_TRUE(pump([&] { return hall::received(*server_, 1010).size() > relogins; }));
            const Json::Value relogin = hall::received(*server_, 1010).back();
            EXPECT_EQ(relogin["uid"].asInt(), 7001);
            EXPECT_EQ(relogin["skey"].asString(), "table-key");
            driver().frames(3);
            EXPECT_TRUE(room_->handled.empty()) << "the waiting message was dropped";
        } else {
            ASSERT_TRUE(pump([&] { return !room_->handled.empty(); }));
            EXPECT_EQ(hall::received(*server_, 1010).size(), relogins);
        }
    }
}

TEST_F(RoomPollTest, ALoginTakenOverElsewhereStopsTheTableAndAsks) {
    ASSERT_TRUE(connected(1));
    ASSERT_TRUE(server_->sendFrame(R"({"cmd":4002,"code":7})"));
    // The same command with another code is handled without a dialog, so it is the code 505 that
    // matters below.
    ASSERT_TRUE(pump([&] { return !room_->handled.empty(); }));
    EXPECT_EQ(dialogs(), 0u);

    model_->heartBeat = 1000;
    model_->startHeartBeat();
    ASSERT_TRUE(server_->sendFrame(R"({"cmd":4002,"code":505})"));
    ASSERT_TRUE(pump([&] { return dialogs() == 1; })) << driver().dump();
    // The poll is unscheduled, so frames that run from here on take no more messages from the
    // client.
    EXPECT_FALSE(eng::Director::getInstance()->getScheduler()->isScheduled(
        eng::selector(&Room::updateGame), room_));
    // The table also tells the server that it leaves, with the same 1002 that the way back to the
    // hall sends.
    ASSERT_TRUE(pump([&] { return !hall::received(*server_, 1002).empty(); }));
    auto* dialog = static_cast<AlertDialog*>(
        driver().findByType("AlertDialog", eng::Director::getInstance()->getRunningScene()));
    ASSERT_NE(dialog, nullptr);
    const std::string shown = driver().dump();
    EXPECT_NE(shown.find(KazModel::getStr("room_saft_title")), std::string::npos) << shown;
    EXPECT_NE(shown.find("400-800-0000"), std::string::npos) << shown;
    // Ends the heartbeat started above, as the model outlives the test.
    model_->stopHeartbeat();
}

// Position 0 is the player's own seat and the others follow in seat order: (seat - own + 5) % 5.
// With own seat 3, seat 0 is at position 2 and seat 4 at position 1; with own seat 0 the two
// numbers are equal.
TEST(RoomSeatsTest, SeatsMapAroundTheOwnSeat) {
    testsupport::HeadlessDriver driver;
    KazModel* model = KazModel::getInstance();
    model->init();
    Room* room = Room::create();
    ASSERT_NE(room, nullptr);
    driver.runLayer(room);
    const struct {
        int own;
        std::vector<int> positions;  // of seat ids 0..4
    } cases[] = {{3, {2, 3, 4, 0, 1}}, {0, {0, 1, 2, 3, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        model->seatid = c.own;
        for (int seat = 0; seat < 5; ++seat) {
            EXPECT_EQ(room->getPosBySeatid(seat), c.positions[seat]) << seat;
            // The second mapping has to undo the first for each seat.
            EXPECT_EQ(room->getSeatidByPos(c.positions[seat]), seat) << seat;
        }
        EXPECT_TRUE(room->isMyPlayer(c.own));
    }
    EXPECT_EQ(Room::getPlayerPos(0), eng::Point(125, 54));
    EXPECT_EQ(Room::getPlayerPos(4), eng::Point(75, 215));
    // A position past the five seats also has a point, with x = 900.
    EXPECT_EQ(Room::getPlayerPos(6), eng::Point(900, 280));
    model->players[3].uid = 555;
    model->players[3].sex = 2;
    EXPECT_EQ(room->getSeatidByUid(555), 3);
    // An unknown uid gives -1, which can't be mistaken for seat 0.
    EXPECT_EQ(room->getSeatidByUid(556), -1);
    EXPECT_EQ(room->getSexBySeatid(3), 2);
    // A seat number outside the table gives 0, neither of the two sexes used here.
    EXPECT_EQ(room->getSexBySeatid(9), 0);
    model->state = 3;
    EXPECT_TRUE(room->isState(3));
    // Clears the player and state set above from the shared model.
    model->init();
}

}  // namespace
