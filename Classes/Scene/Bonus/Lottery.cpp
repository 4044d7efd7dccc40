/*
 * Shows the lottery as a popup over the running scene: five types to bet on, the cards, the pool
 * and the countdown. startLottery() finds or creates the one popup, build() lays it out and slides
 * it in, and stopLottery() slides it out and removes it. The state of the period lives in
 * GlobalInstance; updateEffect() reads it on a timer and redraws the panel to match, while bets go
 * out through GlobalService. The flags kept here only steer the display: moving_ for the slide,
 * restartHighlight_ for the blinking mark and armed_ for the win bursts.
 */
#include "Scene/Bonus/Lottery.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Scene/Bonus/WinEffect.h"
#include "app/Sound.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "globally/GlobalInstance.h"
#include "globally/GlobalService.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MySwitch.h"

// Fallback names. build() overwrites an entry when the string table has a non-empty text for it,
// and as the array is global the new name stays after the popup is closed.
std::string strs_type[5] = {"没牛", "小牛", "中牛", "大牛", "牛牛"};
// The back of a card, shown while betting is open and in place of a face that can't be loaded.
const char* cardURL = "Room/card/card_00.png";

namespace {

constexpr const char* kFont = "Thonburi-Bold";
// The panel's size when its picture is missing.
const eng::Size kPanelSize(560, 400);
const eng::Color3B kOrange(220, 130, 12);
const eng::Color3B kAmber(217, 132, 18);
const eng::Color3B kCountdownColor(255, 160, 23);
const eng::Color3B kYellow(255, 232, 41);
constexpr float kHighlightFrame = 0.1f;
// The tip sits 30 units further right once there is a result, because the winners' caption and
// count then stand to its left.
const eng::Point kTipBetting(292, 125);
const eng::Point kTipResult(322, 125);

GlobalInstance* period() {
    return GlobalInstance::getInstance();
}

// Returns a plain C string, so joining two of these needs a std::string between them, as
// setLotteryTips() does.
const char* text(const char* key) {
    return KazModel::getStr(key);
}

// Returns null and adds nothing when the label can't be made. Callers test the result before they
// colour or hide it, and setText() accepts the null.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& value, float size,
                        const eng::Point& at, const eng::Point& anchor, int z = 0,
                        int tag = eng::kNodeTagInvalid) {
    eng::LabelTTF* label = eng::LabelTTF::create(value, kFont, size);
    if (label) {
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        parent->addChild(label, z, tag);
    }
    return label;
}

eng::Sprite* addPicture(eng::Node* parent, const char* name, const eng::Point& at, int z = 0,
                        int tag = eng::kNodeTagInvalid) {
    eng::Sprite* sprite = eng::Sprite::create(name);
    if (sprite) {
        sprite->setPosition(at);
        parent->addChild(sprite, z, tag);
    }
    return sprite;
}

// The frame showing the whole of a picture, or null when it is missing.
eng::SpriteFrame* frameOf(const char* picture) {
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(picture);
    if (!texture) {
        return nullptr;
    }
    const eng::Size size = texture->getContentSize();
    return eng::SpriteFrame::create(texture, eng::Rect(0, 0, size.width, size.height));
}

const eng::Point kLeft(0, 0.5f);
const eng::Point kRight(1, 0.5f);
const eng::Point kCentre(0.5f, 0.5f);
const eng::Point kBottomLeft(0, 0);
const eng::Point kBottomCentre(0.5f, 0);

// Just right of a right-aligned caption.
eng::Point rightOf(const eng::LabelTTF* caption, const eng::Point& fallback) {
    // The caption is anchored at its right edge, so its x is where its text ends: a caption at 112
    // puts the value at 114, whatever the length of the translation. Without a caption the value
    // starts at the fallback point itself.
    return caption ? eng::Point(caption->getPositionX() + 2, caption->getPositionY()) : fallback;
}

// The refresh calls this over and over with mostly the same text, so a label is touched only when
// its text really changes. A null label is skipped, which spares the callers the test.
void setText(eng::LabelTTF* label, const std::string& value) {
    if (label && label->getString() != value) {
        label->setString(value);
    }
}

}  // namespace

