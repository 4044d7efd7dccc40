/*
 * Builds the controls of the million table and turns presses into action ids, requests or pop-ups.
 * init creates the buttons once and gives those that change later a tag; the setters find them
 * again by that tag, so a button that could not be created is passed over quietly. Hand, leave,
 * queue, chat and call-all presses go through report to the handler given to setSelector. Bets and
 * going up check the player's money first and then send their own message. The chosen stake ratio
 * and the bet latch live in RoomMillionModel, not in this layer.
 */
#include "Scene/RoomMillion/RoomMillionButtonLayer.h"

#include "Scene/Bonus/RewardLayer.h"
#include "Scene/Bonus/RewardNums.h"
#include "Scene/Room/RoomSetting.h"
#include "Scene/RoomMillion/RoomMillionHelp.h"
#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "Scene/RoomMillion/RoomMillionUserInfo.h"
#include "Scene/Shop/FastBuy.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace {

const char* const kButtonSheet = "Room/room-button.plist";
const char* const kMillionSheet = "Room/million/million-button.plist";
const char* const kCallAllPattern = "room-callall%02d.png";
constexpr float kRewardInterval = 3;
constexpr int kFastBuyKind = 50;

// Indexed by screen position: 0 is at the bottom, 1 and 2 go up the right side, 3 and 4 come down
// the left side. The bet points below use the same order, and the button tags carry the same
// index.
const eng::Point kProfilePoints[RoomMillionButtonLayer::kPositions] = {
    {493, 150}, {672, 205}, {672, 380}, {129, 380}, {129, 205}};
const eng::Point kBetPoints[RoomMillionButtonLayer::kPositions] = {
    {350, 110}, {713, 164}, {713, 339}, {86, 339}, {86, 164}};

// The hand buttons, left to right, and the action each reports.
struct HandButton {
    int tag;
    const char* look;  // frames look01.png, look02.png, look03.png
    int action;
};
// This table drives the creation of the hand buttons, their enabling, their showing and hiding,
// and the lookup in handCallback. A new row takes part in all of these, and the order of the rows
// is the order on screen.
const HandButton kHandButtons[] = {
    {RoomMillionButtonLayer::kCompareTag, "room-compare", RoomMillionButtonLayer::kCompareAction},
    {RoomMillionButtonLayer::kFoldTag, "room-fold", RoomMillionButtonLayer::kFoldAction},
    {RoomMillionButtonLayer::kRaiseTag, "room-raise-5w-", RoomMillionButtonLayer::kRaiseAction},
    {RoomMillionButtonLayer::kAllInTag, "room-allin", RoomMillionButtonLayer::kAllInAction},
    {RoomMillionButtonLayer::kCallTag, "room-call", RoomMillionButtonLayer::kCallAction},
};

// Returns null when the button cannot be created, so callers test the result before they add a tag
// or a selector. The parent already holds the button on return.
MyButton* addButton(eng::Node* parent, const eng::Size& size, const eng::Point& position,
                    const char* normal, const char* pressed) {
    MyButton* button = MyButton::create(size);
    if (!button) {
        return nullptr;
    }
    button->setItem(normal, pressed);
    button->setPosition(position);
    parent->addChild(button, 0);
    return button;
}

// A missing frame gives an empty sprite, so callers can place it, tag it and add children without
// a test for the picture.
eng::Sprite* frameOrEmpty(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : eng::Sprite::create();
}

// The pop-ups built alongside this bar: the help, the quick purchase and the
// million player card. Until they are in, their buttons only log.
void openHelp() {
    RoomMillionHelp::startGameHelp();
}
void openFastBuy(int kind, int flag) {
    FastBuy::startFastBuy(kind, flag);
}
void openUserInfo(int seatid) {
    RoomMillionUserInfo::startRoomUserInfo(seatid);
}

}  // namespace

