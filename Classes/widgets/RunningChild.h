#pragma once

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

// The first child of the running scene under `tag` that is a T, or none. A
// tag may be shared by several kinds of pop-up; only a T is answered.
template <class T>
T* runningChild(int tag) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    for (eng::Node* child : running->getChildren()) {
        if (child->getTag() == tag) {
            if (auto* found = dynamic_cast<T*>(child)) {
                return found;
            }
        }
    }
    return nullptr;
}
