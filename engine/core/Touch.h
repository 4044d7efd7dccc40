#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// One finger on the screen, in design coordinates (origin bottom-left).
class Touch : public Ref {
public:
    Touch(int id, const Point& start) : id_(id), start_(start), previous_(start), current_(start) {}

    int getID() const { return id_; }
    Point getLocation() const { return current_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    Point getDelta() const { return current_ - previous_; }

    void moveTo(const Point& p) {
        previous_ = current_;
        current_ = p;
    }

private:
    int id_;
    Point start_, previous_, current_;
};

// Passed along with touches; carries nothing yet.
class Event {};

// A handler that claims single touches. ccTouchBegan returns true to claim the
// touch: only claimers get its moves, end and cancellation.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool ccTouchBegan(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void ccTouchMoved(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void ccTouchEnded(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void ccTouchCancelled(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    // The object that owns this delegate's life (retained while registered).
    virtual Ref* touchDelegateOwner() { return nullptr; }
};

}  // namespace eng
