/*
 * Draws the table's marks, countdowns and short effects over the seats. init creates the lasting
 * nodes hidden, each under a tag, and the show and hide methods find them again by that tag, so
 * init must have succeeded before they are called. The one-shot effects make their nodes on each
 * call and end their actions with RemoveSelf, so nothing has to be cleaned up afterwards. Several
 * of them come in pairs: a show method turns a seat into a point on this layer, and an add method
 * draws at a point on whatever parent it is given. The countdowns each keep a counter and a
 * scheduled one-second tick.
 */
#include "Scene/Room/RoomTip.h"

#include <vector>

#include "Scene/Room/Room.h"
#include "app/Sound.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"

namespace {

const char* const kRoomSheet = "Room/room.plist";
const char* const kButtonSheet = "Room/room-button.plist";
// Char-map digit fonts: "0".."9", then ":" (the times sign, or the plus).
const char* const kClockDigits = "Room/time-num.png";
const char* const kRatioDigits = "Room/douniu/ratio-num.png";
const char* const kAmountDigits = "Common/nums.png";

// Indexed by seat: 0 is at the bottom, 1 and 2 are on the right, 3 and 4 on the left. The tables
// below use the same order for these five.
const eng::Point kReadyPoints[RoomTip::kReadyMarks] = {
    {125, 115}, {650, 209}, {650, 378}, {146, 378}, {146, 209}, {1130, 550}, {1130, 330}};
const eng::Point kRatioInfoPoints[RoomTip::kPositions] = {
    {215, 115}, {684, 264}, {684, 385}, {128, 385}, {128, 264}};
// Added to the seat's point. Right-hand seats shift the mark left and left-hand seats shift it
// right, towards the middle of the table.
const eng::Point kDealerOffsets[RoomTip::kPositions] = {
    {-90, 36}, {-38, 52}, {-38, 52}, {38, 52}, {38, 52}};
const eng::Point kHintPoints[RoomTip::kPositions] = {
    {0, 330}, {666, 227}, {666, 400}, {134, 400}, {134, 227}};  // 0: x is set off screen

// A big face: its first picture, the flight's drop and time, whether it spins,
// and its frames.
struct BigFace {
    const char* first;
    // How far below the target the flight ends.
    float drop;
    float flight;
    bool spins;
    const char* pattern;
    // Picture numbers put into the pattern, in playing order. A repeated number holds that picture
    // for another step: the egg's 2, 2, 2 shows picture 2 for three steps.
    std::vector<int> numbers;
    float delay;
    const char* voice;   // "Sound/%s_....ogg" with "F" or "M"
    const char* impact;  // male; the kiss differs for a female sender
};

// Indexed by kind - 1, so kind 1 is the flower and kind 6 the bomb. The order is fixed by the
// callers' kinds and by playImpact, which treats kind 3 as the kiss.
const BigFace kBigFaces[6] = {
    {"Room/bigface/flower/flower1.png",
     0,
     0.5f,
     false,
     "Room/bigface/flower/flower%d.png",
     {2, 3, 4, 5, 6, 7, 8, 9, 10},
     0.2f,
     "Sound/%s_xianhua.ogg",
     "Sound/xianhua.ogg"},
    {"Room/bigface/cheers/cheers1.png",
     0,
     0.7f,
     false,
     "Room/bigface/cheers/cheers%d.png",
     {2, 3, 4, 5, 6, 7, 7, 8, 8, 9, 9, 10, 10},
     0.1f,
     "Sound/%s_pijiu.ogg",
     "Sound/pijiu.ogg"},
    {"Room/bigface/kiss/kiss1.png",
     0,
     0.5f,
     false,
     "Room/bigface/kiss/kiss%d.png",
     {2, 3, 3, 4, 5, 6, 7, 8, 9, 10},
     0.2f,
     "Sound/%s_kiss.ogg",
     "Sound/m_wen.ogg"},
    {"Room/bigface/eggs/egg1.png",
     30,
     0.5f,
     true,
     "Room/bigface/eggs/egg%d.png",
     {2, 2, 2, 3, 4, 5, 6},
     0.2f,
     "Sound/%s_jidan.ogg",
     "Sound/jidan.ogg"},
    {"Room/bigface/shoe/shoe1.png",
     10,
     0.5f,
     true,
     "Room/bigface/shoe/shoe%d.png",
     {2, 2, 2, 3, 4, 5, 6, 7, 8, 9},
     0.2f,
     "Sound/%s_tuoxie.ogg",
     "Sound/tuoxie.ogg"},
    {"Room/bigface/bomb/bomb1.png",
     0,
     0.5f,
     true,
     "Room/bigface/bomb/bomb%d.png",
     {2, 3, 4, 2, 3, 4, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 11, 12, 12, 12, 13, 14, 15},
     0.1f,
     "Sound/%s_zhadan.ogg",
     "Sound/zhadan.ogg"},
};

// The picture of a treasure box's prize, null for a kind without one.
const char* boxIcon(int kind) {
    // Kind 4 has no picture and ends in the default like an unknown kind; addBox then draws
    // nothing.
    switch (kind) {
        case 1:
            return "Common/zuanshi.png";
        case 2:
            return "Common/jinbi.png";
        case 3:
            return "Common/duijiangquan.png";
        case 5:
            return "Common/jinbika.png";
        case 6:
            return "Common/huanpaika.png";
        case 7:
            return "Common/sibeika.png";
        default:
            return nullptr;
    }
}

// Falls back to an empty sprite when the picture cannot be loaded, so callers can place it, add it
// and run actions on it without a null check.
eng::Sprite* pictureOrEmpty(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::create(name);
    return sprite ? sprite : eng::Sprite::create();
}

// The same fallback for a frame out of a sprite sheet. The sheet has to be in the frame cache
// first, which init sees to.
eng::Sprite* frameOrEmpty(const char* name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : eng::Sprite::create();
}

// A char-map label, or an empty node standing in for it when its font is
// missing.
eng::Node* digitLabel(const char* font, int width, int height) {
    // The map starts at '0', so a character's cell is its code minus 48. ':' is 58 and takes cell
    // 10, right after the 9.
    if (eng::LabelAtlas* label = eng::LabelAtlas::create("", font, width, height, '0')) {
        return label;
    }
    return eng::Node::create();
}

// The cast fails for the plain node that digitLabel returns without a font, and the text is then
// dropped quietly.
void setDigits(eng::Node* node, const std::string& text) {
    if (eng::LabelAtlas* label = dynamic_cast<eng::LabelAtlas*>(node)) {
        label->setString(text);
    }
}

void setText(eng::Node* node, const std::string& text) {
    if (eng::LabelTTF* label = dynamic_cast<eng::LabelTTF*>(node)) {
        label->setString(text);
    }
}

// Creates the label hidden; the countdown methods find it by its tag and switch it on. anchorX
// says which edge sits on the point: 1 for the right one, 0 for the left.
eng::LabelTTF* addPrompt(eng::Node* parent, const char* text, const eng::Point& at, float anchorX,
                         int tag) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, "Arial", 20);
    label->setAnchorPoint(eng::Point(anchorX, 0.5f));
    label->setPosition(at);
    label->setVisible(false);
    parent->addChild(label, 0, tag);
    return label;
}

