/*
 * Puts a full-window layer on a holder node and finds it again by its tag, so no pointer to it is
 * kept. Both startLoading forms and stopLoading choose the holder the same way, so a start and its
 * stop need the same parent argument; with null, each acts on the scene running at that moment.
 * The caption, if there is one, is added before the layer joins its holder.
 */
#include "widgets/Loading.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kRunningSceneZOrder = 100000;

// The holder of a spinner: the given node, else the running scene.
eng::Node* holderFor(eng::Node* parent) {
    return parent ? parent : eng::Director::getInstance()->getRunningScene();
}

}  // namespace

Loading::~Loading() = default;

bool Loading::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    enableTouches(kTouchPriority, true);
    eng::Size win = eng::Director::getInstance()->getWinSize();
    // A dim layer, picture or action that cannot be made is left out, and init still succeeds, so
    // touches are held back even without the visuals.
    if (eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100))) {
        addChild(dim);
    }
    if (eng::Sprite* spinner = eng::Sprite::create("Common/Loading/loading3.png")) {
        spinner->setScale(1);
        spinner->setPosition(win.width / 2, win.height / 2);
        addChild(spinner, 0, kSpinnerTag);
        // 380 degrees a second against the positive direction.
        eng::RotateBy* turn = eng::RotateBy::create(1, 380);
        if (eng::RotateBy* back = turn ? turn->reverse() : nullptr) {
            if (eng::Sequence* once = eng::Sequence::create(back)) {
                if (eng::RepeatForever* forever = eng::RepeatForever::create(once)) {
                    spinner->runAction(forever);
                }
            }
        }
    }
    return true;
}

bool Loading::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void Loading::setTitle(const char* title) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::LabelTTF* label = eng::LabelTTF::create(title ? title : "", "Thonburi-Bold", 34);
    if (!label) {
        return;
    }
    label->setColor(eng::Color3B(100, 100, 5));
    label->setAnchorPoint(eng::Point(0.5f, 0.5f));
    label->setPosition(win.width / 2, win.height / 2 - 100);
    addChild(label, 0);
}

void Loading::startLoading(eng::Node* parent) {
    eng::Node* holder = holderFor(parent);
    // A second start is ignored and not counted, so one stop removes the spinner however many
    // starts came before it.
    if (!holder || holder->getChildByTag(kLoadingTag)) {
        return;
    }
    Loading* loading = Loading::create();
    if (!loading) {
        return;
    }
    holder->addChild(loading, parent ? 0 : kRunningSceneZOrder, kLoadingTag);
}

void Loading::startLoading(eng::Node* parent, const char* title) {
    eng::Node* holder = holderFor(parent);
    // A spinner already on the holder keeps the caption it has; the new title is dropped.
    if (!holder || holder->getChildByTag(kLoadingTag)) {
        return;
    }
    Loading* loading = Loading::create();
    if (!loading) {
        return;
    }
    loading->setTitle(title);
    holder->addChild(loading, parent ? 0 : kRunningSceneZOrder, kLoadingTag);
}

void Loading::stopLoading(eng::Node* parent) {
    eng::Node* holder = holderFor(parent);
    if (!holder) {
        return;
    }
    // Stopping when no spinner is there does nothing, so callers need not track whether one was
    // started.
    if (eng::Node* loading = holder->getChildByTag(kLoadingTag)) {
        holder->removeChild(loading, true);
    }
}
