#pragma once

// A classic table on the headless driver, its table client connected to a
// loopback table server: messages go to the table's dispatch, and what the
// table sends arrives at the server.

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Scene/Room/Room.h"
#include "Scene/Room/RoomAction.h"
#include "Scene/Room/RoomCard.h"
#include "Scene/Room/RoomChip.h"
#include "Scene/Room/RoomMessages.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/Plist.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/room/ReceivedBefore.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"

namespace tabletest {

using namespace std::chrono_literals;
using testsupport::FrameServer;

constexpr int kRoom = 2;
constexpr int kOwnUid = 7001;

inline Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

class TableTest : public testsupport::JvmFixture {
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
        model_->uid = kOwnUid;
        model_->skey = "table-key";
        model_->soundon = 1;
        server_ = std::make_unique<FrameServer>(nettest::useBuildSettings());
        ASSERT_TRUE(server_->start());
        model_->roomId = kRoom;
        RoomModel& room = model_->rooms[kRoom];
        room.id = kRoom;
        room.ip = "127.0.0.1";
        room.port = server_->port();
        const int chips[] = {100, 500, 1000, 2000, 5000};
        std::copy(std::begin(chips), std::end(chips), room.info);
        TcpClient* client = TcpClient::getInstance();
        ASSERT_EQ(client->init(), 1);
        ASSERT_TRUE(nettest::connectTo(*client, *server_));
        room_ = Room::create();
        ASSERT_NE(room_, nullptr);
        driver().runLayer(room_);
        driver().frames(1);
        // The table takes no event from the client: the tests hand messages
        // to its dispatch themselves.
        room_->unschedule(eng::selector(&Room::updateGame));
        testsupport::clearJavaCalls();
    }
    void TearDown() override {
        TcpClient::getInstance()->disconnect(1);
        TcpClient::getInstance()->reset_response_queue();
        server_.reset();
        eng::Clock::setSource(nullptr);
        JvmFixture::TearDown();
    }

    void feed(const std::string& text) {
        JPacket packet;
        packet.tojson() = parsed(text);
        room_->handler_cmd(packet);
    }
    // The table state with the player in seat `own` and these seat entries.
    void seatPlayers(int own, const std::string& players, const std::string& extra = "") {
        feed(R"({"cmd":4006,"seatid":)" + std::to_string(own) + R"(,"state":0,"players":[)" +
             players + "]" + extra + "}");
    }
    static std::string player(int seatid, int uid, int sex, int money = 50000) {
        return R"({"seatid":)" + std::to_string(seatid) + R"(,"uid":)" + std::to_string(uid) +
               R"(,"sex":)" + std::to_string(sex) + R"(,"name":"p)" + std::to_string(seatid) +
               R"(","money":)" + std::to_string(money) + R"(,"rmb":3,"vlevel":2})";
    }

    // What the server got with this "cmd", after a refresh request (1009)
    // sent last has arrived: everything sent before it is in.
    std::vector<Json::Value> sent(int cmd) {
        return tabletest::receivedBefore(
            *server_, [this] { room_->updateFromBuyMoney(0); }, cmd);
    }
    std::vector<std::string> toasts() { return testsupport::takeToasts(); }
    // The effects asked for since the last call.
    std::vector<std::string> effects() {
        std::vector<std::string> names;
        const auto calls = driver().audio().callsOf("playEffect");
        for (size_t i = effectsSeen_; i < calls.size(); ++i) {
            names.push_back(calls[i].name);
        }
        effectsSeen_ = calls.size();
        return names;
    }
    eng::Node* actionChild(int tag) const {
        return room_->actionBar() ? room_->actionBar()->getChildByTag(tag) : nullptr;
    }

    double now_ = 1700000000.0;
    KazModel* model_ = nullptr;
    std::unique_ptr<FrameServer> server_;
    Room* room_ = nullptr;
    size_t effectsSeen_ = 0;
};

}  // namespace tabletest
