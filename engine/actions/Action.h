#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

constexpr int kActionTagInvalid = -1;

// Accumulated frame time within this much of a deadline counts as having
// reached it, so float frame steps never miss an end by a rounding error.
constexpr double kActionTimeTolerance = 1e-5;

// An action changes its target over time. The action manager steps it once per
// frame with the frame's dt until isDone(). Every started action is stopped
// exactly once: when it is done or when it is removed from the manager.
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Sets progress, 0 at the start and 1 at the end.
    virtual void update(float t) = 0;
    // A fresh action doing the opposite; null when an action has no reverse.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;  // not retained: the manager retains the target
    Node* originalTarget_ = nullptr;
    int tag_ = kActionTagInvalid;
};

// An action with a duration. Progress is elapsed / duration, and the action is
// done exactly when the accumulated frame time reaches its duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0;
};

// Happens in one step: duration 0.
class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;

protected:
    bool done_ = false;
};

}  // namespace eng
