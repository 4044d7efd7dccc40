// The classic table end to end: the real table client against a scripted
// loopback table, through a banker hand and a hand with antes to their
// settlements, a dropped connection and the way out.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Scene/Room/Room.h"
#include "Scene/Room/RoomAction.h"
#include "Scene/Room/RoomBack.h"
#include "Scene/Room/RoomBalance.h"
#include "Scene/Room/RoomPlayer.h"
#include "Scene/Room/RoomTip.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "tests/support/servers/TableScript.h"

namespace {

using namespace std::chrono_literals;
using testsupport::FrameServer;
using testsupport::TableScript;
namespace hall = testsupport::hall;

constexpr int kRoom = 1;

// Drives the real client and the scripted server from one test thread: the test acts on the room,
// pump() runs frames until the effect shows, and received() tells what reached the server. The
// model and TcpClient are process-wide singletons, so SetUp fills them afresh and TearDown empties
// the client.
class TablePlayTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        TcpClient::getInstance()->setTimings(testsupport::fastTimings());
        JvmFixture::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // checked here before more is built on it.
        if (HasFatalFailure()) {
            return;
        }
        model_ = KazModel::getInstance();
        model_->init();
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        model_->uid = player_.uid;
        model_->skey = "table-key";
        model_->money = player_.money;
        server_ = std::make_unique<FrameServer>(nettest::useBuildSettings());
        // The answers are installed before the server starts, so no frame can arrive while it
        // still has nothing to reply.
        TableScript::script(*server_, player_);
        ASSERT_TRUE(server_->start());
        model_->roomId = kRoom;
        RoomModel& room = model_->rooms[kRoom];
        room.id = kRoom;
        room.ip = "127.0.0.1";
        // The port is read after start() and before the room scene runs, so the scene finds a
        // complete address in the model.
        room.port = server_->port();
        const int chips[] = {100, 200, 500, 1000, 2000};
        std::copy(std::begin(chips), std::end(chips), room.info);
        ASSERT_EQ(TcpClient::getInstance()->init(), 1);
        driver().runScene(Room::scene());
        // The scene is searched by type name, and a miss or another type ends as null, which the
        // assertion catches before any test uses room_.
        room_ = dynamic_cast<Room*>(driver().findByType("Room"));
        ASSERT_NE(room_, nullptr);
        testsupport::clearJavaCalls();
    }
    void TearDown() override {
        // The client lets go before the server is destroyed, and its queue is emptied so that no
        // answer of this table is handed to the next test.
        TcpClient::getInstance()->disconnect(1);
        TcpClient::getInstance()->reset_response_queue();
        server_.reset();
        JvmFixture::TearDown();
    }

    // Frames with a little real time between them, until `done`.
    bool pump(const std::function<bool()>& done) {
        // The condition is tested before the deadline, so one that already holds passes without a
        // frame. The limit is real time, and the 1 ms sleep lets the network side work between
        // frames.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            driver().frames(1);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    size_t received(int cmd) const { return hall::received(*server_, cmd).size(); }
    bool visible(int tag) const {
        // A button that was never added counts as not visible, so callers need not check for null.
        eng::Node* node = room_->actionBar()->getChildByTag(tag);
        return node && node->isVisible();
    }

    TableScript::Player player_;
    KazModel* model_ = nullptr;
    std::unique_ptr<FrameServer> server_;
    Room* room_ = nullptr;
};

