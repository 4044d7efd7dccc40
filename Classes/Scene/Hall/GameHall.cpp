#include "Scene/Hall/GameHall.h"

#include "engine/scene/Scene.h"

eng::Scene* GameHall::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameHall* layer = GameHall::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

bool GameHall::init() {
    return eng::Layer::init();
}

void GameHall::fastEnterGame() {}

void GameHall::initBiSaiList() {}

void GameHall::updateMyMoney() {}

void GameHall::wxCallBack(int) {}
