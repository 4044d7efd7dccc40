#pragma once

// The launched game in the hall, ready for the million table: a loopback
// million-table server scripted by MillionScript, the room record of 301
// pointing at it, the API server answering GamePort with its port and the
// game configuration with the tip factors. enterTable() goes in as the
// hall's million-table item does (the table entry, the login, the fade) and
// waits until the table has taken the table state.

#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scene/Load/LoginIntake.h"
#include "Scene/Room/LoadTable.h"
#include "Scene/RoomMillion/RoomMillionBackLayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "net/JPacket.h"
#include "net/RoomMillionTcpClient.h"
#include "tests/hall/HallFixture.h"
#include "tests/support/servers/HallScripts.h"
#include "tests/support/servers/MillionScript.h"

namespace milliontest {

using testsupport::ApiServer;
using testsupport::FrameServer;
using testsupport::MillionScript;
namespace hall = testsupport::hall;

inline Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

class MillionTest : public halltest::HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        player_.uid = kUid;
        player_.name = kName;
        model_->money = player_.money;
        model_->rmb = player_.rmb;
        const int key = FrameServer::keyFromSettingsFile(FrameServer::settingsPath());
        server_ = std::make_unique<FrameServer>(static_cast<unsigned char>(key));
        state_ = MillionScript::script(*server_, player_);
        ASSERT_TRUE(server_->start());
        RoomModel& room = model_->rooms[MillionScript::kRoom];
        room.id = MillionScript::kRoom;
        room.ip = "127.0.0.1";
        api_.script("GamePort", {MillionScript::gamePort(server_->port())});
        api_.script("QxConfig", {MillionScript::gameConfig("127.0.0.1", hallServer_->port())});
        RoomMillionModel::getInstance()->init();
    }
    void TearDown() override {
        // The listener must not outlive the test.
        if (model_) {
            RoomMillionModel::getInstance()->setTVState(0);
        }
        RoomMillionTcpClient::getInstance()->disconnect(1);
        RoomMillionTcpClient::getInstance()->reset_response_queue();
        server_.reset();
        HallTest::TearDown();
    }

    // Into room 301 as the hall's item goes: the table entry asks for the
    // port, logs in and fades into the table, which takes the table state
    // with the player at `ownSeat` (-1: audience).
    ::testing::AssertionResult enterTable(int ownSeat = -1) {
        MillionScript::setOwnSeat(*state_, ownSeat);
        model_->roomId = MillionScript::kRoom;
        const size_t logins = sent(1001).size();
        eng::Director::getInstance()->replaceScene(LoadTable::scene());
        return reachTable(logins);
    }
    // After a login was asked for: the table is shown and every message the
    // server sent with its table state has been taken.
    ::testing::AssertionResult reachTable(size_t loginsBefore) {
        if (!pump([&] { return sent(1001).size() > loginsBefore; })) {
            return ::testing::AssertionFailure() << "no login arrived";
        }
        if (!pump([&] { return table() != nullptr; })) {
            return ::testing::AssertionFailure() << "no table: " << driver().dump();
        }
        if (!settled()) {
            return ::testing::AssertionFailure() << "the table state was not taken";
        }
        return ::testing::AssertionSuccess();
    }

    // The table of the running scene, once a transition into it is over.
    RoomMillionScene* table() const {
        eng::Scene* running = scene();
        return running
                   ? dynamic_cast<RoomMillionScene*>(running->getChildByTag(RoomMillionScene::kTag))
                   : nullptr;
    }
    static RoomMillionModel* million() { return RoomMillionModel::getInstance(); }
    static RoomMillionTcpClient* client() { return RoomMillionTcpClient::getInstance(); }

    // Hands a message straight to the table's dispatch.
    void feed(const std::string& text) {
        JPacket packet;
        packet.tojson() = parsed(text);
        ASSERT_NE(table(), nullptr);
        table()->handler_cmd(packet);
    }
    // Sends pushes on the table connection and runs frames until `done`.
    ::testing::AssertionResult push(const std::vector<std::string>& messages,
                                    const std::function<bool()>& done) {
        for (const std::string& message : messages) {
            if (!server_->sendFrame(message)) {
                return ::testing::AssertionFailure() << "could not send " << message;
            }
        }
        if (!pump(done)) {
            return ::testing::AssertionFailure() << "not handled: " << messages.back();
        }
        return ::testing::AssertionSuccess();
    }
    // Until the client holds no event and the last message it received has
    // been handled (the poll zeroes the drop count on every message).
    ::testing::AssertionResult settled() {
        million()->disconnectCount = 1;
        if (!server_->sendFrame(R"({"cmd":4003})")) {
            return ::testing::AssertionFailure() << "could not send the marker";
        }
        if (!pump([&] {
                return million()->disconnectCount == 0 && client()->pendingEvents() == 0;
            })) {
            return ::testing::AssertionFailure() << "the marker was not taken";
        }
        return ::testing::AssertionSuccess();
    }

    // What the server received with this "cmd", in order.
    std::vector<Json::Value> sent(int cmd) const { return hall::received(*server_, cmd); }
    // Until the server has `count` messages of this "cmd".
    bool waitSent(int cmd, size_t count) {
        return pump([&] { return sent(cmd).size() >= count; });
    }
    // The texts of the toasts since the last look; other Java calls are
    // forgotten.
    std::vector<std::string> toastTexts() {
        std::vector<std::string> texts;
        for (const testsupport::JavaCall& call : toasts(takeJavaCalls())) {
            texts.push_back(call.args.empty() ? "" : call.args[0]);
        }
        return texts;
    }
    // With the leave pop-up open: its leave button tapped, the player back in
    // the hall sending 1021 and 1014, and a result pushed there becoming his
    // gold and a toast.
    void leaveAndHearAResult() {
        eng::Node* back = scene()->getChildByTag(RoomMillionBackLayer::kTag);
        ASSERT_NE(back, nullptr) << driver().dump();
        eng::Node* panel = back->getChildByTag(RoomMillionBackLayer::kContainerTag);
        ASSERT_NE(panel, nullptr);
        eng::Node* leave = panel->getChildByTag(RoomMillionBackLayer::kLeaveTag);
        ASSERT_NE(leave, nullptr) << driver().dump(back);
        const eng::Point at = panel->convertToWorldSpace(leave->getPosition());
        driver().tap(at.x, at.y);
        ASSERT_TRUE(pump([&] { return showsHall(); }));
        ASSERT_TRUE(waitSent(1021, 1));
        ASSERT_TRUE(waitSent(1014, 1));
        takeJavaCalls();
        ASSERT_TRUE(
            push({MillionScript::win(2300000, 300000)}, [&] { return model_->money == 2300000; }));
        EXPECT_EQ(toastTexts(), std::vector<std::string>{"恭喜你，本场比赛压中300000"});
    }
    // The table state of the script with the player at `ownSeat`, fed.
    void seatAs(int ownSeat, int tableState = 0) {
        feed(MillionScript::tableState(player_, ownSeat, tableState));
    }
    // The game configuration as the login takes it: the tip factors land in
    // the central model.
    ::testing::AssertionResult loadConfig() {
        HttpAgent::getInstance()->doGameConfig();
        if (!pump([] { return slot(1034).status != 0; })) {
            return ::testing::AssertionFailure() << "no configuration answer";
        }
        LoginIntake::takeConfig(slot(1034).response["data"], *model_, *MyTcpClient::getInstance());
        return ::testing::AssertionSuccess();
    }

    MillionScript::Player player_;
    std::unique_ptr<FrameServer> server_;
    std::shared_ptr<MillionScript::State> state_;
};

}  // namespace milliontest
