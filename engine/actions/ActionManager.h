#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

// Runs the actions of every node. Targets and actions are retained while an
// action runs; actions may add or remove actions during a step. A removed
// action is stopped, so composites end their running children.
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

    // Takes the snapshot of the actions that step this frame. The director
    // calls it before the timers run, so an action a timer starts begins on the
    // next frame, like one started by an action.
    void beginFrame();
    // Steps the snapshot (taken now if beginFrame() was not called).
    void update(float dt);

private:
    struct Entry;
    void removeAt(Node* target, Action* action);
    void releaseFrameWork();

    std::map<Node*, std::unique_ptr<Entry>> targets_;
    std::vector<Node*> order_;  // targets in the order they got their first action
    std::vector<std::pair<Node*, Action*>> frameWork_;  // retained
    bool frameStarted_ = false;
};

}  // namespace eng
