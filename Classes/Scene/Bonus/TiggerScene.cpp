#include "Scene/Bonus/TiggerScene.h"

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

eng::Scene* TiggerScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (TiggerScene* layer = TiggerScene::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

bool TiggerScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addCloseButton(this, 50, eng::Point(win.width - 30, win.height - 30), this,
                   eng::selector(&TiggerScene::backCallBack));
    return true;
}

void TiggerScene::keyBackClicked() {
    backCallBack();
}

void TiggerScene::backCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
