/*
 * Draws one table seat and keeps its display state. setId() must come first: it throws away the
 * old children and builds new ones, hidden, under fixed tags; the setters later find them by tag,
 * change them and show them. setUid() has to precede setAvatar(), which uses the stored id to show
 * the picture at hand and, when a download is started, polls it from updateImage() until it ends.
 * Several static helpers take the seat node as an argument, so another kind of seat with the same
 * tags can use them.
 */
#include "Scene/Room/RoomPlayer.h"

#include <cstdlib>
#include <vector>

#include "Scene/Room/RoomUserInfo.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/MyButton.h"

namespace {

const char* const kRoomSheet = "Room/room.plist";
const char* const kFont = "Thonburi";
// fetchAvatar() compares a user's local picture path with both of these to learn whether a picture
// of his own is stored.
const char* const kDefaultAvatars[] = {"Common/mm.png", "Common/gg.png"};
// Entry n here, entry n of kBadgeFrames and the child with tag kBadgeTag + n belong to the same
// badge, so the order must be changed in all of them together.
const char* const kRankLists[RoomPlayer::kBadgeLists] = {"rank_money", "rank_rmb", "rank_win"};
const char* const kBadgeFrames[RoomPlayer::kBadgeLists] = {"room-money%d.png", "room-rmb%d.png",
                                                           "room-win%d.png"};
const char* const kWinFont = "Room/douniu/win-num.png";
const char* const kLoseFont = "Room/douniu/lose-num.png";
// The cell size of one glyph. It must fit both number pictures, because showWinMoney() passes the
// same values for either.
constexpr int kResultGlyphWidth = 40;
constexpr int kResultGlyphHeight = 60;
constexpr float kResultRiseBy = 35;
constexpr float kTipRiseBy = 20;
const eng::Point kTipDiamondAt(178, 10);
// Shared by weedOut() and rebuildAvatar(), so that a picture arriving late gets the same shade.
const eng::Color3B kWeedOutTint(50, 50, 50);

// The own seat and the others.
const eng::Size kOwnSize(184, 84);
const eng::Size kOtherSize(82, 121);
const eng::Size kAvatarBox(82, 80);
// With the 82 by 80 box the own avatar fills the left end of the 184 by 84 seat, from x 1 to 83.
// On the other seats the centre is the middle of 82 by 121, so the box spans y 20.5 to 100.5 and
// leaves strips for the name at y 111 and the gold at y 10.
const eng::Point kOwnAvatarCentre(42, 42);
const eng::Point kOtherAvatarCentre(41, 60.5f);

// The player card of an occupied seat opens from here.
void openPlayerCard(int seatid) {
    RoomUserInfo::startRoomUserInfo(seatid);
}

eng::SpriteFrame* frameNamed(const std::string& name) {
    return eng::SpriteFrameCache::getInstance().spriteFrameByName(name);
}

}  // namespace

bool RoomPlayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // With the anchor honoured, the seat's position names its middle, not a corner.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    // The sheet has to be loaded before setId(), which looks up its frames by name.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kRoomSheet);
    return true;
}

