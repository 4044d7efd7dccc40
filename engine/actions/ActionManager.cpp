#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace eng {

struct ActionManager::Entry {
    std::vector<Action*> actions;  // retained
    bool paused = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        target->retain();
        auto entry = std::make_unique<Entry>();
        entry->paused = paused;
        it = targets_.emplace(target, std::move(entry)).first;
        order_.push_back(target);
    }
    auto& actions = it->second->actions;
    if (std::find(actions.begin(), actions.end(), action) != actions.end()) {
        return;  // already running
    }
    action->retain();
    actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Node* target, Action* action) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    auto& actions = it->second->actions;
    auto pos = std::find(actions.begin(), actions.end(), action);
    if (pos == actions.end()) {
        return;
    }
    actions.erase(pos);
    bool lastOfTarget = actions.empty();
    if (lastOfTarget) {
        targets_.erase(it);
        order_.erase(std::find(order_.begin(), order_.end(), target));
    }
    // Stopped after the bookkeeping, while the target is still retained.
    action->stop();
    if (lastOfTarget) {
        target->release();
    }
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (action && action->getOriginalTarget()) {
        removeAt(action->getOriginalTarget(), action);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) {
        removeAt(target, action);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    std::vector<Action*> actions = std::move(it->second->actions);
    targets_.erase(it);
    order_.erase(std::find(order_.begin(), order_.end(), target));
    for (Action* a : actions) {
        a->stop();
    }
    for (Action* a : actions) {
        a->release();
    }
    target->release();
}

void ActionManager::removeAllActions() {
    while (!order_.empty()) {
        removeAllActionsFromTarget(order_.front());
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return nullptr;
    }
    for (Action* a : it->second->actions) {
        if (a->getTag() == tag) {
            return a;
        }
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : static_cast<unsigned>(it->second->actions.size());
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        it->second->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        it->second->paused = false;
    }
}

void ActionManager::beginFrame() {
    releaseFrameWork();
    // A retained snapshot: a step may stop actions (its own included), and
    // actions started after this point, by timers in the same frame or by other
    // actions, make their first step on the next frame.
    for (Node* target : order_) {
        const Entry& entry = *targets_.at(target);
        if (entry.paused) {
            continue;
        }
        for (Action* a : entry.actions) {
            frameWork_.emplace_back(target, a);
        }
    }
    for (auto& [target, action] : frameWork_) {
        target->retain();
        action->retain();
    }
    frameStarted_ = true;
}

void ActionManager::releaseFrameWork() {
    std::vector<std::pair<Node*, Action*>> work;
    work.swap(frameWork_);
    frameStarted_ = false;
    for (auto& [target, action] : work) {
        action->release();
        target->release();
    }
}

void ActionManager::update(float dt) {
    if (!frameStarted_) {
        beginFrame();
    }
    frameStarted_ = false;
    for (auto& [target, action] : frameWork_) {
        auto it = targets_.find(target);
        if (it == targets_.end() || it->second->paused) {
            continue;
        }
        auto& actions = it->second->actions;
        if (std::find(actions.begin(), actions.end(), action) == actions.end()) {
            continue;  // stopped earlier in this frame
        }
        action->step(dt);
        if (action->isDone()) {
            removeAt(target, action);  // stops it, unless its step already removed it
        }
    }
    releaseFrameWork();
}

}  // namespace eng