bool RoomMillionButtonLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Makes setPosition place the layer's middle instead of its lower left corner.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    setContentSize(win);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile(kButtonSheet);
    frames.addSpriteFramesWithFile(kMillionSheet);

    if (Tab* ratio = Tab::create(win)) {
        ratio->setPosition(win.width / 2, win.height / 2);
        // The ids 1 and 5 are the ratios themselves: setCur is given audienceRatio, and
        // tableCallback stores its argument there unchanged.
        ratio->addItem("ratio01_1.png", "ratio01_2.png", "ratio01_2.png", eng::Point(325, 30), 1);
        ratio->addItem("ratio05_1.png", "ratio05_2.png", "ratio05_2.png", eng::Point(475, 30), 5);
        ratio->setCur(RoomMillionModel::getInstance()->audienceRatio);
        ratio->setSelector(this, eng::selector(&RoomMillionButtonLayer::tableCallback));
        addChild(ratio, 0, kRatioTag);
        // The tab is found by its tag, so this must come after addChild.
        setRatioTableVisible(false);
    }

    const struct {
        eng::Size size;
        eng::Point at;
        const char* normal;
        const char* pressed;
        void (RoomMillionButtonLayer::*callback)();
    } tools[] = {
        {{100, 50},
         {40, win.height - 30},
         "room-return01.png",
         "room-return02.png",
         &RoomMillionButtonLayer::leaveCallback},
        {{50, 50},
         {109, win.height - 30},
         "room-setting01.png",
         "room-setting02.png",
         &RoomMillionButtonLayer::settingCallback},
        {{50, 50}, {170, 448}, "help01.png", "help02.png", &RoomMillionButtonLayer::helpCallback},
        {{100, 50},
         {win.width - 60, win.height - 30},
         "up_list01.png",
         "up_list02.png",
         &RoomMillionButtonLayer::queueCallback},
        {{44, 44},
         {643, 449},
         "room-chat01.png",
         "room-chat02.png",
         &RoomMillionButtonLayer::chatCallback},
    };
    for (const auto& tool : tools) {
        if (MyButton* button = addButton(this, tool.size, tool.at, tool.normal, tool.pressed)) {
            button->setSelector(this, eng::selector(tool.callback));
            if (tool.callback == &RoomMillionButtonLayer::leaveCallback) {
                button->isClose = 1;
            }
        }
    }

    // The step is added even when a button could not be created, so the others keep their places:
    // left edges at 5, 148, 291, 434 and 577.
    float x = 5;
    for (const HandButton& hand : kHandButtons) {
        MyButton* button = MyButton::create(eng::Size(140, 50));
        if (button) {
            button->setItem(TextFormat::format("%s01.png", {hand.look}),
                            TextFormat::format("%s02.png", {hand.look}),
                            TextFormat::format("%s03.png", {hand.look}));
            button->setAnchorPoint(eng::Point(0, 0));
            button->setPosition(x, 2);
            button->setSelector(this, eng::selector(&RoomMillionButtonLayer::handCallback));
            addChild(button, 0, hand.tag);
        }
        x += 143;
    }

    if (MyButton* reward = MyButton::create(eng::Size(52, 52))) {
        reward->setItem("room-reward.png");
        reward->setPosition(260, 125);
        reward->setSelector(this, eng::selector(&RoomMillionButtonLayer::rewardCallback));
        addChild(reward, 0);
        if (RewardNums* badge = RewardNums::create(kRewardInterval, -1)) {
            const eng::Size size = reward->getContentSize();
            const eng::Size badgeSize = badge->getContentSize();
            // Puts the badge's middle half a badge in from the button's upper right corner, so
            // that the corners meet. On a button 52 wide, a badge 20 wide lies at x = 42.
            badge->setPosition(size.width - badgeSize.width / 2,
                               size.height - badgeSize.height / 2);
            reward->addChild(badge, 1);
        }
    }
    if (MyButton* up = addButton(this, eng::Size(154, 56), eng::Point(win.width / 2, 220),
                                 "room-up01.png", "room-up02.png")) {
        up->setTag(kUpTag);
        up->setSelector(this, eng::selector(&RoomMillionButtonLayer::upTableCallback));
    }
    eng::Sprite* callAll = frameOrEmpty(TextFormat::format(kCallAllPattern, {1}));
    callAll->setPosition(win.width - 42, 40);
    addChild(callAll, 0, kCallAllPictureTag);
    // The call-all switch is two children at the same point: the sprite that shows its state and
    // this button without a picture that takes the touch. hideBetBtn hides the sprite alone, which
    // is why callAllCallBack tests the sprite before it acts.
    if (MyButton* area = MyButton::create(eng::Size(56, 56))) {
        area->setPosition(win.width - 42, 40);
        area->setSelector(this, eng::selector(&RoomMillionButtonLayer::callAllCallBack));
        addChild(area, 0, kCallAllTag);
    }
    if (MyButton* buy = MyButton::create(eng::Size(100, 50))) {
        buy->setItemByFile("Common/millionroom-fastbuy.png", "Common/millionroom-fastbuy.png", "");
        buy->setPosition(611, 89);
        buy->setSelector(this, eng::selector(&RoomMillionButtonLayer::fastBuyCallback));
        addChild(buy, 0);
    }

    for (int p = 0; p < kPositions; ++p) {
        if (MyButton* profile =
                addButton(this, eng::Size(34, 34), kProfilePoints[p], "info01.png", "info02.png")) {
            // The profile and bet buttons start hidden and appear through the setters, position by
            // position or all at once.
            profile->setVisible(false);
            profile->setSelector(this, eng::selector(&RoomMillionButtonLayer::userInfoCallback));
            // Raised above the bet button, which stays at 0, because the two overlap at positions
            // 1 to 4. At position 1 the bet button covers x 673 to 753 and the profile button x
            // 655 to 689.
            reorderChild(profile, 1);
            profile->setTag(kProfileTagBase + p);
        }
        // The bet button has no picture of its own. What the player sees are its children, the
        // shade, the moving tip and the label, so hiding the button hides them with it.
        MyButton* bet = MyButton::create(eng::Size(80, 80));
        if (!bet) {
            continue;
        }
        bet->setPosition(kBetPoints[p]);
        bet->setVisible(false);
        bet->setSelector(this, eng::selector(&RoomMillionButtonLayer::betCallback));
        addChild(bet, 0, kBetTagBase + p);
        if (eng::LayerColor* shade = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150), 82, 82)) {
            // The shade is 82 wide on a button of 80, so starting at -1 it stands out by one point
            // on each side.
            shade->setPosition(-1, -1);
            bet->addChild(shade);
        }
        eng::Sprite* tip = frameOrEmpty("bet_tip.png");
        tip->setPosition(40, 45);
        bet->addChild(tip);
        // The two moves cancel out, so the tip is back at y 45 after each second and does not
        // drift however long it repeats.
        tip->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(0.5f, eng::Point(0, -20)),
                                  eng::MoveBy::create(0.5f, eng::Point(0, 20)))));
        if (eng::LabelTTF* label = eng::LabelTTF::create("点击下注", "Thonburi", 16)) {
            label->setColor(eng::Color3B(211, 151, 30));
            label->setPosition(40, 10);
            bet->addChild(label);
        }
    }
    return true;
}