// Waits, fades to opacity 100 and goes: the end of a face or a chat bubble.
eng::FiniteTimeAction* fadeAway(float wait) {
    // Builds a new sequence on each call, because a running action belongs to one node. A bubble
    // and its text therefore each ask for their own.
    return eng::Sequence::create(eng::DelayTime::create(wait), eng::FadeTo::create(0.3f, 100),
                                 eng::RemoveSelf::create());
}

// A big face's landing sound; the kiss differs for a female sender.
void playImpact(int kind, int sex) {
    // The range check keeps kind - 1 inside kBigFaces; other kinds, such as the 0 passed for a
    // null face, make no sound.
    if (sex == 2 && kind == 3) {
        Sound::getInstance()->playEffect("Sound/f_wen.ogg");
    } else if (kind >= 1 && kind <= 6) {
        Sound::getInstance()->playEffect(kBigFaces[kind - 1].impact);
    }
}

}  // namespace

bool RoomTip::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // A layer normally ignores its anchor when placed. With that turned off, the centred anchor
    // and the centre position make it cover the window exactly, and child coordinates still start
    // at the lower left.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    // Both sheets must be loaded before the first frameOrEmpty call below, or the sprites would
    // come out empty.
    frames.addSpriteFramesWithFile(kRoomSheet);
    frames.addSpriteFramesWithFile(kButtonSheet);

    for (int i = 0; i < kReadyMarks; ++i) {
        eng::Sprite* mark = frameOrEmpty("room_tip_ready.png");
        mark->setPosition(kReadyPoints[i]);
        mark->setVisible(false);
        addChild(mark, 0, kReadyTagBase + i);
    }

    // A bare node holds the picture and the digits, so moving, hiding or shaking the clock acts on
    // both at once.
    eng::Node* clock = eng::Node::create();
    clock->setVisible(false);
    addChild(clock, 0, kClockTag);
    eng::Sprite* face = frameOrEmpty("timeCount.png");
    face->setScale(0.8f);
    face->setPosition(0, 0);
    clock->addChild(face, 0, kClockPictureTag);
    eng::Node* digits = digitLabel(kClockDigits, 30, 45);
    setDigits(digits, "0");
    digits->setAnchorPoint(eng::Point(0.5f, 0.5f));
    digits->setScale(0.5f);
    digits->setPosition(0, -8);
    clock->addChild(digits, 0, kClockDigitsTag);

    // Each prompt and its number share one point: the prompt ends there and the number starts
    // there. The number can grow from one digit to two without touching the prompt.
    addPrompt(this, "请选择下注倍数：", eng::Point(450, 190), 1, kRatioPromptTag);
    addPrompt(this, "0", eng::Point(450, 190), 0, kRatioCountTag);
    addPrompt(this, "等待其他人组牌：", eng::Point(450, 215), 1, kWaitPromptTag);
    addPrompt(this, "0", eng::Point(450, 215), 0, kWaitCountTag);
    addPrompt(this, "游戏即将开始：", eng::Point(450, 260), 1, kStartPromptTag);
    addPrompt(this, "0", eng::Point(450, 260), 0, kStartCountTag);

    for (int p = 0; p < kPositions; ++p) {
        eng::Node* info = digitLabel(kRatioDigits, 21, 27);
        // Seats 0 to 2 hold the text by its right edge and it grows leftwards; seats 3 and 4 hold
        // it by the left edge.
        info->setAnchorPoint(eng::Point(p <= 2 ? 1.0f : 0.0f, 0.5f));
        info->setPosition(kRatioInfoPoints[p]);
        info->setVisible(false);
        addChild(info, 0, kRatioInfoTagBase + p);
    }

    // There is a single dealer mark, which setDealer moves from seat to seat.
    eng::Sprite* dealer = pictureOrEmpty("Room/douniu/dealer_animation_01.png");
    dealer->setVisible(false);
    addChild(dealer, 0, kDealerTag);

    eng::Sprite* banner = pictureOrEmpty("Room/douniu/getBankerBg.png");
    banner->setPosition(win.width / 2, win.height / 2);
    banner->setVisible(false);
    addChild(banner, 0, kBannerTag);
    // The text is a placeholder until setDealer writes the player's name. As a child of the banner
    // the label is placed in the banner's coordinates, 12 below its middle.
    eng::LabelTTF* name = eng::LabelTTF::create("name", "Arial", 20);
    name->setColor(eng::Color3B(220, 220, 220));
    name->setAnchorPoint(eng::Point(0.5f, 0.5f));
    const eng::Size bannerSize = banner->getContentSize();
    name->setPosition(bannerSize.width / 2, bannerSize.height / 2 - 12);
    name->setVisible(false);
    banner->addChild(name, 0, kBannerNameTag);

    // Kept local because seat 0 depends on the window's width.
    const eng::Point completePoints[kPositions] = {
        {win.width / 2, 170}, {613, 190}, {613, 313}, {193, 313}, {193, 190}};
    for (int p = 0; p < kPositions; ++p) {
        eng::Sprite* mark = pictureOrEmpty("Room/douniu/complete.png");
        mark->setPosition(completePoints[p]);
        mark->setVisible(false);
        addChild(mark, 0, kCompleteTagBase + p);
    }
    return true;
}

