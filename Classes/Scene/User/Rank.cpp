#include "Scene/User/Rank.h"

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

eng::Scene* Rank::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (Rank* layer = Rank::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool Rank::init() {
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
    back->setSelector(this, eng::selector(&Rank::closeCallBack));
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    back->setPosition(50, win.height - 30);
    addChild(back);
    return true;
}

void Rank::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Rank::keyBackClicked() {
    closeCallBack();
}

void Rank::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
