#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace eng {

// One target's actions, in the order they were added. A removed action leaves
// an empty slot until tidy(), so the indices a frame steps stay put.
struct ActionList {
    Node* target = nullptr;        // retained; null once dropped
    std::vector<Action*> actions;  // retained
    unsigned running = 0;          // slots not empty
    size_t frameCount = 0;         // the first slots, that step this frame
    bool paused = false;
    bool gaps = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    ActionList* list = target->actionList_;
    if (!list) {
        target->retain();
        lists_.push_back(std::make_unique<ActionList>());
        list = lists_.back().get();
        list->target = target;
        list->paused = paused;
        target->actionList_ = list;
    }
    if (std::find(list->actions.begin(), list->actions.end(), action) != list->actions.end()) {
        return;  // already running
    }
    action->retain();
    list->actions.push_back(action);
    ++list->running;
    action->startWithTarget(target);
}

void ActionManager::removeAt(ActionList* list, size_t index) {
    Action* action = list->actions[index];
    list->actions[index] = nullptr;
    list->gaps = gaps_ = true;
    toRelease_.push_back(action);
    if (--list->running == 0) {
        dropList(list);
    }
    // Stopped after the bookkeeping, while the target is still retained.
    action->stop();
    tidy();
}

void ActionManager::dropList(ActionList* list) {
    list->target->actionList_ = nullptr;
    toRelease_.push_back(list->target);
    list->target = nullptr;
    gaps_ = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getOriginalTarget()) {
        return;
    }
    ActionList* list = action->getOriginalTarget()->actionList_;
    if (!list) {
        return;
    }
    auto pos = std::find(list->actions.begin(), list->actions.end(), action);
    if (pos != list->actions.end()) {
        removeAt(list, static_cast<size_t>(pos - list->actions.begin()));
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    ActionList* list = target ? target->actionList_ : nullptr;
    if (!list) {
        return;
    }
    for (size_t i = 0; i < list->actions.size(); ++i) {
        if (list->actions[i] && list->actions[i]->getTag() == tag) {
            removeAt(list, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    ActionList* list = target ? target->actionList_ : nullptr;
    if (!list) {
        return;
    }
    std::vector<Action*> stopped;
    stopped.reserve(list->running);
    for (Action*& action : list->actions) {
        if (action) {
            stopped.push_back(action);
            toRelease_.push_back(action);
            action = nullptr;
        }
    }
    list->running = 0;
    list->gaps = gaps_ = true;
    dropList(list);
    for (Action* action : stopped) {
        action->stop();
    }
    tidy();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < lists_.size(); ++i) {
        if (lists_[i]->target) {
            removeAllActionsFromTarget(lists_[i]->target);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    ActionList* list = target ? target->actionList_ : nullptr;
    if (!list) {
        return nullptr;
    }
    for (Action* a : list->actions) {
        if (a && a->getTag() == tag) {
            return a;
        }
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    ActionList* list = target ? target->actionList_ : nullptr;
    return list ? list->running : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (ActionList* list = target ? target->actionList_ : nullptr) {
        list->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (ActionList* list = target ? target->actionList_ : nullptr) {
        list->paused = false;
    }
}

void ActionManager::beginFrame() {
    // What exists now steps this frame; actions and targets added after this
    // point, by timers in the same frame or by other actions, make their first
    // step on the next frame.
    inFrame_ = true;
    frameLists_ = lists_.size();
    for (size_t i = 0; i < frameLists_; ++i) {
        ActionList& list = *lists_[i];
        list.frameCount = list.paused ? 0 : list.actions.size();
    }
    frameStarted_ = true;
}

void ActionManager::update(float dt) {
    if (!frameStarted_) {
        beginFrame();
    }
    frameStarted_ = false;
    // By index: steps may add targets and actions, which moves the vectors.
    for (size_t l = 0; l < frameLists_; ++l) {
        ActionList* list = lists_[l].get();
        for (size_t i = 0; i < list->frameCount && list->target && !list->paused; ++i) {
            Action* action = list->actions[i];
            if (!action) {
                continue;  // stopped earlier in this frame
            }
            action->step(dt);
            // Unless its step already removed it, a finished action is stopped.
            if (list->actions[i] == action && action->isDone()) {
                removeAt(list, i);
            }
        }
    }
    inFrame_ = false;
    tidy();
}

void ActionManager::tidy() {
    if (inFrame_ || !gaps_) {
        return;
    }
    gaps_ = false;
    lists_.erase(std::remove_if(lists_.begin(), lists_.end(),
                                [](const std::unique_ptr<ActionList>& list) {
                                    if (list->target && list->gaps) {
                                        auto& a = list->actions;
                                        a.erase(std::remove(a.begin(), a.end(), nullptr), a.end());
                                        list->gaps = false;
                                    }
                                    return list->target == nullptr;
                                }),
                 lists_.end());
    // Released last: a release may free a node or action whose end reaches
    // back in here.
    std::vector<Ref*> released;
    released.swap(toRelease_);
    for (Ref* object : released) {
        object->release();
    }
}

}  // namespace eng
