#pragma once

// The launched game in the hall after login, as the loading scene leaves it:
// the hall broadcast client connected to a loopback hall server, the API agent
// pointed at the loopback API server, the Java VM with the stand-in behind.
// Tests start the heartbeat themselves, so that each chooses its period.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/HttpClient.h"
#include "net/HttpAgent.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/app/StartupFixture.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/servers/ApiServer.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"

namespace halltest {

using namespace std::chrono_literals;
using testsupport::ApiServer;
using testsupport::FrameServer;
using testsupport::JavaCall;
using Calls = std::vector<JavaCall>;

constexpr float kFrame = testsupport::HeadlessDriver::kFrame;

// A callback target that keeps every value it is given.
class ResultRecorder : public eng::Ref {
public:
    void onResult(int value) { values.push_back(value); }
    std::vector<int> values;
};

using testsupport::fastTimings;

class HallTest : public apptest::StartupTest {
protected:
    static constexpr int kUid = 52013;
    static constexpr const char* kName = "牌友小李";
    static constexpr const char* kSkey = "0123456789abcdef0123456789abcdef";

    void SetUp() override {
        // Before the launch starts their threads, which read them as they go.
        for (TcpChannel* client : clients()) {
            client->setTimings(fastTimings());
        }
        StartupTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(AppSettings::getInstance().loadFromFile(ApiServer::settingsPath()));
        const int key = FrameServer::keyFromSettingsFile(FrameServer::settingsPath());
        ASSERT_GE(key, 0) << "the build's settings file has no scramblerKey";
        hallServer_ = std::make_unique<FrameServer>(static_cast<unsigned char>(key));
        ASSERT_TRUE(hallServer_->start());

        model_->signKey = AppSettings::getInstance().signKey();
        model_->uid = kUid;
        model_->name = kName;
        model_->skey = kSkey;
        eng::HttpClient::destroyInstance();
        ASSERT_TRUE(api_.start()) << "the loopback API server did not start";
        HttpAgent::getInstance()->init();
        HttpAgent::getInstance()->setUrl(api_.apiUrl());
        HttpAgent::getInstance()->setUidAndSkey(kUid, kSkey);

        MyTcpClient::getInstance()->set_host_port("127.0.0.1", hallServer_->port());
        MyTcpClient::getInstance()->connect();
        eng::Director::getInstance()->replaceScene(GameHall::scene());
        driver().frames(1);
        // The hall looks up the player's avatar file; tests read only what
        // they cause.
        takeJavaCalls();
    }

    void TearDown() override {
        if (model_) {
            model_->stopHeartbeat();
            model_->setSelector(nullptr, nullptr);
        }
        for (TcpChannel* client : clients()) {
            client->disconnect(1);
            client->reset_response_queue();
        }
        eng::HttpClient::destroyInstance();
        api_.stop();
        hallServer_.reset();
        StartupTest::TearDown();
    }

    static std::vector<TcpChannel*> clients() {
        return {MyTcpClient::getInstance(), TcpClient::getInstance(),
                RoomMillionTcpClient::getInstance()};
    }
    static HttpPacket& slot(int action) {
        return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
    }
    static eng::Scheduler* scheduler() { return eng::Director::getInstance()->getScheduler(); }
    bool scheduled(void (KazModel::*selector)(float)) const {
        return scheduler()->isScheduled(eng::selector(selector), model_);
    }

    // Frames, with the wall clock going on with them and a short real pause
    // between, until `done` holds; false when it did not within five seconds.
    bool pump(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            live(kFrame);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Real time without frames: what the client's threads deliver piles up.
    static bool waitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // The heartbeat (and with it the hall poll) runs, the hall login has
    // arrived, and every event it caused has been taken: a push sent after
    // the login arrived comes after the client's own events, so once it is
    // handled nothing is left over.
    ::testing::AssertionResult loggedIntoHall(int period = 1000) {
        model_->heartBeat = period;
        model_->startHeartBeat();
        const size_t logins = testsupport::hall::received(*hallServer_, 1001).size();
        if (!pump(
                [&] { return testsupport::hall::received(*hallServer_, 1001).size() > logins; })) {
            return ::testing::AssertionFailure() << "no hall login arrived";
        }
        model_->hallReconnects = 1;
        if (!push(testsupport::hall::welcome(), [&] {
                return model_->hallReconnects == 0 &&
                       MyTcpClient::getInstance()->pendingEvents() == 0;
            })) {
            return ::testing::AssertionFailure() << "the welcome after the login was not taken";
        }
        return ::testing::AssertionSuccess();
    }

    // Sends one push on the hall connection and runs frames until `done`.
    ::testing::AssertionResult push(const std::string& message, const std::function<bool()>& done) {
        if (!hallServer_->sendFrame(message)) {
            return ::testing::AssertionFailure() << "the hall server could not send";
        }
        if (!pump(done)) {
            return ::testing::AssertionFailure() << "not handled: " << message;
        }
        return ::testing::AssertionSuccess();
    }

    // The toast calls among `calls`.
    static Calls toasts(const Calls& calls) {
        Calls out;
        for (const JavaCall& call : calls) {
            if (call.method == "showToast") {
                out.push_back(call);
            }
        }
        return out;
    }
    static JavaCall toastOf(const std::string& text, int flag) {
        return {"showToast", {text, std::to_string(flag)}};
    }

    ApiServer api_;
    std::unique_ptr<FrameServer> hallServer_;
    ResultRecorder recorder_;  // for KazModel::setSelector; cleared by the tear-down
};

}  // namespace halltest
