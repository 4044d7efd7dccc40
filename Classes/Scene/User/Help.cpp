/*
 * Sets up a scene with a tab bar and keeps at most one page under it. The bar reports a pick to
 * tabCallback, which drops repeats and passes the rest to initHelp, where the old page is removed
 * and the new one built. A page's number doubles as its child tag, and shownTag_ remembers which
 * to take away next. Leaving by button or by key goes through closeCallBack.
 */
#include "Scene/User/Help.h"

#include "Scene/User/QAHelp.h"
#include "Scene/User/RuleHelp.h"
#include "Scene/User/SetScene.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "model/KazModel.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/PageFrame.h"
#include "widgets/Tab.h"

Help::~Help() = default;

// A layer that fails to build still leaves an empty scene to return.
eng::Scene* Help::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (Help* layer = Help::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool Help::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    pageframe::addBackgrounds(this);

    MyButton* back = pageframe::addReturnButton(this, this, eng::selector(&Help::closeCallBack));
    Tab* bar = Tab::create(eng::Size(win.width, 60));
    if (!back || !bar) {
        return false;
    }

    bar->addItemByFile("Help/rule01.png", "Help/rule02.png", "Help/rule02.png", eng::Point(510, 23),
                       kRulesPage);
    bar->addItemByFile("Help/feeback01.png", "Help/feeback02.png", "Help/feeback02.png",
                       eng::Point(693, 23), kFeedbackPage);
    bar->setSelector(this, eng::selector(&Help::tabCallback));
    // Positioned by its centre: the top centre at the screen's top centre.
    bar->setPosition(win.width / 2, win.height - 30);
    addChild(bar);

    // With helpIndex 2 the bar marks the second tab and initHelp(2) builds QAHelp; a value that is
    // neither 1 nor 2 leaves the space below the bar empty.
    const int page = KazModel::getInstance()->helpIndex;
    bar->setCur(page);
    initHelp(page);
    return true;
}

void Help::initHelp(int page) {
    // The old page goes first because a rebuilt page gets the same tag, and a later removal by tag
    // could not tell the two apart.
    removeChildByTag(shownTag_, true);
    eng::Layer* shown = nullptr;
    if (page == kRulesPage) {
        shown = RuleHelp::create();
    } else if (page == kFeedbackPage) {
        shown = QAHelp::create();
    }
    if (shown) {
        addChild(shown, 0, page);
    }
    shownTag_ = page;
}

void Help::tabCallback(int page) {
    // lastTab_ starts at 0, which is neither page's number, so the first pick of a page is let
    // through.
    if (page == lastTab_) {
        return;
    }
    lastTab_ = page;
    initHelp(page);
}

void Help::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Help::keyBackClicked() {
    closeCallBack(0);
}

void Help::closeCallBack(int) {
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, SetScene::scene()));
}
