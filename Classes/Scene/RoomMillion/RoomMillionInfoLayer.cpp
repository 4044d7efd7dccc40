/*
 * Builds the table's text displays once and then updates them in place. init() adds each label
 * under a tag; the setters and timers find it again by that tag and write new text, so no label
 * pointers are kept. Two timers run: the clock from init() on, and the tips between startTip() and
 * stopTip(). tipIndex_ walks through tipOrder_, a shuffled list of zero-based tip numbers, and a
 * new shuffle starts when the walk reaches the end.
 */
#include "Scene/RoomMillion/RoomMillionInfoLayer.h"

#include <string>

#include "Scene/RoomMillion/RoomMillionModel.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"

namespace {

const char* const kFont = "Thonburi";
const char* const kSheet = "Room/million/millionpop.plist";
const eng::Color3B kYellow(255, 255, 10);

// Returns the new label so that the caller can chain a colour or visibility onto it.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Point& at, const eng::Point& anchor, int tag) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 0, tag);
    return label;
}

}  // namespace

bool RoomMillionInfoLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0, 0));
    setContentSize(win);
    setPosition(0, 0);

    if (eng::Sprite* banner = eng::Sprite::create("Room/announcement-bg.png")) {
        banner->setAnchorPoint(eng::Point(0.5f, 1));
        banner->setPosition(win.width / 2, win.height);
        addChild(banner, -1);
    }
    if (eng::Sprite* caption = eng::Sprite::create("Room/million/current-bet.png")) {
        caption->setPosition(500, 247);
        addChild(caption);
    }
    const eng::Point right(1, 0.5f), left(0, 0.5f);
    if (eng::LabelAtlas* bet =
            eng::LabelAtlas::create("0", "Room/million/current-bet-num.png", 12, 16, '0')) {
        bet->setAnchorPoint(left);
        bet->setPosition(520, 247);
        addChild(bet, 0, kCurBetTag);
    }
    eng::Point potAt(win.width / 2, 243);
    if (eng::Sprite* back = eng::Sprite::createWithSpriteFrameName("money-bg.png")) {
        back->setPosition(potAt);
        addChild(back, 0, kPotBackTag);
    }
    addLabel(this, "0", 26, potAt, eng::Point(0.5f, 0.5f), kPotTag)->setColor(kYellow);
    addLabel(this, KazModel::getStr("roomInfo_round"), 18, eng::Point(538, 1433), right, -1);
    addLabel(this, "0/20", 18, eng::Point(543, 1433), left, kRoundTag)->setColor(kYellow);
    addLabel(this, Utils::getCurTimeHM(), 20, eng::Point(15, 410), left, kClockTag);
    // Hidden and empty until startTip() fills and shows it.
    addLabel(this, "", 20, eng::Point(win.width / 2, 25), eng::Point(0.5f, 0.5f), kTipTag)
        ->setVisible(false);

    // Plain order first, so currentTip() gives a valid number, 1, even before startTip() has
    // shuffled.
    for (int i = 0; i < kTipCount; ++i) {
        tipOrder_[i] = i;
    }
    schedule(&RoomMillionInfoLayer::updateSysTime, RoomInfo::kClockInterval);
    return true;
}

void RoomMillionInfoLayer::setCurBet(int bet) {
    curBet_ = bet;
    // This label is a LabelAtlas and the others are LabelTTF. The cast must match the type made in
    // init(), or the update is silently skipped.
    if (auto* label = dynamic_cast<eng::LabelAtlas*>(getChildByTag(kCurBetTag))) {
        label->setString(TextFormat::format("%d", {bet}));
    }
}

void RoomMillionInfoLayer::setTotalBet(int pot) {
    totalBet_ = pot;
    if (auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(kPotTag))) {
        label->setString(TextFormat::format("%d", {pot}));
    }
}

// Number and background picture go together; hiding one alone would leave the other on the table.
void RoomMillionInfoLayer::setTotalBetVisible(bool visible) {
    for (int tag : {kPotTag, kPotBackTag}) {
        if (eng::Node* node = getChildByTag(tag)) {
            node->setVisible(visible);
        }
    }
}

// The limit is read from the model on each call, so a changed limit shows up only with the next
// round. Round 3 with a limit of 20 gives "3/20".
void RoomMillionInfoLayer::setCurRound(int round) {
    curRound_ = round;
    if (auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(kRoundTag))) {
        label->setString(
            TextFormat::format("%d/%d", {round, RoomMillionModel::getInstance()->maxRounds}));
    }
}

void RoomMillionInfoLayer::startTip() {
    schedule(&RoomMillionInfoLayer::updateTip, RoomInfo::kTipInterval);
    // Picks and writes the first tip before the label is shown, so an old text never flashes up.
    resetTip();
    if (eng::Node* tip = getChildByTag(kTipTag)) {
        tip->setVisible(true);
    }
}

// Leaves tipIndex_ and tipOrder_ as they are; the next startTip() resets both.
void RoomMillionInfoLayer::stopTip() {
    unschedule(&RoomMillionInfoLayer::updateTip);
    if (eng::Node* tip = getChildByTag(kTipTag)) {
        tip->setVisible(false);
    }
}

void RoomMillionInfoLayer::updateTip(float) {
    ++tipIndex_;
    // Keeps tipIndex_ inside tipOrder_. With 24 tips, index 23 is the last one shown, and the next
    // tick shuffles and starts at 0.
    if (tipIndex_ > kTipCount - 1) {
        resetTip();
    } else {
        initCurTip();
    }
}

void RoomMillionInfoLayer::resetTip() {
    tipIndex_ = 0;
    RoomInfo::shuffleTips(tipOrder_);
    initCurTip();
}

void RoomMillionInfoLayer::initCurTip() {
    if (auto* tip = dynamic_cast<eng::LabelTTF*>(getChildByTag(kTipTag))) {
        // currentTip() adds one to the stored entry: an entry of 4 asks for tip 5.
        tip->setString(KazModel::getInstance()->getRoomTipStr(currentTip()));
    }
}

void RoomMillionInfoLayer::updateSysTime(float) {
    if (auto* clock = dynamic_cast<eng::LabelTTF*>(getChildByTag(kClockTag))) {
        clock->setString(Utils::getCurTimeHM());
    }
}
