// The table entry against the loopback API server (the room's port) and
// loopback table servers (the login), through the real clients: into either
// table, redirects, and every failure ending in the retry dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/Room/LoadTable.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "widgets/AlertDialog.h"

namespace {

using namespace logintest;
using testsupport::FrameServer;
using Reply = ApiServer::Reply;
namespace hall = testsupport::hall;

constexpr int kUid = 52013;
constexpr const char* kSkey = "table-key";

// Runs the entry through the two real clients, which are shared instances and outlive a test.
// Connections, queued answers and room records are therefore cleared around each test, and the
// servers belong to the fixture.
class TableEntryTest : public FormTest {
protected:
    void SetUp() override {
        // Before the launch starts their threads, which read them as they go.
        for (TcpChannel* client : clients()) {
            client->setTimings(testsupport::fastTimings());
        }
        FormTest::SetUp();
        // Stops here if the launch failed, since the steps below need what it sets up.
        if (HasFatalFailure()) {
            return;
        }
        // Taken from the settings file once the launch is done, and given to each table server so
        // that both ends use the same key.
        key_ = static_cast<unsigned char>(
            FrameServer::keyFromSettingsFile(FrameServer::settingsPath()));
        model_->uid = kUid;
        model_->skey = kSkey;
        HttpAgent::getInstance()->setUidAndSkey(kUid, kSkey);
        // From here on a room has a record only if a test makes one, which the cases without a
        // record rely on.
        model_->rooms.clear();
    }
    void TearDown() override {
        for (TcpChannel* client : clients()) {
            // The clients let go before the servers are destroyed, and their queues are emptied so
            // that no late answer reaches the next test.
            client->disconnect(1);
            client->reset_response_queue();
        }
        servers_.clear();
        FormTest::TearDown();
    }
    // Both clients through their common base, so that set-up and clean-up treat them alike.
    static std::vector<TcpChannel*> clients() {
        return {TcpClient::getInstance(), RoomMillionTcpClient::getInstance()};
    }

    // A table server on loopback, answering the login with `answer`, and a
    // room record pointing at it.
    FrameServer& tableFor(int room, const std::string& answer) {
        // Held by pointer, so the returned reference stays good when the list grows; the redirect
        // test keeps three of them at once.
        servers_.push_back(std::make_unique<FrameServer>(key_));
        FrameServer& server = *servers_.back();
        // EXPECT and not ASSERT, because a function that returns a value cannot use the latter.
        EXPECT_TRUE(server.start());
        server.answer(1001, {answer});
        // Indexing creates the record. Its port is left unset on purpose of the checks: it has to
        // come from the port answer or from a redirect.
        model_->rooms[room].id = room;
        model_->rooms[room].ip = "127.0.0.1";
        return server;
    }
    static std::string portAnswer(int port) {
        return R"({"ret":0,"data":{"port":)" + std::to_string(port) + "}}";
    }
    void enter(int room) {
        // Set before the scene is made, as the room to enter is passed through the model alone.
        model_->roomId = room;
        show(LoadTable::scene());
    }
    // The dialog's ok (20) or cancel (21), once it has slid in.
    void answerDialog(int buttonTag) {
        live(0.5);
        auto* dialog = static_cast<AlertDialog*>(driver().findByType("AlertDialog", scene()));
        ASSERT_NE(dialog, nullptr) << driver().dump();
        eng::Node* button = dialog->getPanel()->getChildByTag(buttonTag);
        ASSERT_NE(button, nullptr);
        // The button's position is in the panel's own space, while a tap needs the scene's.
        const eng::Point at = dialog->getPanel()->convertToWorldSpace(button->getPosition());
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    // The fade shows both for a while, so the entry counts as done once the table is there and the
    // loading scene has gone.
    bool reaches(const char* type) {
        return pump([&] { return showsType(type) && !showsType("LoadTable"); });
    }
    // Exactly one login must have come, so a client that connects twice fails. The vid and zid are
    // the same whichever room is entered.
    static void expectLogin(const FrameServer& server) {
        const std::vector<Json::Value> logins = hall::received(server, 1001);
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0]["uid"].asInt(), kUid);
        EXPECT_EQ(logins[0]["vid"].asInt(), 101);
        EXPECT_EQ(logins[0]["zid"].asInt(), 0);
        EXPECT_EQ(logins[0]["skey"].asString(), kSkey);
    }

    unsigned char key_ = 0;
    std::vector<std::unique_ptr<FrameServer>> servers_;
};

