#pragma once

#include <string>
#include <vector>

#include "Scene/Room/CompareShow.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Sprite;
}  // namespace eng

// Cards per seat while a table is open.
extern int car_nums;
// The own cards' rest height and picked height.
extern int myCardPosY01;
extern int myCardPosY02;

// The classic table's layer of cards: the deck that slides in for a deal, the
// five cards of each of the five seat positions, the player's own five cards
// with the bull-hand pick panel, the hands shown at the end of a hand, the
// hand-type pictures, and the per-seat marks of the three-card game and of
// the prop cards.
//
// A card value holds the rank (1 ace .. 13 king) in its low four bits and the
// suit above. The server deals and judges; this layer only shows the cards,
// lets the player pick three of his own five and sums the pick.
//
// Screen-sized and centred, so its points are design points.
class RoomCard : public eng::Layer, private CompareShow::Table {
public:
    static constexpr int kPositions = 5;
    static constexpr int kSlots = 5;
    static constexpr int kHandTypes = 14;  // 0 no bull .. 13

    // Children by tag.
    static constexpr int kCardTagBase = 10000;  // + position x 5 + slot
    static constexpr int kDeckTag = 100;
    static constexpr int kPanelTag = 300;
    static constexpr int kSpecialTypeTag = 1212;
    static constexpr int kMiddleTypeTag = 2000;
    static constexpr int kMarkTagBase = 50;  // + 3 x position + kind - 1, positions 0..6
    static constexpr int kMarkPositions = 7;
    static constexpr int kComparePanelTag = 10;
    static constexpr int kVersusTag = 11;
    // What the compare show adds.
    static constexpr int kLightningTag = 20;
    static constexpr int kFireTag = 21;
    static constexpr int kCompareNameTag = 22;    // + 0 actor, 1 target
    static constexpr int kCompareAvatarTag = 24;  // + 0 actor, 1 target
    static constexpr int kForbidMarkTag = 500;    // + position; its label 505 + position
    static constexpr int kForbidLabelTag = 505;
    static constexpr int kDoubleMarkTag = 510;  // + position; its label 515 + position
    static constexpr int kDoubleLabelTag = 515;
    // The pick panel's labels: the three points, the sum, the verdict.
    static constexpr int kPanelLabels = 5;
    static constexpr int kSumLabel = 3;
    static constexpr int kVerdictLabel = 4;

    // Timings, seconds.
    static constexpr float kDeckSlide = 0.5f;
    static constexpr float kDealFade = 0.1f;
    static constexpr float kDealMove = 0.2f;
    static constexpr float kFlipHalf = 0.17f;
    static constexpr float kFlipBackHalf = 0.3f;
    static constexpr float kPickMove = 0.1f;
    static constexpr float kWinCardLife = 1.5f;
    // The three cards of a bull stand this far apart from the other two.
    static constexpr float kBullGap = 15;
    static constexpr float kOwnScale = 1.5f;

    static constexpr int kDealEffect = 16;

    ENGINE_CREATE_FUNC(RoomCard)
    RoomCard();
    ~RoomCard() override;
    bool init() override;
    void onExit() override;
    const char* typeName() const override { return "RoomCard"; }

    // --- cards and hand types ---
    // Niu Niu points: the rank, 10 for ten and the faces.
    static int cardPoints(int value);
    // "Room/card/card_%02x.png" of the value.
    static std::string cardPicture(int value);
    // "Room/douniu/card_type%02d.png" of a hand type.
    static std::string cardTypePicture(int type);
    // The name of hand type 0..13; "" for any other number.
    static const char* getCardTypeStr(int type);
    static const char* const card_type_strs[kHandTypes];
    // How many own cards may be picked with this hand type: 5 for the special
    // hands 11..13, else 3.
    static int pickLimit(int type);

    // --- deal ---
    // The deck slides in to its table point; no card is in flight.
    void beginFaPai();
    // The deck slides back to its rest point; no card is in flight.
    void endFaPai();
    // Deals card `slot` of `position` after `delay`: it fades in at the deck,
    // flies to its row place and, with a value, turns face up. When the last
    // card in flight lands the deck slides back.
    void showCard(int position, int slot, float delay, int value);
    // Cards still in flight; the deal is over at 0 or below.
    int runningDeals() const { return runningDeals_; }

    // --- own hand ---
    // Turns own card `slot` face up with `value`; showHoleCard(slot) turns it
    // face down.
    void showHoleCard(int slot, int value);
    void showHoleCard(int slot);
    // 1 turns every own card face down, 0 face up with its stored value.
    void showHolesCard(int back) override;
    // Picks or unpicks own card `slot` (a resting card rises, a picked one
    // drops; a moving one stays) and refreshes the panel.
    void selectCard(int slot);
    // Picks all five (the select-all hint).
    void selectAllCards();
    // Picks the first three cards, in (i, j, k) order, whose points make a
    // multiple of ten; without one a toast.
    void combinationTip();
    // The panel's labels from the picked cards.
    void updateCombination();
    // Drops every pick at once and clears the panel.
    void resetCombination();
    void setCombinationVisible(bool visible);
    // The end of the pick: a declared hand lies small and face down, an
    // undeclared one stands face up in its row.
    void finishCombination(bool declared);
    void showSpecialCardTypeFlag(int type);
    void hideSpecialCardTypeFlag();

