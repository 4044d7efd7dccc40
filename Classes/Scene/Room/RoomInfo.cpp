/*
 * Keeps the table's text displays and cycles the tips at the bottom of the screen. init creates
 * each label once and gives those that change a tag; the setters and timers later find them by tag
 * and skip the text if the label is missing. The tips run on their own timer between startTip and
 * stopTip: updateTip steps tipIndex_ through tipOrder_, and resetTip reshuffles when the end is
 * reached. The clock has a separate timer that runs from init on.
 */
#include "Scene/Room/RoomInfo.h"

#include <random>
#include <string>

#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"

namespace {

const char* const kFont = "Thonburi";
const eng::Color3B kYellow(255, 255, 10);
const eng::Color3B kRed(255, 10, 10);
constexpr float kLineWidth = 444;

// A whole number in 0..range-1.
int randomBelow(int range) {
    static std::mt19937 generator{std::random_device{}()};
    // range must be at least 1, since the distribution needs its upper bound not to be below 0.
    return std::uniform_int_distribution<int>(0, range - 1)(generator);
}

eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Point& at, const eng::Point& anchor, int tag, bool visible) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setVisible(visible);
    parent->addChild(label, 0, tag);
    return label;
}

eng::LabelTTF* addLine(eng::Node* parent, const char* key, float y, int tag) {
    eng::LabelTTF* line = eng::LabelTTF::create(
        KazModel::getStr(key), kFont, 18, eng::Size(kLineWidth, 0), eng::TextAlignment::Center);
    // Anchored at the bottom edge, so a text that wraps to more lines grows upwards from y.
    line->setAnchorPoint(eng::Point(0.5f, 0));
    line->setPosition(400, y);
    line->setVisible(false);
    parent->addChild(line, 0, tag);
    return line;
}

}  // namespace

bool RoomInfo::init() {
    if (!eng::Layer::init()) {
        return false;
    }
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
    const eng::Point right(1, 0.5f), left(0, 0.5f), centre(0.5f, 0.5f);
    // Captions share tag -1 because nothing looks them up again; the figures beside them have tags
    // of their own.
    addLabel(this, KazModel::getStr("roomInfo_danzhu"), 18, eng::Point(218, 433), right, -1, false);
    addLabel(this, "1000", 18, eng::Point(223, 433), left, kCurBetTag, false)->setColor(kYellow);
    if (eng::LabelAtlas* pot = eng::LabelAtlas::create("0", "Room/room-nums.png", 16, 28, '0')) {
        pot->setColor(kRed);
        // Anchored on the right, so a longer number spreads to the left and its last digit stays
        // in place.
        pot->setAnchorPoint(right);
        pot->setPosition(463, 431);
        pot->setVisible(false);
        addChild(pot, 0, kPotTag);
    }
    addLabel(this, KazModel::getStr("roomInfo_round"), 18, eng::Point(538, 433), right, -1, false);
    addLabel(this, "0/20", 18, eng::Point(543, 433), left, kRoundTag, false)->setColor(kYellow);
    addLabel(this, Utils::getCurTimeHM(), 20, eng::Point(15, 10410), left, kClockTag, true);
    addLabel(this, "", 26, eng::Point(400, 25), centre, kWaitingTag, true);
    addLine(this, "roomInfo_tips_1", 5, kWeedOutTag);
    addLine(this, "roomInfo_tips_2", 0, kWinnerTag);
    addLabel(this, "", 20, eng::Point(400, 25), centre, kTipTag, false);

    for (int i = 0; i < kTipCount; ++i) {
        // In plain order currentTip gives 1 until startTip shuffles.
        tipOrder_[i] = i;
    }
    schedule(&RoomInfo::updateSysTime, kClockInterval);
    schedule(&RoomInfo::updateTime, kMinuteInterval);
    return true;
}

void RoomInfo::setCurRound(int round) {
    curRound_ = round;
    // The cast is unchecked and relies on the tag: this child must stay a LabelTTF, while the one
    // under kPotTag is a LabelAtlas.
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kRoundTag))) {
        label->setString(TextFormat::format("%d/%d", {round, KazModel::getInstance()->tableVal20}));
    }
}

void RoomInfo::setTotalBet(int pot) {
    // Stored first, so the figure is kept even when the label could not be created.
    totalBet_ = pot;
    if (auto* label = static_cast<eng::LabelAtlas*>(getChildByTag(kPotTag))) {
        label->setString(TextFormat::format("%d", {pot}));
    }
}

void RoomInfo::setCurBet(int bet) {
    curBet_ = bet;
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kCurBetTag))) {
        label->setString(TextFormat::format("%d", {bet}));
    }
}

bool RoomInfo::isWeedOut() const {
    // The line's visibility is itself the state; no separate flag exists. It is created hidden, so
    // the answer is false until something shows it.
    const eng::Node* line = getChildByTag(kWeedOutTag);
    return line && line->isVisible();
}

void RoomInfo::startTip() {
    schedule(&RoomInfo::updateTip, kTipInterval);
    // The new tip is set before the label becomes visible, so the last one from an earlier run
    // does not show.
    resetTip();
    if (eng::Node* tip = getChildByTag(kTipTag)) {
        tip->setVisible(true);
    }
}

void RoomInfo::stopTip() {
    unschedule(&RoomInfo::updateTip);
    if (eng::Node* tip = getChildByTag(kTipTag)) {
        tip->setVisible(false);
    }
}

void RoomInfo::updateTip(float) {
    ++tipIndex_;
    // Index 23 is the last valid one. At 24 the order has to be reset before the text is read, or
    // currentTip would read past the array. A full cycle takes 24 * 10 = 240 s.
    if (tipIndex_ > kTipCount - 1) {
        resetTip();
    } else {
        initCurTip();
    }
}

void RoomInfo::resetTip() {
    tipIndex_ = 0;
    shuffleTips(tipOrder_);
    initCurTip();
}

void RoomInfo::shuffleTips(int (&order)[kTipCount]) {
    // Starting from plain order puts 23 back in the last place, whatever the caller's array held.
    for (int i = 0; i < kTipCount; ++i) {
        order[i] = i;
    }
    for (int i = 0; i < kTipCount - 1; ++i) {
        // Picks from the places not yet settled: for i = 0, j is 0..22; for i = 22 it can only be
        // 22. Index 23 is never reached, and every order of the others is equally likely.
        const int j = i + randomBelow(kTipCount - 1 - i);
        const int kept = order[i];
        order[i] = order[j];
        order[j] = kept;
    }
}

void RoomInfo::initCurTip() {
    if (auto* tip = static_cast<eng::LabelTTF*>(getChildByTag(kTipTag))) {
        tip->setString(KazModel::getInstance()->getRoomTipStr(currentTip()));
    }
}

void RoomInfo::updateSysTime(float) {
    if (auto* clock = static_cast<eng::LabelTTF*>(getChildByTag(kClockTag))) {
        // Refreshed every 30 s, so the minute shown can lag by about half a minute.
        clock->setString(Utils::getCurTimeHM());
    }
}

void RoomInfo::updateTime(float) {}
