#pragma once

#include <string>
#include <vector>

#include "Scene/Room/CompareShow.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class FiniteTimeAction;
class LabelTTF;
class Sprite;
}  // namespace eng

// Every card of the million-player table: the deck that moves in for a deal,
// five card places for each of the seven seat positions (the three-card hand
// uses places 0 to 2, the extra cards 3 and 4; positions 5 and 6 stand off
// screen), the marks over the seats (looked, lost, folded), the forbid-compare
// and double-stake badges, the compare show of two seats (the classic table's
// show at this table's points) and the hands shown at the end. Card values
// and their pictures are the classic table's (RoomCard).
//
// It decides nothing: the table's handlers call it. Screen-sized and
// centred, so its points are design points. Card places and marks are kept
// in arrays of their own, so that a lookup never takes one for the other.
class RoomMillionCardLayer : public eng::Layer, private CompareShow::Table {
public:
    static constexpr int kPositions = 7;
    static constexpr int kTablePositions = 5;
    static constexpr int kPlaces = 5;
    static constexpr int kHandPlaces = 3;

    // Children by tag.
    static constexpr int kCompareBoxTag = 10;
    static constexpr int kVersusTag = 11;
    static constexpr int kDeckTag = 100;
    static constexpr int kPlaceTagBase = 20;  // + 5 x position + place, positions 0..6
    static constexpr int kMarkTagBase = 150;  // + 3 x position + kind - 1, positions 0..6
    static constexpr int kForbidTag = 500;    // + position; its label 505 + position
    static constexpr int kForbidLabelTag = 505;
    static constexpr int kDoubleTag = 510;  // + position; its label 515 + position
    static constexpr int kDoubleLabelTag = 515;
    static constexpr int kActorAvatarTag = 210;
    static constexpr int kActorNameTag = 211;
    static constexpr int kTargetAvatarTag = 212;
    static constexpr int kTargetNameTag = 213;
    static constexpr int kLightningTag = 214;
    static constexpr int kFireTag = 215;

    // Timings, seconds.
    static constexpr float kDeckSlide = 0.5f;
    static constexpr float kDealFade = 0.1f;
    static constexpr float kDealMove = 0.2f;
    static constexpr float kTurnHalf = 0.17f;
    static constexpr float kTurnBackHalf = 0.3f;
    static constexpr float kEndCardsLife = 3.5f;
    static constexpr int kDealEffect = 16;

    ENGINE_CREATE_FUNC(RoomMillionCardLayer)
    RoomMillionCardLayer();
    bool init() override;
    void onExit() override;
    const char* typeName() const override { return "RoomMillionCardLayer"; }

    void createCard();
    void createFlag();
    // Marks, the own-cards flag and every card value cleared; a running
    // compare show stopped with its sound and pending steps.
    void reset();
    // The table's card places back at their points, still, face down
    // (visibility kept); no card is in flight any more.
    void resetCard();
    // Hides the three hand places of a position.
    void hideCard(int position);
    // Hides every card place (not the marks).
    void hideAllCard();

    // --- deal ---
    void beginFaPai();
    void endFaPai();
    // Deals place `place` of `position` after `delay`: it fades in at the
    // deal point, moves to its place and turns face up when `value` is not
    // 0. When the last card in flight lands the deck moves back.
    void showCard(int position, int place, float delay, int value);
    // The places of `position` face up at once with these values.
    void showCard(int position, const std::vector<int>& values);
    int runningDeals() const { return runningDeals_; }

    // --- own cards ---
    void showHoleCard(int place, int value);
    void showHoleCard(int place);
    // 1 turns the three own cards face down, 0 face up with their values.
    void showHolesCard(int back) override;
    // The own cards of the next deal, as the server told them.
    void setNextOwnCards(int c0, int c1, int c2);
    int nextOwnCard(int i) const { return i >= 0 && i < kHandPlaces ? nextOwn_[i] : 0; }

    // --- marks and badges ---
    // Kinds: 1 looked, 2 lost, 3 folded. The own look has no picture.
    void showFlag(int position, int kind) override;
    void hideFlag(int position);
    void hideAllFlag();
    // The forbid badge with the rounds left until `round`, when any.
    void setJinBiRound(int position, int round);
    // The double badge "x" and the multiple, above 1.
    void setFanBeiRound(int position, int ignored, int multiple);

    // --- compare and the end of a hand ---
    // The compare show shared with the classic table, at this table's
    // points; ignored whole while one runs.
    void compareCard(int actor, int target, int loser, int actorSeat, int targetSeat);
    bool isComparing() const { return compare_.running(); }
    const CompareShow& compareShow() const { return compare_; }
    // The compare box with both players' avatars and names.
    void showBGPlayerInfo();
    void hideBGPlayerInfo();
    // New cards with these values over the places of `position` (0..4) for
    // kEndCardsLife.
    void showPlayerHoldCard(int position, const std::vector<int>& values);

    // --- what the table and the tests read ---
    eng::Sprite* card(int position, int place) const;
    eng::Sprite* mark(int position, int kind) const;
    eng::Node* deck() const;
    int cardValue(int position, int place) const;
    int markKind(int position) const override;
    bool ownCardsKnown() const { return ownKnown_; }
    // Where place `place` of `position` rests.
    static eng::Point cardPlace(int position, int place);
    eng::Point deckRestPoint() const { return deckRest_; }
    eng::Point dealPoint() const { return dealPoint_; }
    // The engine id of the compare's looping sound, 0 when none plays;
    // stopped on exit and reset.
    unsigned compareSound() const { return compare_.sound(); }

private:
    static bool inPosition(int position) { return position >= 0 && position < kPositions; }
    static bool inPlace(int place) { return place >= 0 && place < kPlaces; }
    // Narrows the card, shows `file`, widens it back, each half in `half`.
    static eng::FiniteTimeAction* turn(eng::Sprite* sprite, const std::string& file, float half);
    static void setPicture(eng::Sprite* sprite, const std::string& file);
    void dealLanded();
    // What the compare show borrows.
    eng::Sprite* rowCard(int position, int place) const override { return card(position, place); }
    void hideMarkPictures(int position) override;
    bool ownCardsFaceUp() const override { return ownKnown_; }
    const PlayerModel* seatPlayer(int seatid) const override;

    eng::Sprite* cards_[kPositions][kPlaces] = {};  // children
    eng::Sprite* marks_[kPositions][3] = {};        // children
    int values_[kPositions][kPlaces] = {};
    int markKinds_[kPositions] = {};
    int nextOwn_[kHandPlaces] = {};
    bool ownKnown_ = false;
    int runningDeals_ = 0;
    eng::Point deckRest_;
    eng::Point dealPoint_;
    CompareShow compare_;
};
