/*
 * Draws the cards of the five table positions, with the player's own hand at position 0, and runs
 * their animations. init creates the sprites once under computed tags, and later calls find them
 * by tag to move, turn or hide them; shown hands and winning cards are extra sprites made on
 * demand. A deal goes from beginFaPai through one showCard per card to dealLanded, which sends the
 * deck away after the last one. The dealt own values then feed the picking of cards and the sum
 * panel, together with the hand type held in KazModel. reset clears this per-hand state, and the
 * comparison of two hands is handed to compare_.
 */
#include "Scene/Room/RoomCard.h"

#include <cstdio>

#include <vector>
#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"

int car_nums = 5;
// Heights of an own card at rest and picked. selectCard tells the two states apart by comparing
// the sprite's y with these values, so they must differ and must not change while cards are lying
// on the table.
int myCardPosY01 = 70;
int myCardPosY02 = 85;

// Indexed by hand type: 0 is no bull, 1 to 9 a bull by its points, 10 the double bull, and 11 to
// 13 the special hands for which pickLimit allows five cards.
const char* const RoomCard::card_type_strs[kHandTypes] = {"没牛", "牛丁", "牛二",   "牛三",  "牛四",
                                                          "牛五", "牛六", "牛七",   "牛八",  "牛九",
                                                          "牛牛", "牛炸", "五花牛", "五小牛"};

namespace {

const char* const kOwnBack = "Room/card/card_back.png";
const char* const kOtherBack = "Room/card_back.png";
const char* const kPanelPicture = "Room/douniu/douniu-combination.png";
const char* const kRoomSheet = "Room/room.plist";
// Mark pictures by kind 1..3: looked, lost, folded (frames of the room sheet).
const char* const kMarkFrames[3] = {"room-tip-see.png", "room-tip-lose.png", "room-tip-fold.png"};
// Marks have two more positions than cards; createFlags draws those last two at full size and the
// card positions at 0.7.
const eng::Point kMarkPoints[RoomCard::kMarkPositions] = {
    {400, 155}, {650, 209}, {650, 378}, {146, 378}, {146, 209}, {1660.5f, 210}, {1660.5f, 210}};
const eng::Point kForbidPoints[RoomCard::kPositions] = {
    {308, 176}, {584, 165}, {584, 315}, {169, 315}, {169, 165}};
const eng::Point kDoublePoints[RoomCard::kPositions] = {
    {492, 176}, {627, 165}, {627, 315}, {215, 315}, {215, 165}};
// A declared hand's small face-down row.
constexpr float kDeclaredX = 360, kDeclaredY = 145, kDeclaredStep = 20;
// A shown hand's row at the own position.
constexpr float kShownX = 360, kShownY = 145, kShownStep = 20;
// Its x is that of the middle own card, 268 + 2 * 87.5 = 443.
const eng::Point kSpecialPoint(443, 60);
const eng::Point kMiddlePoint(400, 240);
// After the delay the picture needs 0.17 + 0.2 + 0.1 = 0.47 s to come to rest at 0.425 of its
// size.
constexpr float kTypeGrow = 0.17f, kTypeHold = 0.2f, kTypeShrink = 0.1f, kTypeSmall = 0.425f;
const char* const kMarkFont = "Thonburi-Bold";
constexpr float kMarkFontSize = 18;

// The shown hand-type picture grows, holds and shrinks to its resting size;
// `between` runs when it is full-sized.
eng::FiniteTimeAction* typePictureSteps(float delay, eng::FiniteTimeAction* between) {
    // Callers set the picture's scale to 0 beforehand; otherwise it would be visible during the
    // delay and would not grow from nothing.
    std::vector<eng::FiniteTimeAction*> steps = {eng::DelayTime::create(delay),
                                                 eng::ScaleTo::create(kTypeGrow, 1)};
    if (between) {
        steps.push_back(between);
    }
    steps.push_back(eng::DelayTime::create(kTypeHold));
    steps.push_back(eng::ScaleTo::create(kTypeShrink, kTypeSmall));
    return eng::Sequence::create(steps);
}

// The classic table's points for the compare show: the rows at half the
// screen height, the panel over the whole table with the players 160 to
// either side.
CompareShow::Layout classicCompareLayout() {
    CompareShow::Layout layout;
    layout.rowOffset = 74;
    layout.rowStep = 20;
    layout.rowY = 0;
    layout.rowCards = RoomCard::kSlots;
    layout.shownZ = -1;
    layout.restZ = -1;
    layout.boxTag = RoomCard::kComparePanelTag;
    layout.versusTag = RoomCard::kVersusTag;
    // The two sides use neighbouring tags, the base and the base plus one, so neither base + 1 may
    // serve another child.
    layout.nameTags[0] = RoomCard::kCompareNameTag;
    layout.nameTags[1] = RoomCard::kCompareNameTag + 1;
    layout.avatarTags[0] = RoomCard::kCompareAvatarTag;
    layout.avatarTags[1] = RoomCard::kCompareAvatarTag + 1;
    layout.sideX = 160;
    layout.avatarY = 20;
    layout.avatarSize = 0;
    layout.nameY = -60;
    layout.lightningTag = RoomCard::kLightningTag;
    layout.lightningFrames = 8;
    layout.lightningZ = 7;
    layout.lightningAt = eng::Point(0, 0);
    layout.fireTag = RoomCard::kFireTag;
    layout.fireZ = 8;
    layout.fireX = 160;
    layout.fireY = 20;
    // Eight frame delays, the same count as lightningFrames above.
    layout.fireLife = 8 * CompareShow::kFrameDelay;
    return layout;
}

}  // namespace

