/*
 * Builds the classic table's button bar and turns its touches into action ids, pop-ups or a
 * message. init lays out the widgets over the whole window, and the setters later find most of
 * them again by tag, so the tags tie building, setters and callbacks together. Leave, buy, chat,
 * ready, the bull buttons and the card areas go through report to the one target given to
 * setSelector. Settings, rewards, help and the lottery open their own layers, and a chosen
 * multiple is sent as a message at once. When the lottery is open, a timer copies the shared draw
 * state onto its button.
 */
#include "Scene/Room/RoomAction.h"

#include "Scene/Bonus/Lottery.h"
#include "Scene/Bonus/RewardLayer.h"
#include "Scene/Bonus/RewardNums.h"
#include "Scene/Room/GameHelp.h"
#include "Scene/Room/RoomMessages.h"
#include "Scene/Room/RoomSetting.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "globally/GlobalInstance.h"
#include "globally/GlobalService.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "widgets/MyButton.h"
#include "widgets/Tab.h"

namespace {

const char* const kRoomSheet = "Room/room.plist";
const char* const kButtonSheet = "Room/room-button.plist";
const char* const kBadgePicture = "Room/lottery/lottery_tips.png";
const char* const kHaloPicture = "Room/lottery/lottery_win.png";
const char* const kMarkerPicture = "Room/douniu/select-fg.png";
const char* const kBadgeFont = "Thonburi-Bold";
// The three-card controls, which the classic bar never builds.
const int kBetTags[] = {10, 11, 12, 13, 14, 15};
constexpr int kJinBiTag = 101, kFanBeiTag = 100, kHuanPaiTag = 102;

// A button of `size` at `position`, its looks from sprite frames (two or three
// of them) or from picture files.
MyButton* addButton(eng::Node* parent, const eng::Size& size, const eng::Point& position,
                    const char* normal, const char* pressed, const char* disabled,
                    bool fromFiles = false) {
    // Returns null when the button cannot be created, so callers configure it inside an if and the
    // rest of the bar is still built. The button is already a child of the parent when it comes
    // back.
    MyButton* button = MyButton::create(size);
    if (!button) {
        return nullptr;
    }
    if (fromFiles) {
        // Without a disabled look, a file button reuses its pressed picture, while a frame button
        // takes the two-look setItem below.
        button->setItemByFile(normal, pressed, disabled ? disabled : pressed);
    } else if (disabled) {
        button->setItem(normal, pressed, disabled);
    } else {
        button->setItem(normal, pressed);
    }
    button->setPosition(position);
    parent->addChild(button, 0);
    return button;
}

// A picture that cannot be loaded gives an empty sprite instead of null, which is why callers
// position the result and add children to it without a check.
eng::Sprite* pictureOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::create(name);
    return sprite ? sprite : eng::Sprite::create();
}

}  // namespace

