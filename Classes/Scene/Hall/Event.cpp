#include "Scene/Hall/Event.h"

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

eng::Scene* Event::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (Event* layer = Event::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool Event::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    MyButton* back = MyButton::create(eng::Size(100, 50));
    if (!back) {
        return false;
    }
    back->setItemByFile("Common/public_return01.png", "Common/public_return02.png",
                        "Common/public_return02.png");
    back->isClose = 1;
    back->setSelector(this, eng::selector(&Event::closeCallBack));
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    back->setPosition(50, win.height - 30);
    addChild(back);
    return true;
}

void Event::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Event::keyBackClicked() {
    closeCallBack();
}

void Event::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