// The layer passes itself for both of the compare's first two arguments. Its children do not exist
// yet at this point, since init builds them.
RoomCard::RoomCard() : compare_(*this, *this, classicCompareLayout()) {}

// Gives back the references showPlayerCards took for hands that finishShowCards has not cleared.
RoomCard::~RoomCard() {
    for (eng::Node* node : shown_) {
        node->release();
    }
}

// --- cards and hand types ---

int RoomCard::cardPoints(int value) {
    // The low four bits are the rank, and ranks above 10 count 10: 0x1d has rank 13 and gives 10,
    // 0x27 gives 7. A value of 0, which stands for a card not known, gives 0.
    const int rank = value & 0xF;
    return rank > 10 ? 10 : rank;
}

// The file name holds the value as at least two lower-case hex digits, so 29 (0x1d) becomes
// "Room/card/card_1d.png". Even eight digits fit the buffer.
std::string RoomCard::cardPicture(int value) {
    char name[40];
    std::snprintf(name, sizeof name, "Room/card/card_%02x.png", static_cast<unsigned>(value));
    return name;
}

std::string RoomCard::cardTypePicture(int type) {
    return TextFormat::format("Room/douniu/card_type%02d.png", {type});
}

// A type outside the table gives an empty text instead of reading past the array.
const char* RoomCard::getCardTypeStr(int type) {
    return type >= 0 && type < kHandTypes ? card_type_strs[type] : "";
}

// The special hands 11 to 13 are made of all five cards, the others are declared by picking three.
int RoomCard::pickLimit(int type) {
    return type >= 11 && type <= 13 ? 5 : 3;
}

// --- building ---

bool RoomCard::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // With the anchor in the middle and the size of the window, the layer covers the screen
    // exactly, so child positions are screen points. The size must be set before createPanel,
    // which reads it to centre the panel.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    // The deck waits 240 above the top edge and comes down to 50 below it for a deal.
    deckRest_ = eng::Point(win.width / 2, win.height + 240);
    deckTable_ = eng::Point(win.width / 2, win.height - 50);
    // Must be loaded before createFlags, which takes its mark pictures from this sheet by frame
    // name.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kRoomSheet);

    // The compare panel and its "VS" (the compare itself comes with the
    // three-card rounds).
    eng::LayerColor* comparePanel = eng::LayerColor::create(eng::Color4B(0, 0, 0, 160));
    comparePanel->setVisible(false);
    addChild(comparePanel, 5, kComparePanelTag);
    eng::Sprite* versus = pictureOrEmpty("Room/VS.png");
    versus->setScale(0.5f);
    versus->setPosition(win.width / 2, win.height / 2 + 40 + 55);
    versus->setVisible(false);
    addChild(versus, 6, kVersusTag);

    eng::Sprite* deck = pictureOrEmpty(kOtherBack);
    deck->setPosition(deckRest_);
    addChild(deck, -100, kDeckTag);

    // The order matters: resetCard and hideAllCard find the sprites by tag and would do nothing
    // before createCards has added them.
    createCards();
    resetCard();
    hideAllCard();
    createFlags();
    createPanel();
    createPropMarks();

    eng::Sprite* special = pictureOrEmpty(cardTypePicture(11));
    special->setPosition(kSpecialPoint);
    special->setVisible(false);
    addChild(special, 1, kSpecialTypeTag);
    return true;
}

