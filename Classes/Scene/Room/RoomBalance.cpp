/*
 * Drops a result panel onto the screen, takes its contents column by column and slides it away
 * again. init builds the background, the empty placeholders and the buttons, then starts the slide
 * in and a five-second timer; the banner and the columns are added afterwards as children of the
 * background, so they move with it. Buttons, taps, the back key and the timer end in
 * stopRoomBalance, which slides the background out and lets removeSelf take the layer off. moving_
 * is set during both slides and makes taps and the back key do nothing, while buttons and timer go
 * through regardless.
 */
#include "Scene/Room/RoomBalance.h"

#include "Scene/Room/RoomCard.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

namespace {

const char* const kPopupSheet = "Room/room-pop.plist";
const char* const kFont = "Arial";
constexpr float kFontSize = 16;
constexpr float kColumnX = 86, kColumnStep = 120;
// The middle one of three cards falls on the column's centre: in column 1 the cards stand at 185,
// 206 and 227, and the column's own x is 86 + 120 = 206.
constexpr float kCardX = 65, kCardY = 167, kCardStep = 21;
constexpr float kCardScaleX = 28.0f / 31.0f, kCardScaleY = 39.0f / 43.0f;
const eng::Size kAvatarSize(68, 64);
const eng::Color3B kWinText(255, 255, 0);
const eng::Color3B kLoseText(255, 255, 200);
const eng::Color3B kGreyCard(100, 100, 100);

}  // namespace

bool RoomBalance::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->openPopup(this, kLevel, 100);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kPopupSheet);
    background_ = eng::Sprite::create("Room/balance/balance-bg.png");
    if (!background_) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    rest_ = eng::Point(win.width / 2, win.height / 2);
    hidden_ = eng::Point(rest_.x, rest_.y + kDrop);
    background_->setPosition(hidden_);
    addChild(background_, 0, kBackgroundTag);

    for (int i = 0; i < kColumns; ++i) {
        // The column number doubles as the placeholder's tag, by which addColumn finds and hides
        // it once the column is filled.
        if (eng::Sprite* empty = eng::Sprite::create("Room/balance/balance-null.png")) {
            empty->setPosition(kColumnX + kColumnStep * static_cast<float>(i), 219);
            background_->addChild(empty, 0, i);
        }
    }
    // A virtual call, so a subclass can put other buttons on the same panel. The background must
    // exist by now, since the buttons become its children.
    addButtons();

    background_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideInSeconds, rest_),
                              eng::CallFunc::create(this, eng::selector(&RoomBalance::downOver))));
    moving_ = 1;
    // The time includes the 0.3 s slide in, so an untouched panel rests for about 4.7 s.
    scheduleOnce(&RoomBalance::timeout, kTimeoutSeconds);
    return true;
}

void RoomBalance::addButtons() {
    const float middle = background_->getContentSize().width / 2;
    const struct {
        const char* normal;
        const char* pressed;
        float x;
        void (RoomBalance::*callback)();
    } buttons[] = {
        {"balance_switch01.png", "balance_switch02.png", middle - 105,
         &RoomBalance::switchCallback},
        {"balance_ready01.png", "balance_ready02.png", middle + 105, &RoomBalance::readyCallback},
    };
    for (const auto& look : buttons) {
        MyButton* button = MyButton::create(eng::Size(154, 42));
        if (!button) {
            return;
        }
        button->setItem(look.normal, look.pressed);
        button->setPosition(look.x, 44);
        button->setSelector(this, eng::selector(look.callback));
        background_->addChild(button);
    }
}

void RoomBalance::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void RoomBalance::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    // The target is kept as a plain pointer and is not retained here, so it has to outlive the
    // panel or be replaced before it goes.
    target_ = target;
    callback_ = callback;
}

// Adds a banner on each call and removes none, so call it once per panel.
void RoomBalance::setMoneyWin(int win) {
    eng::Sprite* banner = eng::Sprite::create(win == 1 ? "Room/balance/balance-win.png"
                                                       : "Room/balance/balance-lose.png");
    if (!banner) {
        return;
    }
    const eng::Size size = background_->getContentSize();
    banner->setAnchorPoint(eng::Point(0.5f, 0.5f));
    banner->setPosition(size.width / 2, size.height - 30);
    background_->addChild(banner);
}