Lottery::~Lottery() = default;

// At most one popup stands in a scene, found by kTag: a second call returns the first popup
// instead of stacking another. If a node of another type holds the tag, the result is null and
// nothing is added. The argument is not used.
Lottery* Lottery::startLottery(int) {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    if (eng::Node* holder = running->getChildByTag(kTag)) {
        return dynamic_cast<Lottery*>(holder);
    }
    Lottery* popup = Lottery::create();
    if (!popup) {
        return nullptr;
    }
    running->addChild(popup, 0, kTag);
    popup->scene_ = running;
    popup->build();
    return popup;
}

// Works on whatever popup the running scene holds, so it can be called without one and then does
// nothing.
void Lottery::stopLottery() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) {
        return;
    }
    Lottery* popup = dynamic_cast<Lottery*>(running->getChildByTag(kTag));
    if (!popup) {
        return;
    }
    if (!popup->panel_) {
        // Never built: nothing to slide.
        popup->removeFromParentAndCleanup(true);
        return;
    }
    // An opening slide that is still running ends in downOver(), which would clear moving_ in the
    // middle of the closing. Stopping the popup's own actions as well means that a repeated call
    // leaves just one removal pending.
    popup->panel_->stopAllActions();
    popup->stopAllActions();
    popup->panel_->runAction(eng::MoveTo::create(kSlideSeconds, popup->hidden_));
    // The removal waits as long as the panel's slide takes, so the popup goes when the panel has
    // reached hidden_. It runs on the popup because the slide belongs to the panel.
    popup->runAction(
        eng::Sequence::create(eng::DelayTime::create(kSlideSeconds),
                              eng::CallFunc::create(popup, eng::selector(&Lottery::removeSelf))));
    popup->moving_ = true;
}

bool Lottery::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // The dim layer and the swallowing handler at -50, behind the widgets.
    Level::getInstance()->openPopup(this, kLevel, 100);
    setKeypadEnabled(true);
    return true;
}

// On a panel 560 wide the five centres are at x 60, 170, 280, 390 and 500. The badges and the
// highlight use the same places, so they follow the buttons if this changes. panel_ must exist
// already.
eng::Point Lottery::buttonPosition(int index) const {
    const float width = panel_->getContentSize().width;
    return eng::Point(width / 2 - 220 + 110 * index, 73);
}

