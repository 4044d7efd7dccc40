/*
 * Scrolls a container node by setting its position, which is itself the content offset. The first
 * finger drags it directly; when the last finger lifts, the content either coasts or slides back
 * into range, and update steps that motion frame by frame. All moves pass through moveContent, so
 * didScroll hears of each one. A single motion state makes coasting and sliding exclude each
 * other, and a new touch cancels both.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Renderer.h"

namespace eng {

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (view->initWithViewSize(viewSize, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ScrollView::~ScrollView() {
    dropTouches();
}

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) {
        return false;
    }
    setViewSize(viewSize);
    if (!container) {
        container = Layer::create();
        if (!container) {
            return false;
        }
        container->setContentSize(viewSize);
    }
    setContainer(container);
    enableTouches(0, false);
    // Coasting and sliding are stepped with the frames.
    scheduleUpdate();
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) {
        // Setting the present container again must change nothing; going on would remove it with
        // cleanup before adding it back.
        return;
    }
    if (container_) {
        removeChild(container_, true);
    }
    container_ = container;
    container_->ignoreAnchorPointForPosition(false);
    // With the anchor in the lower-left corner, position equals offset and scaling extends the
    // content up and right, as the range arithmetic expects.
    container_->setAnchorPoint(Point(0, 0));
    container_->setPosition(0, 0);
    addChild(container_);
}

// --- offsets ---

Point ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Point();
}

Point ScrollView::minContainerOffset() const {
    if (!container_) {
        return Point();
    }
    const Size& view = getViewSize();
    const Size& content = container_->getContentSize();
    float width = content.width * container_->getScaleX();
    float height = content.height * container_->getScaleY();
    // In a view 200 high, content 500 high gives a lowest y of -300. Content 120 high gives 80,
    // and the maximum is then 80 too, which pins it to the top.
    return Point(std::min(view.width - width, 0.0f), view.height - height);
}

Point ScrollView::maxContainerOffset() const {
    return Point(0, std::max(minContainerOffset().y, 0.0f));
}

Point ScrollView::clampOffset(const Point& offset) const {
    Point low = minContainerOffset();
    Point high = maxContainerOffset();
    return Point(std::max(low.x, std::min(high.x, offset.x)),
                 std::max(low.y, std::min(high.y, offset.y)));
}

void ScrollView::moveContent(const Point& offset) {
    if (!container_) {
        return;
    }
    container_->setPosition(offset);
    didScroll();
}

void ScrollView::didScroll() {
    if (delegate_) {
        delegate_->scrollViewDidScroll(this);
    }
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    // A bounceable view takes an offset outside the range as it is; nothing here springs it back.
    Point target = bounceable_ ? offset : clampOffset(offset);
    if (animated) {
        setContentOffsetInDuration(target, kSlideSeconds);
        return;
    }
    motion_ = Motion::None;
    moveContent(target);
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    if (seconds <= 0) {
        motion_ = Motion::None;
        moveContent(offset);
        return;
    }
    motion_ = Motion::Slide;
    // Starting from the present offset keeps the content from jumping when a new slide replaces
    // one under way.
    slideFrom_ = getContentOffset();
    slideTo_ = offset;
    slideTime_ = 0;
    slideSeconds_ = seconds;
}

void ScrollView::springBack() {
    Point offset = getContentOffset();
    Point inside = clampOffset(offset);
    if (inside != offset) {
        setContentOffsetInDuration(inside, kSlideSeconds);
    }
}

// --- touches ---

bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
    if (!container_ || !isVisibleInTree() || touches_.size() >= 2 || !containsTouch(touch)) {
        return false;
    }
    // The pointer is kept after this call returns, so it needs its own reference, given back in
    // releaseTouch or dropTouches.
    touch->retain();
    touches_.push_back(touch);
    if (touches_.size() == 1) {
        touchPoint_ = convertTouchToNodeSpace(touch);
        speed_ = Point();
        touchMoved_ = false;
        dragging_ = true;
        motion_ = Motion::None;  // a finger catches coasting content
    } else {
        // Dragging stays off when one of the two lifts; it takes a fresh first finger, with none
        // held, to start again.
        dragging_ = false;  // two fingers do not drag
    }
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
    if (!dragging_ || touches_.size() != 1 || touches_.front() != touch) {
        return;
    }
    Point now = convertTouchToNodeSpace(touch);
    // Measured in the view's space, not the container's, so moving the content does not disturb
    // the next step.
    Point step = now - touchPoint_;
    touchPoint_ = now;
    if (direction_ == Direction::Vertical) {
        step.x = 0;
    } else if (direction_ == Direction::Horizontal) {
        step.y = 0;
    }
    // A purely sideways move in a vertical view ends here: it does not count as a move and the
    // delegate is not told.
    if (step == Point()) {
        return;
    }
    touchMoved_ = true;
    movedThisFrame_ = true;
    speed_ = step;
    Point next = getContentOffset() + step;
    moveContent(bounceable_ ? next : clampOffset(next));
}

void ScrollView::ccTouchEnded(Touch* touch, Event*) {
    releaseTouch(touch);
}

void ScrollView::ccTouchCancelled(Touch* touch, Event*) {
    releaseTouch(touch);
}

void ScrollView::releaseTouch(Touch* touch) {
    auto it = std::find(touches_.begin(), touches_.end(), touch);
    if (it == touches_.end()) {
        return;
    }
    // Read before the erase, since the count must still include this finger.
    bool wasDragging = dragging_ && touches_.size() == 1;
    touches_.erase(it);
    touch->release();
    if (!touches_.empty()) {
        return;
    }
    dragging_ = false;
    // The speed is zero if the finger rested for a whole frame before lifting; the content then
    // does not coast and only springs back if it lies outside its range.
    if (wasDragging && touchMoved_ && speed_ != Point()) {
        motion_ = Motion::Coast;
    } else {
        springBack();
    }
}

void ScrollView::dropTouches() {
    for (Touch* touch : touches_) {
        touch->release();
    }
    touches_.clear();
    dragging_ = false;
}

void ScrollView::onExit() {
    // Leaving, the view hears no more of its fingers.
    dropTouches();
    Layer::onExit();
}

// --- motion ---

void ScrollView::update(float dt) {
    if (dragging_) {
        // A finger that rests lets the content rest when it lifts.
        if (!movedThisFrame_) {
            speed_ = Point();
        }
        movedThisFrame_ = false;
        return;
    }
    if (motion_ == Motion::Coast) {
        // The speed is in points per frame and does not depend on dt. From 10 it falls below 1 on
        // the 45th frame, since 10 * 0.95^45 is about 0.99.
        speed_ = speed_ * kDeceleration;
        Point next = getContentOffset() + speed_;
        Point inside = clampOffset(next);
        bool past = inside != next;
        // A bounceable view oversteps the end for this one frame and then slides back; otherwise
        // the content stops exactly at the end.
        moveContent(past && !bounceable_ ? inside : next);
        if (past || (std::fabs(speed_.x) < 1 && std::fabs(speed_.y) < 1)) {
            // Cleared before springBack, which may start a slide that a later reset would cancel.
            motion_ = Motion::None;
            springBack();
        }
    } else if (motion_ == Motion::Slide) {
        slideTime_ += dt;
        if (slideTime_ >= slideSeconds_) {
            // Cleared before the last move, so that a slide the delegate starts in response is
            // kept.
            motion_ = Motion::None;
            moveContent(slideTo_);
        } else {
            // After 0.05 of 0.15 seconds the content is a third of the way; the branch above sets
            // the exact target at the end.
            moveContent(slideFrom_ + (slideTo_ - slideFrom_) * (slideTime_ / slideSeconds_));
        }
    }
}

// --- drawing ---

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       float parentOpacity) {
    if (!isVisible()) {
        return;
    }
    if (!clipping_) {
        Layer::visit(renderer, parentToWorld, parentOpacity);
        return;
    }
    // The view's rectangle as it lies on screen: its own and its ancestors'
    // positions and scales count.
    AffineTransform toWorld = parentToWorld.after(nodeToParentTransform());
    const Size& view = getViewSize();
    renderer.pushClip(toWorld.apply(Rect(0, 0, view.width, view.height)));
    Layer::visit(renderer, parentToWorld, parentOpacity);
    // Matches the push above, so the clip covers only what this view draws and not the nodes
    // visited after it.
    renderer.popClip();
}

}  // namespace eng
