#include "Scene/Hall/AnnLayer.h"

#include "engine/core/Director.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"

bool AnnLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, 150);
    setKeypadEnabled(true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return addCloseButton(this, 50, eng::Point(win.width / 2 + 300, win.height / 2 + 170), this,
                          eng::selector(&AnnLayer::closeBtnCallBack)) != nullptr;
}

bool AnnLayer::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void AnnLayer::keyBackClicked() {
    closeBtnCallBack();
}

void AnnLayer::closeBtnCallBack() {
    removeFromParentAndCleanup(true);
}
