#include "Scene/Shop/GetGift.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

GetGift* GetGift::startGiveOut() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    GetGift* dialog = running ? GetGift::create() : nullptr;
    if (dialog) {
        running->addChild(dialog);
    }
    return dialog;
}

bool GetGift::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, 150);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addCloseButton(this, 50, eng::Point(win.width / 2 + 211, win.height / 2 + 67), this,
                   eng::selector(&GetGift::removeSelf));
    return true;
}

bool GetGift::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void GetGift::removeSelf() {
    removeFromParentAndCleanup(true);
}