// Where a face, box or thrown picture belongs for a seat: the player's point, moved 48 to the left
// for seat 0.
eng::Point RoomTip::effectPoint(int position) {
    eng::Point at = Room::getPlayerPos(position);
    if (position == 0) {
        at.x -= 48;
    }
    return at;
}

// --- countdowns ---

void RoomTip::showTime(int mode, int seconds) {
    // The count starts one below the given seconds: showTime(-1, 15) shows 14 at once. Any mode
    // other than -1 stores the count and leaves the clock as it is, so a clock already ticking
    // carries on from the new number.
    timeCount_ = seconds - 1;
    if (mode != -1) {
        return;
    }
    eng::Node* clock = getChildByTag(kClockTag);
    const eng::Size win = getContentSize();
    // hideTime can stop the shake in mid-swing, so the tilt it left is cleared here.
    clock->setRotation(0);
    clock->setPosition(win.width / 2, win.height / 2 + 100);
    clock->setVisible(true);
    clock->getChildByTag(kClockPictureTag)->setVisible(true);
    eng::Node* digits = clock->getChildByTag(kClockDigitsTag);
    digits->setVisible(true);
    setDigits(digits, TextFormat::format("%02d", {timeCount_}));
    schedule(eng::selector(&RoomTip::updateTime), 1);
}