void RoomMillionButtonLayer::setSelector(eng::Ref* target, eng::SEL_CallFuncI handler) {
    // Just the pointer is kept, without a retain. The target must outlive the presses, or be
    // replaced by a null one before it goes.
    target_ = target;
    handler_ = handler;
}

void RoomMillionButtonLayer::report(int id) {
    if (target_ && handler_) {
        (target_->*handler_)(id);
    }
}

void RoomMillionButtonLayer::enableChild(int tag, bool enabled) {
    // A tag with no child, or with a child that is not a MyButton, changes nothing.
    if (MyButton* button = dynamic_cast<MyButton*>(getChildByTag(tag))) {
        button->setEnabled(enabled);
    }
}

void RoomMillionButtonLayer::showChild(int tag, bool visible) {
    // Works on any node, unlike enableChild, because the call-all picture is a sprite and not a
    // button.
    if (eng::Node* child = getChildByTag(tag)) {
        child->setVisible(visible);
    }
}

// Looks for the table first among this layer's own parents and then as a tagged child of the
// running scene. The first way needs no knowledge of how the scene is mounted; the second serves
// when the layer hangs outside the table. The seat can differ from the position, because the table
// maps one to the other.
int RoomMillionButtonLayer::seatAt(int position) const {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    for (const eng::Node* node = this; node; node = node->getParent()) {
        if (const auto* table = dynamic_cast<const RoomMillionScene*>(node)) {
            return table->getSeatidByPos(position);
        }
    }
    if (running) {
        if (const auto* table = dynamic_cast<const RoomMillionScene*>(
                running->getChildByTag(RoomMillionScene::kTag))) {
            return table->getSeatidByPos(position);
        }
    }
    // Off the table there is no reference seat: positions are seats.
    return position;
}