bool RoomAction::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // With the anchor in the middle, the window's size and half the window as position, the bar's
    // bottom left corner falls on its parent's origin. The fixed child positions below can
    // therefore be read as window points.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    // Button looks given without a folder are sprite frame names, so both sheets have to be in the
    // cache before the first addButton.
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile(kRoomSheet);
    frames.addSpriteFramesWithFile(kButtonSheet);

    if (MyButton* leave = addButton(this, eng::Size(100, 50), eng::Point(40, 450),
                                    "room-return01.png", "room-return02.png", nullptr)) {
        leave->isClose = 1;
        leave->setSelector(this, eng::selector(&RoomAction::leaveCallback));
    }
    if (MyButton* setting = addButton(this, eng::Size(50, 50), eng::Point(109, 450),
                                      "room-setting01.png", "room-setting02.png", nullptr)) {
        setting->setSelector(this, eng::selector(&RoomAction::settingCallback));
    }
    // The closing true makes addButton read these looks as picture files, unlike the frame names
    // of the other buttons.
    if (MyButton* buy =
            addButton(this, eng::Size(100, 50), eng::Point(win.width - 67, 450),
                      "Common/common-horn01.png", "Common/common-horn02.png", nullptr, true)) {
        buy->setSelector(this, eng::selector(&RoomAction::buyCallback));
    }
    if (MyButton* yes =
            addButton(this, eng::Size(116, 47), eng::Point(722, 95), "room-niu-yes01.png",
                      "room-niu-yes02.png", "room-niu-yes03.png")) {
        // The tag does two jobs: setDouniuBtnVisible and setYesBtnEnable find the button by it,
        // and douniuCallback computes the reported id from it. The button stays hidden until
        // setDouniuBtnVisible(true).
        yes->setTag(kYesTag);
        yes->setVisible(false);
        yes->setSelector(this, eng::selector(&RoomAction::douniuCallback));
    }
    if (MyButton* tip =
            addButton(this, eng::Size(116, 47), eng::Point(722, 45), "room-niu-tip01.png",
                      "room-niu-tip02.png", "room-niu-tip03.png")) {
        tip->setTag(kTipTag);
        tip->setVisible(false);
        tip->setSelector(this, eng::selector(&RoomAction::douniuCallback));
        eng::Sprite* badge = pictureOrEmpty(kBadgePicture);
        badge->setPosition(tip->getContentSize().width - 5, 43);
        tip->addChild(badge, 1);
        // The count is read from the model once, here; later changes reach the label only through
        // setTipTimes. As the badge is a child of the hint button, it appears and disappears with
        // it.
        hintCount_ = eng::LabelTTF::create(
            TextFormat::format("%d", {KazModel::getInstance()->tips}), kBadgeFont, 15);
        hintCount_->setPosition(badge->getContentSize().width / 2,
                                badge->getContentSize().height / 2);
        badge->addChild(hintCount_, 1);
    }
    if (MyButton* reward = addButton(this, eng::Size(40, 40), eng::Point(170, 448),
                                     "room-reward01.png", "room-reward02.png", nullptr)) {
        reward->setSelector(this, eng::selector(&RoomAction::rewardCallback));
        if (RewardNums* badge = RewardNums::create(kRewardInterval, -1)) {
            const eng::Size size = reward->getContentSize();
            const eng::Size badgeSize = badge->getContentSize();
            // Taking off half the badge's own size puts a badge anchored at its centre flush with
            // the button's top right corner, whatever the size of its picture.
            badge->setPosition(size.width - badgeSize.width / 2,
                               size.height - badgeSize.height / 2);
            reward->addChild(badge, 1);
        }
    }
    // Read once, while the bar is being built: a lottery that opens later does not add the button
    // to this bar.
    if (KazModel::getInstance()->lotteryOpen == 1) {
        buildLottery();
    }
    if (MyButton* chat = addButton(this, eng::Size(44, 44), eng::Point(625, 449), "room-chat01.png",
                                   "room-chat02.png", nullptr)) {
        chat->setSelector(this, eng::selector(&RoomAction::chatCallback));
    }
    if (MyButton* help = addButton(this, eng::Size(45, 53), eng::Point(55, 122),
                                   "room-cardType01.png", "room-cardType02.png", nullptr)) {
        help->setSelector(this, eng::selector(&RoomAction::helpCallback));
    }
    if (MyButton* ready = addButton(this, eng::Size(154, 42), eng::Point(win.width / 2, 200),
                                    "room-ready01.png", "room-ready02.png", nullptr)) {
        ready->setTag(kReadyTag);
        ready->setVisible(false);
        ready->setSelector(this, eng::selector(&RoomAction::readyCallback));
    }
    // Touch areas without any look of their own, laid over the row of cards: centres at x 268,
    // 355.5, 443 and so on, each 72 wide, which leaves 15.5 between neighbours. They start
    // disabled and wait for setCardBtnEnable. The tag comes from i, so an area that fails to be
    // created does not shift the ids of the others.
    for (int i = 0; i < kCards; ++i) {
        MyButton* area = MyButton::create(eng::Size(72, 100));
        if (!area) {
            continue;
        }
        area->setPosition(268 + 87.5f * static_cast<float>(i), 70);
        area->setTag(kCardTagBase + i);
        area->setEnabled(false);
        area->setSelector(this, eng::selector(&RoomAction::cardCallback));
        addChild(area, 0);
    }
    // lotteryHalo_ is set only by buildLottery, so without a lottery button no timer runs.
    if (lotteryHalo_) {
        schedule(eng::selector(&RoomAction::updateEffect), kLotteryInterval);
    }
    return true;
}

