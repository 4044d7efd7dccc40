/*
 * Draws the overlay of a betting room: the total and coin piles at each table position, the
 * player's own stakes, a clock, chat and face effects, and a strip with the player's own figures.
 * init builds the lasting nodes once and files most of them under tags; later calls find them by
 * tag base plus position and show, move or retext them. Those lookups are mostly used unchecked,
 * so init must have succeeded first. Coin piles come and go, and piles_ counts them per position
 * so their tags can be rebuilt. Two countdowns run apart from each other: timeCount_ for the clock
 * and infoCount_ for the strip.
 */
#include "Scene/RoomMillion/RoomMillionTipLayer.h"

#include <cstdlib>

#include "Scene/Room/RoomTip.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"

namespace {

const char* const kRoomSheet = "Room/room.plist";
const char* const kButtonSheet = "Room/room-button.plist";
const char* const kMillionSheet = "Room/million/million-button.plist";
// Char-map digit fonts: "0".."9", then ":" (here the ten-thousands sign).
const char* const kClockDigits = "Room/time-num.png";
const char* const kTotalDigits = "Room/million/nums.png";
constexpr int kPositions = RoomMillionTipLayer::kPositions;

const eng::Point kReadyPoints[RoomMillionTipLayer::kReadyMarks] = {
    {400, 175}, {650, 209}, {650, 378}, {146, 378}, {146, 209}, {1130, 550}, {1130, 330}};
const eng::Point kTotalPoints[kPositions] = {
    {400, 200}, {605, 190}, {605, 340}, {197, 340}, {197, 190}};
const eng::Point kMyStakePoints[kPositions] = {
    {310, 150}, {756, 205}, {756, 380}, {45, 380}, {45, 205}};
// Seven entries against the table's five, so showFace accepts positions 5 and 6, which onTable
// would refuse.
const eng::Point kFacePoints[7] = {{350, 114}, {711, 163},  {711, 342}, {82, 342},
                                   {82, 163},  {1115, 550}, {1115, 330}};
const eng::Point kBigFacePoints[kPositions] = {
    {350, 111}, {713, 164}, {713, 339}, {86, 339}, {86, 164}};
const eng::Point kBubblePoints[kPositions] = {
    {400, 177}, {665, 224}, {665, 373}, {133, 373}, {133, 224}};
// Follows the x values in kBubblePoints: 1 for the two positions at 665, -1 for the two at 133,
// and 0 for position 0.
const int kBubbleSides[kPositions] = {0, 1, 1, -1, -1};
const eng::Point kFlightTargets[7] = {{396, 106}, {696, 139}, {696, 332}, {97, 332},
                                      {97, 139},  {100, 520}, {100, 300}};
const eng::Point kHintPoints[kPositions] = {
    {0, 330}, {666, 227}, {666, 400}, {134, 400}, {134, 227}};  // 0: x is set off screen

// A missing frame gives an empty sprite, so callers can place, tag and add the result without a
// null test.
eng::Sprite* frameOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* pictureOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::create(name);
    return sprite ? sprite : eng::Sprite::create();
}

// A char-map label, or an empty node standing in for it when its font is
// missing.
eng::Node* digitLabel(const char* font, int width, int height) {
    // The map starts at '0' and a glyph is picked by its distance from that character, which puts
    // ':' right after '9' as the eleventh cell.
    if (eng::LabelAtlas* label = eng::LabelAtlas::create("", font, width, height, '0')) {
        return label;
    }
    return eng::Node::create();
}

void setDigits(eng::Node* node, const std::string& text) {
    if (eng::LabelAtlas* label = dynamic_cast<eng::LabelAtlas*>(node)) {
        label->setString(text);
    }
}

// The parent holds the label once it is added; init keeps some of the returned pointers in order
// to change their text later.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                        const eng::Point& anchor, const eng::Point& at) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, font, size);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

bool onTable(int position) {
    return position >= 0 && position < kPositions;
}

// Each position owns a block of a hundred tags: position 2, index 3 gives 303. An index must stay
// below 100, or it would run into the block of the next position.
int pileTag(int position, int index) {
    return (position + 1) * 100 + index;
}

}  // namespace

