/*
 * Puts the profile scene together and switches its pages. scene() wraps a new layer, and init adds
 * the backgrounds, return button and tab bar and then shows the first page. A tab pick goes
 * through tabCallback to initMessage, which swaps the page by its tag; lastPage_ holds the last
 * pick and shownTag_ the page now up.
 */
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
#include "widgets/PageFrame.h"
#include "widgets/Tab.h"

eng::Scene* UserInfoScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer can't be made, the caller still gets a scene, but an empty one.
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
    pageframe::addBackgrounds(this);
    MyButton* back =
        pageframe::addReturnButton(this, this, eng::selector(&UserInfoScene::closeCallBack));
    Tab* bar = Tab::create(eng::Size(win.width, 60));
    if (!back || !bar) {
        return false;
    }

    bar->addItemByFile("Common/UserInfo/user-info-tip01.png", "Common/UserInfo/user-info-tip02.png",
                       "Common/UserInfo/user-info-tip02.png", eng::Point(693, 23), kProfilePage);
    bar->setSelector(this, eng::selector(&UserInfoScene::tabCallback));
    // Positioned by its centre: the top centre at the screen's top centre.
    bar->setPosition(win.width / 2, win.height - 30);
    addChild(bar);

    KazModel::getInstance()->setSelector(nullptr, nullptr);
    bar->setCur(kProfilePage);
    // initMessage removes a page already up before adding its own, so this call leaves one panel
    // at most, whatever setCur has done.
    initMessage(kProfilePage);
    return true;
}

void UserInfoScene::initMessage(int page) {
    // 0 means no page has been shown yet. Otherwise the page's number is also its tag.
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
    // Without this check, picking the current tab again would tear down the panel and build it
    // anew.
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
