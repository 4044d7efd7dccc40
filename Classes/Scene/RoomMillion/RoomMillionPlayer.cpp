/*
 * Draws one seat of the million table. setId builds the children hidden, each under a fixed tag,
 * and the setters then find them by tag, fill them and show them. The position chooses between two
 * layouts, the large own seat and the small one of the others. setUid has to come before setBet
 * and setAvatar, which read the stored user id. A turn runs on two clocks started together: the
 * ring's fill, whose end reports the time-out, and a one-second tick that drives the sounds.
 */
#include "Scene/RoomMillion/RoomMillionPlayer.h"

#include "Scene/Room/RoomPlayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionUserInfo.h"
#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/ProgressActions.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/MyButton.h"

namespace {

const char* const kRoomSheet = "Room/room.plist";
const char* const kFont = "Thonburi";
const char* const kTick = "Sound/sound_miaozhen.ogg";
const char* const kWarning = "Sound/sound_tishichupai.ogg";
const eng::Color3B kGoldColour(255, 255, 50);

// The measurements and pictures that differ between the two layouts. Points lie in the seat's own
// box, and a negative y is below its lower edge. winFrames is a pattern that takes the number of
// the flash frame.
struct Look {
    eng::Size size;
    const char* frame;
    eng::Point name, gold, betBack, bet;
    eng::Point betBackAnchor;
    const char* ring;
    eng::Point avatarCentre;
    const char* winFrames;
};
const Look kOwnLook = {{184, 84}, "room-my-bg.png",
                       {138, 67}, {138, 34},
                       {90, 15},  {138, 15},
                       {0, 0.5f}, "Room/room-my-border.png",
                       {42, 42},  "Room/game_win%02d2.png"};
const Look kOtherLook = {{82, 121},    "room-player-bg.png",
                         {41, 112},    {41, 10},
                         {41, -10},    {41, -10},
                         {0.5f, 0.5f}, "Room/room-player-border.png",
                         {41, 60.5f},  "Room/game_win%02d.png"};
const eng::Size kAvatarBox(82, 80);

const Look& lookOf(int position) {
    return position == 0 ? kOwnLook : kOtherLook;
}

// A missing picture gives an empty sprite instead of null, so the child still exists under its tag
// and the caller may set its anchor and position without a test.
eng::Sprite* frameOrEmpty(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* pictureOrEmpty(const std::string& file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    return sprite ? sprite : eng::Sprite::create();
}

void setVisibleTag(eng::Node* parent, int tag, bool visible) {
    // A child that is not there is passed over, so the hide methods and reset() may be called
    // before setId has built anything.
    if (eng::Node* node = parent->getChildByTag(tag)) {
        node->setVisible(visible);
    }
}

}  // namespace

RoomMillionPlayer::~RoomMillionPlayer() = default;

bool RoomMillionPlayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // The seat is placed by its centre; with the anchor ignored, the points of the table would
    // mark its lower left corner.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    // setId creates sprites by frame name, which needs this sheet loaded first.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kRoomSheet);
    return true;
}

void RoomMillionPlayer::onExit() {
    // The warning is a sound held by its handle and does not end with the node, so leaving the
    // screen has to stop it.
    stopWarning();
    eng::Layer::onExit();
}

// Builds a child in its resting state: placed, tagged and invisible until a setter shows it. The
// child must not be null, since it is used at once.
eng::Node* RoomMillionPlayer::addHidden(eng::Node* child, int z, int tag, const eng::Point& at) {
    child->setPosition(at);
    child->setVisible(false);
    addChild(child, z, tag);
    return child;
}

eng::Point RoomMillionPlayer::avatarCentre() const {
    return lookOf(position_).avatarCentre;
}