// Stops at 0 but keeps ticking until hideTime is called; reaching 0 triggers nothing here.
void RoomTip::updateTime(float) {
    const int before = timeCount_;
    timeCount_ = timeCount_ > 0 ? timeCount_ - 1 : 0;
    eng::Node* clock = getChildByTag(kClockTag);
    setDigits(clock->getChildByTag(kClockDigitsTag), TextFormat::format("%02d", {timeCount_}));
    // The shake starts on the tick from 4 to 3. The tag lookup prevents a second shake on top of
    // the first when showTime restarts the count without a hideTime in between.
    if (timeCount_ == 3 && before != 3 && !clock->getActionByTag(kShakeTag)) {
        // One swing takes 0.025 + 0.05 + 0.025 = 0.1 s and repeats until hideTime stops the
        // clock's actions.
        eng::Action* shake = eng::RepeatForever::create(eng::Sequence::create(
            eng::RotateTo::create(0.025f, 5), eng::RotateTo::create(0.05f, -10),
            eng::RotateTo::create(0.025f, 5)));
        shake->setTag(kShakeTag);
        clock->runAction(shake);
    }
}

// Hiding alone would not be enough: the endless shake and the one-second tick would go on behind
// the hidden clock.
void RoomTip::hideTime() {
    eng::Node* clock = getChildByTag(kClockTag);
    clock->setVisible(false);
    clock->stopAllActions();
    unschedule(eng::selector(&RoomTip::updateTime));
}

// Shows the full number of seconds first, unlike showTime, which begins one lower.
void RoomTip::showRatioTime(int seconds) {
    ratioCount_ = seconds;
    getChildByTag(kRatioPromptTag)->setVisible(true);
    eng::Node* count = getChildByTag(kRatioCountTag);
    count->setVisible(true);
    setText(count, TextFormat::format("%d", {ratioCount_}));
    schedule(eng::selector(&RoomTip::updateRatioTime), 1);
}

// Holds at 0 with the prompt still visible until hideRatioTime is called.
void RoomTip::updateRatioTime(float) {
    ratioCount_ = ratioCount_ > 0 ? ratioCount_ - 1 : 0;
    setText(getChildByTag(kRatioCountTag), TextFormat::format("%d", {ratioCount_}));
}

void RoomTip::hideRatioTime() {
    getChildByTag(kRatioPromptTag)->setVisible(false);
    getChildByTag(kRatioCountTag)->setVisible(false);
    unschedule(eng::selector(&RoomTip::updateRatioTime));
}

void RoomTip::showStartTime(int seconds) {
    startCount_ = seconds;
    getChildByTag(kStartPromptTag)->setVisible(true);
    eng::Node* count = getChildByTag(kStartCountTag);
    count->setVisible(true);
    setText(count, TextFormat::format("%d", {startCount_}));
    schedule(eng::selector(&RoomTip::updateStartTime), 1);
}

// This countdown hides itself, one tick after showing 0. Started with 3 it shows 3, 2, 1, 0 and is
// gone on the fourth tick. The counter is put back to 0 first, so the text written below is never
// negative.
void RoomTip::updateStartTime(float) {
    if (--startCount_ < 0) {
        startCount_ = 0;
        hideStartTime();
    }
    setText(getChildByTag(kStartCountTag), TextFormat::format("%d", {startCount_}));
}

void RoomTip::hideStartTime() {
    getChildByTag(kStartPromptTag)->setVisible(false);
    getChildByTag(kStartCountTag)->setVisible(false);
    unschedule(eng::selector(&RoomTip::updateStartTime));
}

// --- seat marks ---

void RoomTip::showReady(int) {}

// The mark's visibility is the ready state itself; no separate flag is kept.
bool RoomTip::isReady(int position) const {
    const eng::Node* mark = getChildByTag(kReadyTagBase + position);
    return mark && mark->isVisible();
}

void RoomTip::hideReady(int position) {
    if (eng::Node* mark = getChildByTag(kReadyTagBase + position)) {
        mark->setVisible(false);
    }
}

