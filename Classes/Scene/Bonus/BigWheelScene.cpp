#include "Scene/Bonus/BigWheelScene.h"

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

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
    if (MyButton* back = MyButton::create(eng::Size(50, 50))) {
        back->setItemByFile("Common/common-close01.png", "Common/common-close02.png", "");
        back->isClose = 1;
        back->setPosition(win.width - 30, win.height - 30);
        back->setSelector(this, eng::selector(&BigWheelScene::backCallBack));
        addChild(back);
    }
    return true;
}

void BigWheelScene::keyBackClicked() {
    backCallBack();
}

void BigWheelScene::backCallBack() {
    eng::Director::getInstance()->replaceScene(GameHall::scene());
}
