#include "Scene/User/UserInfoScene.h"

#include "Scene/Hall/GameHall.h"
#include "Scene/User/UserInfo.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "model/KazModel.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

eng::Scene* UserInfoScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (UserInfoScene* layer = UserInfoScene::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

bool UserInfoScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* top = eng::Sprite::create("Common/public_bg1.png")) {
        top->setAnchorPoint(eng::Point(0.5f, 1));
        top->setPosition(win.width / 2, win.height);
        addChild(top, -1);
    }
    if (eng::Sprite* bottom = eng::Sprite::create("Common/public_bg2.png")) {
        bottom->setPosition(win.width / 2, 212);
        addChild(bottom, -1);
    }
    MyButton* back = MyButton::create(eng::Size(100, 50));
    Tab* bar = Tab::create(eng::Size(win.width, 60));
    if (!back || !bar) {
        return false;
    }
    back->setItemByFile("Common/public_return01.png", "Common/public_return02.png",
                        "Common/public_return02.png");
    back->isClose = 1;
    back->setSelector(this, eng::selector(&UserInfoScene::closeCallBack));
    back->setPosition(50, win.height - 30);
    addChild(back);

    bar->addItemByFile("Common/UserInfo/user-info-tip01.png", "Common/UserInfo/user-info-tip02.png",
                       "Common/UserInfo/user-info-tip02.png", eng::Point(693, 23), kProfilePage);
    bar->setSelector(this, eng::selector(&UserInfoScene::tabCallback));
    // Positioned by its centre: the top centre at the screen's top centre.
    bar->setPosition(win.width / 2, win.height - 30);
    addChild(bar);

    KazModel::getInstance()->setSelector(nullptr, nullptr);
    bar->setCur(kProfilePage);
    initMessage(kProfilePage);
    return true;
}

void UserInfoScene::initMessage(int page) {
    if (shownTag_ != 0) {
        removeChildByTag(shownTag_, true);
    }
    if (page == kProfilePage) {
        if (UserInfo* panel = UserInfo::create()) {
            addChild(panel, 0, kProfilePage);
        }
    }
    shownTag_ = page;
}

void UserInfoScene::tabCallback(int page) {
    if (page == lastPage_) {
        return;
    }
    lastPage_ = page;
    initMessage(page);
}

void UserInfoScene::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void UserInfoScene::keyBackClicked() {
    closeCallBack();
}

void UserInfoScene::closeCallBack() {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