bool RoomMillionTipLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // A layer ignores its anchor by default. With that turned off, the anchor set next counts, and
    // the layer's position means its centre.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    // showTime and showHint later read this content size as the window size.
    setContentSize(win);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    // The sheets have to be loaded before the first frameOrEmpty call below, or the frame names
    // would not be found and empty sprites would be used.
    frames.addSpriteFramesWithFile(kRoomSheet);
    frames.addSpriteFramesWithFile(kButtonSheet);
    frames.addSpriteFramesWithFile(kMillionSheet);

    for (int i = 0; i < kReadyMarks; ++i) {
        eng::Sprite* mark = frameOrEmpty("room_tip_ready.png");
        mark->setPosition(kReadyPoints[i]);
        mark->setVisible(false);
        addChild(mark, 0, kReadyTagBase + i);
    }
    eng::Sprite* clock = frameOrEmpty("timeCount.png");
    clock->setScale(0.8f);
    clock->setVisible(false);
    addChild(clock, 0, kClockPictureTag);
    eng::Node* digits = digitLabel(kClockDigits, 30, 45);
    setDigits(digits, "0");
    digits->setAnchorPoint(eng::Point(0.5f, 0.5f));
    digits->setScale(0.5f);
    digits->setVisible(false);
    addChild(digits, 0, kClockDigitsTag);

    for (int p = 0; p < kPositions; ++p) {
        eng::Node* total = digitLabel(kTotalDigits, 22, 30);
        total->setAnchorPoint(eng::Point(0.5f, 0.5f));
        total->setPosition(kTotalPoints[p]);
        // Totals lie at -1000 and coin piles at -10000, so the figures draw over the coins and
        // both stay beneath the children at 0.
        addChild(total, -1000, kTotalTagBase + p);
        eng::Sprite* back = frameOrEmpty("nums-bg.png");
        back->setPosition(kMyStakePoints[p]);
        back->setVisible(false);
        addChild(back, 0, kMyStakeBackTagBase + p);
        eng::LabelTTF* stake = eng::LabelTTF::create("0", "Thonburi", 16);
        stake->setPosition(kMyStakePoints[p]);
        stake->setVisible(false);
        // Same place and same z as the backing picture; being added after it, the text draws on
        // top.
        addChild(stake, 0, kMyStakeTagBase + p);
    }

    eng::Node* info = eng::Node::create();
    info->setAnchorPoint(eng::Point(0, 0));
    info->setPosition(0, 0);
    addChild(info, 0, kMyInfoTag);
    eng::Sprite* back = frameOrEmpty("myinfo-bg.png");
    back->setAnchorPoint(eng::Point(0, 0));
    back->setPosition(0, 0);
    info->addChild(back);
    const KazModel* model = KazModel::getInstance();
    // Without an avatar the strip is simply shown with no picture.
    if (eng::Sprite* avatar = Utils::getAvatar(model->uid, model->avatar, model->sex, 0)) {
        const eng::Size size = avatar->getContentSize();
        // Guards the divisions. The picture is forced to 48 by 48 whatever its shape: one 96 wide
        // and 64 high is scaled by 0.5 and 0.75.
        if (size.width > 0 && size.height > 0) {
            avatar->setScaleX(48 / size.width);
            avatar->setScaleY(48 / size.height);
        }
        avatar->setPosition(26, 27);
        info->addChild(avatar);
    }
    const eng::Point left(0, 0.5f);
    addLabel(info, model->name, "Arial", 18, left, eng::Point(56, 37));
    gold_ = addLabel(info, TextFormat::format("%d", {model->money}), "Arial", 18, left,
                     eng::Point(86, 13));
    // The stakeable gold stands off the screen, as the panel was laid out.
    const eng::Point offScreen(381, 1000025);
    addLabel(info, "可下注: ", "Arial", 18, left, offScreen);
    stakeable_ = addLabel(info, "0", "Arial", 18, left, offScreen);
    stakeable_->setColor(eng::Color3B(255, 255, 10));
    // The caption is anchored at its right edge and the digits at their left edge on the same
    // point, so the two meet at x 708 whatever their widths.
    countCaption_ =
        addLabel(info, "下注倒计时: ", "Arial", 18, eng::Point(1, 0.5f), eng::Point(708, 25));
    countDigits_ = addLabel(info, TextFormat::format("%02d:%02d", {0, 0}), "Arial", 18, left,
                            eng::Point(708, 25));
    countDigits_->setColor(eng::Color3B(255, 255, 10));

    // A child of the layer and not of the info panel, so hiding the panel does not hide this text;
    // setMyInfo has to clear it separately.
    status_ = addLabel(this, "", "Arial", 20, eng::Point(0.5f, 0.5f), eng::Point(400, 25));
    // Runs for as long as the layer is active. The tick does nothing while infoCount_ is not
    // positive, so setMyInfo starts a countdown just by setting that number.
    schedule(eng::selector(&RoomMillionTipLayer::setMyInfoTime), 1);
    return true;
}

