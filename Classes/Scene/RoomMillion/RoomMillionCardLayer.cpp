/*
 * Draws and animates the cards, marks and badges of the million table. init creates the sprites
 * once; later calls change their picture, place and visibility, and cards_, marks_ and values_
 * record what belongs to each position. A deal begins with beginFaPai, which brings the deck in,
 * goes on with one timed showCard for each card, and ends by itself when the last card has landed.
 * The compare show is left to compare_, which gets this table's points and tags from
 * millionCompareLayout. Between hands, reset clears values and marks, while resetCard and
 * hideAllCard restore and hide the sprites.
 */
#include "Scene/RoomMillion/RoomMillionCardLayer.h"

#include "Scene/Room/RoomCard.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "utils/TextFormat.h"

namespace {

// The deck and every face-down card.
const char* const kBack = "Room/card_back.png";
const char* const kRoomSheet = "Room/room.plist";
const char* const kMarkFrames[3] = {"room-tip-see.png", "room-tip-lose.png", "room-tip-fold.png"};
// The first five entries are the seats at the table and the last two are extra positions. Those
// two have cards and marks but no badges, which is why the badge tables below are shorter.
const eng::Point kMarkPoints[RoomMillionCardLayer::kPositions] = {
    {400, 155}, {650, 209}, {650, 378}, {146, 378}, {146, 209}, {1660.5f, 210}, {1660.5f, 210}};
const eng::Point kForbidPoints[RoomMillionCardLayer::kTablePositions] = {
    {308, 176}, {584, 165}, {584, 315}, {169, 315}, {169, 165}};
const eng::Point kDoublePoints[RoomMillionCardLayer::kTablePositions] = {
    {492, 176}, {627, 165}, {627, 315}, {215, 315}, {215, 165}};
// The first card place of each position and the step to the next.
const eng::Point kFirstPlaces[RoomMillionCardLayer::kPositions] = {
    {340, 190}, {550, 171}, {550, 324}, {174, 324}, {174, 171}, {1035, 520}, {1035, 300}};
// Position 0 has the widest spread: its cards lie at x 340, 370 and 400, while position 1 goes
// 550, 570, 590.
const float kPlaceSteps[RoomMillionCardLayer::kPositions] = {30, 20, 20, 20, 20, 10, 10};
const char* const kBadgeFont = "Thonburi-Bold";
constexpr float kBadgeFontSize = 18;
const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kNameColour(255, 255, 50);
// The compare box's middle lies this far above the window's.
constexpr float kOffset = 55;

// A missing file gives an empty sprite, so the callers can place and tag the result without a
// test.
eng::Sprite* pictureOrEmpty(const std::string& file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    return sprite ? sprite : eng::Sprite::create();
}

// Starts hidden and empty at z 5, one above the flag pictures at z 4, so the number is drawn on
// top of its flag.
eng::LabelTTF* badgeLabel(eng::Node* parent, const eng::Point& at, int tag) {
    eng::LabelTTF* label = eng::LabelTTF::create("", kBadgeFont, kBadgeFontSize);
    label->setColor(kWhite);
    label->setPosition(at);
    label->setVisible(false);
    parent->addChild(label, 5, tag);
    return label;
}

// Switches a flag picture and its number together. The text is renewed only when the badge is
// shown; a hidden label keeps its old text.
void showBadge(eng::Node* layer, int badgeTag, int labelTag, bool shown, const std::string& text) {
    if (eng::Node* badge = layer->getChildByTag(badgeTag)) {
        badge->setVisible(shown);
    }
    // The cast is unchecked, so labelTag must belong to a label made by badgeLabel.
    if (auto* label = static_cast<eng::LabelTTF*>(layer->getChildByTag(labelTag))) {
        if (shown) {
            label->setString(text);
        }
        label->setVisible(shown);
    }
}

// This table's points for the compare show: the rows a little above the
// middle, raised over the box; the box and its players above the middle.
CompareShow::Layout millionCompareLayout() {
    using L = RoomMillionCardLayer;
    CompareShow::Layout layout;
    layout.rowOffset = 54;
    layout.rowStep = 20;
    layout.rowY = 5;
    layout.rowCards = L::kPlaces;
    // 10 lies above the box at z 5 and the VS picture at z 6. The resting -1 is the z that
    // createCard and resetCard give the cards, so the two must stay equal.
    layout.shownZ = 10;
    layout.restZ = -1;
    layout.boxTag = L::kCompareBoxTag;
    layout.versusTag = L::kVersusTag;
    layout.avatarTags[0] = L::kActorAvatarTag;
    layout.avatarTags[1] = L::kTargetAvatarTag;
    layout.nameTags[0] = L::kActorNameTag;
    layout.nameTags[1] = L::kTargetNameTag;
    layout.sideX = 85;
    layout.avatarY = kOffset + 40;
    layout.avatarSize = 80;
    layout.nameY = kOffset + 100;
    layout.nameColour = kNameColour;
    layout.lightningTag = L::kLightningTag;
    layout.lightningFrames = 3;
    layout.lightningZ = 1000;
    layout.lightningAt = eng::Point(0, kOffset - 50);
    layout.fireTag = L::kFireTag;
    layout.fireZ = 1000;
    layout.fireX = 85;
    layout.fireY = kOffset - 50;
    layout.fireLife = 0.5f;
    return layout;
}

}  // namespace