// Creates the countdown, the bet badge and the halo as children of the lottery button.
// updateEffect tests only lotteryHalo_ and then uses the others unchecked, so all of them must be
// created together; if the button fails, none is.
void RoomAction::buildLottery() {
    MyButton* lottery = addButton(this, eng::Size(46, 54), eng::Point(138, 122), "room-guest01.png",
                                  "room-guest02.png", nullptr);
    if (!lottery) {
        return;
    }
    lottery->setScale(0.8f);
    lottery->setSelector(this, eng::selector(&RoomAction::lotteryCallback));
    const eng::Size size = lottery->getContentSize();

    GlobalInstance* draw = GlobalInstance::getInstance();
    lotteryCountdown_ = eng::LabelTTF::create(
        GlobalService::getInstance()->castDownTime(static_cast<int>(draw->betting_left)),
        kBadgeFont, 20);
    lotteryCountdown_->setColor(eng::Color3B(255, 160, 23));
    // Anchored at its bottom centre, the text stands just above the button and scales upwards,
    // away from it.
    lotteryCountdown_->setAnchorPoint(eng::Point(0.5f, 0));
    lotteryCountdown_->setScale(0.8f);
    lotteryCountdown_->setPosition(22, size.height + 2);
    lottery->addChild(lotteryCountdown_);

    lotteryBadge_ = pictureOrEmpty(kBadgePicture);
    lotteryBadge_->setPosition(size.width - 5, 43);
    lotteryBadge_->setVisible(false);
    lottery->addChild(lotteryBadge_);
    lotteryBadgeLabel_ = eng::LabelTTF::create("0", kBadgeFont, 15);
    lotteryBadgeLabel_->setPosition(lotteryBadge_->getContentSize().width / 2,
                                    lotteryBadge_->getContentSize().height / 2);
    lotteryBadgeLabel_->setVisible(false);
    lotteryBadge_->addChild(lotteryBadgeLabel_, 1);

    lotteryHalo_ = pictureOrEmpty(kHaloPicture);
    lotteryHalo_->setPosition(22, 22);
    lotteryHalo_->setVisible(false);
    // The negative z draws the halo behind the button's own picture.
    lottery->addChild(lotteryHalo_, -1);
    // 1 means that no rotation is running on the halo, so the next win may start one.
    lotteryEffect_ = 1;
}

void RoomAction::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

// A touch before setSelector has supplied both target and callback is dropped silently.
void RoomAction::report(int id) {
    if (target_ && callback_) {
        (target_->*callback_)(id);
    }
}

// --- the multiple row ---

void RoomAction::createRatioTable(const std::vector<int>& multiples) {
    // The old row and marker go first; otherwise a second call would stack another pair under the
    // same tags, and lookups by tag could reach the stale one.
    while (getChildByTag(kRatioTag)) {
        removeChildByTag(kRatioTag, true);
    }
    while (getChildByTag(kMarkerTag)) {
        removeChildByTag(kMarkerTag, true);
    }
    const eng::Size win = getContentSize();
    const size_t n = multiples.size();
    // Centres the row: the first item stands (n - 1) / 2 steps left of the middle, so 4 multiples
    // start 1.5 steps left and a single one sits in the middle. n is converted to double before
    // the subtraction, so an empty list cannot wrap round as an unsigned value.
    const float startX = static_cast<float>(static_cast<double>(win.width) * 0.5 -
                                            (static_cast<double>(n) * 0.5 - 0.5) * kRatioStep);
    Tab* row = Tab::create(win);
    if (!row) {
        return;
    }
    row->setPosition(win.width / 2, win.height / 2);
    for (size_t i = 0; i < n; ++i) {
        const eng::Point at(startX + kRatioStep * static_cast<float>(i), kRatioY);
        // The multiple itself is the item's id: tableCallback receives it, looks the item up by it
        // as a tag and sends it. The multiples in one list therefore need to differ.
        MyButton* item = row->addItem("room-ratio01.png", "room-ratio02.png", "room-ratio02.png",
                                      at, multiples[i]);
        if (!item) {
            continue;
        }
        eng::LabelTTF* label =
            eng::LabelTTF::create(TextFormat::format("%d倍", {multiples[i]}), "Arial-BoldMT", 22);
        label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        item->addChild(label, 1);
    }
    eng::Sprite* marker = pictureOrEmpty(kMarkerPicture);
    marker->setScale(0.7f);
    // The marker starts at the first item, matching the setCur below, with the same kMarkerDx
    // offset that tableCallback uses.
    marker->setPosition(startX + kMarkerDx, kMarkerY);
    addChild(marker, 10, kMarkerTag);

    row->setSelector(this, eng::selector(&RoomAction::tableCallback));
    row->setTag(kRatioTag);
    if (n > 0) {
        row->setCur(multiples[0]);
    }
    row->setVisible(true);
    addChild(row, 0);
}

