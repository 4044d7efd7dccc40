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
#include "widgets/Tab.h"

Help::~Help() = default;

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
    if (eng::Sprite* top = eng::Sprite::create("Common/public_bg1.png")) {
        top->setAnchorPoint(eng::Point(0.5f, 1));
        top->setPosition(win.width / 2, win.height);
        addChild(top, -1);
    }
    if (eng::Sprite* bottom = eng::Sprite::create("Common/public_bg2.png")) {
        bottom->setPosition(win.width / 2, 212);
        addChild(bottom, -1);
    }

    MyButton* back = MyButton::create(eng::Size(100, 50));
    Tab* bar = Tab::create(eng::Size(win.width, 60));
    if (!back || !bar) {
        return false;
    }
    back->setItemByFile("Common/public_return01.png", "Common/public_return02.png",
                        "Common/public_return02.png");
    back->isClose = 1;
    back->setSelector(this, eng::selector(&Help::closeCallBack));
    back->setPosition(50, win.height - 30);
    addChild(back);

    bar->addItemByFile("Help/rule01.png", "Help/rule02.png", "Help/rule02.png", eng::Point(510, 23),
                       kRulesPage);
    bar->addItemByFile("Help/feeback01.png", "Help/feeback02.png", "Help/feeback02.png",
                       eng::Point(693, 23), kFeedbackPage);
    bar->setSelector(this, eng::selector(&Help::tabCallback));
    // Positioned by its centre: the top centre at the screen's top centre.
    bar->setPosition(win.width / 2, win.height - 30);
    addChild(bar);

    const int page = KazModel::getInstance()->helpIndex;
    bar->setCur(page);
    initHelp(page);
    return true;
}

void Help::initHelp(int page) {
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