void Lottery::build() {
    KazModel* model = KazModel::getInstance();
    GlobalInstance* g = period();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kPopupSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    shown_ = eng::Point(win.width / 2, win.height / 2);
    hidden_ = eng::Point(shown_.x, shown_.y + kDrop);

    // Without its picture the panel becomes an empty sprite of a fixed size, so everything below
    // still has a parent and a width and height to be placed by.
    panel_ = eng::Sprite::create(kPanel);
    if (!panel_) {
        panel_ = eng::Sprite::create();
        panel_->setContentSize(kPanelSize);
    }
    panel_->setPosition(shown_);
    addChild(panel_, 0, kPanelTag);
    const eng::Size size = panel_->getContentSize();
    const float w = size.width;
    const float h = size.height;

    addPicture(panel_, "Room/lottery/lottery_title.png", eng::Point(w / 2, 377));

    // On a panel 560 wide the cards stand at x 138, 209, 280, 351 and 422.
    for (int i = 0; i < kTypes; ++i) {
        const eng::Point slot(w / 2 - 142 + 71 * i, 255);
        addPicture(panel_, "Room/lottery/bottom_ui.png", slot);
        cards_[i] = eng::Sprite::create(cardURL);
        // An empty sprite fills the place, so that no entry of cards_ is null; setCardPicture()
        // uses them without a test.
        if (!cards_[i]) {
            cards_[i] = eng::Sprite::create();
        }
        cards_[i]->setPosition(slot);
        panel_->addChild(cards_[i], 1, kFirstCardTag + i);
    }

    // The type names, read afresh at every opening.
    for (int i = 0; i < kTypes; ++i) {
        // Has to run before the buttons are made, since they take their captions from strs_type.
        // An empty text leaves the present name standing.
        const std::string name = text(TextFormat::format("lottery_cardType_%d", {i}).c_str());
        if (!name.empty()) {
            strs_type[i] = name;
        }
    }

    menu_ = eng::Menu::create();
    // With the menu at the panel's origin, button positions are panel coordinates, the same ones
    // the badges and the highlight use.
    menu_->setPosition(0, 0);
    panel_->addChild(menu_, 1);
    for (int i = 0; i < kTypes; ++i) {
        eng::MenuItemImage* button = eng::MenuItemImage::create(
            "Room/lottery/btn_0.png", "Room/lottery/btn_1.png", "Room/lottery/btn_2.png", this,
            eng::selector(&Lottery::menuCallBack));
        if (!button) {
            continue;
        }
        button->setPosition(buttonPosition(i));
        // menuCallBack() works out the chosen type from this tag, and setBtnEnable() finds the
        // button by it.
        menu_->addChild(button, 0, kFirstButtonTag + i);
        const eng::Size box = button->getContentSize();
        const eng::Point centre(box.width / 2, box.height / 2);
        // The three middle types carry a second, smaller line under the name; the first and last
        // have only the name, larger and centred.
        if (i >= 1 && i <= 3) {
            // Button-space heights, as placed on the panel at y 85 and 58.
            const float base = 73 - box.height / 2;
            // For a button 80 high, the bottom edge lies at panel height 33, so the name goes at
            // 52 and the line below it at 25 within the button.
            addLabel(button, strs_type[i], 26, eng::Point(centre.x, 85 - base), kCentre, 1);
            addLabel(button, text(TextFormat::format("lottery_cardType_%d_1", {i}).c_str()), 16,
                     eng::Point(centre.x, 58 - base), kCentre, 1);
        } else {
            addLabel(button, strs_type[i], 28, centre, kCentre, 1);
        }
        const eng::Point badgeAt(buttonPosition(i).x, 110);
        // Badge and count start hidden; setBtnBetTimes() finds them by tag and shows them once
        // there is a bet on the type.
        if (eng::Sprite* badge =
                addPicture(panel_, "Room/lottery/bet_times.png", badgeAt, 0, kFirstBadgeTag + i)) {
            badge->setVisible(false);
        }
        if (eng::LabelTTF* count =
                addLabel(panel_, "", 15, badgeAt, kCentre, 1, kFirstBadgeCountTag + i)) {
            count->setVisible(false);
        }
    }

    eng::LabelTTF* caption = addLabel(panel_, text("lottery_winning_type"), 16,
                                      eng::Point(112, 322), kRight, 0, kCaptionTag);
    result_ = addLabel(panel_, text("lottery_not_begin"), 20, rightOf(caption, {112, 322}), kLeft,
                       0, kResultTag);
    if (result_) {
        result_->setColor(kOrange);
    }
    betsCaption_ = addLabel(panel_, text("lottery_current_zhu"), 16, eng::Point(305, 322), kRight,
                            0, kBetsCaptionTag);
    betCount_ = addLabel(panel_, std::to_string(g->total_count), 20,
                         rightOf(betsCaption_, {305, 322}), kLeft, 0, kBetCountTag);
    if (betCount_) {
        betCount_->setColor(kAmber);
    }
    timeCaption_ = addLabel(panel_, text("lottery_leftTime"), 15, eng::Point(535, 322), kRight, 0,
                            kTimeCaptionTag);
    // This is only the starting value. The refresh chooses between the betting time and the
    // waiting time by the state of the period.
    countdown_ = addLabel(
        panel_, GlobalService::getInstance()->castDownTime(static_cast<int>(g->betting_left)), 24,
        rightOf(timeCaption_, {535, 322}), kLeft, 0, kCountdownTag);
    if (countdown_) {
        countdown_->setColor(kCountdownColor);
    }
    addLabel(panel_, text("lottery_leiji_jiangjin"), 15, eng::Point(32, 204), kLeft);
    jackpot_ = addLabel(panel_, GlobalService::getInstance()->castGoldString(g->base_money), 20,
                        eng::Point(32, 181), kLeft);
    if (jackpot_) {
        jackpot_->setColor(kAmber);
    }
    if (eng::LabelTTF* note = eng::LabelTTF::create(text("lottery_second_tips"), kFont, 15,
                                                    eng::Size(95, 0), eng::TextAlignment::Left)) {
        note->setAnchorPoint(kBottomLeft);
        note->setPosition(500, 235);
        panel_->addChild(note);
    }
    addPicture(panel_, "Room/lottery/lottery_pool_bg.png", eng::Point(w / 2, 176));
    eng::LabelTTF* poolCaption = addLabel(panel_, text("lottery_second_tips_4"), 23,
                                          eng::Point(280, 181), kRight, 0, kPoolCaptionTag);
    pool_ = addLabel(panel_, GlobalService::getInstance()->castGoldString(g->total_money), 28,
                     rightOf(poolCaption, {280, 181}), kLeft, 0, kPoolTag);
    if (pool_) {
        pool_->setColor(kYellow);
    }
    tips_ = addLabel(panel_, text("lottery_second_tips_5"), 15, kTipBetting, kBottomCentre);
    if (tips_) {
        tips_->setColor(kYellow);
    }
    // The caption and the count of winners belong to the result, so they stay hidden until
    // setLotteryTips() finds the period decided.
    winCaption_ =
        addLabel(panel_, text("lottery_second_tips_6"), 15, eng::Point(100, 125), kBottomLeft);
    if (winCaption_) {
        winCaption_->setVisible(false);
    }
    winCount_ =
        addLabel(panel_, std::to_string(g->win_numbers), 22, eng::Point(170, 121), kBottomLeft);
    if (winCount_) {
        winCount_->setColor(kAmber);
        winCount_->setVisible(false);
    }
    highlight_ = eng::Sprite::create("Room/lottery/anim_0.png");
    // As with the cards, an empty sprite keeps this pointer from being null, because
    // updateEffect() uses it untested.
    if (!highlight_) {
        highlight_ = eng::Sprite::create();
    }
    highlight_->setVisible(false);
    panel_->addChild(highlight_, 2);

    if (MyButton* close = MyButton::create(eng::Size(92, 92))) {
        close->setItem("room-btn-close01.png", "room-btn-close02.png");
        close->isClose = 1;
        close->setPosition(w - 25, h - 25);
        close->setSelector(this, eng::selector(&Lottery::closeCallback));
        panel_->addChild(close, 3);
    }
    if (MyButton* autoBuy = MyButton::create(eng::Size(130, 60))) {
        const char* look = "Room/lottery/auto_buy.png";
        // The three looks are the same picture; whether automatic buying is on is shown by the
        // mark placed on top of it.
        autoBuy->setItemByFile(look, look, look);
        autoBuy->setPosition(w - 100, h - 50);
        autoBuy->setSelector(this, eng::selector(&Lottery::autoBuyCallback));
        panel_->addChild(autoBuy, 1);
        addPicture(autoBuy, "Room/lottery/player_com_btn_frame.png", eng::Point(25, 31), 1);
        autoMark_ =
            addPicture(autoBuy, "Room/lottery/player_com_btn_selected.png", eng::Point(30, 34), 2);
        if (autoMark_) {
            autoMark_->setVisible(model->lotteryAutoBuy == 1);
        }
    }
    addLabel(panel_, text("lottery_autoBuyTips"), 16, eng::Point(w - 108, 349), kCentre);
    if (MySwitch* shake = MySwitch::create(eng::Size(60, 50))) {
        shake->setItemByFile("Room/lottery/player_com_btn_frame.png", "Room/lottery/shake_on.png",
                             "Room/lottery/shake.png", model->lottery_shake_buy == 1);
        shake->setPosition(60, 380);
        shake->setSelector(this, eng::selector(&Lottery::shakeBuyCallback));
        panel_->addChild(shake, 1);
    }
    shakeState_ = addLabel(panel_, "", 16, eng::Point(95, 388), kLeft);
    shakeTip_ = addLabel(panel_, "", 16, eng::Point(95, 368), kLeft);
    // Fills the two labels made empty just above, so it has to follow them.
    showShakeTexts(model->lottery_shake_buy == 1);

    // The layout above doesn't depend on where the panel stands, so it is moved to its hidden
    // place only now. moving_ stays set until downOver(), and until then touches outside the panel
    // and the back key don't close the popup.
    panel_->setPosition(hidden_);
    panel_->runAction(
        eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, shown_),
                              eng::CallFunc::create(this, eng::selector(&Lottery::downOver))));
    moving_ = true;
    schedule(eng::selector(&Lottery::updateEffect), kRefreshInterval);
    // Makes the first result that is drawn start the blinking, even if the popup opens when the
    // period is already decided.
    restartHighlight_ = true;
}