// Room 3 goes through the ordinary client and room 301 through the million table's own. The other
// client must stay unconnected, which also shows that the login did not go out on both.
TEST_F(TableEntryTest, EachRoomLogsInOnItsOwnClientAndFadesIntoItsTable) {
    const struct {
        int room;
        const char* table;
        TcpChannel* client;
        TcpChannel* other;
    } cases[] = {
        {3, "Room", TcpClient::getInstance(), RoomMillionTcpClient::getInstance()},
        {301, "RoomMillionScene", RoomMillionTcpClient::getInstance(), TcpClient::getInstance()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        for (TcpChannel* client : clients()) {
            // The case before leaves its client connected, which would spoil the check on the
            // other one.
            client->disconnect(1);
        }
        RoomMillionModel::getInstance()->setTVState(1);
        FrameServer& server = tableFor(c.room, R"({"cmd":4000})");
        api_.script("GamePort", {Reply::json(portAnswer(server.port()))});
        enter(c.room);
        ASSERT_TRUE(reaches(c.table)) << driver().dump();
        expectLogin(server);
        EXPECT_EQ(model_->rooms[c.room].port, server.port());
        EXPECT_TRUE(c.client->isConnect());
        EXPECT_FALSE(c.other->isConnect());
        // The port must have been asked for with the room's own number.
        EXPECT_EQ(api_.requestsFor("GamePort").back().param()["id"].asInt(), c.room);
        EXPECT_TRUE(toasts().empty());
        // Leaves the table for the hall before the next case. After the second case this is also
        // what the check on the TV state below looks at.
        show(GameHall::scene());
    }
    EXPECT_EQ(RoomMillionModel::getInstance()->tvState(), 1)
        << "leaving the million table listens from outside";
}

// The chain runs from room 3 to 4 to 301. In a redirect vid names the next room and zid its port,
// so the servers are made from the last to the first, each needing the port of the one after it.
TEST_F(TableEntryTest, RedirectsConnectToTheNamedRoomUntilOneAccepts) {
    FrameServer& million = tableFor(301, R"({"cmd":4000})");
    FrameServer& second = tableFor(
        4, R"({"cmd":4002,"code":506,"vid":301,"zid":)" + std::to_string(million.port()) + "}");
    FrameServer& first = tableFor(
        3, R"({"cmd":4002,"code":506,"vid":4,"zid":)" + std::to_string(second.port()) + "}");
    api_.script("GamePort", {Reply::json(portAnswer(first.port()))});
    enter(3);
    ASSERT_TRUE(reaches("RoomMillionScene")) << driver().dump();
    // Each server on the way gets a full login of its own, including those that only send the
    // client on.
    for (const FrameServer* server : {&first, &second, &million}) {
        expectLogin(*server);
    }
    EXPECT_EQ(model_->roomId, 301);
    EXPECT_EQ(model_->rooms[4].port, second.port());
    EXPECT_EQ(model_->rooms[301].port, million.port());
    // One toast for each of the two redirects.
    EXPECT_EQ(toasts(), (std::vector<std::string>{KazModel::getStr("common_systemHelp_backRoom"),
                                                  KazModel::getStr("common_systemHelp_backRoom")}));
    // The redirects carry their ports, so the API is asked for the first room alone.
    EXPECT_EQ(api_.requestsFor("GamePort").size(), 1u);
}

// Room 9 has no record, so there is no address to go to. The model must keep room 3, so that a
// retry starts from a room that exists.
TEST_F(TableEntryTest, ARedirectToARoomWithoutARecordKeepsTheRoomAndFails) {
    FrameServer& first = tableFor(3, R"({"cmd":4002,"code":506,"vid":9,"zid":1})");
    api_.script("GamePort", {Reply::json(portAnswer(first.port()))});
    enter(3);
    ASSERT_TRUE(pump([&] { return showsType("AlertDialog"); })) << driver().dump();
    EXPECT_EQ(model_->roomId, 3);
    EXPECT_EQ(toasts(), textOf("common_retry_Network"));
    EXPECT_TRUE(showsType("LoadTable"));
}

TEST_F(TableEntryTest, EveryFailureEndsInOneRetryDialog) {
    // A server is started to get a free port and destroyed when the lambda returns, which leaves a
    // port number that nobody listens on.
    const int refused = [] {
        FrameServer gone(0);
        gone.start();
        return gone.port();  // closed again when it goes
    }();
    struct Case {
        const char* name;
        bool record;
        int status;         // of the port answer
        bool listening;     // a table server at the port
        std::string login;  // its answer to the login
        // Whether the network toast goes with the dialog. A failed port answer shows the dialog
        // alone.
        bool toast;
    };
    const Case cases[] = {
        {"the port answer failed", true, 500, true, R"({"cmd":4000})", false},
        {"no record of the room", false, 200, true, R"({"cmd":4000})", true},
        {"nobody listens at the port", true, 200, false, "", true},
        {"the login is refused", true, 200, true, R"({"cmd":4002,"code":7})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_->rooms.clear();
        int port = refused;
        if (c.listening) {
            port = tableFor(2, c.login).port();
        }
        if (!c.record) {
            // tableFor() has just made the record along with the server, so it is taken out again
            // for this case.
            model_->rooms.erase(2);
        }
        api_.script("GamePort",
                    {c.status == 500 ? Reply::withStatus(500) : Reply::json(portAnswer(port))});
        enter(2);
        ASSERT_TRUE(pump([&] { return showsType("AlertDialog"); })) << driver().dump();
        // A few more frames give a second dialog the chance to appear before they are counted.
        driver().frames(3);
        EXPECT_EQ(driver().findAllByType("AlertDialog", scene()).size(), 1u);
        EXPECT_TRUE(showsType("LoadTable"));
        EXPECT_EQ(toasts(), c.toast ? textOf("common_retry_Network") : std::vector<std::string>{});
    }

    // OK starts the whole entry again with a new request; cancel goes to the
    // hall.
    const size_t asked = api_.requestsFor("GamePort").size();
    answerDialog(20);
    // Waiting for the new request first keeps the dialog just answered from being taken for the
    // one the second attempt ends in.
    ASSERT_TRUE(pump([&] { return api_.requestsFor("GamePort").size() > asked; }));
    ASSERT_TRUE(pump([&] { return showsType("AlertDialog"); })) << driver().dump();
    // Drops the toasts of the second failure before cancel is pressed.
    toasts();
    answerDialog(21);
    EXPECT_TRUE(showsType("GameHall")) << driver().dump();
    EXPECT_FALSE(showsType("LoadTable"));
}

}  // namespace