void RoomTip::hideAllReady() {
    for (int i = 0; i < kReadyMarks; ++i) {
        hideReady(i);
    }
}

// The colon is drawn as the font's extra sign, so a multiple of 5 is written as ":5". Seats
// outside the range are ignored.
void RoomTip::showRatioInfo(int position, int multiple) {
    if (position < 0 || position >= kPositions) {
        return;
    }
    eng::Node* info = getChildByTag(kRatioInfoTagBase + position);
    setDigits(info, TextFormat::format(":%d", {multiple}));
    info->setVisible(true);
}

void RoomTip::hideRatioInfo() {
    for (int p = 0; p < kPositions; ++p) {
        getChildByTag(kRatioInfoTagBase + p)->setVisible(false);
    }
}

void RoomTip::setCompleteVisible(int position, bool visible) {
    // The lookup may find some other node when the position is out of range, as the tag is a plain
    // sum. The range test stops that node from being changed.
    if (eng::Node* mark = getChildByTag(kCompleteTagBase + position);
        mark && position >= 0 && position < kPositions) {
        mark->setVisible(visible);
    }
}

void RoomTip::hideComplete() {
    for (int p = 0; p < kPositions; ++p) {
        setCompleteVisible(p, false);
    }
}

// Moves the dealer mark to a seat. With announce it also plays the mark's animation and opens the
// banner, which stays until hideDealerNameSprite is called. For seat 1 the mark lands 38 left of
// and 52 above the player's point; a position outside the seats gets no offset.
void RoomTip::setDealer(int position, const std::string& name, bool announce) {
    eng::Node* dealer = getChildByTag(kDealerTag);
    const eng::Point offset =
        position >= 0 && position < kPositions ? kDealerOffsets[position] : eng::Point();
    dealer->setPosition(Room::getPlayerPos(position) + offset);
    dealer->setVisible(true);
    if (!announce) {
        return;
    }
    // Ends on picture 1 again, the one the mark shows when it is still.
    static const int kNumbers[] = {1, 2, 3, 1};
    if (eng::Animate* animate =
            Utils::getCCAnimate("Room/douniu/dealer_animation_%02d.png", 4, kNumbers, 0.2f)) {
        dealer->runAction(animate);
    }
    eng::Node* banner = getChildByTag(kBannerTag);
    eng::Node* label = banner->getChildByTag(kBannerNameTag);
    setText(label, "玩家" + name + "获得庄家");
    banner->setVisible(true);
    label->setVisible(true);
}

// Affects the mark alone; the banner has its own method below.
void RoomTip::setDealerVisible(bool visible) {
    getChildByTag(kDealerTag)->setVisible(visible);
}

// Hides the label as well as the banner, since setDealer switches both on.
void RoomTip::hideDealerNameSprite() {
    eng::Node* banner = getChildByTag(kBannerTag);
    banner->setVisible(false);
    banner->getChildByTag(kBannerNameTag)->setVisible(false);
}

// --- one-shot effects ---

void RoomTip::showStartAnimation(float delay) {
    // A call during an earlier start animation replaces it, so at most one sprite carries this
    // tag.
    if (eng::Node* previous = getChildByTag(kStartAnimationTag)) {
        previous->stopAllActions();
        removeChild(previous, true);
    }
    const eng::Size win = getContentSize();
    // Starts without a picture, so nothing is seen during the delay; the animation supplies the
    // pictures.
    eng::Sprite* start = eng::Sprite::create();
    start->setPosition(win.width / 2, win.height / 2);
    addChild(start, 0, kStartAnimationTag);
    int numbers[19];
    for (int i = 0; i < 19; ++i) {
        numbers[i] = i + 1;
    }
    std::vector<eng::FiniteTimeAction*> steps = {eng::DelayTime::create(delay)};
    if (eng::Animate* animate = Utils::getCCAnimate("Room/startAnimation/start_animation_%02d.png",
                                                    19, numbers, 0.1f)) {
        steps.push_back(animate);
    }
    // Added even when the animation is missing, so the empty sprite still goes away after the
    // delay.
    steps.push_back(eng::RemoveSelf::create());
    start->runAction(eng::Sequence::create(steps));
}

