/*
 * Shows the logo on start and then hands over to the loading scene. The layer stops the background
 * music, fades the logo in, holds it and fades it out with a single action sequence. The last step
 * of that sequence calls back into the layer, which changes the resolution policy and replaces the
 * scene.
 */
#include "Scene/Login/LogoScene.h"

#include "Scene/Load/GameLoadScene.h"
#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"

eng::Scene* LogoScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (LogoScene* layer = LogoScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool LogoScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    KazModel::getInstance()->inHallOrTable = 0;
    eng::Director* director = eng::Director::getInstance();
    // Cropped, not stretched, while the logo shows.
    director->setDesignResolutionSize(800, 480, eng::ResolutionPolicy::NoBorder);
    Sound::getInstance()->StopBgSound();
    eng::Sprite* logo = eng::Sprite::create("Common/logo.jpg");
    if (!logo) {
        return false;
    }
    // Read after the design resolution is set, since the centre has to match the new size.
    const eng::Size win = director->getWinSize();
    logo->setPosition(win.width / 2, win.height / 2);
    // Starts invisible so that the logo does not flash at full strength before FadeIn takes
    // effect.
    logo->setOpacity(0);
    addChild(logo);
    logo->runAction(eng::Sequence::create(
        eng::FadeIn::create(kFadeSeconds), eng::DelayTime::create(kShowSeconds),
        eng::FadeOut::create(kFadeSeconds),
        eng::CallFunc::create(this, eng::selector(&LogoScene::funCallBack))));
    return true;
}

void LogoScene::funCallBack() {
    eng::Director* director = eng::Director::getInstance();
    // Stretches the full 800 by 480 area to the screen, so nothing is cropped from here on. Done
    // before the loading scene is built, so that its layout already meets the final policy.
    director->setDesignResolutionSize(800, 480, eng::ResolutionPolicy::ExactFit);
    director->replaceScene(GameLoadScene::scene());
}
