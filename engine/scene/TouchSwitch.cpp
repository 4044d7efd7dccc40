#include "engine/scene/TouchSwitch.h"

#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace eng {

void TouchSwitch::enable(int priority, bool swallows) {
    swallows_ = swallows;
    setPriority(priority);
    setEnabled(true);
}

void TouchSwitch::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!node_->isRunning()) {
        return;
    }
    if (enabled) {
        registerNow();
    } else {
        removeNow();
    }
}

void TouchSwitch::setPriority(int priority) {
    if (priority_ == priority) {
        return;
    }
    priority_ = priority;
    if (registered_) {
        Director::getInstance()->getTouchDispatcher()->setPriority(priority, handler_);
    }
}

void TouchSwitch::entered() {
    if (enabled_) {
        registerNow();
    }
}

void TouchSwitch::exited() {
    removeNow();
}

void TouchSwitch::registerNow() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(handler_, priority_,
                                                                       swallows_);
    registered_ = true;
}

void TouchSwitch::removeNow() {
    if (registered_) {
        Director::getInstance()->getTouchDispatcher()->removeDelegate(handler_);
        registered_ = false;
    }
}

}  // namespace eng