    // --- shown hands ---
    void showPlayerCards(int position, int c0, int c1, int c2, int c3, int c4, int type, int sex,
                         float delay);
    void finishShowCards();
    void showDouNiuCardType(float delay, int ignored, int type);
    void setDouNiuCardTypeVisible(bool visible);
    // The winner's cards for a moment; the fourth and fifth only when not 0.
    void showWinCard(int position, int c0, int c1, int c2, int c3, int c4, int type);

    // --- rows ---
    // Shows the five cards of a position (the own ones as backs).
    void showCard(int position);
    void hideCard(int position);
    void hideAllCard();
    // Every card back to its row place, its actions stopped.
    void resetCard();
    // Sets the row layout of a position.
    void setCardPos(int position);
    // Marks, own values, picks and the panel cleared; the special picture
    // hidden; a running compare show stopped.
    void reset();

    // --- marks ---
    // Mark kinds: 1 looked, 2 lost a compare, 3 folded. The own look has no
    // picture.
    void showFlag(int position, int kind) override;
    void hideFlag(int position);
    void hideAllFlag();
    // Hides the pictures of a position's mark and keeps its kind.
    void hideFlagTmp(int position);
    // The forbid-compare mark with the rounds left until `untilRound`.
    void setJinBiRound(int position, int untilRound);
    // The double-stake mark with "x" and the factor, above 1.
    void setFanBeiRound(int position, int ignored, int factor);

    // --- what the table and the tests read ---
    eng::Sprite* card(int position, int slot) const;
    eng::Node* deck() const;
    eng::Node* panel() const;
    eng::LabelTTF* panelLabel(int index) const;
    int ownValue(int slot) const { return inSlot(slot) ? ownValues_[slot] : 0; }
    bool isPicked(int slot) const { return inSlot(slot) && picked_[slot]; }
    int pickedCount() const { return pickedCount_; }
    int pickedPoints() const { return pickedPoints_; }
    bool ownCardsTurned() const { return ownTurned_; }
    int markKind(int position) const override;
    const std::vector<eng::Node*>& shownCards() const { return shown_; }
    // Where card `slot` of `position` rests.
    eng::Point rowPlace(int position, int slot);
    eng::Point deckRestPoint() const { return deckRest_; }
    eng::Point deckTablePoint() const { return deckTable_; }
    // Two hands compared (the show shared with the million table): the rows
    // move to the middle, stay and move back; the lightning and the panel,
    // the fire over the loser, then the loser's mark. Nothing while another
    // comparison runs.
    void compareCard(int actor, int target, int loser, int actorSeatid, int targetSeatid);
    bool isComparing() const { return compare_.running(); }
    int compareLoser() const { return compare_.loser(); }
    const CompareShow& compareShow() const { return compare_; }

private:
    static bool inSlot(int slot) { return slot >= 0 && slot < kSlots; }
    static bool inPosition(int position) { return position >= 0 && position < kPositions; }
    // Shows `file` on the sprite at its own size; a missing picture leaves it.
    static void setPicture(eng::Sprite* sprite, const std::string& file);
    // A sprite of `file`, or an empty one when the picture is missing.
    static eng::Sprite* pictureOrEmpty(const std::string& file);
    // Squeezes the card to a fifth of its width, shows `file`, widens it back.
    void flip(eng::Sprite* sprite, const std::string& file, float half);
    void dealLanded();
    void createCards();
    void createFlags();
    void createPanel();
    void createPropMarks();
    // Moves an own card to `y` at once or in kPickMove.
    void moveOwnCard(int slot, float y, bool animated);

    eng::Point deckRest_;
    eng::Point deckTable_;
    int runningDeals_ = 0;
    int ownValues_[kSlots] = {0, 0, 0, 0, 0};
    bool ownTurned_ = false;
    bool picked_[kSlots] = {false, false, false, false, false};
    int pickedCount_ = 0;
    int pickedPoints_ = 0;
    // Row layout, set by setCardPos.
    float rowX_ = 0, rowY_ = 0, rowStep_ = 0, cardWidth_ = 48;
    int markKinds_[kMarkPositions] = {0, 0, 0, 0, 0, 0, 0};
    std::vector<eng::Node*> shown_;  // retained
    // What the compare show borrows.
    eng::Sprite* rowCard(int position, int place) const override { return card(position, place); }
    void hideMarkPictures(int position) override { hideFlagTmp(position); }
    bool ownCardsFaceUp() const override { return ownTurned_; }
    void setHandTypeShown(bool shown) override { setDouNiuCardTypeVisible(shown); }
    const PlayerModel* seatPlayer(int seatid) const override;
    CompareShow compare_;
};