void RoomCard::createCards() {
    for (int position = 0; position < kPositions; ++position) {
        for (int slot = 0; slot < kSlots; ++slot) {
            eng::Sprite* sprite = pictureOrEmpty(position == 0 ? kOwnBack : kOtherBack);
            // Position and slot are packed into one tag that card() computes again: with five
            // slots, slot 3 of position 2 has offset 2 * 5 + 3 = 13.
            addChild(sprite, -1, kCardTagBase + position * kSlots + slot);
        }
    }
}

void RoomCard::createFlags() {
    for (int position = 0; position < kMarkPositions; ++position) {
        for (int kind = 1; kind <= 3; ++kind) {
            eng::SpriteFrame* frame =
                eng::SpriteFrameCache::getInstance().spriteFrameByName(kMarkFrames[kind - 1]);
            // A missing frame gives an empty sprite, so the mark's tag still exists. Three tags go
            // to each position: kind 3 at position 2 has offset 3 * 2 + 3 - 1 = 8.
            eng::Sprite* mark =
                frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create();
            mark->setPosition(kMarkPoints[position]);
            mark->setScale(position < kPositions ? 0.7f : 1.0f);
            mark->setVisible(false);
            addChild(mark, 2, kMarkTagBase + 3 * position + kind - 1);
        }
    }
}

void RoomCard::createPanel() {
    const eng::Size win = getContentSize();
    eng::Sprite* panel = pictureOrEmpty(kPanelPicture);
    panel->setPosition(win.width / 2, 148);
    panel->setVisible(false);
    addChild(panel, 3, kPanelTag);
    // The labels are children of the panel, so they show and hide with it, and their small tags 0,
    // 1, 2 and so on cannot clash with those of the layer. They stand 63 apart from x = 25.
    for (int i = 0; i < kPanelLabels; ++i) {
        eng::LabelTTF* label = eng::LabelTTF::create("", "Arial", 20);
        label->setPosition(25 + 63.0f * i, 21);
        panel->addChild(label, 1, i);
    }
}

void RoomCard::createPropMarks() {
    // Builds a picture and a text per position for both kinds of mark, all hidden. setJinBiRound
    // and setFanBeiRound later fill and show them, finding them by base tag plus position.
    for (int p = 0; p < kPositions; ++p) {
        eng::Sprite* forbid = pictureOrEmpty("Room/room_forbidden_flag.png");
        forbid->setPosition(kForbidPoints[p]);
        forbid->setVisible(false);
        addChild(forbid, 4, kForbidMarkTag + p);
        eng::LabelTTF* forbidLabel = eng::LabelTTF::create("", kMarkFont, kMarkFontSize);
        forbidLabel->setColor(eng::Color3B(255, 255, 255));
        forbidLabel->setPosition(kForbidPoints[p].x + 12, kForbidPoints[p].y + 10);
        forbidLabel->setVisible(false);
        addChild(forbidLabel, 5, kForbidLabelTag + p);

        eng::Sprite* twice = pictureOrEmpty("Room/room_double_flag.png");
        twice->setPosition(kDoublePoints[p]);
        twice->setVisible(false);
        addChild(twice, 4, kDoubleMarkTag + p);
        eng::LabelTTF* twiceLabel = eng::LabelTTF::create("", kMarkFont, kMarkFontSize);
        twiceLabel->setColor(eng::Color3B(255, 255, 255));
        twiceLabel->setPosition(kDoublePoints[p].x, kDoublePoints[p].y - 10);
        twiceLabel->setVisible(false);
        addChild(twiceLabel, 5, kDoubleLabelTag + p);
    }
}

void RoomCard::onExit() {
    // Stopped first, while the layer's children are still in place.
    compare_.stop();
    eng::Layer::onExit();
}

// --- lookups ---

eng::Sprite* RoomCard::card(int position, int slot) const {
    // The range check keeps tags apart: without it, slot kSlots of position 0 would yield slot 0
    // of position 1.
    if (!inPosition(position) || !inSlot(slot)) {
        return nullptr;
    }
    return static_cast<eng::Sprite*>(getChildByTag(kCardTagBase + position * kSlots + slot));
}

eng::Node* RoomCard::deck() const {
    return getChildByTag(kDeckTag);
}

eng::Node* RoomCard::panel() const {
    return getChildByTag(kPanelTag);
}

eng::LabelTTF* RoomCard::panelLabel(int index) const {
    eng::Node* p = panel();
    return p ? static_cast<eng::LabelTTF*>(p->getChildByTag(index)) : nullptr;
}

