/*
 * Sets up a root node with the director's window size, positioned without regard to its central
 * anchor.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
