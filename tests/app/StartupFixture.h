#pragma once

// A launched game on the headless driver with a wall clock the test steps,
// and the Java VM with the stand-in for the app's Java part behind it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppSettings.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "jni/MiscValue.h"
#include "model/KazModel.h"
#include "tests/support/JvmFixture.h"

namespace apptest {

class StartupTest : public testsupport::JvmFixture {
public:
    // What the sound was asked to do (the driver's recording backend).
    eng::NullAudio& audio() { return driver().audio(); }
    // How many times the sound was asked to do `op`.
    size_t callsOf(const char* op) { return audio().callsOf(op).size(); }

protected:
    static constexpr double kStart = 1700000000.0;
    // The Java calls a test must read when it causes them: what the player
    // sees, the install check and the exit.
    static constexpr const char* kMustBeRead[] = {"showToast",    "alertDialog", "openURL",
                                                  "checkInstall", "showInstall", "toExitGame"};

    void SetUp() override {
        JvmFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        eng::Clock::setSource([this] { return now_; });
        AppSettings::getInstance().reload();
        model_ = KazModel::getInstance();
        model_->init();
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(driver().startApp(*app_));
        audio().clear();
    }
    void TearDown() override {
        app_.reset();
        eng::Clock::setSource(nullptr);
        MiscValue::exitGame = 0;  // the stand-in's exit answers through it
        for (const char* method : kMustBeRead) {
            for (const testsupport::JavaCall& call : testsupport::javaCallsNamed(method)) {
                ADD_FAILURE() << "the test did not read " << ::testing::PrintToString(call);
            }
        }
        JvmFixture::TearDown();
    }

    // What reached the Java part since the last look, oldest first; forgotten
    // once read. The tear-down fails on any call of kMustBeRead left unread.
    std::vector<testsupport::JavaCall> takeJavaCalls() {
        std::vector<testsupport::JavaCall> calls = testsupport::javaCalls();
        testsupport::clearJavaCalls();
        return calls;
    }
    // The toast of the text table's `key`, as the start-up shows it.
    static testsupport::JavaCall toast(const char* key) {
        EXPECT_STRNE(KazModel::getStr(key), "") << "no text for " << key;
        return {"showToast", {KazModel::getStr(key), "1"}};
    }

    // Frames and wall time go on together.
    void live(double seconds) {
        now_ += seconds;
        driver().advance(seconds);
    }
    // The app spends `seconds` in the background and comes back.
    void away(double seconds) {
        app_->enterBackground();
        now_ += seconds;
        app_->enterForeground();
    }

    eng::Scene* scene() const { return eng::Director::getInstance()->getRunningScene(); }
    bool showsLoadingScene() const {
        return scene() && driver().findByType("GameLoadScene", scene()) != nullptr;
    }
    bool showsHall() const {
        return scene() && driver().find("100000") && driver().findByType("GameHall", scene());
    }

    double now_ = kStart;
    std::unique_ptr<AppDelegate> app_;
    KazModel* model_ = nullptr;
};

}  // namespace apptest