int RoomCard::markKind(int position) const {
    return position >= 0 && position < kMarkPositions ? markKinds_[position] : 0;
}

// Swaps the picture of an existing sprite. A null sprite or a texture that fails to load leaves
// everything as it was.
void RoomCard::setPicture(eng::Sprite* sprite, const std::string& file) {
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(file);
    if (!sprite || !texture) {
        return;
    }
    sprite->setTexture(texture);
    const eng::Size size = texture->getContentSize();
    // The rectangle has to follow the new texture, otherwise a picture of another size would be
    // cut to the old one's area.
    sprite->setTextureRect(eng::Rect(0, 0, size.width, size.height));
}

// Falls back to a blank sprite, so callers can place, tag and add the result without checking
// whether the file loaded.
eng::Sprite* RoomCard::pictureOrEmpty(const std::string& file) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    return sprite ? sprite : eng::Sprite::create();
}

// --- rows ---

void RoomCard::setCardPos(int position) {
    // Writes the shared row fields, which hold the row of the last position asked for; read them
    // right after the call. The own row runs 268, 355.5, 443, 530.5, 618, while position 1 starts
    // at 554 - 15 + 24 = 563 and steps by 20. Position 4 is served by the default case.
    cardWidth_ = 48;
    rowStep_ = 20;
    switch (position) {
        case 0:
            rowX_ = 268;
            rowY_ = static_cast<float>(myCardPosY01);
            rowStep_ = 87.5f;
            break;
        case 1:
            rowX_ = 554 - 15 + cardWidth_ / 2;
            rowY_ = 214;
            break;
        case 2:
            rowX_ = 554 - 15 + cardWidth_ / 2;
            rowY_ = 335;
            break;
        case 3:
            rowX_ = 132 + cardWidth_ / 2;
            rowY_ = 335;
            break;
        default:
            rowX_ = 132 + cardWidth_ / 2;
            rowY_ = 214;
            break;
    }
}

// Overwrites the row fields through setCardPos, so values read from them earlier no longer belong
// to their position.
eng::Point RoomCard::rowPlace(int position, int slot) {
    setCardPos(position);
    return eng::Point(rowX_ + static_cast<float>(slot) * rowStep_, rowY_);
}

void RoomCard::showCard(int position) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (eng::Sprite* sprite = card(position, slot)) {
            // Only the own row is turned face down again; the other rows appear with the picture
            // they last had.
            if (position == 0) {
                setPicture(sprite, kOwnBack);
            }
            sprite->setVisible(true);
        }
    }
}

void RoomCard::hideCard(int position) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (eng::Sprite* sprite = card(position, slot)) {
            sprite->setVisible(false);
        }
    }
}

void RoomCard::hideAllCard() {
    for (int position = 0; position < kPositions; ++position) {
        hideCard(position);
    }
}

// Puts the cards back in their rows and ends their animations. Visibility, scale and picture stay
// as they are.
void RoomCard::resetCard() {
    for (int position = 0; position < kPositions; ++position) {
        for (int slot = 0; slot < kSlots; ++slot) {
            if (eng::Sprite* sprite = card(position, slot)) {
                sprite->stopAllActions();
                sprite->setPosition(rowPlace(position, slot));
            }
        }
    }
}

// Forgets the state of the last hand. The mark kinds are cleared here but their pictures are not
// touched; hideAllFlag hides those. Card sprites and shown hands stay too, with resetCard,
// hideAllCard and finishShowCards to deal with them.
void RoomCard::reset() {
    compare_.stop();
    for (int& kind : markKinds_) {
        kind = 0;
    }
    ownTurned_ = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        ownValues_[slot] = 0;
        picked_[slot] = false;
    }
    pickedCount_ = 0;
    pickedPoints_ = 0;
    for (int i = 0; i < kPanelLabels; ++i) {
        if (eng::LabelTTF* label = panelLabel(i)) {
            label->setString("");
        }
    }
    hideSpecialCardTypeFlag();
}

// --- deal ---

void RoomCard::beginFaPai() {
    // Call this before the cards are dealt. It zeroes the count of running deals, so coming after
    // them it would let the first landing bring the count to -1 and send the deck away early.
    if (eng::Node* d = deck()) {
        d->stopAllActions();
        d->setPosition(deckRest_);
        d->runAction(eng::MoveTo::create(kDeckSlide, deckTable_));
    }
    runningDeals_ = 0;
}