// An empty sprite can still be given a picture later: showRankBadges() and bankerShow() set a
// frame on whatever sprite the tag finds.
eng::Sprite* RoomPlayer::frameOrEmpty(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* RoomPlayer::pictureOrEmpty(const std::string& file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    return sprite ? sprite : eng::Sprite::create();
}

// The child must not be null, which is why missing pictures are passed in as empty sprites.
eng::Node* RoomPlayer::addHidden(eng::Node* child, int z, int tag, const eng::Point& at) {
    child->setPosition(at);
    child->setVisible(false);
    addChild(child, z, tag);
    return child;
}

eng::Size RoomPlayer::avatarSize() const {
    return kAvatarBox;
}

eng::Point RoomPlayer::avatarCentre() const {
    return isOwn() ? kOwnAvatarCentre : kOtherAvatarCentre;
}

// May be called again to turn the seat into another position. The user id, seat id and stored
// avatar survive, but nothing shows them until the setters run again.
void RoomPlayer::setId(int position) {
    // Ends any avatar polling of the old position: updateImage() picks its image slot by
    // position_, which is about to change.
    unscheduleAllSelectors();
    stopAllActions();
    removeAllChildren();
    // Set before anything is built, because isOwn() and avatarCentre() below depend on it.
    position_ = position;
    const bool own = isOwn();
    const eng::Size size = own ? kOwnSize : kOtherSize;
    setContentSize(size);
    const eng::Point centre(size.width / 2, size.height / 2);

    button_ = MyButton::create(size);
    if (button_) {
        button_->setItem(own ? "room-my-bg.png" : "room-player-bg.png");
        button_->setSelector(this, eng::selector(&RoomPlayer::playerClickCallback));
        button_->setPosition(centre);
        // Stays hidden, and so out of use, until setAvatar() shows it for a seated user.
        button_->setVisible(false);
        addChild(button_, 0);
    }

    addHidden(frameOrEmpty(own ? "my1.png" : "player1.png"), 20, kBankerTag, centre);

    if (eng::Sprite* border =
            eng::Sprite::create(own ? "Room/room-my-border.png" : "Room/room-player-border.png")) {
        if (eng::ProgressTimer* ring = eng::ProgressTimer::create(border)) {
            const eng::Size picture = border->getContentSize();
            // Avoids a division by zero for an empty picture. The 4 extra units let the centred
            // ring stand out by 2 on each side: 188 by 88 around the own seat.
            if (picture.width > 0 && picture.height > 0) {
                ring->setScaleX((size.width + 4) / picture.width);
                ring->setScaleY((size.height + 4) / picture.height);
            }
            ring->setType(eng::ProgressTimer::Type::Radial);
            ring->setPercentage(0);
            ring->setAnchorPoint(eng::Point(0.5f, 0.5f));
            addHidden(ring, 1000, kRingTag, centre);
        }
    }

    eng::LabelTTF* name = eng::LabelTTF::create("", kFont, 14);
    addHidden(name, 5, kNameTag, own ? eng::Point(135, 70) : eng::Point(41, 111));
    eng::LabelTTF* gold = eng::LabelTTF::create("", kFont, 16);
    addHidden(gold, 5, kGoldTag, own ? eng::Point(140, 42) : eng::Point(49, 10));

    addHidden(pictureOrEmpty(own ? "Room/game_win012.png" : "Room/game_win01.png"), 30,
              kWinFlashTag, centre);
    addHidden(frameOrEmpty("room-no1.png"), 40, kRankMarkTag,
              own ? eng::Point(20, 74) : eng::Point(14, 106));
    addHidden(frameOrEmpty("room-weedout.png"), 40, kWeedOutTag, avatarCentre());
    addHidden(pictureOrEmpty("Common/vip1.png"), 40, kVipTag,
              own ? eng::Point(70, 74) : eng::Point(66, 98));

    if (own) {
        addHidden(pictureOrEmpty("Room/room_money_bg.png"), 2, kGoldBackTag, eng::Point(135, 42));
    }
    addHidden(pictureOrEmpty("Room/room_gold.png"), 3, kGoldIconTag,
              own ? eng::Point(98, 42) : eng::Point(12, 10));
    if (own) {
        eng::Sprite* back = pictureOrEmpty("Room/room_money_bg.png");
        addHidden(back, 2, kDiamondBackTag, eng::Point(135, 14));
        // The two icons are children of the backing and use its coordinates, not the seat's. They
        // share one spot so that tipAnimation() can swap one for the other.
        const float midY = back->getContentSize().height / 2;
        eng::Sprite* icon = pictureOrEmpty("Room/room_diamond.png");
        icon->setPosition(0, midY);
        back->addChild(icon, 1, kDiamondIconTag);
        eng::Sprite* blue = pictureOrEmpty("Room/room_diamond_lan.png");
        blue->setPosition(0, midY);
        blue->setVisible(false);
        back->addChild(blue, 1, kBlueDiamondTag);
        addHidden(eng::LabelTTF::create("", kFont, 16), 5, kDiamondLabelTag, eng::Point(140, 14));
    }

    // Frame 1 and x 0 are only starting values; showRankBadges() sets the frame of the rank and
    // the real place before it shows a badge.
    for (int list = 0; list < kBadgeLists; ++list) {
        addHidden(frameOrEmpty(TextFormat::format(kBadgeFrames[list], {1})), 100, kBadgeTag + list,
                  eng::Point(0, kBadgeTopY));
    }
}

// --- identity ---

void RoomPlayer::setUid(int uid) {
    uid_ = uid;
    showRankBadges(this, position_, uid);
}

// Walks the three lists and stacks a badge for each one that names the user, counting badges
// placed and not lists, so no gap is left. A user second in "rank_money", absent from "rank_rmb"
// and first in "rank_win" gets room-money2.png at y 90 and room-win1.png at y 60.
void RoomPlayer::showRankBadges(eng::Node* seat, int position, int uid) {
    // Comes before the range check, so that a seat given no valid user, or the own seat, still
    // loses its earlier badges.
    hideRankBadges(seat);
    if (position < 1 || position > 4 || uid <= 0) {
        return;
    }
    // The configuration answer is read leniently: a missing or odd list
    // places nothing.
    const HttpPacket& config =
        HttpAgent::getInstance()->packets[kConfigAction - HttpAgent::kFirstAction];
    const Json::Value& ranks =
        JsonRead::member(JsonRead::member(config.response, "data"), "rankList");
    // Positions 1 and 2 get their badges past the right edge of the 82 wide seat, 3 and 4 theirs
    // beyond the left edge.
    const float x = position <= 2 ? 92.0f : -12.0f;
    int placed = 0;
    for (int list = 0; list < kBadgeLists; ++list) {
        const Json::Value& ids = JsonRead::member(ranks, kRankLists[list]);
        // The place in the list becomes the frame number, i + 1, so the cap keeps that number
        // within 1 to 3.
        const int count = JsonRead::sizeOf(ids) < 3 ? JsonRead::sizeOf(ids) : 3;
        for (int i = 0; i < count; ++i) {
            if (JsonRead::looseInt(JsonRead::element(ids, i)) != uid) {
                continue;
            }
            auto* badge = static_cast<eng::Sprite*>(seat->getChildByTag(kBadgeTag + list));
            if (!badge) {
                break;
            }
            if (eng::SpriteFrame* frame =
                    frameNamed(TextFormat::format(kBadgeFrames[list], {i + 1}))) {
                badge->setDisplayFrame(frame);
            }
            badge->setPosition(x, kBadgeTopY - kBadgeStep * static_cast<float>(placed));
            badge->setVisible(true);
            ++placed;
            // One badge per list: a user named twice keeps his first place.
            break;
        }
    }
}

void RoomPlayer::hideRankBadges() {
    hideRankBadges(this);
}

void RoomPlayer::hideRankBadges(eng::Node* seat) {
    for (int list = 0; list < kBadgeLists; ++list) {
        if (eng::Node* badge = seat->getChildByTag(kBadgeTag + list)) {
            badge->setVisible(false);
        }
    }
}

void RoomPlayer::setName(const std::string& name) {
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kNameTag))) {
        label->setString(Utils::parseName(6, name));
        label->setVisible(true);
    }
}