// --- setters ---

void RoomMillionButtonLayer::setCallEnable(bool enabled) {
    enableChild(kCallTag, enabled);
}
void RoomMillionButtonLayer::setRaiseEnable(bool enabled) {
    enableChild(kRaiseTag, enabled);
}
void RoomMillionButtonLayer::setCompareEnable(bool enabled) {
    enableChild(kCompareTag, enabled);
}
void RoomMillionButtonLayer::setFoldEnable(bool enabled) {
    enableChild(kFoldTag, enabled);
}
void RoomMillionButtonLayer::setAllInEnable(bool enabled) {
    enableChild(kAllInTag, enabled);
}

void RoomMillionButtonLayer::setBetEnable(bool enabled) {
    for (const HandButton& hand : kHandButtons) {
        enableChild(hand.tag, enabled);
    }
}

void RoomMillionButtonLayer::setActionVisible(bool enabled) {
    // Changes whether the buttons can be pressed, not whether they are seen; hideBetBtn does the
    // latter.
    setBetEnable(enabled);
}

void RoomMillionButtonLayer::hideBetBtn(bool hide) {
    // Hiding works for everyone, but a request to show is dropped while mySeatId is negative, so
    // the audience does not get hand buttons.
    if (!hide && RoomMillionModel::getInstance()->mySeatId < 0) {
        return;
    }
    for (const HandButton& hand : kHandButtons) {
        showChild(hand.tag, !hide);
    }
    showChild(kCallAllPictureTag, !hide);
}

void RoomMillionButtonLayer::resetCallAll() {
    // The state goes back to 0 even if the picture is missing. The handler is not told, unlike
    // after a press, so a caller that acts on the state must handle the change itself.
    callAll_ = 0;
    if (eng::Sprite* picture = dynamic_cast<eng::Sprite*>(getChildByTag(kCallAllPictureTag))) {
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().spriteFrameByName(
                TextFormat::format(kCallAllPattern, {1}))) {
            picture->setDisplayFrame(frame);
        }
    }
}

void RoomMillionButtonLayer::setAllBetVisble(bool visible) {
    for (int p = 0; p < kPositions; ++p) {
        showChild(kBetTagBase + p, visible);
    }
}

void RoomMillionButtonLayer::setBetVisble(int position, bool visible) {
    showChild(kBetTagBase + position, visible);
}

// This only hides. The button at the given position keeps the state it had, so it has to be shown
// separately, and a position outside the range hides all of them.
void RoomMillionButtonLayer::hideAllBetVisbleBut(int position) {
    for (int p = 0; p < kPositions; ++p) {
        if (p != position) {
            showChild(kBetTagBase + p, false);
        }
    }
}

void RoomMillionButtonLayer::setAllUserInfoVisble(bool visible) {
    for (int p = 0; p < kPositions; ++p) {
        showChild(kProfileTagBase + p, visible);
    }
}

void RoomMillionButtonLayer::setUserInfoVisble(int position, bool visible) {
    showChild(kProfileTagBase + position, visible);
}

void RoomMillionButtonLayer::setUpTableVisible(bool visible) {
    showChild(kUpTag, visible);
}

void RoomMillionButtonLayer::setRatioTableVisible(bool visible) {
    // The tab's own flag is not enough, so its MyButton children are switched together with it;
    // its other children are left as they are.
    if (eng::Node* tab = getChildByTag(kRatioTag)) {
        tab->setVisible(visible);
        // The items check only their own visibility before taking a touch.
        for (eng::Node* item : tab->getChildren()) {
            if (dynamic_cast<MyButton*>(item)) {
                item->setVisible(visible);
            }
        }
    }
}