void RoomAction::tableCallback(int multiple) {
    Tab* row = dynamic_cast<Tab*>(getChildByTag(kRatioTag));
    eng::Node* marker = getChildByTag(kMarkerTag);
    if (row && marker) {
        if (eng::Node* item = row->getChildByTag(multiple)) {
            // The item's x belongs to the row and is used unchanged in the bar, so the row has to
            // keep the bar's size and lie exactly over it. Only x changes; the marker keeps its
            // height.
            marker->setPosition(item->getPosition().x + kMarkerDx, marker->getPosition().y);
        }
    }
    // Sent even when the row or the marker is gone, and directly, not through report.
    RoomMessages::send(RoomMessages::multiple(multiple));
}

void RoomAction::setRatioVisible(bool visible) {
    if (eng::Node* row = getChildByTag(kRatioTag)) {
        row->setVisible(visible);
        // The items check only their own visibility before taking a touch.
        for (eng::Node* item : row->getChildren()) {
            if (dynamic_cast<MyButton*>(item)) {
                item->setVisible(visible);
            }
        }
    }
    showChild(kMarkerTag, visible);
}

// --- setters ---

void RoomAction::enableChild(int tag, bool enabled) {
    // The cast also yields null for a missing child, so a tag that is absent or belongs to
    // something other than a MyButton is ignored. This lets the setters below run on a bar that
    // never built their controls.
    if (MyButton* button = dynamic_cast<MyButton*>(getChildByTag(tag))) {
        button->setEnabled(enabled);
    }
}

void RoomAction::showChild(int tag, bool visible) {
    if (eng::Node* child = getChildByTag(tag)) {
        child->setVisible(visible);
    }
}

void RoomAction::setDouniuBtnVisible(bool visible) {
    showChild(kYesTag, visible);
    // init adds no child under kNoTag; showChild passes over it.
    showChild(kNoTag, visible);
    showChild(kTipTag, visible);
}

void RoomAction::setYesBtnEnable(bool enabled) {
    enableChild(kYesTag, enabled);
}

void RoomAction::setNoBtnEnable(bool enabled) {
    enableChild(kNoTag, enabled);
}

void RoomAction::setTipBtnEnable(bool enabled) {
    enableChild(kTipTag, enabled);
}

void RoomAction::setCardBtnEnable(bool enabled) {
    for (int i = 0; i < kCards; ++i) {
        enableChild(kCardTagBase + i, enabled);
    }
}

void RoomAction::setTipTimes(int count) {
    // The label exists only if the hint button was created.
    if (hintCount_) {
        hintCount_->setString(TextFormat::format("%d", {count}));
    }
}

void RoomAction::resetCallAll() {
    // The frame counter goes back to 0 whether or not the sprite exists, so counter and picture
    // agree when it does.
    callAllFrame_ = 0;
    if (eng::Sprite* callAll = dynamic_cast<eng::Sprite*>(getChildByTag(kCallAllTag))) {
        callAll->setDisplayFrame(
            eng::SpriteFrameCache::getInstance().spriteFrameByName("room-callall01.png"));
    }
}

void RoomAction::setCallEnable(bool enabled) {
    enableChild(kBetTags[0], enabled);
}

void RoomAction::setRaiseEnable(bool enabled) {
    enableChild(kBetTags[1], enabled);
}

void RoomAction::setCompareEnable(bool enabled) {
    enableChild(kBetTags[2], enabled);
}

void RoomAction::setSeeEnable(bool enabled) {
    enableChild(kBetTags[3], enabled);
}

void RoomAction::setFoldEnable(bool enabled) {
    enableChild(kBetTags[4], enabled);
}

void RoomAction::setAllInEnable(bool enabled) {
    enableChild(kBetTags[5], enabled);
}

// This setter and the other Visible ones of the bet row go through enableChild: they switch the
// enabled state and leave the display alone. hideBetBtn is what shows or hides the row.
void RoomAction::setCallVisible(bool visible) {
    enableChild(kBetTags[0], visible);
}

void RoomAction::setRaiseVisible(bool visible) {
    enableChild(kBetTags[1], visible);
}

void RoomAction::setCompareVisible(bool visible) {
    enableChild(kBetTags[2], visible);
}

void RoomAction::setSeeVisible(bool visible) {
    enableChild(kBetTags[3], visible);
}

void RoomAction::setFoldVisible(bool visible) {
    enableChild(kBetTags[4], visible);
}