// --- the betting clock ---

void RoomMillionTipLayer::showTime(int position, int seconds) {
    // One second is taken off at once: a call with 15 shows 14 first. The count is stored for
    // whatever position is passed, but only -1 places and starts the clock; if it is already
    // running, another position merely changes what the next tick counts from.
    timeCount_ = seconds - 1;
    if (position != -1) {
        return;
    }
    const eng::Size win = getContentSize();
    eng::Node* clock = getChildByTag(kClockPictureTag);
    clock->setPosition(win.width / 2, win.height / 2 + 50);
    clock->setVisible(true);
    eng::Node* digits = getChildByTag(kClockDigitsTag);
    digits->setPosition(win.width / 2, win.height / 2 + 42);
    digits->setVisible(true);
    setDigits(digits, TextFormat::format("%02d", {timeCount_}));
    schedule(eng::selector(&RoomMillionTipLayer::updateTime), 1);
}

// Holds at 00 and goes on ticking there until hideTime stops the schedule.
void RoomMillionTipLayer::updateTime(float) {
    if (timeCount_ > 0) {
        --timeCount_;
    }
    setDigits(getChildByTag(kClockDigitsTag), TextFormat::format("%02d", {timeCount_}));
}

void RoomMillionTipLayer::hideTime() {
    getChildByTag(kClockPictureTag)->setVisible(false);
    getChildByTag(kClockDigitsTag)->setVisible(false);
    unschedule(eng::selector(&RoomMillionTipLayer::updateTime));
}

// --- ready marks ---

void RoomMillionTipLayer::showReady(int) {}

bool RoomMillionTipLayer::isReady(int position) const {
    const eng::Node* mark = getChildByTag(kReadyTagBase + position);
    // The range test matters even when a node was found, since a position past the marks could hit
    // the tag of some other visible child.
    return position >= 0 && position < kReadyMarks && mark && mark->isVisible();
}

void RoomMillionTipLayer::hideReady(int position) {
    if (position >= 0 && position < kReadyMarks) {
        getChildByTag(kReadyTagBase + position)->setVisible(false);
    }
}

void RoomMillionTipLayer::hideAllReady() {
    for (int i = 0; i < kReadyMarks; ++i) {
        hideReady(i);
    }
}

// --- effects ---

void RoomMillionTipLayer::showHint(int position, int type) {
    if (!onTable(position)) {
        return;
    }
    eng::Point at = kHintPoints[position];
    if (position == 0) {
        at.x = getContentSize().width / 2 + 10000;
    }
    // Positions 1 and 2 have their hint points at x 666 and take the right-hand form; the others
    // take the left.
    RoomTip::addHint(this, at, type,
                     position == 1 || position == 2 ? RoomTip::right : RoomTip::left);
}

void RoomMillionTipLayer::showFace(int position, int faceid) {
    if (position < 0 || position >= 7) {
        return;
    }
    RoomTip::addFace(this, kFacePoints[position], faceid);
}

