#pragma once

// The set-up every HTTP API test shares: a fresh headless engine, the loopback
// API server, the agent pointed at it and the central model's request values
// taken from the build's settings file.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/servers/ApiServer.h"

namespace apitest {

using namespace std::chrono_literals;
using testsupport::ApiServer;

constexpr std::chrono::milliseconds kCap = 5s;

// Runs frames, with a short real sleep between them, until `done` or the cap.
inline bool pump(testsupport::HeadlessDriver& driver, const std::function<bool()>& done,
                 std::chrono::milliseconds cap = kCap) {
    const auto until = std::chrono::steady_clock::now() + cap;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        driver.frames(1);
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

inline HttpAgent* agent() {
    return HttpAgent::getInstance();
}

inline HttpPacket& slot(int id) {
    return agent()->packets[id - HttpAgent::kFirstAction];
}

using testsupport::LogCapture;

// The engine for tests that need no Java VM.
class PlainEngine : public ::testing::Test {
protected:
    testsupport::HeadlessDriver& driver() { return driver_; }

private:
    testsupport::HeadlessDriver driver_;
};

// A test with the loopback server started and the agent pointed at it. The
// agent is before login (no user id, no login key) unless the test logs in.
template <class Engine>
class ApiFixture : public Engine {
protected:
    void SetUp() override {
        Engine::SetUp();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(AppSettings::getInstance().loadFromFile(ApiServer::settingsPath()));
        KazModel* model = KazModel::getInstance();
        model->signKey = AppSettings::getInstance().signKey();
        model->version = "1.1.0";
        model->index = 1;
        model->loginType = 0;
        model->mm_channel_id.clear();
        ASSERT_FALSE(server.signKey().empty()) << "the settings file has no signKey";
        ASSERT_EQ(server.signKey(), model->signKey);

        eng::HttpClient::destroyInstance();
        ASSERT_TRUE(server.start()) << "the loopback API server did not start";
        agent()->init();
        agent()->setUrl(server.apiUrl());
        agent()->setImageUploadUrl(server.uploadUrl());
        agent()->setImageDownloadUrl(server.imageUrl());
    }

    void TearDown() override {
        // Completes whatever is still under way before the server goes.
        eng::HttpClient::destroyInstance();
        server.stop();
        Engine::TearDown();
    }

    testsupport::HeadlessDriver& engine() { return Engine::driver(); }

    // Runs frames until the slot of `id` has left status 0.
    ::testing::AssertionResult answered(int id, std::chrono::milliseconds cap = kCap) {
        if (pump(
                engine(), [id] { return slot(id).status != 0; }, cap)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "slot " << id << " still at status 0";
    }

    // The one request the server answered for `action`.
    ApiServer::Request only(const std::string& action) {
        std::vector<ApiServer::Request> seen = server.requestsFor(action);
        EXPECT_EQ(seen.size(), 1u) << "requests of " << action;
        return seen.empty() ? ApiServer::Request() : seen.back();
    }

    // The signed text of a request with these raw members, written out here:
    // "...&param={" + flattened + "}&key=" + the signing key.
    std::string signedText(const std::string& action, const std::string& flattened,
                           const std::string& uid = "", const std::string& skey = "") const {
        return "action=" + action + "&ver=1.1.0&uid=" + uid + "&skey=" + skey + "&param={" +
               flattened + "}&key=" + server.signKey();
    }

    ApiServer server;
};

using ApiTest = ApiFixture<PlainEngine>;

}  // namespace apitest
