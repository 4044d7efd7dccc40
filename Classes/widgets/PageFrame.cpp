/*
 * Dresses a page with shared backgrounds and a return button. Both public button functions use one
 * builder and differ only in the kind of callback they attach, so a change to its look or place
 * belongs in that builder.
 */
#include "widgets/PageFrame.h"

#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "widgets/MyButton.h"

namespace pageframe {

void addBackgrounds(eng::Node* page) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* top = eng::Sprite::create("Common/public_bg1.png")) {
        // Anchored by the middle of its top edge, so the picture hangs from the top of the window
        // whatever its height.
        top->setAnchorPoint(eng::Point(0.5f, 1));
        top->setPosition(win.width / 2, win.height);
        page->addChild(top, -1);
    }
    if (eng::Sprite* bottom = eng::Sprite::create("Common/public_bg2.png")) {
        // The height is fixed from the bottom of the window, unlike the top picture, which follows
        // the window's height.
        bottom->setPosition(win.width / 2, 212);
        page->addChild(bottom, -1);
    }
}

namespace {

// Adds the button to the page without a callback; the caller attaches one. With its centre 30
// below the top, the 50-high button leaves a gap of 5 above it.
MyButton* returnButton(eng::Node* page) {
    MyButton* button = MyButton::create(eng::Size(100, 50));
    if (!button) {
        return nullptr;
    }
    button->setItemByFile("Common/public_return01.png", "Common/public_return02.png",
                          "Common/public_return02.png");
    button->isClose = 1;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    button->setPosition(50, win.height - 30);
    page->addChild(button);
    return button;
}

}  // namespace

MyButton* addReturnButton(eng::Node* page, eng::Ref* target, eng::SEL_CallFunc back) {
    MyButton* button = returnButton(page);
    if (button) {
        button->setSelector(target, back);
    }
    return button;
}

MyButton* addReturnButton(eng::Node* page, eng::Ref* target, eng::SEL_CallFuncI back) {
    MyButton* button = returnButton(page);
    if (button) {
        button->setSelector(target, back);
    }
    return button;
}

}  // namespace pageframe
