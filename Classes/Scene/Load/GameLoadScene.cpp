#include "Scene/Load/GameLoadScene.h"

#include "engine/scene/Scene.h"

eng::Scene* GameLoadScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameLoadScene* layer = GameLoadScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool GameLoadScene::init() {
    return eng::Layer::init();
}
