#pragma once

#include <vector>

#include "engine/scene/Layer.h"

namespace eng {

class ScrollView;

// Told each time a scroll view's content moves.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
};

// A window of the view size onto a container node that one finger drags.
// What the view draws is clipped to its rectangle. Released after a drag, the
// content coasts on, its speed shrinking each frame; content pulled past an
// end springs back inside its range.
//
// Placed by its lower-left corner like any layer; its content size is the
// view size. It takes touches at priority 0 without swallowing until its
// owner says otherwise (enableTouches).
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };
    // How long content takes to spring back, or to slide to an animated offset.
    static constexpr float kSlideSeconds = 0.15f;
    // The coasting speed is multiplied by this each frame; below a point a
    // frame it stops.
    static constexpr float kDeceleration = 0.95f;

    // A view of viewSize onto `container` (a new empty layer of the view's
    // size when null), or null.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ScrollView() = default;
    ~ScrollView() override;
    // A 200 x 200 view onto an empty layer.
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }
    // The scrolled node, a child placed by its lower-left corner at the
    // content offset; the previous one is removed.
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // Whether a drag may pull the content past its ends.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    // Not owned; none tells nobody.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // Where the container's lower-left corner lies in the view.
    Point getContentOffset() const;
    // Moves the content there (kept in range unless bounceable), at once or
    // in kSlideSeconds; either stops any coasting.
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float seconds);
    // The offset's range. Content larger than the view may move until its far
    // end reaches the view's edge; smaller content stays at the view's top
    // left.
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    // A finger is dragging the content now.
    bool isDragging() const { return dragging_; }
    // The finger down now, or the last one, moved the content.
    bool isTouchMoved() const { return touchMoved_; }
    // Whether the content is coasting or sliding on its own.
    bool isMoving() const { return motion_ != Motion::None; }
    // The fingers the view holds (it takes two at most and drags with one).
    size_t touchCount() const { return touches_.size(); }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;
    const char* typeName() const override { return "ScrollView"; }

protected:
    // Runs after every move of the content; tells the delegate.
    virtual void didScroll();

private:
    enum class Motion { None, Coast, Slide };

    Point clampOffset(const Point& offset) const;
    void moveContent(const Point& offset);
    void releaseTouch(Touch* touch);
    void dropTouches();
    void springBack();

    Node* container_ = nullptr;  // a child
    ScrollViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    std::vector<Touch*> touches_;  // retained
    Point touchPoint_;             // the dragging finger, in the view
    Point speed_;                  // the drag's last step, then the coasting speed
    bool dragging_ = false;
    bool touchMoved_ = false;
    bool movedThisFrame_ = false;
    Motion motion_ = Motion::None;
    Point slideFrom_;
    Point slideTo_;
    float slideTime_ = 0;
    float slideSeconds_ = 0;
};

}  // namespace eng