// This runs before init, when the layer has no children yet. The layout therefore names the box
// and the VS picture by tag and holds no pointers to them.
RoomMillionCardLayer::RoomMillionCardLayer() : compare_(*this, *this, millionCompareLayout()) {}

bool RoomMillionCardLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    // The deck waits 240 above the window's top edge, out of sight, and comes down to 50 below
    // that edge to deal, a slide of 290.
    deckRest_ = eng::Point(win.width / 2, win.height + 240);
    dealPoint_ = eng::Point(win.width / 2, win.height - 50);
    // Loaded before createFlag, which takes the mark frames from the cache; without it the marks
    // would be empty sprites.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kRoomSheet);

    eng::LayerColor* box = eng::LayerColor::create(eng::Color4B(0, 0, 0, 200), 350, 210);
    box->ignoreAnchorPointForPosition(false);
    box->setAnchorPoint(eng::Point(0.5f, 0.5f));
    box->setPosition(win.width / 2, win.height / 2 + kOffset + 10);
    box->setVisible(false);
    addChild(box, 5, kCompareBoxTag);
    eng::Sprite* versus = pictureOrEmpty("Room/VS.png");
    versus->setScale(0.5f);
    versus->setPosition(win.width / 2, win.height / 2 + 40 + kOffset);
    versus->setVisible(false);
    addChild(versus, 6, kVersusTag);

    eng::Sprite* deckSprite = pictureOrEmpty(kBack);
    deckSprite->setPosition(deckRest_);
    // Far below the cards at z -1, so a dealt card leaves from on top of the deck.
    addChild(deckSprite, -100, kDeckTag);

    // createCard has to come first, because the next two calls work on the sprites it stores. New
    // sprites are visible, so hideAllCard is what leaves the table empty at the start.
    createCard();
    resetCard();
    hideAllCard();
    createFlag();
    return true;
}

void RoomMillionCardLayer::onExit() {
    // Stops a compare that is still running before the layer leaves the scene.
    compare_.stop();
    eng::Layer::onExit();
}

void RoomMillionCardLayer::createCard() {
    for (int p = 0; p < kPositions; ++p) {
        for (int i = 0; i < kPlaces; ++i) {
            // A filled place is skipped, so a second call adds no duplicate sprites.
            if (cards_[p][i]) {
                continue;
            }
            eng::Sprite* sprite = pictureOrEmpty(kBack);
            sprite->setPosition(cardPlace(p, i));
            // The tags run on position by position: each position takes kPlaces of them, starting
            // at kPlaceTagBase + kPlaces * p.
            addChild(sprite, -1, kPlaceTagBase + kPlaces * p + i);
            cards_[p][i] = sprite;
        }
    }
}