void Lottery::showShakeTexts(bool on) {
    setText(shakeState_, text(on ? "lottery_shakeOn" : "lottery_shakeOff"));
    setText(shakeTip_, text(on ? "lottery_shakeOnTips" : "lottery_shakeOffTips"));
}

// --- life cycle ---

void Lottery::onEnter() {
    eng::Layer::onEnter();
    GlobalService::getInstance()->sendLotteryAction(1);
}

void Lottery::onExit() {
    GlobalService::getInstance()->sendLotteryAction(0);
    setKeypadEnabled(false);
    // Both timers are stopped here because the bursts may still be running when the popup closes.
    unschedule(eng::selector(&Lottery::updateEffect));
    unschedule(eng::selector(&Lottery::showPartical));
    eng::Layer::onExit();
}

void Lottery::downOver() {
    moving_ = false;
}

void Lottery::removeSelf() {
    removeFromParentAndCleanup(true);
}

// --- input ---

bool Lottery::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    // A touch that starts outside the panel closes the popup, but not during a slide. The touch is
    // claimed in either case, so it isn't offered to what lies behind.
    if (!moving_ && panel_ && !panel_->containsTouch(touch)) {
        stopLottery();
    }
    return true;
}

void Lottery::ccTouchMoved(eng::Touch*, eng::Event*) {}

