/*
 * Runs a form against real HTTP while the test steps the game's frames itself. A test puts a scene
 * up with show(), acts on it with taps or fill(), and waits with pump(), since the answers come in
 * on the wall clock and not by frame count. What the game told Java is read through toasts(),
 * which empties the shared log, so the order of looks matters. SetUp starts the server before it
 * asks for its address, and TearDown drops the HTTP client before the server stops.
 */
#pragma once

// A launched game showing one form, the API agent pointed at the loopback API
// server, the Java VM with the stand-in behind.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/PasswordVault.h"
#include "engine/core/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/Scene.h"
#include "jni/MiscHelper.h"
#include "net/HttpAgent.h"
#include "tests/app/StartupFixture.h"
#include "tests/support/JvmSupport.h"
#include "tests/support/servers/ApiServer.h"
#include "widgets/TextField.h"

namespace logintest {

using namespace std::chrono_literals;
using testsupport::ApiServer;
using testsupport::JavaCall;

constexpr float kFrame = testsupport::HeadlessDriver::kFrame;

class FormTest : public apptest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(AppSettings::getInstance().loadFromFile(ApiServer::settingsPath()));
        // Requests are signed with the key from the settings file just loaded, so that the
        // server's signature check passes.
        model_->signKey = AppSettings::getInstance().signKey();
        // A client left from before is dropped, so this test's requests start on a new one.
        eng::HttpClient::destroyInstance();
        ASSERT_TRUE(api_.start()) << "the loopback API server did not start";
        HttpAgent::getInstance()->init();
        HttpAgent::getInstance()->setUrl(api_.apiUrl());
        takeJavaCalls();
    }

    void TearDown() override {
        eng::HttpClient::destroyInstance();
        api_.stop();
        StartupTest::TearDown();
    }

    void show(eng::Scene* scene) {
        eng::Director::getInstance()->replaceScene(scene);
        // The new scene is on screen only after frames have run.
        driver().frames(2);
    }
    // Taps the field and types into it.
    void fill(float x, float y, const std::string& text) {
        driver().tap(x, y);
        // An empty text leaves just the tap.
        if (!text.empty()) {
            driver().type(text);
        }
        driver().frames(1);
    }
    // Frames with the wall clock going on, until `done` holds; false when it
    // did not within five seconds.
    bool pump(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        // The condition is asked before the first frame and once per round, so it may record
        // things, as a test's label log does.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            live(kFrame);
            // Gives the network side real time to answer between frames.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // The toasts' texts since the last look; the other calls are forgotten.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const JavaCall& call : takeJavaCalls()) {
            if (call.method == "showToast") {
                out.push_back(call.args.empty() ? "" : call.args[0]);
            }
        }
        return out;
    }
    // A list of one, to compare with toasts() directly.
    static std::vector<std::string> textOf(const char* key) { return {KazModel::getStr(key)}; }
    TextField* field(int tag) const {
        for (eng::Node* node : driver().findAllByType("TextField", scene())) {
            // The first text field with the tag wins; null if there is none.
            if (node->getTag() == tag) {
                return static_cast<TextField*>(node);
            }
        }
        return nullptr;
    }
    bool showsType(const char* type) const {
        return scene() && driver().findByType(type, scene()) != nullptr;
    }
    static HttpPacket& slot(int action) {
        // The packets are stored from kFirstAction on, so that action is index 0 and a lower one
        // must not be passed.
        return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
    }
    static bool nothingSaved() {
        const PasswordVault::Account saved = PasswordVault::load();
        // An account may sit in the vault or on the card, so both must be empty.
        return saved.user.empty() && saved.password.empty() &&
               getContentFromSDCard(".tamo").empty();
    }

    ApiServer api_;
};

}  // namespace logintest
