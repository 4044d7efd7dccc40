#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Sound.h"
#include "engine/backend/null/NullAudio.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "tests/support/HeadlessDriver.h"
#include "widgets/Level.h"
#include "widgets/MyListViewListenner.h"

namespace widgettest {

using Journal = std::vector<std::string>;

// A callback target that writes what it is told into a journal.
class Recorder : public eng::Ref {
public:
    explicit Recorder(Journal* journal, std::string name = "")
        : journal_(journal), name_(std::move(name)) {}
    void onTag(int tag) { journal_->push_back(name_ + "tag:" + std::to_string(tag)); }
    void onPlain() { journal_->push_back(name_ + "plain"); }
    void onValue(int value) { journal_->push_back(name_ + "value:" + std::to_string(value)); }

private:
    Journal* journal_;
    std::string name_;
};

// A list listener that writes the item reports into a journal, each after
// the name: "down:T", "up:T", "click:T" for the item tagged T.
class ItemJournal : public MyListViewListenner {
public:
    explicit ItemJournal(Journal* journal, std::string name = "")
        : journal_(journal), name_(std::move(name)) {}
    void ItemDown(int tag) override { journal_->push_back(name_ + "down:" + std::to_string(tag)); }
    void ItemUp(int tag) override { journal_->push_back(name_ + "up:" + std::to_string(tag)); }
    void ItemClick(int tag) override {
        journal_->push_back(name_ + "click:" + std::to_string(tag));
    }

private:
    Journal* journal_;
    std::string name_;
};

// A full-window layer with its own touch handler at a fixed priority that
// claims every touch and swallows it: a pop-up's background.
class PopupProbe : public eng::Layer {
public:
    static PopupProbe* make(Journal* journal, int priority) {
        auto* layer = eng::createAutoreleased<PopupProbe>();
        layer->journal_ = journal;
        layer->enableTouches(priority, true);
        return layer;
    }
    bool ccTouchBegan(eng::Touch*, eng::Event*) override {
        journal_->push_back("popup");
        return true;
    }
    void keyBackClicked() override { journal_->push_back("back"); }

private:
    Journal* journal_ = nullptr;
};

// Each test: a fresh engine with one running scene, the modal level at 0,
// every sound switch on, and the recording audio backend emptied.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Level::destroyInstance();
        KazModel* model = KazModel::getInstance();
        model->soundon = 1;
        model->musicon = 1;
        model->backFromBackground = 0;
        model->musicPaused = 0;
        model->quiet = 0;
        Sound::getInstance()->setRandomSource(nullptr);
        scene = driver.runScene(eng::Scene::create());
        audio().clear();
    }
    void TearDown() override {
        Level::destroyInstance();
        Sound::getInstance()->setRandomSource(nullptr);
    }

    // What the sound was asked to do (the driver's recording backend).
    eng::NullAudio& audio() { return driver.audio(); }
    // The asset names of the effects played so far.
    std::vector<std::string> effectsPlayed() {
        std::vector<std::string> names;
        for (const auto& call : audio().callsOf("playEffect")) {
            names.push_back(call.name);
        }
        return names;
    }
    static int priorityOf(eng::TouchDelegate* delegate) {
        return eng::Director::getInstance()->getTouchDispatcher()->priorityOf(delegate);
    }
    static bool isRegistered(eng::TouchDelegate* delegate) {
        return eng::Director::getInstance()->getTouchDispatcher()->isRegistered(delegate);
    }
    static void loadWidgetSheet() {
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "Test/widget_sheet.plist"));
    }
    // A recorder that lives as long as the test.
    Recorder* recorder(const std::string& name = "") {
        recorders_.emplace_back(new Recorder(&journal, name));
        return recorders_.back().get();
    }

    testsupport::HeadlessDriver driver;
    eng::Scene* scene = nullptr;
    Journal journal;

private:
    struct Releaser {
        void operator()(Recorder* r) const { r->release(); }
    };
    std::vector<std::unique_ptr<Recorder, Releaser>> recorders_;
};

}  // namespace widgettest