// Nothing is drawn when sender and target are the same. A position off the table does not cancel
// the effect, as it does in showHint, but starts or ends it at the layer's origin.
void RoomMillionTipLayer::showBigFace(int from, int to, int type, int sex) {
    if (from == to) {
        return;
    }
    const eng::Point start = onTable(from) ? kBigFacePoints[from] : eng::Point(0, 0);
    const eng::Point target = onTable(to) ? kBigFacePoints[to] : eng::Point(0, 0);
    RoomTip::addBigFace(this, start, target, type, sex);
}

void RoomMillionTipLayer::showChat(int position, const std::string& text) {
    if (!onTable(position)) {
        return;
    }
    RoomTip::addChatBubble(this, kBubblePoints[position], kBubbleSides[position], text);
}

void RoomMillionTipLayer::showChat(int, const std::string& name, const std::string& text) {
    // One line at a time: while a box is up, further messages are dropped and not queued. The tag
    // becomes free again when the box removes itself after kLineSeconds.
    if (getChildByTag(kLineBoxTag)) {
        return;
    }
    eng::LabelTTF* who =
        eng::LabelTTF::create(TextFormat::format("%s: ", {Utils::parseName(6, name)}), "Arial", 18);
    eng::LabelTTF* said = eng::LabelTTF::create(Utils::parseName(14, text), "Arial", 18);
    const eng::Size whoSize = who->getContentSize();
    const eng::Size saidSize = said->getContentSize();
    const float c = whoSize.width + saidSize.width;
    // Five units of margin on each side, with a minimum width for short lines. Texts 100 wide
    // together get a box of 110 and start at 5; texts 50 wide get 70 and start at 10.
    const eng::Size box(c < 60 ? 70 : c + 10, saidSize.height + 10);

    // The line box: a plain node of the box's size over the box picture
    // stretched to it.
    eng::Node* line = eng::Node::create();
    line->setContentSize(box);
    // The top right corner is the fixed point, so longer text makes the box grow to the left and
    // the pointer on its top edge stays at x 645.
    line->setAnchorPoint(eng::Point(1, 1));
    line->ignoreAnchorPointForPosition(false);
    line->setPosition(675, 408);
    eng::Sprite* back = frameOrEmpty("message-box.png");
    const eng::Size backSize = back->getContentSize();
    if (backSize.width > 0 && backSize.height > 0) {
        back->setScaleX(box.width / backSize.width);
        back->setScaleY(box.height / backSize.height);
    }
    back->setPosition(box.width / 2, box.height / 2);
    line->addChild(back, -1);
    const float left = (box.width - c) / 2;
    who->setAnchorPoint(eng::Point(0, 0.5f));
    who->setPosition(left, box.height / 2);
    line->addChild(who);
    said->setAnchorPoint(eng::Point(0, 0.5f));
    said->setPosition(left + whoSize.width, box.height / 2);
    line->addChild(said);
    eng::Sprite* pointer = frameOrEmpty("message-pointer.png");
    pointer->setAnchorPoint(eng::Point(0.5f, 0));
    pointer->setPosition(box.width - 30, box.height);
    line->addChild(pointer);
    addChild(line, 0, kLineBoxTag);
    line->runAction(
        eng::Sequence::create(eng::DelayTime::create(kLineSeconds), eng::RemoveSelf::create()));
}

void RoomMillionTipLayer::showBox(int position, int type, int amount) {
    if (!onTable(position)) {
        return;
    }
    RoomTip::addBox(this, kBigFacePoints[position], type, amount);
}

// --- audience totals and coin piles ---

eng::Node* RoomMillionTipLayer::pile(int position, int index) const {
    return getChildByTag(pileTag(position, index));
}

int RoomMillionTipLayer::pileCount(int position) const {
    return onTable(position) ? piles_[position] : 0;
}