void RoomCard::endFaPai() {
    if (eng::Node* d = deck()) {
        d->stopAllActions();
        d->runAction(eng::MoveTo::create(kDeckSlide, deckRest_));
    }
    runningDeals_ = 0;
}

void RoomCard::showCard(int position, int slot, float delay, int value) {
    eng::Sprite* sprite = card(position, slot);
    if (!sprite) {
        return;
    }
    // Counted now and not when the card starts to move, so the deck waits for cards that are still
    // in their delay.
    ++runningDeals_;
    if (position == 0) {
        // Stored at once, before the card has landed or turned, so hints and sums can already use
        // it.
        ownValues_[slot] = value;
        setPicture(sprite, kOwnBack);
    }
    // An earlier move or flip still running would pull the card off its new path or change its
    // picture. The card then waits at the deck with opacity 0 until its delay has passed.
    sprite->stopAllActions();
    sprite->setPosition(deckTable_);
    sprite->setVisible(true);
    sprite->setOpacity(0);
    sprite->setScale(1);
    const eng::Point place = rowPlace(position, slot);
    std::vector<eng::FiniteTimeAction*> steps = {
        eng::DelayTime::create(delay),
        eng::CallFunc::create([] { Sound::getInstance()->playGameEffect(kDealEffect, 0); }),
        eng::FadeIn::create(kDealFade),
        eng::Spawn::create(eng::MoveTo::create(kDealMove, place),
                           eng::ScaleTo::create(kDealMove, position == 0 ? kOwnScale : 1.0f))};
    // A value of 0 means an unknown card, which stays face down. A known one is turned after the
    // move, when the scale has reached its final value, because flip reads that scale as the one
    // to return to.
    if (value != 0) {
        steps.push_back(eng::CallFunc::create([this, position, slot, value] {
            if (position == 0) {
                showHoleCard(slot, value);
            } else {
                flip(card(position, slot), cardPicture(value), kFlipHalf);
            }
        }));
    }
    steps.push_back(eng::CallFunc::create([this] { dealLanded(); }));
    sprite->runAction(eng::Sequence::create(steps));
}

// Counts the cards down as they arrive: with ten dealt, the tenth brings the count to 0 and the
// deck leaves.
void RoomCard::dealLanded() {
    --runningDeals_;
    if (runningDeals_ <= 0) {
        endFaPai();
    }
}

// --- own hand ---

void RoomCard::flip(eng::Sprite* sprite, const std::string& file, float half) {
    if (!sprite) {
        return;
    }
    // The card is squeezed to a fifth of its width, changes its picture while narrow and widens
    // again, which takes twice `half`. The scale to restore is read here, so the card must be at
    // its resting scale when the flip starts.
    const float sx = sprite->getScaleX(), sy = sprite->getScaleY();
    sprite->runAction(
        eng::Sequence::create(eng::ScaleTo::create(half, sx * 0.2f, sy),
                              eng::CallFunc::create([sprite, file] { setPicture(sprite, file); }),
                              eng::ScaleTo::create(half, sx, sy)));
}

void RoomCard::showHoleCard(int slot, int value) {
    if (!inSlot(slot)) {
        return;
    }
    // The value is stored again, so a card dealt unknown can be turned up later with the value
    // that arrives then.
    ownTurned_ = true;
    ownValues_[slot] = value;
    flip(card(0, slot), cardPicture(value), kFlipHalf);
}

// Turns a card back over but keeps its value, so showHolesCard can turn it up again.
void RoomCard::showHoleCard(int slot) {
    if (!inSlot(slot)) {
        return;
    }
    flip(card(0, slot), kOwnBack, kFlipBackHalf);
}

// With 1 the whole hand is turned face down; any other argument turns it face up from the stored
// values.
void RoomCard::showHolesCard(int back) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (back == 1) {
            showHoleCard(slot);
        } else {
            showHoleCard(slot, ownValues_[slot]);
        }
    }
}

void RoomCard::moveOwnCard(int slot, float y, bool animated) {
    eng::Sprite* sprite = card(0, slot);
    if (!sprite) {
        return;
    }
    // Takes x from the sprite itself, so just the height changes. The immediate form ends running
    // actions first, or a slide in progress would move the card away again.
    const eng::Point to(sprite->getPositionX(), y);
    if (animated) {
        sprite->runAction(eng::MoveTo::create(kPickMove, to));
    } else {
        sprite->stopAllActions();
        sprite->setPosition(to);
    }
}