void RoomPlayer::setMoney(int money) {
    // The gold backing is built only for the own seat; on the others its lookup gives null and is
    // passed over.
    for (int tag : {kGoldBackTag, kGoldIconTag}) {
        if (eng::Node* node = getChildByTag(tag)) {
            node->setVisible(true);
        }
    }
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kGoldTag))) {
        label->setString(Utils::parseNums(money));
        label->setVisible(true);
    }
}

void RoomPlayer::hideMoney() {
    for (int tag : {kGoldBackTag, kGoldIconTag, kGoldTag}) {
        if (eng::Node* node = getChildByTag(tag)) {
            node->setVisible(false);
        }
    }
}

void RoomPlayer::setRmb(int rmb) {
    // Only position 0 has a diamond line, so elsewhere both lookups fail and the call does
    // nothing. The icons need no handling here, being children of the backing.
    if (eng::Node* back = getChildByTag(kDiamondBackTag)) {
        back->setVisible(true);
    }
    if (auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kDiamondLabelTag))) {
        label->setString(Utils::parseNums(rmb));
        label->setVisible(true);
    }
}

void RoomPlayer::hideRmb() {
    for (int tag : {kDiamondBackTag, kDiamondLabelTag}) {
        if (eng::Node* node = getChildByTag(tag)) {
            node->setVisible(false);
        }
    }
}

