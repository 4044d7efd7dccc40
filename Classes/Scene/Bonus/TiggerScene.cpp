#include "Scene/Bonus/TiggerScene.h"

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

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
    if (MyButton* back = MyButton::create(eng::Size(50, 50))) {
        back->setItemByFile("Common/common-close01.png", "Common/common-close02.png", "");
        back->isClose = 1;
        back->setPosition(win.width - 30, win.height - 30);
        back->setSelector(this, eng::selector(&TiggerScene::backCallBack));
        addChild(back);
    }
    return true;
}

void TiggerScene::keyBackClicked() {
    backCallBack();
}

void TiggerScene::backCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
