#include "Scene/Bonus/BigWheelScene.h"

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

eng::Scene* BigWheelScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (BigWheelScene* layer = BigWheelScene::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

bool BigWheelScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addCloseButton(this, 50, eng::Point(win.width - 30, win.height - 30), this,
                   eng::selector(&BigWheelScene::backCallBack));
    return true;
}

void BigWheelScene::keyBackClicked() {
    backCallBack();
}

void BigWheelScene::backCallBack() {
    eng::Director::getInstance()->replaceScene(GameHall::scene());
}