TEST_F(TablePlayTest, APlayerPlaysBothKindsOfHandSurvivesADropAndLeaves) {
    room_->netError(1);
    ASSERT_TRUE(pump([&] { return room_->seat(0)->getUid() == player_.uid; })) << driver().dump();
    // seat() takes a position on the screen while the server numbers its own seats, hence the
    // lookup for server seat 1. The own player is expected at position 0.
    EXPECT_EQ(room_->seat(room_->getPosBySeatid(1))->getUid(), TableScript::kBankerUid);

    // The banker hand: the roll, the multiples, the deal.
    eng::Node* dealer = room_->tips()->getChildByTag(RoomTip::kDealerTag);
    ASSERT_TRUE(pump([&] { return dealer->isVisible(); })) << "the roll ends on the banker";
    EXPECT_EQ(dealer->getPosition().x > 400, true) << "the banker sits on the right";
    ASSERT_TRUE(
        pump([&] { return room_->actionBar()->getChildByTag(RoomAction::kRatioTag) != nullptr; }));
    room_->actionBar()->tableCallback(2);
    ASSERT_TRUE(pump([&] { return received(1026) == 1; }));
    EXPECT_EQ(hall::received(*server_, 1026)[0]["multi_num"].asInt(), 2);
    ASSERT_TRUE(pump([&] { return room_->dealing; }));
    // Cards are picked only once the deal has finished and the buttons are up; the wait needs both
    // in the same frame.
    ASSERT_TRUE(pump([&] { return !room_->busy && visible(RoomAction::kYesTag); }));

    // Three tens picked, the bull declared.
    for (int slot = 0; slot < 3; ++slot) {
        // The action codes of the cards are consecutive, so slots 0, 1 and 2 must reach the server
        // as the first three of ownCards(), in that order.
        room_->actionCallBack(Room::kCardAction + slot);
    }
    room_->actionCallBack(Room::kHasBullAction);
    ASSERT_TRUE(pump([&] { return received(1027) == 1; }));
    const Json::Value declared = hall::received(*server_, 1027)[0];
    EXPECT_EQ(declared["has_result"].asInt(), 1);
    const auto& cards = TableScript::ownCards();
    ASSERT_EQ(declared["cards"].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(declared["cards"][i].asInt(), cards[static_cast<size_t>(i)]);
    }
    ASSERT_TRUE(pump([&] { return room_->busy; })) << "the results are shown";
    EXPECT_FALSE(visible(RoomAction::kYesTag));
    ASSERT_TRUE(pump([&] { return model_->players[0].money == player_.money + 200; }));

    // The hand with antes follows: the deal, a call, a lost compare, the
    // settlement, whose continue readies.
    ASSERT_TRUE(pump([&] { return model_->cur_bet == TableScript::kStake; }));
    // Status 2 on seat 3 marks the player who lost the compare.
    ASSERT_TRUE(pump([&] { return model_->players[3].status == 2; })) << "the comparer lost";
    RoomBalance* panel = nullptr;
    // The lambda stores the panel it finds, so the pointer is ready for the checks after the wait.
    ASSERT_TRUE(pump([&] {
        panel = dynamic_cast<RoomBalance*>(driver().findByType("RoomBalance"));
        return panel != nullptr;
    }));
    // The banker hand brought 200 and this one brings another 200, so the total stands 400 above
    // the starting money.
    EXPECT_EQ(model_->players[0].money, player_.money + 400);
    EXPECT_EQ(model_->players[0].total_win, 1);
    ASSERT_TRUE(pump([&] { return !panel->isMoving(); }));
    panel->readyCallback();
    ASSERT_TRUE(pump([&] { return received(1003) == 1; }));

    // The server drops the table: it reconnects, logs in without a zone and
    // rebuilds from the table state.
    model_->players[3].uid = -1;
    ASSERT_TRUE(pump([&] { return !room_->busy; }));
    ASSERT_TRUE(server_->closeConnection());
    // The first login counts too, so the second 1001 is the one after the drop, and index 1 below
    // reads it.
    ASSERT_TRUE(pump([&] { return received(1001) == 2; }));
    EXPECT_FALSE(hall::received(*server_, 1001)[1].isMember("zid"));
    // Seat 3 was set to -1 before the drop as a marker. Seeing the old uid again shows that the
    // seat was filled from the new table state and not merely left alone.
    ASSERT_TRUE(pump([&] { return model_->players[3].uid == TableScript::kOtherUid; }));

    // Leaving through the leave pop-up.
    driver().pressBack();
    driver().advance(RoomBack::kSlideSeconds + 0.1);
    eng::Node* popup = driver().findByType("RoomBack");
    ASSERT_NE(popup, nullptr) << driver().dump();
    // The button's point is given in the container's own space and converted, because taps use
    // world coordinates. The pop-up must have finished sliding, or the tap would land beside it.
    const eng::Point hallButton =
        popup->getChildByTag(RoomBack::kContainerTag)->convertToWorldSpace(eng::Point(294, 88));
    driver().tap(hallButton.x, hallButton.y);
    ASSERT_TRUE(pump([&] { return received(1002) == 1; }));
    ASSERT_TRUE(pump([&] { return driver().findByType("GameHall") != nullptr; }));
    EXPECT_EQ(model_->inTable, 0);
    testsupport::clearJavaCalls();
}

}  // namespace