void RoomAction::setBetVisible(bool visible) {
    for (int tag : kBetTags) {
        enableChild(tag, visible);
    }
}

void RoomAction::setActionVisible(bool visible) {
    setBetVisible(visible);
    setReadyVisible(visible);
}

// The flag is inverted on its way to showChild: true hides the row and the call-all sprite, false
// shows them.
void RoomAction::hideBetBtn(bool hide) {
    for (int tag : kBetTags) {
        showChild(tag, !hide);
    }
    showChild(kCallAllTag, !hide);
}

void RoomAction::hideAgainBtn(bool hide) {
    showChild(kAgainTag, !hide);
}

void RoomAction::setJinBiEnalbe(bool enabled) {
    enableChild(kJinBiTag, enabled);
}

void RoomAction::setFanBeiEnalbe(bool enabled) {
    enableChild(kFanBeiTag, enabled);
}

void RoomAction::setHuanPaiEnalbe(bool enabled) {
    enableChild(kHuanPaiTag, enabled);
}

void RoomAction::setReadyVisible(bool) {}

// --- the lottery ---

void RoomAction::updateEffect(float) {
    if (!lotteryHalo_) {
        return;
    }
    // The stream is a member reused on each tick: str empties the text, and clear resets only the
    // error flags, so both are needed.
    badgeText_.str("");
    badgeText_.clear();
    GlobalInstance* draw = GlobalInstance::getInstance();
    if (draw->lstate != 0) {
        lotteryCountdown_->setVisible(true);
        lotteryHalo_->setVisible(false);
        lotteryCountdown_->setString(
            GlobalService::getInstance()->castDownTime(static_cast<int>(draw->betting_left)));
    } else {
        if (draw->is_win) {
            lotteryHalo_->setVisible(true);
            // Starts one endless turn, a full circle per second. Without the flag every tick of a
            // continuing win would add another rotation and the halo would spin faster and faster.
            // The flag stays 0 while a countdown merely hides the halo, because the action has not
            // been stopped.
            if (lotteryEffect_ == 1) {
                lotteryEffect_ = 0;
                lotteryHalo_->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 360)));
            }
        } else {
            lotteryHalo_->stopAllActions();
            lotteryEffect_ = 1;
            lotteryHalo_->setVisible(false);
        }
        lotteryCountdown_->setVisible(false);
    }
    // Shows the first non-zero entry, not a sum: with 0, 3, 5 the first pass hides the badge, the
    // second shows 3 and returns. If all entries are zero the badge ends hidden. Because of that
    // return, a step added after the loop would be skipped whenever there is a bet.
    for (int bets : draw->my_bets) {
        if (bets != 0) {
            badgeText_ << bets;
            lotteryBadgeLabel_->setString(badgeText_.str());
            // The label is a child of the badge and was hidden separately, so both have to be made
            // visible.
            lotteryBadgeLabel_->setVisible(true);
            lotteryBadge_->setVisible(true);
            return;
        }
        lotteryBadgeLabel_->setVisible(false);
        lotteryBadge_->setVisible(false);
    }
}

// --- buttons ---

void RoomAction::leaveCallback() {
    report(kLeaveAction);
}

void RoomAction::settingCallback() {
    RoomSetting::startRoomSetting();
}

void RoomAction::buyCallback() {
    report(kBuyAction);
}

void RoomAction::rewardCallback() {
    // The tab is passed through the shared model, as startRewLayer takes no argument, so it has to
    // be written before the call.
    KazModel::getInstance()->rewardTab = RewardLayer::kOnlineTab;
    RewardLayer::startRewLayer();
}

void RoomAction::lotteryCallback() {
    Lottery::startLottery(0);
}

void RoomAction::chatCallback() {
    report(kChatAction);
}

void RoomAction::helpCallback() {
    GameHelp::startGameHelp();
}

void RoomAction::readyCallback() {
    report(kReadyAction);
}

// The bull buttons share this callback and are told apart by tag alone, so changing a tag changes
// the reported id. In Room, 35 is kHasBullAction and 37 is kHintAction.
void RoomAction::douniuCallback(int tag) {
    // 31, 32, 33 report 35, 36, 37.
    report(tag + 4);
}

void RoomAction::cardCallback(int tag) {
    // Swaps the tag base for the action base and keeps the card's index: the third area, i = 2,
    // reports kCardActionBase + 2.
    report(tag - kCardTagBase + kCardActionBase);
}
