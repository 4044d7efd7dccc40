/*
 * Registers a touch delegate with the dispatcher while the switch is on and its node is running.
 * Flipping the switch on a running node acts at once; otherwise onEnter and onExit bring the
 * registration in line.
 */
#include "engine/scene/TouchSwitch.h"

#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
TouchDispatcher* dispatcher() {
    return Director::getInstance()->getTouchDispatcher();
}
}  // namespace

void TouchSwitch::add() {
    dispatcher()->addTargetedDelegate(delegate_, priority_, swallows_);
}

void TouchSwitch::remove() {
    dispatcher()->removeDelegate(delegate_);
}

void TouchSwitch::enable(int priority, bool swallows) {
    // Set before enabling, because add() passes both values on when it registers.
    setSwallows(swallows);
    setPriority(priority);
    setEnabled(true);
}

void TouchSwitch::setEnabled(bool enabled) {
    // Without this check, enabling twice on a running node would register the delegate twice.
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (node_->isRunning()) {
        if (enabled) {
            add();
        } else {
            remove();
        }
    }
}

void TouchSwitch::setPriority(int priority) {
    if (priority_ == priority) {
        return;
    }
    priority_ = priority;
    if (enabled_ && node_->isRunning()) {
        dispatcher()->setPriority(priority, delegate_);
    }
}

void TouchSwitch::onEnter() {
    if (enabled_) {
        add();
    }
}

void TouchSwitch::onExit() {
    if (enabled_) {
        remove();
    }
}

}  // namespace eng
