#pragma once

// The lottery service on the headless driver with the Java stand-in (which
// records the toasts), a wall clock the test steps, and, when a test asks,
// the real lottery and classic-table clients connected to loopback servers.

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/Plist.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "globally/GlobalInstance.h"
#include "globally/GlobalService.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/LotteryTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/LotteryScript.h"

namespace lotterytest {

using testsupport::FrameServer;
using testsupport::JavaCall;
using testsupport::LotteryScript;
using Calls = std::vector<JavaCall>;

// One received message as JSON.
inline Json::Value jsonOf(const std::string& plain) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    reader->parse(plain.data(), plain.data() + plain.size(), &root, &errors);
    return root;
}

// The messages of one "cmd" a server received, as JSON, in order.
inline std::vector<Json::Value> received(const FrameServer& server, int cmd) {
    std::vector<Json::Value> out;
    for (const FrameServer::Message& m : server.messages()) {
        if (m.cmd == cmd) {
            out.push_back(jsonOf(m.text));
        }
    }
    return out;
}

class LotteryTest : public testsupport::JvmFixture {
protected:
    static constexpr double kStart = 1700000000.0;
    static constexpr int kUid = 4321;

    void SetUp() override {
        JvmFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        key_ = nettest::useBuildSettings();
        eng::Clock::setSource([this] { return now_; });
        model_ = KazModel::getInstance();
        model_->init();
        // As the launch does: the toasts' texts.
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        model_->uid = kUid;
        model_->skey = "session-key-of-4321";
        scene_ = driver().runLayer(eng::Layer::create());
        // As the application object does.
        g_pGlobalInstance = GlobalInstance::getInstance();
        g_pGlobalService = GlobalService::getInstance();
        record_ = g_pGlobalInstance;
        service_ = g_pGlobalService;
        service_->setRandomSource([this] { return nextRandom_; });
    }

    void TearDown() override {
        GlobalService::destroyInstance();
        GlobalInstance::destroyInstance();
        // The servers first: their answers use the script.
        for (FrameServer* server :
             {lotteryServer_.get(), tableServer_.get(), millionServer_.get()}) {
            if (server) {
                server->stop();
            }
        }
        script_.reset();
        quiesce(*LotteryTcpClient::getInstance());
        quiesce(*TcpClient::getInstance());
        quiesce(*RoomMillionTcpClient::getInstance());
        eng::Clock::setSource(nullptr);
        JvmFixture::TearDown();
    }

    // Nothing of this test is left in the client for the next one in the
    // process: a last server takes a marker queued behind everything the test
    // queued (a reconnect the poll asked for among it), then the connection
    // is closed and the events go. Only the marker's "sent" may come later,
    // which every poller passes over.
    void quiesce(TcpChannel& client) {
        constexpr int kMarker = 999;
        client.init();
        FrameServer last(key_);
        if (last.start()) {
            client.set_host_port("127.0.0.1", last.port());
            client.connect();
            std::string marker = nettest::frameOf(nettest::message(kMarker));
            client.send_data(marker);
            nettest::waitUntil([&] { return !received(last, kMarker).empty(); });
        }
        client.disconnect(1);
        client.reset_response_queue();
    }

    // A lottery server with the script, the real lottery client pointed at
    // it and the service's poll and countdown started, as the loading scene
    // does; returns once the login was accepted and applied (the period's
    // currentTs must be set: the applied login takes it as server_now).
    ::testing::AssertionResult startLottery(LotteryScript::Period period, int refusedLogins = 0) {
        lotteryServer_ = std::make_unique<FrameServer>(key_);
        if (!lotteryServer_->start()) {
            return ::testing::AssertionFailure() << "the lottery server did not start";
        }
        script_ = std::make_unique<LotteryScript>(*lotteryServer_, period, refusedLogins);
        LotteryTcpClient* client = LotteryTcpClient::getInstance();
        client->setTimings(nettest::fastTimings());
        client->init();
        client->set_host_port("127.0.0.1", lotteryServer_->port());
        client->connect();
        service_->startUpdateSocketData();
        service_->startUpdateDownTime();
        const size_t logins = static_cast<size_t>(refusedLogins) + 1;
        if (!runUntil([&] { return received(*lotteryServer_, 1001).size() >= logins; })) {
            return ::testing::AssertionFailure() << "no login came";
        }
        if (!runUntil([&] { return record_->server_now == period.currentTs; })) {
            return ::testing::AssertionFailure() << "the login answer was not applied";
        }
        return ::testing::AssertionSuccess();
    }