void RoomMillionTipLayer::setBetValue(int position, int total) {
    if (!onTable(position)) {
        return;
    }
    eng::Node* label = getChildByTag(kTotalTagBase + position);
    // Whole ten-thousands only, as integer division drops the rest: 25000 is written "2:" and 9999
    // as "0:".
    setDigits(label, TextFormat::format("%d:", {total / 10000}));
    label->setVisible(true);
    // A zero total hides the figure but leaves the coins lying; clearing them is left to sendBet
    // and removeAllBet.
    if (total == 0) {
        label->setVisible(false);
        return;
    }
    // One pile per full kPileUnit, up to kMaxPiles. The loop below only adds what is missing: with
    // three piles present and n at 5 it creates indexes 3 and 4, and a smaller total takes none
    // away.
    const int n = total / kPileUnit < kMaxPiles ? total / kPileUnit : kMaxPiles;
    const eng::Point at = kTotalPoints[position];
    while (piles_[position] < n) {
        eng::Sprite* coins = pictureOrEmpty("Common/other-money.png");
        coins->setAnchorPoint(eng::Point(0.5f, 0));
        // Two separate statements of the value fix which draw goes to which axis. The piles
        // scatter from -20 to 20 sideways and from 40 to 20 below the total's point.
        const int r1 = std::rand(), r2 = std::rand();
        coins->setPosition(at.x + static_cast<float>(r1 % 41 - 20),
                           at.y + static_cast<float>(r2 % 21 - 40));
        // The current count serves as the new index, so it is raised only afterwards. This keeps
        // the tags of a position running from 0 to count - 1 without gaps, which the loops over
        // piles_ depend on.
        addChild(coins, -10000, pileTag(position, piles_[position]));
        ++piles_[position];
    }
}

void RoomMillionTipLayer::setBetVisible(int position, bool visible) {
    if (!onTable(position)) {
        return;
    }
    getChildByTag(kTotalTagBase + position)->setVisible(visible);
    for (int i = 0; i < piles_[position]; ++i) {
        if (eng::Node* coins = pile(position, i)) {
            coins->setVisible(visible);
        }
    }
}

void RoomMillionTipLayer::setBetVisible(bool visible) {
    for (int p = 0; p < kPositions; ++p) {
        setBetVisible(p, visible);
    }
}

// Mode 1 puts the totals back at their table points in full size. Mode 2 sets them small beside
// the seats, anchored at the right edge so that longer numbers grow to the left, and clears all
// bets. Other modes change nothing.
void RoomMillionTipLayer::setBetPosition(int mode) {
    for (int p = 0; p < kPositions; ++p) {
        eng::Node* label = getChildByTag(kTotalTagBase + p);
        if (mode == 1) {
            label->setPosition(kTotalPoints[p]);
            label->setAnchorPoint(eng::Point(0.5f, 0.5f));
            label->setScale(1);
        } else if (mode == 2) {
            const eng::Point seat = RoomMillionScene::getPlayerPos(p);
            const eng::Point by = p == 0 ? eng::Point(-10, 30) : eng::Point(40, 30);
            label->setPosition(seat.x + by.x, seat.y + by.y);
            label->setAnchorPoint(eng::Point(1, 0.5f));
            label->setScale(0.6f);
        }
    }
    if (mode == 2) {
        // This also empties and hides the totals just moved, so each appears at its seat only with
        // the next nonzero setBetValue.
        removeAllBet();
    }
}

void RoomMillionTipLayer::sendBet(int position) {
    // An index outside the seven targets sends the coins to the layer's origin.
    const eng::Point target =
        position >= 0 && position < 7 ? kFlightTargets[position] : eng::Point(0, 0);
    for (int p = 0; p < kPositions; ++p) {
        eng::Node* label = getChildByTag(kTotalTagBase + p);
        setDigits(label, "");
        label->setVisible(false);
        for (int i = 0; i < piles_[p]; ++i) {
            eng::Node* coins = pile(p, i);
            if (!coins) {
                continue;
            }
            // Flying piles lose their tag so that new ones never meet them.
            coins->setTag(-1);
            // Piles hidden earlier by setBetVisible are shown again for the flight.
            coins->setVisible(true);
            // Piles leave 0.05 seconds apart in index order: pile 3 waits 0.15, then moves and
            // fades together for 0.5 and is gone at 0.65. RemoveSelf is what takes the node out of
            // the layer, as nothing else can find it by tag any more.
            coins->runAction(eng::Sequence::create(
                eng::DelayTime::create(0.05f * static_cast<float>(i)),
                eng::Spawn::create(eng::MoveTo::create(0.5f, target), eng::FadeOut::create(0.5f)),
                eng::RemoveSelf::create()));
        }
        // Reset at once, while the coins are still in the air, so setBetValue can build new piles
        // from index 0 during the flight.
        piles_[p] = 0;
    }
}

