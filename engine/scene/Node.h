#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/core/Scheduler.h"

namespace eng {

class Action;
class ActionManager;
struct ActionList;
class Renderer;
class Touch;

constexpr int kNodeTagInvalid = -1;

// The scene graph's element. Children are retained and kept in drawing order:
// by z-order, then by the order in which they were added (or last reordered).
//
// Geometry: `position` places the anchor point in the parent's space, except
// for nodes that ignore the anchor for position (scenes, layers), where it
// places the lower-left corner. Scale and rotation (degrees, clockwise) pivot
// around the anchor point.
class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- hierarchy ---
    virtual void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : 0); }
    void addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void reorderChild(Node* child, int zOrder);
    // The first child with this tag, in drawing order.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);

    // --- geometry ---
    virtual void setPosition(const Point& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }
    virtual void setAnchorPoint(const Point& p) { anchor_ = p; }
    const Point& getAnchorPoint() const { return anchor_; }
    Point getAnchorPointInPoints() const;
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    float getScale() const { return scaleX_; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // Colour and opacity multiply into what the node and its children draw.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    // The node's box (0,0)-(content size) in its parent's space.
    Rect boundingBox() const;
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // Relative to the anchor point instead of the lower-left corner.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    // The touch lies in the node's box: boundingBox(), in its parent's space
    // (for a rotated node, the upright box around it). False for no touch and
    // for a node without a parent. The hit test of every widget.
    bool containsTouch(const Touch* touch) const;
    // Visible on screen: this node and all its ancestors are visible.
    bool isVisibleInTree() const;

    // --- life cycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's actions and timers, and its children's.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // --- timers ---
    virtual void update(float dt) { (void)dt; }
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_Schedule selector, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    template <class T>
    void schedule(void (T::*f)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        schedule(selector(f), interval, repeat, delay);
    }
    void scheduleOnce(SEL_Schedule selector, float delay) { schedule(selector, 0, 0, delay); }
    template <class T>
    void scheduleOnce(void (T::*f)(float), float delay) {
        scheduleOnce(selector(f), delay);
    }
    void unschedule(SEL_Schedule selector);
    template <class T>
    void unschedule(void (T::*f)(float)) {
        unschedule(selector(f));
    }
    bool isScheduled(SEL_Schedule selector) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ---
    // Visits children with negative z, draws itself, then the others.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       float parentOpacity);
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity);

    // --- inspection (scene dumps, test lookups) ---
    virtual const char* typeName() const { return "Node"; }
    // Extra text for a dump line: a label's text, a sprite's picture.
    virtual std::string describe() const { return std::string(); }

protected:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int tag_ = kNodeTagInvalid;
    int zOrder_ = 0;
    unsigned orderOfArrival_ = 0;

    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool running_ = false;

private:
    friend class ActionManager;
    ActionList* actionList_ = nullptr;  // the manager's, while the node has actions
};

}  // namespace eng
