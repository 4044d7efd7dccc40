/*
 * Shows a help picture that slides in from the left edge over the running scene, and slides it out
 * again before removing the layer. kTag keeps it to one per scene, as startGameHelp returns a
 * child already there. sliding_ is set while the picture moves, and touches and the back key are
 * ignored until slideOver clears it.
 */
#include "Scene/Room/GameHelp.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "widgets/Level.h"

eng::Node* GameHelp::startGameHelp() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    if (eng::Node* open = running->getChildByTag(kTag)) {
        return open;
    }
    GameHelp* help = GameHelp::create();
    if (help) {
        running->addChild(help, 0, kTag);
    }
    return help;
}

void GameHelp::stopGameHelp() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // Null when no scene runs or the tagged child is not a GameHelp; either way nothing happens.
    if (auto* help = running ? dynamic_cast<GameHelp*>(running->getChildByTag(kTag)) : nullptr) {
        help->slideOut();
    }
}

bool GameHelp::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // No dimming: the table stays in sight beside the picture.
    Level::getInstance()->openPopup(this, kLevel, 0);
    setKeypadEnabled(true);
    picture_ = eng::Sprite::create(kPicture);
    if (!picture_) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    picture_->setAnchorPoint(eng::Point(0, 0.5f));
    rest_ = eng::Point(0, win.height * 0.5f - 5);
    // The anchor is on the picture's left edge, so a 400 wide picture starts at x -400, just out
    // of sight.
    start_ = eng::Point(rest_.x - picture_->getContentSize().width, rest_.y);
    picture_->setPosition(start_);
    addChild(picture_, 0, kPictureTag);
    picture_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, rest_),
                              eng::CallFunc::create(this, eng::selector(&GameHelp::slideOver))));
    sliding_ = 1;
    return true;
}

void GameHelp::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void GameHelp::slideOver() {
    sliding_ = 0;
}

void GameHelp::slideOut() {
    // Stopping the slide-in also drops its slideOver call, which would otherwise clear sliding_
    // during the slide-out.
    picture_->stopAllActions();
    stopAllActions();
    picture_->runAction(eng::MoveTo::create(kSlideSeconds, start_));
    // The layer waits exactly as long as the picture moves, then removes itself.
    runAction(
        eng::Sequence::create(eng::DelayTime::create(kSlideSeconds),
                              eng::CallFunc::create(this, eng::selector(&GameHelp::removeSelf))));
    sliding_ = 1;
}

void GameHelp::removeSelf() {
    removeFromParentAndCleanup(true);
}

bool GameHelp::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    // A touch on the picture leaves it open, one beside it closes it.
    if (!sliding_ && !picture_->containsTouch(touch)) {
        slideOut();
    }
    return true;
}

void GameHelp::keyBackClicked() {
    // Without this test a second press would start the slide-out and its wait again.
    if (!sliding_) {
        slideOut();
    }
}