// Kind 0 shows a win, 1 a loss and 2 a tie; any other value draws nothing. Each version lasts 2 s
// in total and removes its own sprites.
void RoomTip::showBalanceEffect(int kind) {
    const eng::Size win = getContentSize();
    if (kind == 0) {
        eng::Sprite* halo = pictureOrEmpty("Room/douniu/result-halo.png");
        halo->setPosition(400, 250);
        halo->setOpacity(0);
        addChild(halo);
        // The half turn and the fade-in with its wait (0.5 + 1.5) both take 2 s, so the halo goes
        // together with the win picture, whose steps add up to 0.15 + 0.15 + 0.1 + 1.6 = 2 s.
        halo->runAction(eng::Sequence::create(
            eng::Spawn::create(
                eng::RotateBy::create(2, 180),
                eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(1.5f))),
            eng::RemoveSelf::create()));
        eng::Sprite* won = pictureOrEmpty("Room/douniu/result-win.png");
        won->setPosition(400, 275);
        won->setScale(0);
        addChild(won);
        won->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.5f),
                                  eng::ScaleTo::create(0.15f, 0.8f), eng::ScaleTo::create(0.1f, 1),
                                  eng::DelayTime::create(1.6f), eng::RemoveSelf::create()));
    } else if (kind == 1) {
        eng::Sprite* lose = pictureOrEmpty("Room/douniu/result-lose.png");
        // Starts a full picture height above the top edge, so it is out of sight before it drops
        // in and tilts by 5 degrees.
        lose->setPosition(400, win.height + lose->getContentSize().height);
        addChild(lose);
        lose->runAction(eng::Sequence::create(
            eng::MoveTo::create(0.3f, eng::Point(400, 240)), eng::RotateBy::create(0.1f, 5),
            eng::DelayTime::create(1.6f), eng::RemoveSelf::create()));
    } else if (kind == 2) {
        eng::Sprite* tie = pictureOrEmpty("Room/douniu/result-tie.png");
        tie->setPosition(400, 240);
        tie->setOpacity(0);
        addChild(tie);
        tie->runAction(eng::Sequence::create(
            eng::FadeIn::create(0.8f), eng::DelayTime::create(1.2f), eng::RemoveSelf::create()));
    }
}

// An action outside 0 to 5 falls back to "raise". Action 2 on the right gives
// "room-tip-fold-right.png".
std::string RoomTip::hintName(int action, HintDirection direction) {
    static const char* const kActions[] = {"raise", "call", "fold", "see", "cmp", "allin"};
    const char* name = action >= 0 && action <= 5 ? kActions[action] : kActions[0];
    return std::string("room-tip-") + name + (direction == right ? "-right.png" : "-left.png");
}

void RoomTip::showHint(int position, int action) {
    if (position < 0 || position >= kPositions) {
        return;
    }
    const HintDirection direction = position == 1 || position == 2 ? right : left;
    eng::Point at = kHintPoints[position];
    if (position == 0) {
        // Pushes seat 0's hint far off the screen: in a window 800 wide, x becomes 10400. The
        // sprite is still created and removes itself like the others.
        at.x = getContentSize().width / 2 + 10000;
    }
    addHint(this, at, action, direction);
}

void RoomTip::addHint(eng::Node* parent, const eng::Point& at, int action,
                      HintDirection direction) {
    // The temporary string lives until the end of this statement, so the pointer stays valid for
    // the call.
    eng::Sprite* hint = frameOrEmpty(hintName(action, direction).c_str());
    hint->setPosition(at);
    parent->addChild(hint);
    // Rises by 50 while fading out over the same second, then goes.
    hint->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(1, eng::Point(0, 50)), eng::FadeTo::create(1, 0)),
        eng::RemoveSelf::create()));
}

void RoomTip::showFace(int position, int face) {
    addFace(this, effectPoint(position), face);
}

// Bobs up and down twice, 4 x 0.6 = 2.4 s, and ends where it began. fadeAway adds 0.3 s, so the
// face is removed after 2.7 s.
void RoomTip::addFace(eng::Node* parent, const eng::Point& at, int face) {
    eng::Sprite* sprite = pictureOrEmpty(TextFormat::format("Room/face/game_face%02d.png", {face}));
    sprite->setPosition(at);
    parent->addChild(sprite, 1000);
    const eng::Point up(0, 30), down(0, -30);
    sprite->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.6f, up), eng::MoveBy::create(0.6f, down),
        eng::MoveBy::create(0.6f, up), eng::MoveBy::create(0.6f, down), fadeAway(0)));
}

