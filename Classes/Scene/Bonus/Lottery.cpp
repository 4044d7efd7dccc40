#include "Scene/Bonus/Lottery.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

Lottery* Lottery::startLottery(int) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    if (eng::Node* holder = running->getChildByTag(kTag)) {
        return dynamic_cast<Lottery*>(holder);
    }
    Lottery* popup = Lottery::create();
    if (popup) {
        running->addChild(popup, 0, kTag);
    }
    return popup;
}

void Lottery::stopLottery() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return;
    }
    if (Lottery* popup = dynamic_cast<Lottery*>(running->getChildByTag(kTag))) {
        popup->removeFromParentAndCleanup(true);
    }
}

bool Lottery::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, 100);
    setKeypadEnabled(true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Sprite* panel = eng::Sprite::create(kPanel);
    if (!panel) {
        panel = eng::Sprite::create();
    }
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 0, kPanelTag);
    const eng::Size size = panel->getContentSize();
    addCloseButton(panel, 92, eng::Point(size.width - 6, size.height - 6), this,
                   eng::selector(&Lottery::closeCallback));
    return true;
}

bool Lottery::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void Lottery::keyBackClicked() {
    stopLottery();
}

void Lottery::closeCallback() {
    stopLottery();
}
