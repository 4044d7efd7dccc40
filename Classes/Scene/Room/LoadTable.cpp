#include "Scene/Room/LoadTable.h"

#include "Scene/Hall/GameHall.h"
#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"

eng::Scene* LoadTable::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (LoadTable* layer = LoadTable::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool LoadTable::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    KazModel* model = KazModel::getInstance();
    model->inHallOrTable = 0;
    setKeypadEnabled(true);
    Sound::getInstance()->StopBgSound();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* picture = eng::Sprite::create("Common/loading.png")) {
        picture->setPosition(win.width / 2, win.height / 2);
        addChild(picture);
    }
    if (eng::Sprite* status = eng::Sprite::create("Common/Loading/status1.png")) {
        status->setPosition(win.width / 2, win.height / 2);
        status->runAction(eng::RepeatForever::create(eng::RotateBy::create(kTurnSeconds, 360)));
        addChild(status, 1, kStatusTag);
    }
    schedule(&LoadTable::update, kPollSeconds);
    HttpAgent::getInstance()->doRoomPort(model->roomId);
    return true;
}

void LoadTable::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void LoadTable::update(float) {}

void LoadTable::keyBackClicked() {
    eng::Director::getInstance()->replaceScene(GameHall::scene());
}
