/*
 * Shows the rules panel on the running scene and takes it away again. startGameHelp() uses a scene
 * tag to keep to one pop-up, and init() starts the slide-in. A touch, the back key or
 * stopGameHelp() leads to slideOut(), which ends with the layer removing itself. sliding_ is
 * nonzero during both moves and keeps touches and the back key from acting.
 */
#include "Scene/RoomMillion/RoomMillionHelp.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "widgets/Level.h"

namespace {
const eng::Size kPanel(550, 330);
// The dialog background's border, kept unstretched.
const eng::Rect kBackInsets(20, 20, 60, 60);
}  // namespace

eng::Node* RoomMillionHelp::startGameHelp() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    // A second request, such as a double tap, returns the pop-up already there instead of stacking
    // another.
    if (eng::Node* open = running->getChildByTag(kTag)) {
        return open;
    }
    RoomMillionHelp* help = RoomMillionHelp::create();
    if (help) {
        help->scene_ = running;
        running->addChild(help, 0, kTag);
    }
    return help;
}

void RoomMillionHelp::stopGameHelp() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // The tag is shared with other pop-ups, so the cast makes sure that only a RoomMillionHelp is
    // slid out.
    if (auto* help =
            running ? dynamic_cast<RoomMillionHelp*>(running->getChildByTag(kTag)) : nullptr) {
        // sliding_ isn't tested on this path, so the help can be sent away while it is still
        // coming in.
        help->slideOut();
    }
}

bool RoomMillionHelp::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->openPopup(this, kLevel, 0);
    setKeypadEnabled(true);
    panel_ = eng::Sprite::create();
    if (!panel_) {
        return false;
    }
    panel_->setContentSize(kPanel);
    if (eng::Scale9Sprite* back =
            eng::Scale9Sprite::create("Common/common_dialog_bg.png", kBackInsets)) {
        back->setPreferredSize(kPanel);
        back->setPosition(kPanel.width / 2, kPanel.height / 2);
        panel_->addChild(back);
    }
    if (eng::Sprite* rules = eng::Sprite::create("Room/million/help.png")) {
        rules->setPosition(275, 177);
        panel_->addChild(rules);
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    rest_ = eng::Point(win.width / 2, win.height / 2);
    start_ = eng::Point(rest_.x, rest_.y + kPanel.height);
    panel_->setPosition(start_);
    addChild(panel_, 0, kPanelTag);
    panel_->runAction(eng::Sequence::create(
        eng::MoveTo::create(kSlideSeconds, rest_),
        eng::CallFunc::create(this, eng::selector(&RoomMillionHelp::slideOver))));
    // Set until slideOver() runs, so the tap that opened the help can't close it halfway.
    sliding_ = 1;
    return true;
}

void RoomMillionHelp::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void RoomMillionHelp::slideOver() {
    sliding_ = 0;
}

void RoomMillionHelp::slideOut() {
    // Drops the slide-in and its slideOver() call, which would otherwise clear sliding_ during the
    // exit. The panel leaves from wherever it is.
    panel_->stopAllActions();
    stopAllActions();
    panel_->runAction(eng::MoveTo::create(kSlideSeconds, start_));
    // The layer waits as long as the panel moves, then removes itself and the panel with it.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kSlideSeconds),
        eng::CallFunc::create(this, eng::selector(&RoomMillionHelp::removeSelf))));
    sliding_ = 1;
}

void RoomMillionHelp::removeSelf() {
    removeFromParentAndCleanup(true);
}

bool RoomMillionHelp::ccTouchBegan(eng::Touch*, eng::Event*) {
    if (!sliding_) {
        slideOut();
    }
    return true;
}

void RoomMillionHelp::keyBackClicked() {
    if (!sliding_) {
        slideOut();
    }
}