void RoomCard::selectCard(int slot) {
    eng::Sprite* sprite = card(0, slot);
    if (!sprite) {
        return;
    }
    // Five for the special hands and three otherwise, judged by the hand type that KazModel holds
    // at the time of the tap.
    const int limit = pickLimit(KazModel::getInstance()->card_type);
    const float y = sprite->getPositionY();
    // The height decides whether the card is picked. A card still sliding between 70 and 85
    // matches neither branch, so a tap on it changes nothing until it has arrived.
    if (y == static_cast<float>(myCardPosY01)) {
        if (pickedCount_ < limit) {
            moveOwnCard(slot, static_cast<float>(myCardPosY02), true);
            picked_[slot] = true;
            ++pickedCount_;
        } else {
            // With a limit of 3 and three cards up, a fourth tap ends here; a raised card must go
            // down first.
            showToast(TextFormat::format("最多只能选择%d张牌", {limit}), 1);
        }
    } else if (y == static_cast<float>(myCardPosY02)) {
        if (pickedCount_ > 0) {
            moveOwnCard(slot, static_cast<float>(myCardPosY01), true);
            picked_[slot] = false;
            --pickedCount_;
        }
    }
    updateCombination();
}

// Raises the whole hand and counts it as picked, without asking pickLimit.
void RoomCard::selectAllCards() {
    for (int slot = 0; slot < kSlots; ++slot) {
        moveOwnCard(slot, static_cast<float>(myCardPosY02), true);
        picked_[slot] = true;
    }
    pickedCount_ = kSlots;
}

// Tries the triples in slot order and picks the first whose points add up to a multiple of ten.
// With 5, K, 5, 2, 3 the first triple already fits: 5 + 10 + 5 = 20. The own values must be known,
// since three zeros would also count as a match.
void RoomCard::combinationTip() {
    for (int i = 0; i < kSlots; ++i) {
        for (int j = i + 1; j < kSlots; ++j) {
            for (int k = j + 1; k < kSlots; ++k) {
                const int sum = cardPoints(ownValues_[i]) + cardPoints(ownValues_[j]) +
                                cardPoints(ownValues_[k]);
                if (sum % 10 != 0) {
                    continue;
                }
                // Replaces any earlier picks. The cards jump instead of sliding, so they stand at
                // one of the two exact heights at once and selectCard can judge the next tap.
                for (int slot = 0; slot < kSlots; ++slot) {
                    picked_[slot] = slot == i || slot == j || slot == k;
                    moveOwnCard(slot,
                                static_cast<float>(picked_[slot] ? myCardPosY02 : myCardPosY01),
                                false);
                }
                pickedCount_ = 3;
                updateCombination();
                return;
            }
        }
    }
    showToast("当前没牛", 1);
}

// Rebuilds the panel from the picked flags, so it can be called after any change to them. The
// first three picked cards in slot order show their points; further ones count in the sum alone.
void RoomCard::updateCombination() {
    for (int i = 0; i < kPanelLabels; ++i) {
        if (eng::LabelTTF* label = panelLabel(i)) {
            label->setString("");
        }
    }
    pickedPoints_ = 0;
    int shown = 0, count = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!picked_[slot]) {
            continue;
        }
        ++count;
        const int points = cardPoints(ownValues_[slot]);
        pickedPoints_ += points;
        if (shown < 3) {
            if (eng::LabelTTF* label = panelLabel(shown)) {
                label->setString(std::to_string(points));
            }
            ++shown;
        }
    }
    if (pickedPoints_ != 0) {
        if (eng::LabelTTF* label = panelLabel(kSumLabel)) {
            label->setString(std::to_string(pickedPoints_));
        }
    }
    // A verdict needs exactly three cards. 7, 3 and K make 20 and show the name of the hand type
    // from KazModel; 7, 3 and 4 make 14 and show the name of type 0.
    if (count == 3) {
        if (eng::LabelTTF* label = panelLabel(kVerdictLabel)) {
            label->setString(pickedPoints_ % 10 != 0
                                 ? getCardTypeStr(0)
                                 : getCardTypeStr(KazModel::getInstance()->card_type));
        }
    }
}

// Lowers the cards without a slide and drops the picks before the panel is rebuilt, so its labels
// come out empty.
void RoomCard::resetCombination() {
    for (int slot = 0; slot < kSlots; ++slot) {
        picked_[slot] = false;
        moveOwnCard(slot, static_cast<float>(myCardPosY01), false);
    }
    pickedCount_ = 0;
    updateCombination();
}

