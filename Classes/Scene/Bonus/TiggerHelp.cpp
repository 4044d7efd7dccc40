/*
 * Slides a help panel in over the running scene and takes it away again at a touch. startFastBuy
 * adds the layer under kTag, and find looks it up by that tag, so no global pointer is needed.
 * stopFastBuy starts the slide-out and a timer of equal length on the layer, whose end calls
 * removeSelf; that detaches the layer and then runs the callback set by setSelector.
 */
#include "Scene/Bonus/TiggerHelp.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "widgets/Level.h"
#include "widgets/RunningChild.h"

TiggerHelp::~TiggerHelp() = default;

TiggerHelp* TiggerHelp::find() {
    return runningChild<TiggerHelp>(kTag);
}

TiggerHelp* TiggerHelp::startFastBuy(int unused1, int unused2) {
    (void)unused1;
    (void)unused2;
    // An open help is handed back as it is, so a second call adds no second layer.
    if (TiggerHelp* open = find()) {
        return open;
    }
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    TiggerHelp* help = running ? TiggerHelp::create() : nullptr;
    if (help) {
        help->host_ = running;
        running->addChild(help, 0, kTag);
    }
    return help;
}

void TiggerHelp::stopFastBuy() {
    TiggerHelp* help = find();
    // Without the closing_ test each further touch during the slide-out would restart it and put
    // off the removal.
    if (!help || help->closing_) {
        return;
    }
    help->closing_ = true;
    // Ends a slide-in still under way, which would otherwise pull the panel towards the other
    // position at the same time.
    help->panel_->stopAllActions();
    help->stopAllActions();
    help->panel_->runAction(eng::MoveTo::create(kSlideOutSeconds, help->hiddenPosition_));
    help->runAction(
        eng::Sequence::create(eng::DelayTime::create(kSlideOutSeconds),
                              eng::CallFunc::create(help, eng::selector(&TiggerHelp::removeSelf))));
}

bool TiggerHelp::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(kLevel);
    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 190))) {
        addChild(dim);
    }
    eng::Sprite* panel = eng::Sprite::create("Tigger/tigger-help-bg.png");
    // If the picture fails to load, an empty sprite takes its place, so stopFastBuy can use panel_
    // without a null test.
    panel_ = panel ? panel : eng::Sprite::create();
    if (!panel_) {
        return false;
    }
    addChild(panel_, 0, kPanelTag);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    shownPosition_ = eng::Point(win.width / 2, win.height / 2);
    hiddenPosition_ = eng::Point(shownPosition_.x, shownPosition_.y + kHiddenRise);
    panel_->setPosition(hiddenPosition_);
    panel_->runAction(eng::MoveTo::create(kSlideInSeconds, shownPosition_));
    return true;
}

void TiggerHelp::onEnter() {
    // The touch priority is the negative of the level set in init, -50, so the two must change
    // together.
    enableTouches(-kLevel, true);
    eng::Layer::onEnter();
}

void TiggerHelp::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

bool TiggerHelp::ccTouchBegan(eng::Touch*, eng::Event*) {
    stopFastBuy();
    return true;
}

void TiggerHelp::ccTouchMoved(eng::Touch*, eng::Event*) {}

void TiggerHelp::ccTouchEnded(eng::Touch*, eng::Event*) {}

void TiggerHelp::setSelector(eng::Ref* target, eng::SEL_CallFunc callback) {
    target_ = target;
    callback_ = callback;
}

// Both target and callback must be set for the call; after the removal only the local copies are
// used.
void TiggerHelp::removeSelf() {
    // Taken first: the removal may free this help.
    eng::Ref* target = target_;
    eng::SEL_CallFunc callback = callback_;
    removeFromParentAndCleanup(true);
    if (target && callback) {
        (target->*callback)();
    }
}