    // The classic-table client connected to a server of its own (and, when
    // asked, the million-table client to another).
    ::testing::AssertionResult connectTable(bool million = false) {
        const struct {
            TcpChannel* client;
            std::unique_ptr<FrameServer>* server;
            bool wanted;
        } tables[] = {{TcpClient::getInstance(), &tableServer_, true},
                      {RoomMillionTcpClient::getInstance(), &millionServer_, million}};
        for (const auto& table : tables) {
            if (!table.wanted) {
                continue;
            }
            *table.server = std::make_unique<FrameServer>(key_);
            if (!(*table.server)->start()) {
                return ::testing::AssertionFailure() << "a table server did not start";
            }
            table.client->setTimings(nettest::fastTimings());
            table.client->init();
            ::testing::AssertionResult connected =
                nettest::connectTo(*table.client, **table.server);
            if (!connected) {
                return connected;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Frames run until `done` holds or the wait ends; the clock stands still.
    bool runUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + FrameServer::kWait;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            driver().frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Frames and wall time go on together.
    void live(double seconds) {
        now_ += seconds;
        driver().advance(seconds);
    }

    // A message handed to the service as the poll hands it one: the
    // scrambled body parsed by the product's message class.
    void deliver(const std::string& plain) {
        JPacket packet;
        std::string body = FrameServer::scramble(plain, key_);
        ASSERT_EQ(packet.parse(body), 0) << plain;
        service_->handler_cmd(packet);
    }
    void deliver(const Json::Value& message) { deliver(LotteryScript::text(message)); }

    // What reached the Java part since the last look; forgotten once read.
    static Calls takeJavaCalls() {
        Calls calls = testsupport::javaCalls();
        testsupport::clearJavaCalls();
        return calls;
    }
    static JavaCall toast(const char* key, int flag) {
        EXPECT_STRNE(KazModel::getStr(key), "") << "no text for " << key;
        return {"showToast", {KazModel::getStr(key), std::to_string(flag)}};
    }

    // The gain effect's amount label on the scene, if any.
    eng::LabelAtlas* gainLabel(const std::string& text) const {
        for (eng::Node* n : driver().findAllByType("LabelAtlas", scene_)) {
            auto* label = static_cast<eng::LabelAtlas*>(n);
            if (label->getString() == text) {
                return label;
            }
        }
        return nullptr;
    }

    int serverNow() const { return static_cast<int>(now_) + kServerAhead; }
    static std::vector<int> bets(const GlobalInstance* g) {
        return std::vector<int>(std::begin(g->my_bets), std::end(g->my_bets));
    }
    static std::vector<int> closed(const GlobalInstance* g) {
        return std::vector<int>(std::begin(g->bet_closed), std::end(g->bet_closed));
    }

    // The server's clock runs this far ahead of the local one.
    static constexpr int kServerAhead = 100;

    double now_ = kStart;
    unsigned char key_ = 0;
    long nextRandom_ = 0;
    KazModel* model_ = nullptr;
    eng::Scene* scene_ = nullptr;
    GlobalInstance* record_ = nullptr;
    GlobalService* service_ = nullptr;
    std::unique_ptr<FrameServer> lotteryServer_;
    std::unique_ptr<FrameServer> tableServer_;
    std::unique_ptr<FrameServer> millionServer_;
    std::unique_ptr<LotteryScript> script_;
};

}  // namespace lotterytest