void RoomMillionCardLayer::createFlag() {
    for (int p = 0; p < kPositions; ++p) {
        for (int kind = 1; kind <= 3; ++kind) {
            if (marks_[p][kind - 1]) {
                continue;
            }
            eng::SpriteFrame* frame =
                eng::SpriteFrameCache::getInstance().spriteFrameByName(kMarkFrames[kind - 1]);
            // A missing frame still gives a sprite, an empty one, so the slot in marks_ is filled.
            eng::Sprite* sprite =
                frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create();
            sprite->setPosition(kMarkPoints[p]);
            sprite->setScale(p < kTablePositions ? 0.7f : 1.0f);
            sprite->setVisible(false);
            // Kinds count from 1 but tags and array slots from 0: position 2, kind 3 gets
            // kMarkTagBase + 6 + 2.
            addChild(sprite, 2, kMarkTagBase + 3 * p + kind - 1);
            marks_[p][kind - 1] = sprite;
        }
    }
    for (int p = 0; p < kTablePositions; ++p) {
        eng::Sprite* forbid = pictureOrEmpty("Room/room_forbidden_flag.png");
        forbid->setPosition(kForbidPoints[p]);
        forbid->setVisible(false);
        addChild(forbid, 4, kForbidTag + p);
        badgeLabel(this, eng::Point(kForbidPoints[p].x + 12, kForbidPoints[p].y + 10),
                   kForbidLabelTag + p);
        eng::Sprite* twice = pictureOrEmpty("Room/room_double_flag.png");
        twice->setPosition(kDoublePoints[p]);
        twice->setVisible(false);
        addChild(twice, 4, kDoubleTag + p);
        badgeLabel(this, eng::Point(kDoublePoints[p].x, kDoublePoints[p].y - 10),
                   kDoubleLabelTag + p);
    }
}

// --- lookups ---

eng::Sprite* RoomMillionCardLayer::card(int position, int place) const {
    // A position or place out of range gives null, so callers need one test for both a bad index
    // and a missing sprite.
    return inPosition(position) && inPlace(place) ? cards_[position][place] : nullptr;
}

eng::Sprite* RoomMillionCardLayer::mark(int position, int kind) const {
    return inPosition(position) && kind >= 1 && kind <= 3 ? marks_[position][kind - 1] : nullptr;
}

eng::Node* RoomMillionCardLayer::deck() const {
    return getChildByTag(kDeckTag);
}

int RoomMillionCardLayer::cardValue(int position, int place) const {
    return inPosition(position) && inPlace(place) ? values_[position][place] : 0;
}

int RoomMillionCardLayer::markKind(int position) const {
    // This is the recorded kind, which can be set without a picture on screen: showFlag records
    // the player's own look but does not draw it.
    return inPosition(position) ? markKinds_[position] : 0;
}

eng::Point RoomMillionCardLayer::cardPlace(int position, int place) {
    if (!inPosition(position)) {
        return eng::Point(0, 0);
    }
    const eng::Point first = kFirstPlaces[position];
    // Position 0, place 2 gives 340 + 30 * 2 = 400 at y 190.
    return eng::Point(first.x + kPlaceSteps[position] * static_cast<float>(place), first.y);
}

// --- resets ---

void RoomMillionCardLayer::reset() {
    // Clears the state of a hand: the compare, the marks and the known values. The card sprites
    // keep their picture, place and visibility; resetCard and hideAllCard deal with those.
    compare_.stop();
    hideAllFlag();
    ownKnown_ = false;
    for (auto& row : values_) {
        for (int& value : row) {
            value = 0;
        }
    }
}

