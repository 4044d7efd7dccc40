/*
 * Runs a pop-up that slides in, offers five amounts and slides out again. init() builds the box
 * and starts the slide, but the amounts, the title and the countdown wait for setGiveOutNumber()
 * and setTitleLabel(), and a pick is reported only after setSelector(). Every way out ends in
 * stopGiveOut(), which plays the exit and then removes the layer. Two flags steer this: sliding_
 * blocks user input while the box moves, and closing_ lets the exit start only once.
 */
#include "Scene/RoomMillion/RoomMillionGiveOutLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "utils/TextFormat.h"
#include "widgets/CloseButton.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

namespace {

const char* const kSheet = "Room/million/millionroom-giveout.plist";
const eng::Size kBox(560, 320);  // when the background picture is missing
const eng::Color3B kOptionColour(136, 33, 10);
const eng::Color3B kCountColour(255, 255, 0);

}  // namespace

bool RoomMillionGiveOutLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->openPopup(this, kLevel, 50);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    rest_ = eng::Point(win.width / 2, win.height / 2);
    // With an 800 x 480 window the box rests at (400, 240) and starts at (400, 880), wholly above
    // the screen.
    start_ = eng::Point(rest_.x, rest_.y + kDrop);
    background_ = eng::Sprite::create("Room/million/millionroom-giveout-bg.png");
    if (!background_) {
        background_ = eng::Sprite::create();
        if (!background_) {
            return false;
        }
        // The options and the close button are placed from the box size, so the blank sprite needs
        // a real one.
        background_->setContentSize(kBox);
    }
    background_->setPosition(start_);
    addChild(background_, 0, kBackgroundTag);
    const eng::Size box = background_->getContentSize();

    for (int i = 0; i < kOptions; ++i) {
        // Five columns 100 apart around the middle: a box 560 wide puts them at x = 80, 180, 280,
        // 380 and 480.
        const eng::Point at(box.width / 2 - 200 + 100 * i, box.height / 2);
        if (MyButton* option = MyButton::create(eng::Size(90, 120))) {
            option->setItem("giveout-money.png", "giveout-money.png");
            option->setPosition(at);
            option->setSelector(this, eng::selector(&RoomMillionGiveOutLayer::optionCallback));
            // optionCallback() gets the index back from this tag, so the base must match there.
            background_->addChild(option, 0, kOptionTagBase + i);
        }
        if (eng::LabelTTF* label = eng::LabelTTF::create("", "Thonburi", 14)) {
            label->setColor(kOptionColour);
            label->setPosition(at.x, at.y - 38);
            background_->addChild(label, 1, kLabelTagBase + i);
        }
    }
    if (MyButton* close =
            addCloseButton(background_, 50, eng::Point(box.width - 10, box.height - 10), this,
                           eng::selector(&RoomMillionGiveOutLayer::close))) {
        close->setTag(kCloseTag);
    }

    // slideOver() runs at the end of the move and opens the pop-up to input; until then picks,
    // touches and the back key do nothing.
    background_->runAction(eng::Sequence::create(
        eng::MoveTo::create(kSlideSeconds, rest_),
        eng::CallFunc::create(this, eng::selector(&RoomMillionGiveOutLayer::slideOver))));
    sliding_ = true;
    return true;
}

// Undoes the setKeypadEnabled(true) of init() when the layer leaves the scene.
void RoomMillionGiveOutLayer::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

eng::LabelTTF* RoomMillionGiveOutLayer::addText(const char* text, float size, const eng::Point& at,
                                                const eng::Point& anchor, int tag) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, "Thonburi", size);
    if (label) {
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        background_->addChild(label, 1, tag);
    }
    return label;
}

// The pointer must lead to at least kOptions readable ints; it isn't checked for null. An amount
// of 5 is shown as "5万金币". A label that couldn't be created is skipped.
void RoomMillionGiveOutLayer::setGiveOutNumber(const int* options) {
    for (int i = 0; i < kOptions; ++i) {
        if (auto* label =
                dynamic_cast<eng::LabelTTF*>(background_->getChildByTag(kLabelTagBase + i))) {
            label->setString(TextFormat::format("%d万金币", {options[i]}));
        }
    }
}

