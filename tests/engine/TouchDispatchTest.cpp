/*
 * Sends synthetic touches through a headless engine and checks which layers hear them, in what
 * order and in which phases. Probe layers write their name and the phase to one shared journal, so
 * the order of its entries is the order of dispatch. A layer registers with the director's
 * dispatcher when it enters the scene and is dropped on exit. Changes made from inside a handler
 * take two taps to check: the first makes the change, the second shows its effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchSwitch.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using testsupport::HeadlessDriver;

// A layer that records what it receives in a shared journal.
class ProbeLayer : public eng::Layer {
public:
    // Enabling touches here only stores the settings; registration waits until the layer enters
    // the scene. The layer is autoreleased, so the caller must add it to a parent or retain it to
    // keep it.
    static ProbeLayer* make(std::vector<std::string>* journal, const std::string& name,
                            int priority, bool swallows, bool claims) {
        auto* layer = eng::createAutoreleased<ProbeLayer>();
        layer->journal_ = journal;
        layer->name_ = name;
        layer->claims_ = claims;
        layer->enableTouches(priority, swallows);
        return layer;
    }

    bool ccTouchBegan(eng::Touch*, eng::Event*) override {
        // The entry goes in before the callback, so it is on record whatever the callback does to
        // the scene. claims_ is read after the callback, which must therefore leave this layer
        // alive.
        journal_->push_back(name_ + ".began");
        if (onBegan) {
            onBegan();
        }
        return claims_;
    }
    void ccTouchMoved(eng::Touch*, eng::Event*) override { journal_->push_back(name_ + ".moved"); }
    void ccTouchEnded(eng::Touch*, eng::Event*) override {
        journal_->push_back(name_ + ".ended");
        if (onEnded) {
            onEnded();
        }
    }
    void ccTouchCancelled(eng::Touch*, eng::Event*) override {
        journal_->push_back(name_ + ".cancelled");
    }

    std::function<void()> onBegan;
    std::function<void()> onEnded;

private:
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
    bool claims_ = false;
};

using Journal = std::vector<std::string>;

class TouchDispatch : public ::testing::Test {
protected:
    // Declared before the driver and so destroyed after it: the probes in the scene hold a bare
    // pointer to this journal.
    Journal journal;
    HeadlessDriver driver;
    eng::Scene* scene = nullptr;

    void SetUp() override { scene = driver.runScene(eng::Scene::create()); }

    ProbeLayer* add(const std::string& name, int priority, bool swallows, bool claims) {
        ProbeLayer* layer = ProbeLayer::make(&journal, name, priority, swallows, claims);
        scene->addChild(layer);
        return layer;
    }
};

TEST_F(TouchDispatch, AscendingPriorityAndNewestFirstAmongEquals) {
    // No layer claims, so all four are asked. By priority the order is -51, -50, -50, 0, and of
    // the two at -50 the one added last comes first.
    add("p0", 0, false, false);
    add("m50first", -50, false, false);
    add("m51", -51, false, false);
    add("m50second", -50, false, false);
    driver.tap(10, 10);
    EXPECT_EQ(journal, (Journal{"m51.began", "m50second.began", "m50first.began", "p0.began"}));
}

// front at -10 is asked before back at 0, and back claims in each case. Only swallowing and
// claiming together keep the touch from back; a claim alone lets both layers follow it to its end.
TEST_F(TouchDispatch, SwallowingClaimHidesTouchFromLaterHandlers) {
    struct Case {
        bool swallows;
        bool claims;
        Journal expected;
    };
    const Case cases[] = {
        {true, true, {"front.began", "front.ended"}},
        {false, true, {"front.began", "back.began", "front.ended", "back.ended"}},
        // A swallowing handler that does not claim lets the touch through.
        {true, false, {"front.began", "back.began", "back.ended"}},
    };
    for (const Case& c : cases) {
        Journal j;
        HeadlessDriver local;
        eng::Scene* s = local.runScene(eng::Scene::create());
        s->addChild(ProbeLayer::make(&j, "back", 0, false, true));
        s->addChild(ProbeLayer::make(&j, "front", -10, c.swallows, c.claims));
        local.tap(5, 5);
        EXPECT_EQ(j, c.expected) << "swallows=" << c.swallows << " claims=" << c.claims;
    }
}

TEST_F(TouchDispatch, MovesEndsAndCancelsGoOnlyToClaimers) {
    add("claimer", -1, false, true);
    // At -2 the refuser is asked before the claimer. Refusing the first touch does not bar it from
    // the second, where it is asked again.
    add("refuser", -2, false, false);
    driver.touchDown(1, 1);
    driver.touchMove(2, 2);
    driver.touchUp(3, 3);
    driver.touchDown(1, 1, 7);
    driver.touchCancel(1, 1, 7);
    driver.frames(1);
    EXPECT_EQ(journal, (Journal{"refuser.began", "claimer.began", "claimer.moved", "claimer.ended",
                                "refuser.began", "claimer.began", "claimer.cancelled"}));
}

TEST_F(TouchDispatch, TouchLocationIsInDesignCoordinates) {
    eng::Point began, ended;
    class Where : public eng::Layer {
    public:
        eng::Point* b;
        eng::Point* e;
        bool ccTouchBegan(eng::Touch* t, eng::Event*) override {
            *b = t->getLocation();
            // Without this claim no end would be delivered, and ended would keep its initial
            // value.
            return true;
        }
        void ccTouchEnded(eng::Touch* t, eng::Event*) override { *e = t->getLocation(); }
    };
    auto* layer = eng::createAutoreleased<Where>();
    layer->b = &began;
    layer->e = &ended;
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    driver.touchDown(100, 200);
    driver.touchUp(110, 190);
    driver.frames(1);
    EXPECT_EQ(began, eng::Point(100, 200));
    EXPECT_EQ(ended, eng::Point(110, 190));
}

TEST_F(TouchDispatch, ButtonClosingItsOwnPopupDuringDispatchIsSafe) {
    // A pop-up whose button removes the whole pop-up from inside the touch.
    add("screen", 0, false, true);
    // The button is a child of the pop-up, one step ahead of it at -51, and swallows what it
    // claims, so the pop-up gets no entry. Removing the pop-up takes the button out too, while the
    // button's own handler is still running.
    ProbeLayer* popup = add("popup", -50, true, true);
    ProbeLayer* button = ProbeLayer::make(&journal, "button", -51, true, true);
    popup->addChild(button);
    button->onEnded = [popup] { popup->removeFromParentAndCleanup(true); };
    driver.tap(10, 10);
    EXPECT_EQ(journal, (Journal{"button.began", "button.ended"}));
    // Only the screen is left, so removals asked for during the tap have been applied by the time
    // it returns.
    EXPECT_EQ(eng::Director::getInstance()->getTouchDispatcher()->delegateCount(), 1u);

    journal.clear();
    driver.tap(10, 10);
    EXPECT_EQ(journal, (Journal{"screen.began", "screen.ended"}));
}

TEST_F(TouchDispatch, HandlersAddedOrRemovedDuringATouchTakeEffectAfterIt) {
    ProbeLayer* first = add("first", -5, false, false);
    ProbeLayer* victim = add("victim", 5, false, false);
    // Runs when first at -5 has been called and victim at 5 has not. The late layer gets -100,
    // ahead of both, yet is first heard at the second tap.
    first->onBegan = [&] {
        victim->removeFromParentAndCleanup(true);
        scene->addChild(ProbeLayer::make(&journal, "late", -100, false, false));
        // Limits the change to the first tap. It stays the last statement because the assignment
        // destroys the running closure along with its captured references.
        first->onBegan = nullptr;
    };
    driver.tap(0, 0);
    // The removed handler is still asked for this touch; the new one is not.
    EXPECT_EQ(journal, (Journal{"first.began", "victim.began"}));

    journal.clear();
    driver.tap(0, 0);
    EXPECT_EQ(journal, (Journal{"late.began", "first.began"}));
}

TEST_F(TouchDispatch, LayerRegistersOnEnterAndUnregistersOnExit) {
    auto* dispatcher = eng::Director::getInstance()->getTouchDispatcher();
    ProbeLayer* layer = ProbeLayer::make(&journal, "l", 0, false, true);
    EXPECT_FALSE(dispatcher->isRegistered(layer));
    scene->addChild(layer);
    EXPECT_TRUE(dispatcher->isRegistered(layer));
    EXPECT_EQ(dispatcher->priorityOf(layer), 0);
    layer->setTouchPriority(-7);
    EXPECT_EQ(dispatcher->priorityOf(layer), -7);
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(layer));
}

// A plain node that takes touches through a touch switch, as a text field does.
class SwitchedNode : public eng::Node, public eng::TouchDelegate {
public:
    SwitchedNode() : touches(this, this) {}
    // The node has to pass enter and exit on to the switch, which registers and unregisters it on
    // these calls.
    void onEnter() override {
        touches.onEnter();
        Node::onEnter();
    }
    void onExit() override {
        touches.onExit();
        Node::onExit();
    }
    bool ccTouchBegan(eng::Touch*, eng::Event*) override {
        ++began;
        return true;
    }
    eng::Ref* touchDelegateOwner() override { return this; }

    eng::TouchSwitch touches;
    int began = 0;
};

TEST_F(TouchDispatch, ANodesTouchSwitchFollowsTheLayersRule) {
    auto* dispatcher = eng::Director::getInstance()->getTouchDispatcher();
    auto* node = eng::createAutoreleased<SwitchedNode>();
    // Off the scene this only records the wish and the priority; they take effect on the next
    // enter.
    node->touches.enable(-3, true);
    EXPECT_FALSE(dispatcher->isRegistered(node));  // not in the scene yet
    scene->addChild(node);
    EXPECT_TRUE(dispatcher->isRegistered(node));
    EXPECT_EQ(dispatcher->priorityOf(node), -3);
    node->touches.setPriority(-9);
    EXPECT_EQ(dispatcher->priorityOf(node), -9);
    // Swallowing: a claim at -9 hides the touch from a layer behind it.
    add("behind", 0, false, true);
    driver.tap(10, 10);
    EXPECT_EQ(node->began, 1);
    EXPECT_TRUE(journal.empty());

    node->touches.setEnabled(false);
    EXPECT_FALSE(dispatcher->isRegistered(node));
    node->touches.setEnabled(true);  // running: at once
    EXPECT_TRUE(dispatcher->isRegistered(node));
    // The scene's reference goes with removeFromParent, so the test holds its own until the node
    // has been added again and checked.
    node->retain();
    node->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(node));
    scene->addChild(node);  // and again on the next enter
    EXPECT_EQ(dispatcher->priorityOf(node), -9);
    node->release();
}

}  // namespace

namespace {

TEST(TouchDispatchDeferred, ReAddingOrReprioritisingDuringATouchAppliesAfterIt) {
    Journal journal;
    HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    auto* dispatcher = eng::Director::getInstance()->getTouchDispatcher();
    // The order at the start is other at -5, moved at 0, retuned at 5, so retuned has not had its
    // turn when moved changes it. Afterwards it is retuned at -20, moved at -10, other at -5.
    ProbeLayer* moved = ProbeLayer::make(&journal, "moved", 0, false, false);
    ProbeLayer* other = ProbeLayer::make(&journal, "other", -5, false, false);
    ProbeLayer* retuned = ProbeLayer::make(&journal, "retuned", 5, false, false);
    scene->addChild(moved);
    scene->addChild(other);
    scene->addChild(retuned);
    moved->onBegan = [&] {
        // Re-parenting re-registers it: removed, then added at -10.
        moved->retain();
        moved->removeFromParent();
        // Set while the layer is out of the scene, so it is only stored, and the addChild that
        // follows registers with it.
        moved->setTouchPriority(-10);
        scene->addChild(moved);
        moved->release();
        retuned->setTouchPriority(-20);
        moved->onBegan = nullptr;
    };
    driver.tap(1, 1);
    EXPECT_EQ(dispatcher->priorityOf(moved), -10);
    EXPECT_EQ(dispatcher->priorityOf(retuned), -20);

    journal.clear();
    driver.tap(1, 1);
    EXPECT_EQ(journal, (Journal{"retuned.began", "moved.began", "other.began"}));
}

}  // namespace
