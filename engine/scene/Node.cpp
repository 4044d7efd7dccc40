/*
 * Implements the scene tree: ownership and order of children, conversion between spaces, the life
 * cycle and the drawing walk. A child added to a running node enters at once; a removed one exits,
 * is cleaned up if asked, and is then released. Actions and timers are held by the Director's
 * managers with the node as their target, paused on exit and resumed on enter. Drawing and point
 * conversion both build on nodeToParentTransform, so they share one meaning of position, scale and
 * rotation.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/Renderer.h"

namespace eng {

namespace {
unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}
Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actions() {
    return Director::getInstance()->getActionManager();
}
}  // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
    // A child retained elsewhere outlives this node, so its parent pointer is cleared before the
    // list's reference is dropped. No exit or cleanup callbacks run here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- hierarchy ---

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    // Finds the place after the last child of equal z-order, so equals keep their order of
    // arrival: z 0 put into -1, 0, 0, 2 lands at index 3. This relies on the list being sorted
    // already.
    auto pos = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(pos, child);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child->parent_ || child == this) {
        return;  // a node has one parent
    }
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // The child enters only after its parent and place are set, so its callbacks can use both.
    // Under a parent that is not running, it waits for the parent's onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The child exits while still attached, so its callbacks can reach the parent. The release must
// stay last, as it may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and timers stay with their managers, so the node can be added again
    // and carry on.
    if (cleanup) {
        child->cleanup();
    }
    child->parent_ = nullptr;
    // Searched for only now, because the callbacks above may change the list and make an earlier
    // iterator stale.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh on each turn, since exit callbacks may change it.
    while (!children_.empty()) {
        detachChild(children_.back(), cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    // The list's reference moves with the child, so nothing is retained or released. Even with an
    // unchanged z-order, the child ends up after its equals.
    children_.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int z) {
    // The parent has to move the child, since writing zOrder_ alone would leave its list unsorted.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

// --- geometry ---

Point Node::getAnchorPointInPoints() const {
    return Point(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

AffineTransform Node::nodeToParentTransform() const {
    Point anchorPts = getAnchorPointInPoints();
    Point pos = position_;
    // Turns a corner position into the anchor's position, so the steps below serve both cases. A
    // 200 by 100 node at (0, 0) with a centred anchor gets (100, 50).
    if (ignoreAnchor_) {
        pos = pos + anchorPts;
    }
    // At 90 degrees c is about 0 and s is 1, so the point (1, 0) goes to (0, -1): clockwise with y
    // pointing up.
    float radians = rotation_ * static_cast<float>(M_PI) / 180.0f;
    float c = std::cos(radians);
    float s = std::sin(radians);
    // translate(pos) * rotate(clockwise) * scale * translate(-anchor)
    AffineTransform t =
        AffineTransform::make(c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, 0, 0);
    // With no translation in t yet, this is the scaled and rotated offset from anchor to corner.
    // For a 100 by 50 node, centred anchor and scale 2, it is (-100, -50), so position (300, 200)
    // puts the corner at (200, 150).
    Point shifted = t.apply(-anchorPts);
    t.tx = pos.x + shifted.x;
    t.ty = pos.y + shifted.y;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // The ancestor's transform applies after what is gathered so far. A child at x 5 in a
        // parent at x 10 with scale 2 lands at 5 * 2 + 10 = 20.
        t = p->nodeToParentTransform().after(t);
    }
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Point Node::convertToNodeSpace(const Point& world) const {
    return worldToNodeTransform().apply(world);
}

Point Node::convertToWorldSpace(const Point& local) const {
    return nodeToWorldTransform().apply(local);
}

Point Node::convertToNodeSpaceAR(const Point& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool Node::containsTouch(const Touch* touch) const {
    if (!parent_ || !touch) {
        return false;
    }
    return boundingBox().containsPoint(parent_->convertToNodeSpace(touch->getLocation()));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

// --- life cycle ---
// Children are walked over a retained copy: a callback may add or remove nodes.

namespace {
template <class F>
void forEachChild(const std::vector<Node*>& children, F f) {
    std::vector<Node*> copy(children);
    // All are retained before the first callback, which could otherwise free nodes later in the
    // copy.
    for (Node* c : copy) {
        c->retain();
    }
    for (Node* c : copy) {
        f(c);
    }
    for (Node* c : copy) {
        c->release();
    }
}
}  // namespace

void Node::onEnter() {
    // Set before the walk: a child added by a callback then enters through addChild, and being
    // absent from the copy it is not entered twice.
    running_ = true;
    forEachChild(children_, [this](Node* c) {
        // A child removed by an earlier callback is still in the copy and must not enter.
        if (c->parent_ == this) {
            c->onEnter();
        }
    });
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(children_, [this](Node* c) {
        if (c->parent_ == this) {
            c->onEnterTransitionDidFinish();
        }
    });
}

void Node::onExitTransitionDidStart() {
    forEachChild(children_, [this](Node* c) {
        if (c->parent_ == this) {
            c->onExitTransitionDidStart();
        }
    });
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // From here on, a child added by a callback is not entered.
    running_ = false;
    forEachChild(children_, [this](Node* c) {
        if (c->parent_ == this) {
            c->onExit();
        }
    });
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(children_, [](Node* c) { c->cleanup(); });
}

// --- actions ---

Action* Node::runAction(Action* action) {
    // A node that is not running adds its action paused; onEnter resumes it.
    actions()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actions()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actions()->getActionByTag(tag, const_cast<Node*>(this));
}

unsigned Node::numberOfRunningActions() const {
    return actions()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- timers ---

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a plain pointer, so it does not keep the node alive.
    scheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(SEL_Schedule sel, float interval, unsigned repeat, float delay) {
    scheduler()->scheduleSelector(sel, this, interval, repeat, delay, !running_);
}

void Node::unschedule(SEL_Schedule sel) {
    scheduler()->unscheduleSelector(sel, this);
}

bool Node::isScheduled(SEL_Schedule sel) const {
    return scheduler()->isScheduled(sel, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) {
    if (!visible_) {
        return;
    }
    AffineTransform toWorld = parentToWorld.after(nodeToParentTransform());
    // Opacity multiplies down the tree: 128 inside 128 gives about 0.502 * 0.502 = 0.25.
    float opacity = parentOpacity * (opacity_ / 255.0f);
    size_t i = 0;
    // The sorted list has negative z-orders in front, and i carries over to the second loop. With
    // -1, 0, 3, one child is drawn before the node and two after. The list is walked without a
    // copy, so drawing must not change it.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer, toWorld, opacity);
    }
    draw(renderer, toWorld, opacity);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, toWorld, opacity);
    }
}

void Node::draw(Renderer&, const AffineTransform&, float) {}

}  // namespace eng
