#include "Scene/Shop/Shop.h"

#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "model/KazModel.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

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
    addCloseButton(this, 50, eng::Point(win.width - 30, win.height - 30), this,
                   eng::selector(&Shop::closeCallBack));
    return true;
}

void Shop::keyBackClicked() {
    closeCallBack();
}

void Shop::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
