#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

namespace detail {
// The actions of a variadic create(), checked at compile time.
template <class... Actions>
std::vector<FiniteTimeAction*> actionList(FiniteTimeAction* first, Actions*... rest) {
    static_assert((std::is_convertible_v<Actions*, FiniteTimeAction*> && ...),
                  "only finite-time actions can be combined");
    return {first, rest...};
}
}  // namespace detail

// Runs actions one after another; its duration is the sum of theirs. Each
// child starts when the sequence's time reaches it, so an instant child fires
// on the step that reaches it and a zero-length sequence ends on its first
// step. The children are retained.
class Sequence : public ActionInterval {
public:
    // Null when an action is null. List the actions only: no terminating null.
    template <class... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions*... rest) {
        return create(detail::actionList(first, rest...));
    }
    // Null when the list is empty or holds a null.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The children's reverses in the opposite order; null if one has none.
    Sequence* reverse() const override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;  // each child's start within the sequence
    size_t current_ = 0;          // the first child not yet finished
    bool currentStarted_ = false;
};

// Runs actions together from the same start; its duration is the longest of
// theirs, and each child finishes at its own duration.
class Spawn : public ActionInterval {
public:
    // Null when an action is null. List the actions only: no terminating null.
    template <class... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions*... rest) {
        return create(detail::actionList(first, rest...));
    }
    // Null when the list is empty or holds a null.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The children's reverses, each delayed so that all end together, as
    // played backwards; null if one has none.
    Spawn* reverse() const override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times back to back. Time that overshoots one run
// carries into the next.
class Repeat : public ActionInterval {
public:
    // Null when the action is null or `times` is 0.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* reverse() const override;

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 0;
    unsigned runsDone_ = 0;
};

// Runs an action again and again until stopped. Time that overshoots one run
// carries into the next.
class RepeatForever : public Action {
public:
    // Null when the action is null or takes no time (it would loop endlessly
    // within one frame).
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float t) override;
    RepeatForever* reverse() const override;

private:
    ActionInterval* inner_ = nullptr;  // retained
    double elapsed_ = 0;               // within the current run
};

}  // namespace eng