void RoomCard::setCombinationVisible(bool visible) {
    if (eng::Node* p = panel()) {
        p->setVisible(visible);
    }
}

// Settles the own cards after the picking. A declared hand shrinks to a face-down row at x 360 to
// 440; otherwise the cards return face up to the wide own row, picked ones included. The picked
// flags are left alone.
void RoomCard::finishCombination(bool declared) {
    if (declared) {
        hideSpecialCardTypeFlag();
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        eng::Sprite* sprite = card(0, slot);
        if (!sprite) {
            continue;
        }
        // A slide or flip still under way would otherwise override the place, scale or picture set
        // below.
        sprite->stopAllActions();
        if (declared) {
            sprite->setScale(1);
            setPicture(sprite, kOwnBack);
            sprite->setPosition(kDeclaredX + kDeclaredStep * static_cast<float>(slot), kDeclaredY);
        } else {
            sprite->setScale(kOwnScale);
            setPicture(sprite, cardPicture(ownValues_[slot]));
            sprite->setPosition(rowPlace(0, slot));
        }
    }
}

void RoomCard::showSpecialCardTypeFlag(int type) {
    if (eng::Sprite* special = static_cast<eng::Sprite*>(getChildByTag(kSpecialTypeTag))) {
        setPicture(special, cardTypePicture(type));
        special->setVisible(true);
    }
}

void RoomCard::hideSpecialCardTypeFlag() {
    if (eng::Node* special = getChildByTag(kSpecialTypeTag)) {
        special->setVisible(false);
    }
}

// --- shown hands ---

void RoomCard::showPlayerCards(int position, int c0, int c1, int c2, int c3, int c4, int type,
                               int sex, float delay) {
    if (!inPosition(position)) {
        return;
    }
    // The own hand is shown in a narrow row of its own instead of the wide one used for picking;
    // other positions use their normal row.
    float x = kShownX, y = kShownY, step = kShownStep;
    if (position != 0) {
        setCardPos(position);
        x = rowX_;
        y = rowY_;
        step = rowStep_;
    }
    const int values[kSlots] = {c0, c1, c2, c3, c4};
    // For types 1 to 10 the last two cards are set apart by a gap, so the values must come with
    // the three cards that make the bull first.
    const bool bull = type >= 1 && type <= 10;
    eng::Point third;
    for (int k = 0; k < kSlots; ++k) {
        eng::Sprite* sprite = pictureOrEmpty(cardPicture(values[k]));
        float cx = x + static_cast<float>(k) * step - 1;
        if (bull && k >= 3) {
            cx += kBullGap;
        }
        sprite->setPosition(cx, y + 1);
        if (k == 2) {
            third = sprite->getPosition();
        }
        sprite->setVisible(false);
        sprite->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay), eng::Show::create()));
        addChild(sprite, 0);
        // The list holds its own reference, so finishShowCards can still use a sprite that has
        // left the layer meanwhile.
        sprite->retain();
        shown_.push_back(sprite);
    }
    eng::Sprite* typePicture = pictureOrEmpty(cardTypePicture(type));
    // Placed from the third card: at position 1 that card is at (563 + 40 - 1, 214 + 1) = (602,
    // 215), so the picture goes to (612, 195).
    typePicture->setPosition(third.x + 10, third.y - 20);
    typePicture->setScale(0);
    typePicture->runAction(typePictureSteps(delay, eng::CallFunc::create([type, sex] {
                                                Sound::getInstance()->playCardTypeEffect(type, sex);
                                            })));
    addChild(typePicture, 1);
    typePicture->retain();
    shown_.push_back(typePicture);
}

void RoomCard::finishShowCards() {
    // The release comes last because it may drop the final reference. Clearing the list afterwards
    // keeps the destructor from releasing the same nodes twice.
    for (eng::Node* node : shown_) {
        node->stopAllActions();
        node->removeFromParent();
        node->release();
    }
    shown_.clear();
}

void RoomCard::showDouNiuCardType(float delay, int ignored, int type) {
    (void)ignored;
    // The tag holds one picture at a time, so an earlier one is removed before the new one is
    // added.
    removeChildByTag(kMiddleTypeTag);
    eng::Sprite* picture = pictureOrEmpty(cardTypePicture(type));
    picture->setPosition(kMiddlePoint);
    picture->setScale(0);
    picture->runAction(typePictureSteps(delay, nullptr));
    addChild(picture, 1, kMiddleTypeTag);
}