void RoomPlayer::setVipLevel(int level) {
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
    // The new badge takes its place from the old one, so this must come before the removal. It is
    // also why hideVipLevel() hides the child and does not remove it.
    badge->setPosition(old->getPosition());
    removeChild(old, true);
    addChild(badge, 40, kVipTag);
}

void RoomPlayer::hideVipLevel() {
    if (eng::Node* badge = getChildByTag(kVipTag)) {
        badge->setVisible(false);
    }
}

// --- avatar ---

eng::Sprite* RoomPlayer::placeAvatar(eng::Node* seat, int uid, const std::string& avatar, int sex,
                                     const eng::Size& box, const eng::Point& centre) {
    // Goes first, so that a seat whose new picture is missing stays without an avatar and does not
    // keep the former user's.
    seat->removeChildByTag(kAvatarTag, true);
    eng::Sprite* picture = Utils::getAvatar(uid, avatar, sex, 0);
    if (!picture) {
        return nullptr;
    }
    const eng::Size own = picture->getContentSize();
    if (own.width > 0 && own.height > 0) {
        // Width and height are scaled separately, so the picture fills the box even if it is
        // stretched: 100 by 100 in a box of 82 by 80 gets 0.82 and 0.8.
        picture->setScaleX(box.width / own.width);
        picture->setScaleY(box.height / own.height);
    }
    picture->setAnchorPoint(eng::Point(0.5f, 0.5f));
    picture->setPosition(centre);
    seat->addChild(picture, 1, kAvatarTag);
    return picture;
}

bool RoomPlayer::fetchAvatar(int position, int uid, const std::string& avatar, int sex) {
    HttpAgent* agent = HttpAgent::getInstance();
    const std::string local = agent->getImagePath(uid, avatar, sex);
    // The position doubles as the image slot's index, hence the range check. A default picture or
    // a missing user has nothing to fetch.
    if (avatar == "mm.png" || avatar == "gg.png" || uid <= 0 || position < 0 ||
        position >= HttpAgent::kImageSlotCount) {
        return false;
    }
    // The avatar text is known not to be a default by now, so a default path means that no picture
    // of this user is stored.
    const bool nothingCached = local == kDefaultAvatars[0] || local == kDefaultAvatars[1];
    if (isWiFiActive() != 1 && !nothingCached) {
        return false;
    }
    agent->doGetImageByUri(position, uid, geAvatarShortPath(uid));
    return true;
}

RoomPlayer::AvatarPoll RoomPlayer::pollAvatar(int position, int uid, const std::string& avatar,
                                              int sex) {
    if (position < 0 || position >= HttpAgent::kImageSlotCount) {
        return AvatarPoll::Failed;
    }
    HttpAgent* agent = HttpAgent::getInstance();
    const int status = agent->imagePackets[position].status;
    if (status == 1 || status == 2) {
        // Nothing arrived: the default picture stays.
        return AvatarPoll::Failed;
    }
    // Any value other than 1, 2 or 3 counts as unfinished, so the caller has to keep asking.
    if (status != 3) {
        return AvatarPoll::Waiting;
    }
    eng::TextureCache::getInstance().removeTextureForKey(agent->getImagePath(uid, avatar, sex));
    return AvatarPoll::Arrived;
}

void RoomPlayer::rebuildAvatar() {
    eng::Sprite* avatar = placeAvatar(this, uid_, avatar_, sex_, avatarSize(), avatarCentre());
    if (!avatar) {
        return;
    }
    // A new sprite starts untinted, and the weeded-out state is kept nowhere but in the visibility
    // of this mark.
    if (eng::Node* mark = getChildByTag(kWeedOutTag); mark && mark->isVisible()) {
        avatar->setColor(kWeedOutTint);
    }
}

void RoomPlayer::setAvatar(const std::string& avatar, int sex) {
    avatar_ = avatar;
    sex_ = sex;
    if (button_) {
        button_->setVisible(true);
    }
    // Shows what is at hand straight away; a finished download replaces it later through
    // updateImage().
    rebuildAvatar();
    if (fetchAvatar(position_, uid_, avatar, sex)) {
        schedule(&RoomPlayer::updateImage);
    }
}