// --- callbacks ---

void RoomMillionButtonLayer::tableCallback(int ratio) {
    // The ratio is kept in the model, so betCallback reads it there and a new layer starts with
    // the same choice.
    RoomMillionModel::getInstance()->audienceRatio = ratio;
}

void RoomMillionButtonLayer::betCallback(int tag) {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    // Lets one bet through until the latch is cleared, so quick repeated presses do not send
    // several requests. Nothing in this layer clears it.
    if (million->betLatch) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    // Set before the check, so that the source is already in place when the check finds a
    // shortfall.
    model->paySource = kPaySource;
    // The stake is the ratio times kBetUnit: ratio 1 asks for 20000 and ratio 5 for 100000. A true
    // result means the money is short, and no bet is sent.
    if (model->checkNoMoney(million->audienceRatio * kBetUnit, 10, 2, false)) {
        return;
    }
    // Latched after the money check, so a refused bet leaves the button usable, and before the
    // send, so the latch already holds when the request goes out.
    million->betLatch = 1;
    RoomMillionMessages::send(RoomMillionMessages::audienceBet(
        seatAt(tag - kBetTagBase), model->keptTableBet(), million->audienceRatio));
}

void RoomMillionButtonLayer::userInfoCallback(int tag) {
    // The tag holds the position: 1003 - 1000 is position 3, which seatAt turns into the server's
    // seat.
    openUserInfo(seatAt(tag - kProfileTagBase));
}

void RoomMillionButtonLayer::upTableCallback() {
    KazModel* model = KazModel::getInstance();
    model->paySource = kPaySource;
    // The room's record is looked up, never made by the lookup.
    const auto room = model->rooms.find(model->roomId);
    // A room without a record counts as having a minimum of 0.
    const int minimum = room != model->rooms.end() ? room->second.min_money : 0;
    if (model->checkNoMoney(minimum, 30, 2, false)) {
        return;
    }
    RoomMillionMessages::send(RoomMillionMessages::goUp());
}

void RoomMillionButtonLayer::callAllCallBack() {
    eng::Node* picture = getChildByTag(kCallAllPictureTag);
    // The touch area stays active when the picture is hidden, so a press on it must do nothing
    // then.
    if (!picture || !picture->isVisible()) {
        return;
    }
    callAll_ = callAll_ == 0 ? 1 : 0;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(picture)) {
        // The frames are numbered from 1 and the state from 0: state 0 shows room-callall01.png
        // and state 1 shows room-callall02.png. A missing frame leaves the old picture, while the
        // state still changes.
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().spriteFrameByName(
                TextFormat::format(kCallAllPattern, {callAll_ + 1}))) {
            sprite->setDisplayFrame(frame);
        }
    }
    // Reported after the switch, so the handler reads the new state from callAllState.
    report(kCallAllAction);
}

void RoomMillionButtonLayer::handCallback(int tag) {
    // Tags and action ids are separate numbers: the fold button's tag is 14 and its action is 4. A
    // tag outside the table reports nothing.
    for (const HandButton& hand : kHandButtons) {
        if (hand.tag == tag) {
            report(hand.action);
        }
    }
}

void RoomMillionButtonLayer::leaveCallback() {
    report(kLeaveAction);
}

void RoomMillionButtonLayer::queueCallback() {
    report(kQueueAction);
}

void RoomMillionButtonLayer::chatCallback() {
    report(kChatAction);
}

void RoomMillionButtonLayer::settingCallback() {
    RoomSetting::startRoomSetting();
}

void RoomMillionButtonLayer::helpCallback() {
    openHelp();
}

void RoomMillionButtonLayer::rewardCallback() {
    // Chosen before the layer starts, so that the choice is there when the layer is built.
    KazModel::getInstance()->rewardTab = RewardLayer::kOnlineTab;
    RewardLayer::startRewLayer();
}

void RoomMillionButtonLayer::fastBuyCallback() {
    openFastBuy(kFastBuyKind, 0);
}