void Lottery::ccTouchEnded(eng::Touch*, eng::Event*) {}

void Lottery::keyBackClicked() {
    if (!moving_) {
        stopLottery();
    }
}

void Lottery::closeCallback() {
    stopLottery();
}

// Turns a tap on a type into a bet. Tags outside the five buttons are dropped first, and the bet
// is sent only if the money check passes and lstate is exactly 1.
void Lottery::menuCallBack(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) {
        return;
    }
    const int tag = button->getTag();
    if (tag < kFirstButtonTag || tag >= kFirstButtonTag + kTypes) {
        return;
    }
    Sound::getInstance()->playGameEffect(kClickEffect, 0);
    KazModel* model = KazModel::getInstance();
    model->paySource = kPaySource;
    if (model->checkNoMoney(kBetMoney, 10, 2, true)) {
        return;
    }
    GlobalInstance* g = period();
    if (g->lstate != 1) {
        return;
    }
    // Types are counted from 1 when sent, while tags and arrays count from 0: the third button has
    // tag kFirstButtonTag + 2 and gives 3.
    const int chosen = tag - (kFirstButtonTag - 1);
    for (int t = 1; t <= kTypes; ++t) {
        if (auto* item =
                dynamic_cast<eng::MenuItem*>(menu_->getChildByTag(kFirstButtonTag + t - 1))) {
            item->setEnabled(false);
        }
        // All five buttons go dead at once, but only the other four are marked closed. The next
        // setBtnEnable() therefore opens the chosen one again, so more bets can go on the same
        // type and not on another.
        g->bet_closed[t - 1] = t == chosen ? 0 : 1;
    }
    GlobalService::getInstance()->sendLotteryBetting(chosen);
}

// Only switching on calls the service; switching off just clears the flag and the mark.
void Lottery::autoBuyCallback() {
    KazModel* model = KazModel::getInstance();
    if (model->lotteryAutoBuy == 1) {
        model->lotteryAutoBuy = 0;
        if (autoMark_) {
            autoMark_->setVisible(false);
        }
        return;
    }
    model->lotteryAutoBuy = 1;
    if (autoMark_) {
        autoMark_->setVisible(true);
    }
    GlobalService::getInstance()->aotoBuy();
}