void RoomCard::setDouNiuCardTypeVisible(bool visible) {
    if (eng::Node* picture = getChildByTag(kMiddleTypeTag)) {
        picture->setVisible(visible);
    }
}

void RoomCard::showWinCard(int position, int c0, int c1, int c2, int c3, int c4, int type) {
    (void)type;
    if (!inPosition(position)) {
        return;
    }
    const int values[kSlots] = {c0, c1, c2, c3, c4};
    for (int k = 0; k < kSlots; ++k) {
        // Zeros in the last two places are left out, so a hand of three cards can use the same
        // call. The sprites are not kept in shown_; they remove themselves after kWinCardLife.
        if (k >= 3 && values[k] == 0) {
            continue;
        }
        eng::Sprite* sprite = pictureOrEmpty(cardPicture(values[k]));
        sprite->setPosition(rowPlace(position, k));
        sprite->runAction(
            eng::Sequence::create(eng::DelayTime::create(kWinCardLife), eng::RemoveSelf::create()));
        addChild(sprite, 0);
    }
}

// --- marks ---

void RoomCard::hideFlagTmp(int position) {
    // Hides the pictures but keeps the recorded kind, so markKind still reports it; hideFlag
    // clears both.
    if (position < 0 || position >= kMarkPositions) {
        return;
    }
    for (int kind = 1; kind <= 3; ++kind) {
        if (eng::Node* mark = getChildByTag(kMarkTagBase + 3 * position + kind - 1)) {
            mark->setVisible(false);
        }
    }
}

void RoomCard::showFlag(int position, int kind) {
    if (position < 0 || position >= kMarkPositions) {
        return;
    }
    // Hiding comes first because it also sets the kind to 0, which would wipe a kind recorded
    // before it.
    hideFlag(position);
    // The looked mark of the own position is recorded but not drawn, and kind 0 has no picture.
    if (kind == 0 || (position == 0 && kind == 1)) {
        markKinds_[position] = kind;
        return;
    }
    markKinds_[position] = kind;
    if (eng::Node* mark = getChildByTag(kMarkTagBase + 3 * position + kind - 1)) {
        mark->setVisible(true);
    }
}

void RoomCard::hideFlag(int position) {
    if (position < 0 || position >= kMarkPositions) {
        return;
    }
    hideFlagTmp(position);
    markKinds_[position] = 0;
}

void RoomCard::hideAllFlag() {
    for (int position = 0; position < kMarkPositions; ++position) {
        hideFlag(position);
    }
}

void RoomCard::setJinBiRound(int position, int untilRound) {
    if (!inPosition(position)) {
        return;
    }
    // With round 5 running and 7 as the end, the mark shows 2; at round 7 the result is 0 and it
    // disappears. The number is worked out at the call, so it needs another call to change with
    // the round.
    const int remaining = untilRound - KazModel::getInstance()->cur_round;
    eng::Node* mark = getChildByTag(kForbidMarkTag + position);
    auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kForbidLabelTag + position));
    const bool show = remaining >= 1;
    if (mark) {
        mark->setVisible(show);
    }
    if (label) {
        label->setString(show ? std::to_string(remaining) : std::string());
        label->setVisible(show);
    }
}

void RoomCard::setFanBeiRound(int position, int ignored, int factor) {
    (void)ignored;
    if (!inPosition(position)) {
        return;
    }
    eng::Node* mark = getChildByTag(kDoubleMarkTag + position);
    auto* label = static_cast<eng::LabelTTF*>(getChildByTag(kDoubleLabelTag + position));
    // A factor of 2 shows "x2"; 1 or less means no multiplying and hides the mark.
    const bool show = factor > 1;
    if (mark) {
        mark->setVisible(show);
    }
    if (label) {
        label->setString(show ? TextFormat::format("x%d", {factor}) : std::string());
        label->setVisible(show);
    }
}

// --- the comparison of two hands ---

void RoomCard::compareCard(int actor, int target, int loser, int actorSeatid, int targetSeatid) {
    // From here the compare runs on its own until it ends or is cut short by reset or onExit.
    compare_.start(actor, target, loser, actorSeatid, targetSeatid);
}

// Null when the seat has no player. The pointer leads into KazModel's own map, so it is good only
// while that entry exists and should not be stored.
const PlayerModel* RoomCard::seatPlayer(int seatid) const {
    const auto& players = KazModel::getInstance()->players;
    const auto found = players.find(seatid);
    return found == players.end() ? nullptr : &found->second;
}