void RoomBalance::addItem(int p, int uid, const std::string& avatar, int sex, const char* name,
                          int result, int amount, const Json::Value& player, int) {
    if (p < 0 || p >= kColumns) {
        return;
    }
    // A result of 0 and the other losses get the same column look; they differ below, where 0
    // alone greys the cards.
    addColumn(p, uid, avatar, sex, name, result == 1, amount);
    const Json::Value& holes = JsonRead::member(player, "holes");
    const int count = JsonRead::sizeOf(holes);
    for (int i = 0; i < count; ++i) {
        eng::Sprite* card = eng::Sprite::create(RoomCard::cardPicture(JsonRead::intAt(holes, i)));
        if (!card) {
            continue;
        }
        card->setScaleX(kCardScaleX);
        card->setScaleY(kCardScaleY);
        card->setAnchorPoint(eng::Point(0.5f, 0.5f));
        card->setPosition(
            kColumnStep * static_cast<float>(p) + kCardX + kCardStep * static_cast<float>(i),
            kCardY);
        if (result == 0) {
            card->setColor(kGreyCard);
        }
        background_->addChild(card);
    }
}

void RoomBalance::addColumn(int p, int uid, const std::string& avatar, int sex, const char* name,
                            bool won, int amount) {
    const float x = kColumnX + kColumnStep * static_cast<float>(p);
    const eng::Color3B& text = won ? kWinText : kLoseText;

    if (eng::Sprite* face = Utils::getAvatar(uid, avatar, sex, 0)) {
        const eng::Size size = face->getContentSize();
        // A 136 x 128 avatar is scaled by 0.5 both ways. A picture without a size is left
        // unscaled, since the factor would divide by zero.
        if (size.width > 0 && size.height > 0) {
            face->setScaleX(kAvatarSize.width / size.width);
            face->setScaleY(kAvatarSize.height / size.height);
        }
        face->setPosition(x, 302);
        background_->addChild(face);
    }
    if (eng::Sprite* mark = eng::Sprite::create(won ? "Room/balance/balance-w.png"
                                                    : "Room/balance/balance-l.png")) {
        mark->setPosition(x, 252);
        background_->addChild(mark);
    }
    if (eng::LabelTTF* label =
            eng::LabelTTF::create(Utils::parseName(6, name ? name : ""), kFont, kFontSize)) {
        label->setColor(text);
        label->setPosition(x, 220);
        background_->addChild(label);
    }
    // The sign comes from the result, so the amount is passed without one: 50 reads "+50" for a
    // winner and "-50" for a loser.
    if (eng::LabelTTF* label = eng::LabelTTF::create(
            TextFormat::format("%s%d", {won ? "+" : "-", amount}), kFont, kFontSize)) {
        label->setColor(text);
        label->setPosition(x, 108);
        background_->addChild(label);
    }
    if (eng::Node* empty = background_->getChildByTag(p)) {
        empty->setVisible(false);
    }
}

void RoomBalance::report(int id) {
    if (target_ && callback_) {
        (target_->*callback_)(id);
    }
}

void RoomBalance::readyCallback() {
    eng::log("RoomBalance::readyCallback()");
    // The handler may drop the panel; it stays alive until the slide starts.
    retain();
    report(kReadyId);
    stopRoomBalance();
    release();
}

void RoomBalance::switchCallback() {
    eng::log("RoomBalance::switchCallback()");
    retain();
    report(kSwitchId);
    stopRoomBalance();
    release();
}

// May be called again during a slide: the old actions are dropped first, so one removal is pending
// at a time. After a tap at 4.95 s the timer at 5 s restarts the slide from where the panel is,
// and the removal comes at about 5.17 s instead of 5.12 s.
void RoomBalance::stopRoomBalance() {
    background_->stopAllActions();
    stopAllActions();
    background_->runAction(eng::MoveTo::create(kSlideOutSeconds, hidden_));
    // The move runs on the background and the wait on the layer. Both last equally long, so the
    // background has reached hidden_ when the removal runs.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kSlideOutSeconds),
        eng::CallFunc::create(this, eng::selector(&RoomBalance::removeSelf))));
    moving_ = 1;
}

void RoomBalance::downOver() {
    moving_ = 0;
}

void RoomBalance::timeout(float) {
    unschedule(&RoomBalance::timeout);
    stopRoomBalance();
}

void RoomBalance::removeSelf() {
    // May destroy the panel, so no member can be used after it.
    removeFromParentAndCleanup(true);
}

void RoomBalance::keyBackClicked() {
    if (!moving_) {
        stopRoomBalance();
    }
}

bool RoomBalance::ccTouchBegan(eng::Touch*, eng::Event*) {
    if (!moving_) {
        stopRoomBalance();
    }
    // The touch is claimed even while the panel moves, when it closes nothing.
    return true;
}