void Lottery::shakeBuyCallback(int) {
    KazModel* model = KazModel::getInstance();
    // The switch's argument is ignored and the model's value is flipped, so the model decides. Any
    // value but 1 counts as off and becomes 1.
    model->lottery_shake_buy = model->lottery_shake_buy == 1 ? 0 : 1;
    showShakeTexts(model->lottery_shake_buy == 1);
    eng::UserDefault& store = eng::UserDefault::getInstance();
    // The choice is written out at once, so it is kept even if the app ends soon after.
    store.setIntegerForKey(kShakeKey, model->lottery_shake_buy);
    store.flush();
}

// --- refresh ---

void Lottery::updateEffect(float) {
    GlobalInstance* g = period();
    GlobalService* service = GlobalService::getInstance();
    if (g->lstate != 0) {
        setText(betsCaption_, text("lottery_current_zhu"));
        setText(betCount_, std::to_string(g->total_count));
        setText(result_, text("lottery_not_begin"));
        setText(timeCaption_, text("lottery_leftTime"));
        // Set again at each refresh outside the result phase, so each new result can start the
        // bursts once.
        armed_ = true;
        highlight_->stopAllActions();
        highlight_->setVisible(false);
        restartHighlight_ = true;
        setText(jackpot_, service->castGoldString(g->base_money));
    } else {
        // Only the five types with a button have a name and a place: the
        // auto-bet's sixth type, or anything else, shows as no result.
        const int index = g->win_index;
        if (index >= 0 && index < kTypes) {
            setText(result_, strs_type[index]);
            highlight_->setPosition(buttonPosition(index));
            highlight_->setVisible(true);
            // The refresh comes here repeatedly during one result. Without the flag the animation
            // would start over each time and might not get past its first picture.
            if (restartHighlight_) {
                restartHighlight_ = false;
                std::vector<eng::SpriteFrame*> frames;
                for (const char* name : {"Room/lottery/anim_0.png", "Room/lottery/anim_1.png"}) {
                    // A missing picture is left out, and the animation is made from whatever
                    // frames were found.
                    if (eng::SpriteFrame* frame = frameOf(name)) {
                        frames.push_back(frame);
                    }
                }
                if (eng::Animation* animation =
                        eng::Animation::createWithSpriteFrames(frames, kHighlightFrame)) {
                    animation->setRestoreOriginalFrame(true);
                    highlight_->stopAllActions();
                    highlight_->runAction(
                        eng::RepeatForever::create(eng::Animate::create(animation)));
                }
            }
        } else {
            setText(result_, text("lottery_not_begin"));
            highlight_->stopAllActions();
            highlight_->setVisible(false);
        }
        setText(timeCaption_, text("lottery_next_time"));
    }
    // Betting and waiting have separate clocks. The cast below drops the fraction, so 7.9 seconds
    // is shown as 7.
    const float left = g->lstate != 0 ? g->betting_left : g->wait_left;
    setText(countdown_, service->castDownTime(static_cast<int>(left)));
    setText(pool_, service->castGoldString(g->total_money));
    setBtnBetTimes();
    setBtnEnable();
    setLotteryTips();
    setCards();
}

// A type without a bet hides its badge and count; one with three bets shows 3 followed by the
// translated word.
void Lottery::setBtnBetTimes() {
    GlobalInstance* g = period();
    for (int i = 0; i < kTypes; ++i) {
        const bool shown = g->my_bets[i] != 0;
        eng::Node* badge = panel_->getChildByTag(kFirstBadgeTag + i);
        auto* count = dynamic_cast<eng::LabelTTF*>(panel_->getChildByTag(kFirstBadgeCountTag + i));
        if (badge) {
            badge->setVisible(shown);
        }
        if (count) {
            count->setVisible(shown);
            if (shown) {
                setText(count, std::to_string(g->my_bets[i]) + text("lottery_times"));
            }
        }
    }
}

