#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using Journal = std::vector<std::string>;

class KeyProbe : public eng::Layer {
public:
    static KeyProbe* make(Journal* journal, const std::string& name) {
        auto* layer = eng::createAutoreleased<KeyProbe>();
        layer->journal_ = journal;
        layer->name_ = name;
        layer->setKeypadEnabled(true);
        return layer;
    }
    void keyBackClicked() override {
        journal_->push_back(name_ + ".back");
        if (onBack) {
            onBack();
        }
    }
    void keyMenuClicked() override { journal_->push_back(name_ + ".menu"); }
    std::function<void()> onBack;

private:
    Journal* journal_ = nullptr;
    std::string name_;
};

TEST(Keypad, BackGoesOnlyToTheListenerRegisteredLast) {
    Journal journal;
    testsupport::HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    KeyProbe* screen = KeyProbe::make(&journal, "screen");
    KeyProbe* popup = KeyProbe::make(&journal, "popup");
    scene->addChild(screen);
    scene->addChild(popup);

    driver.pressBack();
    driver.pressMenu();
    EXPECT_EQ(journal, (Journal{"popup.back", "popup.menu"}));

    popup->removeFromParent();
    journal.clear();
    driver.pressBack();
    EXPECT_EQ(journal, (Journal{"screen.back"}));

    screen->setKeypadEnabled(false);
    journal.clear();
    driver.pressBack();
    EXPECT_TRUE(journal.empty());
}

TEST(Keypad, PopupClosingItselfOnBackHandsTheNextKeyBack) {
    Journal journal;
    testsupport::HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    scene->addChild(KeyProbe::make(&journal, "screen"));
    KeyProbe* popup = KeyProbe::make(&journal, "popup");
    popup->onBack = [popup] { popup->removeFromParentAndCleanup(true); };
    scene->addChild(popup);

    driver.pressBack();
    driver.pressBack();
    EXPECT_EQ(journal, (Journal{"popup.back", "screen.back"}));
    EXPECT_EQ(eng::Director::getInstance()->getKeypadDispatcher()->delegateCount(), 1u);
}

}  // namespace

namespace {

TEST(Keypad, RemovingEveryListenerFromInsideTheBackKeyTakesEffectAfterIt) {
    Journal journal;
    testsupport::HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    scene->addChild(KeyProbe::make(&journal, "screen"));
    KeyProbe* popup = KeyProbe::make(&journal, "popup");
    popup->onBack = [] {
        eng::Director::getInstance()->getKeypadDispatcher()->removeAllDelegates();
    };
    scene->addChild(popup);
    driver.pressBack();
    EXPECT_EQ(eng::Director::getInstance()->getKeypadDispatcher()->delegateCount(), 0u);
    driver.pressBack();
    EXPECT_EQ(journal, (Journal{"popup.back"}));
}

}  // namespace