void RoomMillionCardLayer::resetCard() {
    // Covers the table's seats and not the two extra positions. Visibility is left alone, so a
    // card that was shown stays shown, now face down.
    for (int p = 0; p < kTablePositions; ++p) {
        for (int i = 0; i < kPlaces; ++i) {
            eng::Sprite* sprite = cards_[p][i];
            if (!sprite) {
                continue;
            }
            sprite->stopAllActions();
            sprite->setPosition(cardPlace(p, i));
            // A card stopped in the middle of a turn is still narrow, and one stopped during its
            // fade is still partly transparent, so scale and opacity are put back along with the
            // place.
            sprite->setScale(1);
            sprite->setOpacity(255);
            sprite->setZOrder(-1);
            setPicture(sprite, kBack);
        }
    }
    // Stopped cards never land.
    runningDeals_ = 0;
}

void RoomMillionCardLayer::hideCard(int position) {
    // Covers the first kHandPlaces places. The values stay recorded, so hiding does not make the
    // layer forget the hand.
    for (int i = 0; i < kHandPlaces; ++i) {
        if (eng::Sprite* sprite = card(position, i)) {
            sprite->setVisible(false);
        }
    }
}

void RoomMillionCardLayer::hideAllCard() {
    for (auto& row : cards_) {
        for (eng::Sprite* sprite : row) {
            if (sprite) {
                sprite->setVisible(false);
            }
        }
    }
}

// --- deal ---

void RoomMillionCardLayer::beginFaPai() {
    if (eng::Node* d = deck()) {
        d->stopAllActions();
        d->runAction(eng::MoveTo::create(kDeckSlide, dealPoint_));
    }
    // Call this before the first showCard of a deal. Called later, it would wipe the count of
    // cards already on their way.
    runningDeals_ = 0;
}

void RoomMillionCardLayer::endFaPai() {
    if (eng::Node* d = deck()) {
        // Ends a slide that is still running, so that the move in and the move out do not pull the
        // deck at the same time.
        d->stopAllActions();
        d->runAction(eng::MoveTo::create(kDeckSlide, deckRest_));
    }
    runningDeals_ = 0;
}

void RoomMillionCardLayer::setPicture(eng::Sprite* sprite, const std::string& file) {
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(file);
    // A picture that cannot be loaded leaves the card as it was.
    if (!sprite || !texture) {
        return;
    }
    sprite->setTexture(texture);
    // The rectangle is set to the whole new picture, because the two pictures may differ in size
    // and the old rectangle would then cut or overrun the new one.
    const eng::Size size = texture->getContentSize();
    sprite->setTextureRect(eng::Rect(0, 0, size.width, size.height));
}

eng::FiniteTimeAction* RoomMillionCardLayer::turn(eng::Sprite* sprite, const std::string& file,
                                                  float half) {
    // The scale is read when the action is built, not when it runs, so the sprite must already
    // have its final scale. The picture is swapped at a fifth of the width, where the change is
    // least visible, and the same height is kept throughout.
    const float sx = sprite->getScaleX(), sy = sprite->getScaleY();
    return eng::Sequence::create(
        eng::ScaleTo::create(half, sx * 0.2f, sy),
        eng::CallFunc::create([sprite, file] { setPicture(sprite, file); }),
        eng::ScaleTo::create(half, sx, sy));
}

void RoomMillionCardLayer::showCard(int position, int place, float delay, int value) {
    eng::Sprite* sprite = card(position, place);
    if (!sprite) {
        return;
    }
    // Counted at the call and not after the delay, so an early card that lands first does not send
    // the deck away while later ones are still waiting.
    ++runningDeals_;
    values_[position][place] = value;
    sprite->stopAllActions();
    setPicture(sprite, kBack);
    sprite->setScale(1);
    sprite->setPosition(dealPoint_);
    sprite->setVisible(true);
    // The card is visible but fully transparent, so it cannot be seen at the deal point until its
    // delay is over and the fade starts.
    sprite->setOpacity(0);
    std::vector<eng::FiniteTimeAction*> steps = {
        eng::DelayTime::create(delay),
        eng::CallFunc::create([] { Sound::getInstance()->playGameEffect(kDealEffect, 0); }),
        eng::FadeIn::create(kDealFade), eng::MoveTo::create(kDealMove, cardPlace(position, place))};
    // 0 stands for a card whose face is not known: it lands and stays face down. Any other value
    // adds a turn after the move.
    if (value != 0) {
        steps.push_back(turn(sprite, RoomCard::cardPicture(value), kTurnHalf));
    }
    // Added last, so a card counts as landed after its turn, if it has one.
    steps.push_back(eng::CallFunc::create([this] { dealLanded(); }));
    sprite->runAction(eng::Sequence::create(steps));
}