// Takes the state from bet_closed at each refresh, so a button disabled by hand elsewhere lasts
// only until the next one. menuCallBack() relies on this to reopen the chosen type.
void Lottery::setBtnEnable() {
    GlobalInstance* g = period();
    for (int i = 0; i < kTypes; ++i) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(menu_->getChildByTag(kFirstButtonTag + i))) {
            item->setEnabled(g->bet_closed[i] == 0);
        }
    }
}

// Chooses the line under the pool: the stake or an invitation while betting, the winnings or a
// consolation after it. Without the tip label it returns at once, so the winners' labels and the
// bursts are left alone too.
void Lottery::setLotteryTips() {
    GlobalInstance* g = period();
    if (!tips_) {
        return;
    }
    if (g->lstate != 0) {
        if (winCaption_) {
            winCaption_->setVisible(false);
        }
        if (winCount_) {
            winCount_->setVisible(false);
        }
        tips_->setPosition(kTipBetting);
        for (int i = 0; i < kTypes; ++i) {
            // The first type with a bet decides the text. That fits menuCallBack(), which closes
            // the other four after a bet.
            if (g->my_bets[i] != 0) {
                // Widened before the multiplication, so a large number of bets doesn't overflow an
                // int.
                const int64_t stake = static_cast<int64_t>(g->my_bets[i]) * kBetStake;
                setText(tips_, text("lottery_second_tips_7") + std::to_string(stake));
                return;
            }
        }
        setText(tips_, text("lottery_second_tips_8"));
        return;
    }
    if (winCaption_) {
        winCaption_->setVisible(true);
    }
    if (winCount_) {
        winCount_->setVisible(true);
        setText(winCount_, std::to_string(g->win_numbers));
    }
    tips_->setPosition(kTipResult);
    if (!g->is_win) {
        setText(tips_, text("lottery_second_tips_9"));
        return;
    }
    setText(tips_, std::string(text("lottery_you_get")) + std::to_string(g->win_money) +
                       text("lottery_chip"));
    // The refresh returns here for as long as the result is shown, so the flag is cleared at once
    // and the bursts start only one time. updateEffect() sets it again when betting is open.
    if (armed_) {
        armed_ = false;
        bursts_ = 0;
        schedule(eng::selector(&Lottery::showPartical), WinEffect::kInterval);
    }
}

// Shows a picture on one card, doing nothing if it is already there, which is the usual case on a
// refresh. If neither the face nor the back can be loaded, the card keeps what it has.
void Lottery::setCardPicture(int index, const std::string& picture) {
    eng::Sprite* card = cards_[index];
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(picture);
    if (!texture) {
        // A card value without a face shows the back.
        texture = eng::TextureCache::getInstance().addImage(cardURL);
    }
    if (!texture || card->getTexture() == texture) {
        return;
    }
    card->setTexture(texture);
    // The visible part is set along with the texture; a card that began as an empty sprite would
    // otherwise keep a rectangle that doesn't fit the new picture.
    const eng::Size size = texture->getContentSize();
    card->setTextureRect(eng::Rect(0, 0, size.width, size.height));
}

void Lottery::setCards() {
    GlobalInstance* g = period();
    for (int i = 0; i < kTypes; ++i) {
        if (g->lstate != 0) {
            setCardPicture(i, cardURL);
            continue;
        }
        // The value is written as at least two hex digits: 27 gives card_1b.png, 10 gives
        // card_0a.png, and 0 gives card_00.png, the back. Even eight digits take 28 characters
        // with the closing zero, so the buffer is long enough.
        char name[40];
        std::snprintf(name, sizeof name, "Room/card/card_%02x.png",
                      static_cast<unsigned>(g->cards[i]));
        setCardPicture(i, name);
    }
}

// Repeats until the effect reports that it is done, then stops its own timer. bursts_ carries the
// count from one tick to the next.
void Lottery::showPartical(float) {
    if (!WinEffect::tick(this, bursts_)) {
        unschedule(eng::selector(&Lottery::showPartical));
    }
}