void RoomMillionPlayer::setId(int position) {
    // A second call rebuilds the seat. What the old position had running ends before its children
    // are removed, and button_, which pointed to one of them, is assigned anew below.
    unscheduleAllSelectors();
    stopAllActions();
    stopWarning();
    removeAllChildren();
    // Set before any child is made: isOwn() and avatarCentre() go by it.
    position_ = position;
    const Look& look = lookOf(position);
    setContentSize(look.size);
    const eng::Point centre(look.size.width / 2, look.size.height / 2);

    button_ = MyButton::create(look.size);
    if (button_) {
        button_->setItem(look.frame);
        button_->setSelector(this, eng::selector(&RoomMillionPlayer::playerClickCallback));
        button_->setPosition(centre);
        button_->setVisible(false);
        addChild(button_, 0, kFrameTag);
    }

    if (eng::Sprite* border = eng::Sprite::create(look.ring)) {
        if (eng::ProgressTimer* ring = eng::ProgressTimer::create(border)) {
            const eng::Size picture = border->getContentSize();
            // Stretches the ring 2 points past each side of the box, whatever the size of its
            // picture: on the own seat, 184 wide, a picture 94 wide would get 188 / 94 = 2. An
            // empty picture is left unscaled, as it would divide by zero.
            if (picture.width > 0 && picture.height > 0) {
                ring->setScaleX((look.size.width + 4) / picture.width);
                ring->setScaleY((look.size.height + 4) / picture.height);
            }
            ring->setType(eng::ProgressTimer::Type::Radial);
            ring->setPercentage(0);
            ring->setAnchorPoint(eng::Point(0.5f, 0.5f));
            addHidden(ring, 1000, kRingTag, centre);
        }
    }

    eng::LabelTTF* name = eng::LabelTTF::create("", kFont, 14);
    addHidden(name, 5, kNameTag, look.name);
    eng::LabelTTF* gold = eng::LabelTTF::create("", kFont, 14);
    gold->setColor(kGoldColour);
    addHidden(gold, 5, kGoldTag, look.gold);
    eng::Sprite* betBack = frameOrEmpty("room-bet-bg.png");
    betBack->setAnchorPoint(look.betBackAnchor);
    addHidden(betBack, 4, kBetBackTag, look.betBack);
    addHidden(eng::LabelTTF::create("", kFont, 14), 5, kBetTag, look.bet);

    // The pattern takes frame 1 for the resting picture: "game_win01.png" for the others and
    // "game_win012.png" for the own seat, where the last 2 belongs to the name and not to the
    // number.
    const std::string firstWin = TextFormat::format(look.winFrames, {1});
    addHidden(pictureOrEmpty(firstWin), 30, kWinFlashTag, centre);
    addHidden(frameOrEmpty("room-no1.png"), 40, kRankMarkTag,
              isOwn() ? eng::Point(20, 74) : eng::Point(14, 106));
    addHidden(frameOrEmpty("room-weedout.png"), 40, kWeedOutTag, avatarCentre());
    addHidden(pictureOrEmpty("Common/vip1.png"), 40, kVipTag,
              isOwn() ? eng::Point(70, 74) : eng::Point(66, 98));
    static const char* const kBadges[] = {"room-money1.png", "room-rmb1.png", "room-win1.png"};
    // kBadges needs an entry for each of the kBadgeLists lists, and a badge's tag is kBadgeTag
    // plus its index here.
    for (int list = 0; list < RoomPlayer::kBadgeLists; ++list) {
        addHidden(frameOrEmpty(kBadges[list]), 100, kBadgeTag + list,
                  eng::Point(0, RoomPlayer::kBadgeTopY));
    }
}

void RoomMillionPlayer::setSelector(eng::Ref* target, eng::SEL_CallFuncI handler) {
    target_ = target;
    handler_ = handler;
}

// --- identity ---

void RoomMillionPlayer::setUid(int uid) {
    uid_ = uid;
    RoomPlayer::showRankBadges(this, position_, uid);
}

void RoomMillionPlayer::setName(const std::string& name) {
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kNameTag))) {
        label->setString(Utils::parseName(6, name));
        label->setVisible(true);
    }
}

void RoomMillionPlayer::setMoney(int money) {
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kGoldTag))) {
        label->setString(Utils::parseNums(money));
        label->setVisible(true);
    }
}