void RoomPlayer::updateImage(float) {
    const AvatarPoll poll = pollAvatar(position_, uid_, avatar_, sex_);
    if (poll == AvatarPoll::Waiting) {
        return;
    }
    // Success and failure both end the polling; without this an arrived picture would be rebuilt
    // at every tick.
    unschedule(&RoomPlayer::updateImage);
    if (poll == AvatarPoll::Arrived) {
        rebuildAvatar();
    }
}

void RoomPlayer::hideAvatar() {
    // An id below 1 makes playerClickCallback() ignore touches, and the seat id no longer names
    // the old seat.
    uid_ = -1;
    seatid_ = -1;
    // A download still under way belongs to whoever sat here.
    unschedule(&RoomPlayer::updateImage);
    removeChildByTag(kAvatarTag, true);
    if (button_) {
        button_->setVisible(false);
    }
}

// --- effects ---

void RoomPlayer::showWinEffect() {
    // The patterns start with the picture setId() gave the sprite: for frame 1 the own seat's
    // gives Room/game_win012.png, the others' Room/game_win01.png.
    runWinFlash(static_cast<eng::Sprite*>(getChildByTag(kWinFlashTag)),
                isOwn() ? "Room/game_win%02d2.png" : "Room/game_win%02d.png");
}

void RoomPlayer::runWinFlash(eng::Sprite* flash, const char* pattern) {
    if (!flash) {
        return;
    }
    // Drops the hide timer of an earlier flash, which would otherwise cut the new one short.
    flash->stopAllActions();
    flash->setVisible(true);
    static const int kFrames[] = {1, 2, 3};
    // Without an animation the sprite simply shows its present picture until the timer below hides
    // it.
    if (eng::Animate* frames = Utils::getCCAnimate(pattern, 3, kFrames, kWinFrame)) {
        flash->runAction(eng::RepeatForever::create(frames));
    }
    // Runs beside the endless animation and not after it, since a sequence would never get past
    // RepeatForever. Its stopAllActions() is what ends the loop.
    flash->runAction(
        eng::Sequence::create(eng::DelayTime::create(kWinFlashLife), eng::CallFunc::create([flash] {
                                  flash->stopAllActions();
                                  flash->setVisible(false);
                              })));
}

void RoomPlayer::showWinMoney(int amount, float delay) {
    if (amount == 0) {
        return;
    }
    // Widened before the sign is turned, because the lowest int, -2147483648, has no positive
    // counterpart in an int.
    const long long magnitude = amount < 0 ? -static_cast<long long>(amount) : amount;
    // The glyph strip starts at '/', the character just before '0', so "/" takes cell 0 and each
    // digit the cell one above its value. For -250 the text is "/250", cells 0, 3, 6 and 1. The
    // text carries no minus; the choice of picture tells a win from a loss.
    eng::LabelAtlas* result =
        eng::LabelAtlas::create("/" + std::to_string(magnitude), amount > 0 ? kWinFont : kLoseFont,
                                kResultGlyphWidth, kResultGlyphHeight, '/');
    if (!result) {
        return;
    }
    result->setAnchorPoint(eng::Point(0.5f, 0.5f));
    // Goes by the seat id, not by position_ as isOwn() does, so setSeatid() has to be called
    // beforehand. The screen centre is converted because the label is a child of the seat.
    if (seatid_ == KazModel::getInstance()->seatid) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        result->setPosition(convertToNodeSpace(eng::Point(win.width / 2, win.height / 2)));
    } else {
        result->setPosition(avatarCentre());
        result->setScale(0.5f);
    }
    // Hidden during the delay, until Show reveals it. The label then rises by 35, fades and
    // removes itself; it has no tag, so a second result does not replace a first one still in
    // flight.
    result->setVisible(false);
    addChild(result, 1100);
    result->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::Show::create(),
                              eng::MoveBy::create(kResultRise, eng::Point(0, kResultRiseBy)),
                              eng::FadeOut::create(kResultFade), eng::RemoveSelf::create()));
}

