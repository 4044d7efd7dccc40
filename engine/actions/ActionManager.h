#pragma once

#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;
struct ActionList;

// Runs the actions of every node. Each node with actions reaches its list
// directly (Node::actionList_), so a step looks nothing up. Targets and
// actions are retained while they run; actions may add or remove actions,
// their own included, and remove their node during a step. A removed action
// is stopped at once, so composites end their running children; while a frame
// is under way its slot is only emptied and its release waits for the frame's
// end, which keeps whatever a step still uses alive without retaining every
// action each frame.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Marks the actions that step this frame. The director calls it before the
    // timers run, so an action a timer starts begins on the next frame, like
    // one started by an action.
    void beginFrame();
    // Steps what beginFrame() marked (marked now if it was not called).
    void update(float dt);

private:
    void removeAt(ActionList* list, size_t index);
    void dropList(ActionList* list);
    // Releases what was removed and closes the gaps, unless a frame is under way.
    void tidy();

    std::vector<std::unique_ptr<ActionList>> lists_;  // in the order targets got their first action
    std::vector<Ref*> toRelease_;                     // removed, released by tidy()
    size_t frameLists_ = 0;                           // lists that step this frame
    bool frameStarted_ = false;
    bool inFrame_ = false;  // from beginFrame() to the end of update()
    bool gaps_ = false;
};

}  // namespace eng
