#include "Scene/SafeBox/SafeBoxLayer.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

SafeBoxLayer* SafeBoxLayer::startSafeLayer(int unused, int tag) {
    (void)unused;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    for (eng::Node* child : running->getChildren()) {
        if (child->getTag() == tag) {
            if (auto* window = dynamic_cast<SafeBoxLayer*>(child)) {
                return window;
            }
        }
    }
    SafeBoxLayer* window = SafeBoxLayer::create();
    if (window) {
        running->addChild(window, 0, tag);
    }
    return window;
}

bool SafeBoxLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, 150);
    setKeypadEnabled(true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addCloseButton(this, 92, eng::Point(win.width / 2 + 346, win.height / 2 + 219), this,
                   eng::selector(&SafeBoxLayer::closeBtnCallback));
    return true;
}

bool SafeBoxLayer::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void SafeBoxLayer::keyBackClicked() {
    closeBtnCallback();
}

void SafeBoxLayer::closeBtnCallback() {
    removeFromParentAndCleanup(true);
}
