#include "Scene/Shop/Shop.h"

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "model/KazModel.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

eng::Scene* Shop::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (Shop* layer = Shop::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool Shop::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    page_ = KazModel::getInstance()->shopPage;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (MyButton* back = MyButton::create(eng::Size(50, 50))) {
        back->setItemByFile("Common/common-close01.png", "Common/common-close02.png", "");
        back->isClose = 1;
        back->setPosition(win.width - 30, win.height - 30);
        back->setSelector(this, eng::selector(&Shop::closeCallBack));
        addChild(back);
    }
    return true;
}

void Shop::keyBackClicked() {
    closeCallBack();
}

void Shop::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