void RoomPlayer::tipAnimation() {
    // A diamond that has finished stays on as a faded child, and one still rising may be there
    // too; either gives way to the new one.
    removeChildByTag(kTipDiamondTag, true);
    eng::Sprite* diamond = eng::Sprite::create("Room/diamond-1.png");
    if (!diamond) {
        return;
    }
    diamond->setPosition(kTipDiamondAt);
    addChild(diamond, 10, kTipDiamondTag);
    // Seats without a diamond line give null for both icons, and swap() then skips them.
    eng::Node* back = getChildByTag(kDiamondBackTag);
    eng::Node* icon = back ? back->getChildByTag(kDiamondIconTag) : nullptr;
    eng::Node* blue = back ? back->getChildByTag(kBlueDiamondTag) : nullptr;
    auto swap = [icon, blue](bool toBlue) {
        if (icon) {
            icon->setVisible(!toBlue);
        }
        if (blue) {
            blue->setVisible(toBlue);
        }
    };
    swap(true);
    // The usual icon returns after the rise and the fade, 0.3 + 1.5 = 1.8 seconds. The callback
    // holds plain pointers to the icons, so code that removes the backing alone must stop this
    // action first.
    diamond->runAction(eng::Sequence::create(
        eng::MoveBy::create(kTipRise, eng::Point(0, kTipRiseBy)), eng::FadeOut::create(kTipFade),
        eng::CallFunc::create([swap] { swap(false); })));
}

void RoomPlayer::bankerShow(int index) {
    auto* frame = static_cast<eng::Sprite*>(getChildByTag(kBankerTag));
    if (!frame) {
        return;
    }
    frame->stopAllActions();
    frame->setVisible(true);
    // Brings any index, negative ones included, to 1 or 2: 0 gives 1, 1 gives 2, and -1 gives 2,
    // because -1 % 2 is -1 in C++ and the added 2 lifts it to 1.
    const int first = ((index % 2) + 2) % 2 + 1;
    const char* pattern = isOwn() ? "my%d.png" : "player%d.png";
    std::vector<eng::SpriteFrame*> frames;
    // 3 - first is the other frame of the pair: 2 after 1, 1 after 2.
    for (int n : {first, 3 - first}) {
        if (eng::SpriteFrame* f = frameNamed(TextFormat::format(pattern, {n}))) {
            frames.push_back(f);
        }
    }
    // With neither frame found, the sprite stays visible with its present picture and does not
    // roll.
    if (frames.empty()) {
        return;
    }
    frame->setDisplayFrame(frames.front());
    if (eng::Animation* roll = eng::Animation::createWithSpriteFrames(frames, kBankerFrame)) {
        frame->runAction(eng::RepeatForever::create(eng::Animate::create(roll)));
    }
}

void RoomPlayer::bankerStop() {
    if (eng::Node* frame = getChildByTag(kBankerTag)) {
        frame->stopAllActions();
        frame->setVisible(false);
    }
}

void RoomPlayer::stopTimer() {
    if (auto* ring = static_cast<eng::ProgressTimer*>(getChildByTag(kRingTag))) {
        ring->stopAllActions();
        // At 0 percent the ring has nothing to draw, so it need not be hidden as well.
        ring->setPercentage(0);
    }
}

// Any number but 0 shows the same mark; the number itself is not drawn.
void RoomPlayer::setNo(int no) {
    if (eng::Node* mark = getChildByTag(kRankMarkTag)) {
        mark->setVisible(no != 0);
    }
}

void RoomPlayer::weedOut(int w) {
    if (eng::Node* mark = getChildByTag(kWeedOutTag)) {
        mark->setVisible(w == 1);
    }
    // There may be no avatar yet. The mark set above then holds the state, and rebuildAvatar()
    // tints the picture when it is made.
    if (eng::Node* avatar = getChildByTag(kAvatarTag)) {
        avatar->setColor(w == 1 ? kWeedOutTint : eng::Color3B::white());
    }
}

// The children are hidden, not destroyed, and position_ stays, so the seat can be filled again
// without setId(). hideAvatar() leaves both the user id and the seat id at -1, so setUid() and
// setSeatid() are needed for the next user.
void RoomPlayer::reset() {
    uid_ = 0;
    stopTimer();
    if (eng::Node* name = getChildByTag(kNameTag)) {
        name->setVisible(false);
    }
    hideMoney();
    hideRmb();
    hideAvatar();
    setNo(0);
    weedOut(0);
    hideVipLevel();
    hideRankBadges();
    removeChildByTag(kExtraTag, true);
}

void RoomPlayer::playerClickCallback() {
    // Both 0, the initial value, and -1, left by hideAvatar(), mean that nobody sits here.
    if (uid_ > 0) {
        openPlayerCard(seatid_);
    }
}