// Call it once per pop-up: each call adds a new set of labels. Without it no countdown runs and
// the pop-up stays until the user or the owner closes it.
void RoomMillionGiveOutLayer::setTitleLabel(int lost) {
    const eng::Size box = background_->getContentSize();
    if (lost == 0) {
        addText("恭喜您赢了，打赏金币给支持你的他们", 18, eng::Point(32, 285), eng::Point(0, 0.5f),
                kTitleTag);
        addText("大家一起来happy", 18, eng::Point(515, 253), eng::Point(1, 0.5f));
    } else {
        addText("输牌不输人，必须感谢支持我的兄弟姐妹们", 18, eng::Point(box.width / 2, 275),
                eng::Point(0.5f, 0.5f), kTitleTag);
    }
    if (eng::LabelTTF* caption = addText("剩余    秒", 14, eng::Point(475, 48),
                                         eng::Point(0.5f, 0.5f), kCountCaptionTag)) {
        caption->setColor(kCountColour);
        // The number starts 6 points past the caption's right edge, so it follows the width of the
        // rendered text. A caption 70 wide ends at 510 and puts the number at 516.
        const float right = 475 + caption->getContentSize().width / 2;
        count_ = addText("", 14, eng::Point(right + 6, 48), eng::Point(0, 0.5f), kCountTag);
    }
    secondsLeft_ = kSeconds;
    // Without a caption there is no number label either, yet the countdown still runs and closes
    // the pop-up.
    if (count_) {
        count_->setString(TextFormat::format("%d", {secondsLeft_}));
    }
    schedule(eng::selector(&RoomMillionGiveOutLayer::countDown), 1);
}

void RoomMillionGiveOutLayer::setSelector(eng::Ref* target, eng::SEL_CallFuncI handler) {
    target_ = target;
    handler_ = handler;
}

void RoomMillionGiveOutLayer::countDown(float) {
    --secondsLeft_;
    // The label shows 10 at the start, 9 after the first tick and 0 after the tenth. The eleventh
    // tick makes it -1 and closes, so 0 stays readable for a second.
    if (secondsLeft_ < 0) {
        unschedule(eng::selector(&RoomMillionGiveOutLayer::countDown));
        stopGiveOut();
        return;
    }
    if (count_) {
        count_->setString(TextFormat::format("%d", {secondsLeft_}));
    }
}

void RoomMillionGiveOutLayer::optionCallback(int tag) {
    if (sliding_) {
        return;
    }
    // Tag 22 is option 2.
    const int index = tag - kOptionTagBase;
    // Out first: a handler that opens something new finds this one closing.
    stopGiveOut();
    if (target_ && handler_ && index >= 0 && index < kOptions) {
        (target_->*handler_)(index);
    }
}

void RoomMillionGiveOutLayer::slideOver() {
    sliding_ = false;
}

// Works even during the slide-in, which close() refuses; the countdown and the owner can therefore
// end the pop-up at any moment. Further calls return at once, so the removal isn't queued twice.
void RoomMillionGiveOutLayer::stopGiveOut() {
    if (closing_) {
        return;
    }
    closing_ = true;
    // Locks out picks and touches for the whole exit; nothing sets it back to false.
    sliding_ = true;
    unscheduleAllSelectors();
    stopAllActions();
    // Also cancels a slide-in under way together with its slideOver() call, which would clear
    // sliding_ in the middle of the exit.
    background_->stopAllActions();
    background_->runAction(eng::MoveTo::create(kSlideSeconds, start_));
    // The removal is timed on the layer itself and lasts as long as the box's move, so the box is
    // out of sight before the layer goes.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kSlideSeconds),
        eng::CallFunc::create(this, eng::selector(&RoomMillionGiveOutLayer::removeSelf))));
}

void RoomMillionGiveOutLayer::close() {
    if (!sliding_) {
        stopGiveOut();
    }
}

void RoomMillionGiveOutLayer::removeSelf() {
    removeFromParentAndCleanup(true);
}

void RoomMillionGiveOutLayer::keyBackClicked() {
    close();
}

bool RoomMillionGiveOutLayer::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    // A touch inside the box is kept without closing anything.
    if (!sliding_ && !background_->containsTouch(touch)) {
        stopGiveOut();
    }
    return true;
}