void RoomMillionPlayer::setBet(int bet) {
    if (uid_ == 0) {
        return;
    }
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kBetTag))) {
        label->setString(Utils::parseNums(bet));
        label->setVisible(true);
    }
    setVisibleTag(this, kBetBackTag, true);
}

void RoomMillionPlayer::resetBet() {
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kBetTag))) {
        // Changes the text alone; a stake that is hidden stays hidden.
        label->setString(Utils::parseNums(0));
    }
}

void RoomMillionPlayer::setVipLevel(int level) {
    // Level 0 or below leaves the badge as it is; taking it away is left to hideVipLevel.
    if (level <= 0) {
        return;
    }
    eng::Node* old = getChildByTag(kVipTag);
    if (!old) {
        return;
    }
    eng::Sprite* badge = eng::Sprite::create(TextFormat::format("Common/vip%d.png", {level}));
    if (!badge) {
        // No picture of that level: the badge stays as it was.
        return;
    }
    // The old badge gives its place before it is removed. The new one is created visible, unlike
    // the one from setId, so it needs no showing.
    badge->setPosition(old->getPosition());
    removeChild(old, true);
    addChild(badge, 40, kVipTag);
}

void RoomMillionPlayer::hideVipLevel() {
    setVisibleTag(this, kVipTag, false);
}

void RoomMillionPlayer::hideName() {
    setVisibleTag(this, kNameTag, false);
}

void RoomMillionPlayer::hideMoney() {
    setVisibleTag(this, kGoldTag, false);
}

void RoomMillionPlayer::hideBet() {
    setVisibleTag(this, kBetBackTag, false);
    setVisibleTag(this, kBetTag, false);
}

// --- avatar ---

void RoomMillionPlayer::setAvatar(const std::string& avatar, int sex) {
    // Kept for updateImage, which has to ask for and place the same picture frames later.
    avatar_ = avatar;
    sex_ = sex;
    if (button_) {
        button_->setVisible(true);
    }
    // The seat gets a picture at once, before the download. When fetchAvatar answers true,
    // updateImage polls each frame and places the avatar again once it has arrived.
    RoomPlayer::placeAvatar(this, uid_, avatar_, sex_, kAvatarBox, avatarCentre());
    if (RoomPlayer::fetchAvatar(position_, uid_, avatar, sex)) {
        schedule(&RoomMillionPlayer::updateImage);
    }
}

void RoomMillionPlayer::updateImage(float) {
    const RoomPlayer::AvatarPoll poll = RoomPlayer::pollAvatar(position_, uid_, avatar_, sex_);
    if (poll == RoomPlayer::AvatarPoll::Waiting) {
        return;
    }
    // An answer other than Waiting ends the poll. One that is not Arrived leaves the picture
    // setAvatar placed.
    unschedule(&RoomMillionPlayer::updateImage);
    if (poll == RoomPlayer::AvatarPoll::Arrived) {
        RoomPlayer::placeAvatar(this, uid_, avatar_, sex_, kAvatarBox, avatarCentre());
    }
}

void RoomMillionPlayer::hideAvatar() {
    // With the id at -1 a tap on the seat opens no player card.
    uid_ = -1;
    seatid_ = -1;
    // A download still under way belongs to whoever sat here.
    unschedule(&RoomMillionPlayer::updateImage);
    removeChildByTag(kAvatarTag, true);
    if (button_) {
        button_->setVisible(false);
    }
}

// --- turn ring ---

void RoomMillionPlayer::startTimer(int seconds) {
    auto* ring = static_cast<eng::ProgressTimer*>(getChildByTag(kRingTag));
    // One second less than the turn: for 20 seconds the ring fills in 19, so the time-out is
    // reported a second early. A value of 1 or less gives a span of 0, not a negative one.
    secondsLeft_ = seconds - 1;
    const float span = secondsLeft_ > 0 ? static_cast<float>(secondsLeft_) : 0.0f;
    if (ring) {
        // Ends the fill of an earlier turn, whose time-out would otherwise still fire during this
        // one.
        ring->stopAllActions();
        ring->setVisible(true);
        ring->runAction(eng::Sequence::create(
            eng::ProgressFromTo::create(span, 0, 100),
            eng::CallFunc::create(this, eng::selector(&RoomMillionPlayer::timeoutCallback))));
    }
    schedule(&RoomMillionPlayer::timerUpdate, 1.0f);
}

