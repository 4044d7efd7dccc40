#include "app/AppDelegate.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(800, 480, eng::ResolutionPolicy::ExactFit);
    director->setAnimationInterval(1.0 / 30);
    director->runWithScene(eng::Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->pause();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->resume();
}
