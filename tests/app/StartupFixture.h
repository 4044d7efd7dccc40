#pragma once

// A launched game on the headless driver with a wall clock the test steps.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/AppSettings.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "tests/support/HeadlessDriver.h"

namespace apptest {

class StartupTest : public ::testing::Test {
public:
    // What the sound was asked to do (the driver's recording backend).
    eng::NullAudio& audio() { return driver_.audio(); }
    // How many times the sound was asked to do `op`.
    size_t callsOf(const char* op) { return audio().callsOf(op).size(); }

protected:
    static constexpr double kStart = 1700000000.0;

    void SetUp() override {
        eng::Clock::setSource([this] { return now_; });
        AppSettings::getInstance().reload();
        model_ = KazModel::getInstance();
        model_->init();
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(driver_.startApp(*app_));
        audio().clear();
    }
    void TearDown() override {
        app_.reset();
        eng::Clock::setSource(nullptr);
    }

    // Frames and wall time go on together.
    void live(double seconds) {
        now_ += seconds;
        driver_.advance(seconds);
    }
    // The app spends `seconds` in the background and comes back.
    void away(double seconds) {
        app_->enterBackground();
        now_ += seconds;
        app_->enterForeground();
    }

    eng::Scene* scene() const { return eng::Director::getInstance()->getRunningScene(); }
    bool showsLoadingScene() const {
        return scene() && driver_.findByType("GameLoadScene", scene()) != nullptr;
    }
    bool showsHall() const {
        return scene() && driver_.find("100000") && driver_.findByType("GameHall", scene());
    }

    double now_ = kStart;
    testsupport::HeadlessDriver driver_;
    std::unique_ptr<AppDelegate> app_;
    KazModel* model_ = nullptr;
};

}  // namespace apptest