// Facing seats share a height: 1 with 4, and 2 with 3. The side passed on is 0 for the bottom
// seat, 1 for the right and -1 for the left.
void RoomTip::showChat(int position, const std::string& text) {
    static const float kBubbleY[kPositions] = {117, 238, 373, 373, 238};
    if (position < 0 || position >= kPositions) {
        return;
    }
    const float y = kBubbleY[position];
    if (position == 0) {
        addChatBubble(this, eng::Point(125, y), 0, text);
    } else if (position <= 2) {
        addChatBubble(this, eng::Point(675, y), 1, text);
    } else {
        addChatBubble(this, eng::Point(133, y), -1, text);
    }
}

// side decides which part of the bubble stays on the point: its middle for 0, its right edge for
// 1, its left edge for -1. Long text thus grows into the table and not off the screen.
void RoomTip::addChatBubble(eng::Node* parent, const eng::Point& at, int side,
                            const std::string& text) {
    eng::Sprite* bubble = pictureOrEmpty("Room/room-tip-chat.png");
    eng::LabelTTF* label = eng::LabelTTF::create(text, "Arial", 16);
    label->setColor(eng::Color3B(220, 220, 220));
    bubble->setPosition(at);
    if (side == 0) {
        label->setPosition(at);
    } else {
        const eng::Point anchor(side > 0 ? 1 : 0, 0.5f);
        bubble->setAnchorPoint(anchor);
        label->setAnchorPoint(anchor);
        // Insets the text by 5 from the fixed edge: at x 675 on the right it ends at 670, at x 133
        // on the left it starts at 138.
        label->setPosition(at.x - 5 * static_cast<float>(side), at.y);
    }
    const eng::Size measured = label->getContentSize();
    // Fits the bubble around the text with 5 to spare on each side, taking the picture as 204 by
    // 34. Text 92 wide gives (92 + 10) / 204 = 0.5.
    bubble->setScaleX((measured.width + 10) / 204);
    bubble->setScaleY((measured.height + 10) / 34);
    parent->addChild(bubble, 1000);
    // The text is a sibling of the bubble and not its child, as it would otherwise be stretched by
    // the bubble's scale. The higher order keeps it in front.
    parent->addChild(label, 10000);
    bubble->runAction(fadeAway(2));
    label->runAction(fadeAway(2));
}

void RoomTip::showBox(int position, int kind, int amount) {
    addBox(this, effectPoint(position), kind, amount);
}

// Plays three overlapping parts, each on its own clock: the closed box shakes for 1 s, the open
// box then springs up, and the prize rises out of it from 1.2 s on. A change to one duration has
// to be matched in the others.
void RoomTip::addBox(eng::Node* parent, const eng::Point& at, int kind, int amount) {
    const char* icon = boxIcon(kind);
    if (!icon) {
        return;
    }
    eng::Sprite* closed = pictureOrEmpty("Room/box/box.png");
    closed->setScale(1.7f);
    closed->setPosition(at.x, at.y - 20);
    parent->addChild(closed);
    std::vector<eng::FiniteTimeAction*> shakes;
    // Five rounds of four 0.05 s turns make exactly the 1 s that the open box waits. Each round
    // ends upright.
    for (int i = 0; i < 5; ++i) {
        for (float degrees : {5.0f, 0.0f, -5.0f, 0.0f}) {
            shakes.push_back(eng::RotateTo::create(0.05f, degrees));
        }
    }
    shakes.push_back(eng::Hide::create());
    shakes.push_back(eng::RemoveSelf::create());
    closed->runAction(eng::Sequence::create(shakes));

    eng::Sprite* open = pictureOrEmpty("Room/box/boxopen.png");
    // With the anchor at the bottom edge and a vertical scale of 0, the box opens upwards from its
    // base.
    open->setAnchorPoint(eng::Point(0.5f, 0));
    open->setPosition(at.x, at.y - 60);
    open->setScaleY(0);
    open->setVisible(false);
    parent->addChild(open);
    open->runAction(eng::Sequence::create(eng::DelayTime::create(1), eng::Show::create(),
                                          eng::ScaleTo::create(0.05f, 1.5f),
                                          eng::DelayTime::create(1.5f), eng::RemoveSelf::create()));

    eng::Sprite* picture = pictureOrEmpty(icon);
    picture->setAnchorPoint(eng::Point(0, 0.5f));
    picture->setScale(0.5f);
    picture->setVisible(false);
    eng::Node* number = digitLabel(kAmountDigits, 38, 46);
    setDigits(number, TextFormat::format(":%d", {amount}));
    number->setAnchorPoint(eng::Point(0, 0.5f));
    number->setScale(0.5f);
    number->setVisible(false);
    // The content size ignores the scale, so it is halved here to match. Icon and number are
    // centred as a pair: widths of 80 and 120 count as 40 and 60, the icon starts at at.x - 50 and
    // the number at at.x - 10.
    const float iconWidth = picture->getContentSize().width * 0.5f;
    const float numberWidth = number->getContentSize().width * 0.5f;
    const float left = at.x - (iconWidth + numberWidth) / 2;
    picture->setPosition(left, at.y + 20);
    number->setPosition(left + iconWidth, at.y + 20);
    for (eng::Node* node : {static_cast<eng::Node*>(picture), number}) {
        parent->addChild(node);
        // Each node gets its own sequence. The moves are relative, so the two keep their spacing
        // while they rise by 150 in all.
        node->runAction(
            eng::Sequence::create(eng::DelayTime::create(1.2f), eng::Show::create(),
                                  eng::MoveBy::create(1, eng::Point(0, 100)),
                                  eng::Spawn::create(eng::MoveBy::create(0.5f, eng::Point(0, 50)),
                                                     eng::FadeOut::create(0.5f)),
                                  eng::RemoveSelf::create()));
    }
}