void RoomMillionPlayer::timerUpdate(float) {
    // For a turn of 20 the count starts at 19. The own seat ticks on the calls that find 19 down
    // to 6, which makes 14; the last of these brings it to 5 and starts the warning, and the count
    // reaches 0 on the 19th call.
    if (isOwn() && secondsLeft_ > kWarnSeconds) {
        Sound::getInstance()->playEffect(kTick);
    }
    --secondsLeft_;
    if (isOwn() && secondsLeft_ == kWarnSeconds) {
        RoomMillionModel* table = RoomMillionModel::getInstance();
        // Position 0 shows another player's seat while the user is in the audience, so the phone
        // vibrates only when this is the seat he sits on. The test for >= 0 is needed because two
        // ids of -1 would match.
        if (KazModel::getInstance()->vibrate == 1 && table->mySeatId >= 0 &&
            seatid_ == table->mySeatId) {
            setVibrate();
        }
        // The handle is about to be overwritten, and a sound whose handle is lost could not be
        // stopped.
        stopWarning();
        warning_ = Sound::getInstance()->playEffect(kWarning, true);
    }
    // Ends the tick alone; the turn's time-out comes from the ring's action.
    if (secondsLeft_ < 1) {
        unschedule(&RoomMillionPlayer::timerUpdate);
    }
}

void RoomMillionPlayer::timeoutCallback() {
    // A seat without a handler just clears its ring. The table sets one for position 0.
    if (target_ && handler_) {
        (target_->*handler_)(position_);
    }
    stopTimer();
}

void RoomMillionPlayer::stopTimer() {
    if (auto* ring = static_cast<eng::ProgressTimer*>(getChildByTag(kRingTag))) {
        // Stopping the actions also drops the call at the end of the fill, so a turn stopped in
        // time reports no time-out. The ring stays visible but empty.
        ring->stopAllActions();
        ring->setPercentage(0);
    }
    unschedule(&RoomMillionPlayer::timerUpdate);
    // The warning is started on position 0 alone, so the other seats have none to stop.
    if (isOwn()) {
        stopWarning();
    }
}

void RoomMillionPlayer::stopWarning() {
    // 0 means that no warning is playing, so repeated calls do nothing.
    if (warning_ != 0) {
        eng::AudioEngine::getInstance().stopEffect(warning_);
        warning_ = 0;
    }
}

// --- win flash ---

void RoomMillionPlayer::showWinEffect() {
    RoomPlayer::runWinFlash(static_cast<eng::Sprite*>(getChildByTag(kWinFlashTag)),
                            lookOf(position_).winFrames);
}

void RoomMillionPlayer::stopWinEffect() {
    if (eng::Node* flash = getChildByTag(kWinFlashTag)) {
        // The flash is hidden, not removed: the next win runs on the same sprite.
        flash->stopAllActions();
        flash->setVisible(false);
    }
}

void RoomMillionPlayer::reset() {
    uid_ = 0;
    stopTimer();
    hideName();
    hideMoney();
    hideBet();
    hideAvatar();
    // These marks are hidden and stay as children; setVipLevel needs the old VIP badge to take its
    // place from.
    for (int tag : {kRankMarkTag, kWeedOutTag, kVipTag}) {
        setVisibleTag(this, tag, false);
    }
    RoomPlayer::hideRankBadges(this);
}

void RoomMillionPlayer::playerClickCallback() {
    if (uid_ > 0 && RoomMillionModel::getInstance()->bettingOpen != 1) {
        // The card is opened by the server's seat id, not by the screen position, which depends on
        // who is looking.
        RoomMillionUserInfo::startRoomUserInfo(seatid_);
    }
}