void RoomMillionCardLayer::dealLanded() {
    --runningDeals_;
    // With three cards under way the count goes 3, 2, 1, 0, and the third landing sends the deck
    // back. Testing for 0 or less also covers a landing that comes after the count was reset.
    if (runningDeals_ <= 0) {
        endFaPai();
    }
}

void RoomMillionCardLayer::showCard(int position, const std::vector<int>& values) {
    if (!inPosition(position)) {
        return;
    }
    // Puts cards down at once, without the deal and without touching runningDeals_. Values beyond
    // kPlaces are ignored, and with fewer values the remaining places keep what they had. The
    // value is recorded even where there is no sprite.
    for (int i = 0; i < kPlaces && i < static_cast<int>(values.size()); ++i) {
        eng::Sprite* sprite = cards_[position][i];
        values_[position][i] = values[static_cast<size_t>(i)];
        if (!sprite) {
            continue;
        }
        sprite->stopAllActions();
        sprite->setScale(1);
        sprite->setOpacity(255);
        sprite->setPosition(cardPlace(position, i));
        setPicture(sprite, values_[position][i] != 0 ? RoomCard::cardPicture(values_[position][i])
                                                     : std::string(kBack));
        sprite->setVisible(true);
    }
}

// --- own cards ---

void RoomMillionCardLayer::showHoleCard(int place, int value) {
    // Turns one card at position 0, the player's own, face up and remembers its value. The scales
    // are fixed numbers, so the card ends at full size even if it was narrow when the turn began.
    eng::Sprite* sprite = card(0, place);
    if (!sprite) {
        return;
    }
    ownKnown_ = true;
    values_[0][place] = value;
    sprite->runAction(eng::Sequence::create(eng::ScaleTo::create(kTurnHalf, 0.2f, 1),
                                            eng::CallFunc::create([sprite, value] {
                                                setPicture(sprite, RoomCard::cardPicture(value));
                                            }),
                                            eng::ScaleTo::create(kTurnHalf, 1, 1)));
}

void RoomMillionCardLayer::showHoleCard(int place) {
    // Turns the card face down but keeps its entry in values_, which is what lets showHolesCard
    // turn it up again.
    eng::Sprite* sprite = card(0, place);
    if (!sprite) {
        return;
    }
    sprite->runAction(
        eng::Sequence::create(eng::ScaleTo::create(kTurnBackHalf, 0.2f, 1),
                              eng::CallFunc::create([sprite] { setPicture(sprite, kBack); }),
                              eng::ScaleTo::create(kTurnBackHalf, 1, 1)));
}

void RoomMillionCardLayer::showHolesCard(int back) {
    for (int i = 0; i < kHandPlaces; ++i) {
        // 1 turns the cards face down and 0 turns them up again from the recorded values; any
        // other number does nothing.
        if (back == 1) {
            showHoleCard(i);
        } else if (back == 0) {
            showHoleCard(i, values_[0][i]);
        }
    }
}

void RoomMillionCardLayer::setNextOwnCards(int c0, int c1, int c2) {
    // Only stores the three values; no sprite changes here.
    nextOwn_[0] = c0;
    nextOwn_[1] = c1;
    nextOwn_[2] = c2;
}

// --- marks and badges ---

