/*
 * Checks the node tree of the scene graph and the reference counting that keeps it alive. Trees
 * are built by hand and inspected through child order, boxes, coordinate conversion, the draw
 * commands of the last frame, or a journal written as nodes enter and exit. Each test makes a
 * HeadlessDriver before any node, because the driver runs the scene and its frames. New nodes
 * start out in the autorelease pool, which a frame drains, so a node that must survive a frame
 * needs a parent or the director to hold it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessDriver.h"

namespace {

using testsupport::HeadlessDriver;
using Journal = std::vector<std::string>;

// Writes one entry before and one after the base class call in both hooks. Since the base call is
// what passes enter and exit on to the children, their entries land between the parent's two, and
// the journal shows the nesting.
class LoggedNode : public eng::Node {
public:
    // The journal is set only after construction, so a node has to come from here before it enters
    // a running scene: both hooks use journal_ without a null check. The journal must also outlive
    // the node.
    static LoggedNode* make(Journal* journal, const std::string& name) {
        auto* n = eng::createAutoreleased<LoggedNode>();
        n->journal_ = journal;
        n->name_ = name;
        return n;
    }
    void onEnter() override {
        journal_->push_back(name_ + ".enter.begin");
        eng::Node::onEnter();
        journal_->push_back(name_ + ".enter.end");
    }
    void onExit() override {
        journal_->push_back(name_ + ".exit.begin");
        eng::Node::onExit();
        journal_->push_back(name_ + ".exit.end");
    }

private:
    Journal* journal_ = nullptr;
    std::string name_;
};

std::vector<int> tagsOf(const eng::Node* parent) {
    std::vector<int> tags;
    for (const eng::Node* c : parent->getChildren()) {
        tags.push_back(c->getTag());
    }
    return tags;
}

// Children are kept sorted by z, and equal z keeps the order of insertion. With z values 0, -1, 5,
// 0, 0 for tags 1, 2, 3, 4, 1 the order becomes 2, then 1, 4, 1, then 3.
TEST(Node, ChildrenAreOrderedByZThenInsertionAndFoundByTag) {
    HeadlessDriver driver;
    eng::Node* parent = eng::Node::create();
    parent->addChild(eng::Node::create(), 0, 1);
    parent->addChild(eng::Node::create(), -1, 2);
    parent->addChild(eng::Node::create(), 5, 3);
    parent->addChild(eng::Node::create(), 0, 4);
    parent->addChild(eng::Node::create(), 0, 1);  // a second child with tag 1
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 1, 4, 1, 3}));
    // With a duplicate tag the first match in child order wins, here index 1, because the child
    // with z -1 sits at index 0.
    EXPECT_EQ(parent->getChildByTag(1), parent->getChildren()[1]);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    // Reordering puts a node after the others of its new z.
    parent->getChildByTag(2)->setZOrder(0);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{1, 4, 1, 2, 3}));

    parent->removeChildByTag(4);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{1, 1, 2, 3}));
}

TEST(Node, BoundingBoxInParentWithAnchorScaleAndRotation) {
    struct Case {
        eng::Point anchor;
        float scaleX, scaleY, rotation;
        eng::Rect box;
    };
    // The node is 40 by 20 with its anchor at (100, 50). Scaled by 2 and 3 about the centre it
    // measures 80 by 60, so its corner is at 100 - 40 = 60 and 50 - 30 = 20. In the last row the
    // 40 long side turns downward from the corner, giving y 10 to 50, and the 20 long side points
    // right.
    const Case cases[] = {
        {{0, 0}, 1, 1, 0, {100, 50, 40, 20}},
        {{0.5f, 0.5f}, 1, 1, 0, {80, 40, 40, 20}},
        {{0.5f, 0.5f}, 2, 3, 0, {60, 20, 80, 60}},
        {{0.5f, 0.5f}, -1, 1, 0, {80, 40, 40, 20}},  // mirrored: same box
        {{0.5f, 0.5f}, 1, 1, 90, {90, 30, 20, 40}},  // a quarter turn swaps the sides
        {{0, 0}, 1, 1, 90, {100, 10, 20, 40}},       // clockwise around the corner
    };
    HeadlessDriver driver;
    for (const Case& c : cases) {
        eng::Node* n = eng::Node::create();
        n->setContentSize(eng::Size(40, 20));
        n->setAnchorPoint(c.anchor);
        n->setPosition(100, 50);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        eng::Rect box = n->boundingBox();
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << " scale " << c.scaleX << ","
                                        << c.scaleY << " rotation " << c.rotation);
        // Compared with a tolerance, since a rotated box comes out of floating point arithmetic
        // and need not be exact.
        EXPECT_NEAR(box.origin.x, c.box.origin.x, 1e-3);
        EXPECT_NEAR(box.origin.y, c.box.origin.y, 1e-3);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
    }
}

TEST(Node, ConvertsBetweenNodeAndWorldSpace) {
    HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    eng::Layer* layer = eng::Layer::create();
    layer->setPosition(100, 40);  // layers are placed by their lower-left corner
    scene->addChild(layer);
    eng::Node* child = eng::Node::create();
    child->setContentSize(eng::Size(50, 50));
    child->setAnchorPoint(eng::Point(0.5f, 0.5f));
    child->setPosition(200, 100);
    child->setScale(2);
    layer->addChild(child);

    // The child's anchor is at (200, 100) in the layer, so at (300, 140) in the world. Its 50 by
    // 50 size doubles to 100 by 100, which puts the lower-left corner 50 below and left of that,
    // at (250, 90).
    eng::Point world = child->convertToWorldSpace(eng::Point(0, 0));
    EXPECT_TRUE(world.fuzzyEquals(eng::Point(250, 90), 1e-3)) << world.x << "," << world.y;
    // The way back divides by the scale: (300 - 250) / 2 = 25 and (140 - 90) / 2 = 25, the middle
    // of the unscaled node.
    eng::Point local = child->convertToNodeSpace(eng::Point(300, 140));
    EXPECT_TRUE(local.fuzzyEquals(eng::Point(25, 25), 1e-3)) << local.x << "," << local.y;
    // The AR variants measure from the anchor point instead of the lower-left corner, so the
    // anchor's world position and local (0, 0) map onto each other.
    EXPECT_TRUE(
        child->convertToNodeSpaceAR(eng::Point(300, 140)).fuzzyEquals(eng::Point(0, 0), 1e-3));
    EXPECT_TRUE(
        child->convertToWorldSpaceAR(eng::Point(0, 0)).fuzzyEquals(eng::Point(300, 140), 1e-3));
}

TEST(Node, ContainsATouchInItsBoxInItsParentsSpace) {
    HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    eng::Layer* layer = eng::Layer::create();
    layer->setPosition(100, 40);
    scene->addChild(layer);
    eng::Node* child = eng::Node::create();
    child->setContentSize(eng::Size(40, 20));
    child->setAnchorPoint(eng::Point(0.5f, 0.5f));
    child->setPosition(200, 100);
    child->setScale(2);
    layer->addChild(child);
    // The box is (160, 80) to (240, 120) in the layer, (260, 120) to (340, 160)
    // on the screen.
    const struct {
        eng::Point at;
        bool inside;
    } cases[] = {
        {{300, 140}, true},  {{261, 121}, true},  {{339, 159}, true},
        {{259, 140}, false}, {{341, 140}, false}, {{300, 119}, false},
        {{300, 161}, false}, {{200, 100}, false},  // the box's place in the layer's space
    };
    for (const auto& c : cases) {
        eng::Touch touch(1, c.at);
        EXPECT_EQ(child->containsTouch(&touch), c.inside) << c.at.x << "," << c.at.y;
    }
    EXPECT_FALSE(child->containsTouch(nullptr));
    // The size would cover the touch at (10, 10), so it is the lack of a parent that decides:
    // there is no parent space to take the box in.
    eng::Node* orphan = eng::Node::create();
    orphan->setContentSize(eng::Size(800, 480));
    eng::Touch anywhere(1, eng::Point(10, 10));
    EXPECT_FALSE(orphan->containsTouch(&anywhere)) << "a node without a parent contains nothing";
}

TEST(Node, VisibilityAndOpacityReachWhatIsDrawn) {
    HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    eng::LayerColor* panel = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 100, 100);
    eng::LayerColor* inner = eng::LayerColor::create(eng::Color4B(0, 255, 0, 200), 10, 10);
    panel->addChild(inner);
    scene->addChild(panel);

    // Opacity multiplies down the tree: the panel draws at 255 x 128/255 = 128, and its child is
    // scaled by the same factor. The parent's command comes before the child's.
    panel->setOpacity(128);
    driver.frames(1);
    const auto& drawn = eng::Director::getInstance()->lastFrameCommands();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].opacity, 128);
    EXPECT_EQ(drawn[1].opacity, 100);  // 200 x 128/255, rounded

    inner->setVisible(false);
    driver.frames(1);
    EXPECT_EQ(eng::Director::getInstance()->lastFrameCommands().size(), 1u);
    EXPECT_FALSE(inner->isVisibleInTree());
    panel->setVisible(false);
    driver.frames(1);
    EXPECT_TRUE(eng::Director::getInstance()->lastFrameCommands().empty());
}

TEST(Node, EnterAndExitReachTheWholeSubtreeInOrder) {
    // Declared before the driver so that it is destroyed after it; a logged node still in the
    // scene at teardown would write its exit here.
    Journal journal;
    HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    LoggedNode* parent = LoggedNode::make(&journal, "parent");
    parent->addChild(LoggedNode::make(&journal, "child"));
    EXPECT_FALSE(parent->isRunning());
    // The scene is already running, so adding the parent enters its whole subtree at once, without
    // waiting for a frame.
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    parent->removeFromParent();
    EXPECT_EQ(journal, (Journal{"parent.enter.begin", "child.enter.begin", "child.enter.end",
                                "parent.enter.end", "parent.exit.begin", "child.exit.begin",
                                "child.exit.end", "parent.exit.end"}));
}

TEST(Node, AddingAChildThatHasAParentIsRefused) {
    HeadlessDriver driver;
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    eng::Node* child = eng::Node::create();
    a->addChild(child);
    // The refused call leaves both sides untouched: the child stays with its first parent and the
    // second gains nothing.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

// --- reference counting ---

class Counted : public eng::Node {
public:
    // Counts live instances across all tests in the program. The tests expect absolute numbers, so
    // each one has to bring it back to 0.
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    static Counted* create() { return eng::createAutoreleased<Counted>(); }
};
int Counted::alive = 0;

// Stands for any node whose setup fails: createAutoreleased() then hands back null instead of a
// half-built object.
class FailingInit : public eng::Node {
public:
    bool init() override { return false; }
};

TEST(RefCounting, CreateAutoreleasesAndThePoolDrainsEachFrame) {
    HeadlessDriver driver;
    driver.runScene(eng::Scene::create());
    // Nothing but the pool refers to this node, so the next frame destroys it and the pointer must
    // not be used after that.
    Counted* loose = Counted::create();
    EXPECT_TRUE(eng::AutoreleasePool::getInstance().contains(loose));
    Counted* kept = Counted::create();
    eng::Director::getInstance()->getRunningScene()->addChild(kept);
    EXPECT_EQ(Counted::alive, 2);

    driver.frames(1);
    EXPECT_EQ(Counted::alive, 1);  // only the one in the scene graph
    // The node had two references, one from the pool and one from its parent. Draining the pool
    // leaves the parent's, so removal below destroys it immediately, with no further frame.
    EXPECT_EQ(kept->getReferenceCount(), 1u);

    kept->removeFromParent();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(eng::createAutoreleased<FailingInit>(), nullptr);
}

TEST(RefCounting, SceneChangeFreesTheOldSceneAndItsChildren) {
    HeadlessDriver driver;
    eng::Scene* first = eng::Scene::create();
    first->addChild(Counted::create());
    first->getChildren()[0]->addChild(Counted::create());
    driver.runScene(first);
    // This frame drains the pool, so from here the old scene and the two nested nodes live only
    // through the running scene. Without it, leftover pool references could hide who really keeps
    // them.
    driver.frames(1);
    EXPECT_EQ(Counted::alive, 2);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    driver.frames(1);
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