// A player cannot throw at their own seat; such a call is ignored.
void RoomTip::showBigFace(int from, int to, int kind, int sex) {
    if (from == to) {
        return;
    }
    addBigFace(this, effectPoint(from), effectPoint(to), kind, sex);
}

// Fades the picture in at the sender, flies it to the target, plays the impact sound and then the
// frames. An unknown kind is dropped before anything is created or heard.
void RoomTip::addBigFace(eng::Node* parent, const eng::Point& start, const eng::Point& target,
                         int kind, int sex) {
    if (kind < 1 || kind > 6) {
        return;
    }
    const BigFace& face = kBigFaces[kind - 1];
    eng::Point landing = target;
    landing.y -= face.drop;
    eng::Sprite* sprite = pictureOrEmpty(face.first);
    sprite->setPosition(start);
    sprite->setOpacity(0);
    // The tag carries the kind, and bigFacePlaySoundm and bigFacePlaySoundf subtract the base to
    // get it back.
    parent->addChild(sprite, 0, kBigFaceTagBase + kind);

    eng::FiniteTimeAction* move = eng::MoveTo::create(face.flight, landing);
    // Two full turns spread over the flight, so the spin stops on landing.
    eng::FiniteTimeAction* flight =
        face.spins ? eng::Spawn::create(move, eng::RotateBy::create(face.flight, 720)) : move;
    // The sound comes at the end of the flight: for kind 2 that is 0.5 + 0.7 = 1.2 s after the
    // start. kind and sex are captured by value because this call has returned long before then.
    std::vector<eng::FiniteTimeAction*> steps = {
        eng::FadeIn::create(0.5f), flight,
        eng::CallFunc::create([kind, sex] { playImpact(kind, sex); })};
    if (eng::Animate* animate = Utils::getCCAnimate(
            face.pattern, static_cast<int>(face.numbers.size()), face.numbers.data(), face.delay)) {
        steps.push_back(animate);
    }
    steps.push_back(eng::RemoveSelf::create());
    sprite->runAction(eng::Sequence::create(steps));
    // The voice starts at once, while the picture is still fading in. Sex 2 picks "F" and any
    // other value "M", so kind 1 from a woman plays "Sound/F_xianhua.ogg".
    const std::string voice = TextFormat::format(face.voice, {sex == 2 ? "F" : "M"});
    Sound::getInstance()->playEffect(voice.c_str());
}

// Plays the voice line alone, chosen as in addBigFace but without a picture.
void RoomTip::bigFacePlayTalk(int kind, int sex) {
    if (kind < 1 || kind > 6) {
        return;
    }
    const std::string file = TextFormat::format(kBigFaces[kind - 1].voice, {sex == 2 ? "F" : "M"});
    Sound::getInstance()->playEffect(file.c_str());
}

// Works out the kind from the face's tag. A null face becomes kind 0, for which playImpact stays
// silent.
void RoomTip::bigFacePlaySoundm(eng::Node* face) {
    playImpact(face ? face->getTag() - kBigFaceTagBase : 0, 1);
}

// The female counterpart; the result differs from the male one for the kiss alone.
void RoomTip::bigFacePlaySoundf(eng::Node* face) {
    playImpact(face ? face->getTag() - kBigFaceTagBase : 0, 2);
}