void RoomMillionCardLayer::hideMarkPictures(int position) {
    if (!inPosition(position)) {
        return;
    }
    // Hides the pictures but leaves markKinds_ as it is; hideFlag clears both.
    for (eng::Sprite* sprite : marks_[position]) {
        if (sprite) {
            sprite->setVisible(false);
        }
    }
}

void RoomMillionCardLayer::hideFlag(int position) {
    if (!inPosition(position)) {
        return;
    }
    hideMarkPictures(position);
    markKinds_[position] = 0;
}

void RoomMillionCardLayer::showFlag(int position, int kind) {
    if (!inPosition(position)) {
        return;
    }
    // The old mark goes before the kind is checked, so a position has at most one mark, and a kind
    // outside 1 to 3 simply clears it.
    hideFlag(position);
    if (kind < 1 || kind > 3) {
        return;
    }
    markKinds_[position] = kind;
    // The player knows he looked: his own look is kept, not drawn.
    if (position == 0 && kind == 1) {
        return;
    }
    if (eng::Sprite* sprite = marks_[position][kind - 1]) {
        sprite->setVisible(true);
    }
}

void RoomMillionCardLayer::hideAllFlag() {
    for (int p = 0; p < kPositions; ++p) {
        hideFlag(p);
    }
}

void RoomMillionCardLayer::setJinBiRound(int position, int round) {
    if (position < 0 || position >= kTablePositions) {
        return;
    }
    // The badge shows how many rounds are left: round 7 seen from round 5 shows 2, and from round
    // 7 on the badge is hidden. The number is worked out when this is called, so it needs another
    // call once the round moves on.
    const int left = round - RoomMillionModel::getInstance()->currentRound;
    showBadge(this, kForbidTag + position, kForbidLabelTag + position, left >= 1,
              TextFormat::format("%d", {left}));
}

void RoomMillionCardLayer::setFanBeiRound(int position, int, int multiple) {
    if (position < 0 || position >= kTablePositions) {
        return;
    }
    // The flag appears from a multiple of 2, shown as x2; 1 or less hides it. The middle argument
    // is not used.
    showBadge(this, kDoubleTag + position, kDoubleLabelTag + position, multiple > 1,
              TextFormat::format("x%d", {multiple}));
}

// --- compare and the end of a hand ---

void RoomMillionCardLayer::compareCard(int actor, int target, int loser, int actorSeat,
                                       int targetSeat) {
    compare_.start(actor, target, loser, actorSeat, targetSeat);
}

void RoomMillionCardLayer::showBGPlayerInfo() {
    compare_.showBox();
}

void RoomMillionCardLayer::hideBGPlayerInfo() {
    compare_.hideBox();
}

const PlayerModel* RoomMillionCardLayer::seatPlayer(int seatid) const {
    const auto& seats = RoomMillionModel::getInstance()->players;
    const auto seat = seats.find(seatid);
    // Points into the model's own record, so it should be used at once and not kept across a
    // change of the players. An empty seat gives null.
    return seat == seats.end() ? nullptr : &seat->second;
}

void RoomMillionCardLayer::showPlayerHoldCard(int position, const std::vector<int>& values) {
    if (position < 0 || position >= kTablePositions || values.empty()) {
        return;
    }
    for (int i = 0; i < kPlaces && i < static_cast<int>(values.size()); ++i) {
        // These are extra sprites that are not entered in cards_ or values_, so resetCard and
        // hideAllCard do not reach them; each one removes itself after kEndCardsLife.
        eng::Sprite* sprite = pictureOrEmpty(RoomCard::cardPicture(values[static_cast<size_t>(i)]));
        sprite->setPosition(cardPlace(position, i));
        // z 3 covers the resting cards at -1 and the marks at 2, and stays under the badges at 4
        // and 5.
        addChild(sprite, 3);
        sprite->runAction(eng::Sequence::create(eng::DelayTime::create(kEndCardsLife),
                                                eng::RemoveSelf::create()));
    }
}