// Clears the table without animation. Piles already sent off by sendBet are not touched, since
// they have lost their tags and are no longer counted; they finish their flight.
void RoomMillionTipLayer::removeAllBet() {
    for (int p = 0; p < kPositions; ++p) {
        eng::Node* label = getChildByTag(kTotalTagBase + p);
        setDigits(label, "");
        label->setVisible(false);
        for (int i = 0; i < piles_[p]; ++i) {
            if (eng::Node* coins = pile(p, i)) {
                removeChild(coins, true);
            }
        }
        piles_[p] = 0;
    }
}

void RoomMillionTipLayer::setMyBetValue(int position, int amount) {
    if (!onTable(position)) {
        return;
    }
    eng::Node* back = getChildByTag(kMyStakeBackTagBase + position);
    auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(kMyStakeTagBase + position));
    // A zero amount hides both nodes and leaves the old text in the label, which is rewritten
    // before it is shown with a new amount.
    back->setVisible(amount != 0);
    label->setVisible(amount != 0);
    if (amount != 0) {
        label->setString(TextFormat::format("%d", {amount}));
    }
}

// Switches every position without looking at the amounts; a later setMyBetValue decides again for
// its own position.
void RoomMillionTipLayer::setMyBetVisible(bool visible) {
    for (int p = 0; p < kPositions; ++p) {
        getChildByTag(kMyStakeBackTagBase + p)->setVisible(visible);
        getChildByTag(kMyStakeTagBase + p)->setVisible(visible);
    }
}

// --- own-info panel ---

void RoomMillionTipLayer::setMyInfoVisible(bool visible) {
    getChildByTag(kMyInfoTag)->setVisible(visible);
}

// Both figures are updated in every mode. A positive mode is a number of seconds to count down, -1
// and -2 show a fixed status line in place of the countdown, -3 hides the strip, and 0 or any
// lower number leaves the rest as it was.
void RoomMillionTipLayer::setMyInfo(int gold, int stakeable, int mode) {
    gold_->setString(TextFormat::format("%d", {gold}));
    stakeable_->setString(TextFormat::format("%d", {stakeable}));
    const char* status = nullptr;
    switch (mode) {
        case -1:
            status = "等待游戏开始，比拼预热中";
            break;
        case -2:
            status = "正在火热比拼中";
            break;
        case -3:
            countCaption_->setVisible(false);
            countDigits_->setVisible(false);
            status_->setString("");
            setMyInfoVisible(false);
            return;
        case 0:
            return;
        default:
            break;
    }
    if (status) {
        // Only the labels are hidden. infoCount_ is left alone, so a countdown in progress runs on
        // unseen until it ends or a positive mode replaces it.
        countCaption_->setVisible(false);
        countDigits_->setVisible(false);
        status_->setString(status);
        setMyInfoVisible(true);
        return;
    }
    if (mode > 0) {
        countCaption_->setVisible(true);
        countDigits_->setVisible(true);
        // One is added because the direct call below takes it off again at once. A mode of 90 thus
        // shows 01:30 immediately, without waiting for the next scheduled tick.
        infoCount_ = mode + 1;
        setMyInfoTime(0);
        status_->setString("");
        setMyInfoVisible(true);
    }
}

// Called both by the schedule and directly by setMyInfo. The schedule has been running since init,
// so the first step after a new countdown may come in less than a full second. At zero it stops
// changing and the text stays at 00:00.
void RoomMillionTipLayer::setMyInfoTime(float) {
    if (infoCount_ <= 0) {
        return;
    }
    --infoCount_;
    // Split into minutes and seconds: 74 left is written 01:14.
    countDigits_->setString(TextFormat::format("%02d:%02d", {infoCount_ / 60, infoCount_ % 60}));
}
