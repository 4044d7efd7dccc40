// The cards layer stepped frame by frame: the deal, the flip, picking, the
// shown hands, the winner's cards and the prop marks.

#include <vector>

#include "engine/scene/LabelTTF.h"
#include "tests/room/RoomTestSupport.h"

namespace roomtest {
namespace {

// One step of the driver. The tests stop a frame short of an expected moment and then step just
// past it, which pins the moment without depending on exact rounding.
constexpr double kFrame = HeadlessDriver::kFrame;

using CardMotionTest = CardsTest;

// The deal is checked on every frame, with the expected times worked out here from the delays that
// were passed in, and then once more as a whole after the deck has left the table.
TEST_F(CardMotionTest, TheDeckComesBackOnlyAfterTheLastOfTwentyFiveCards) {
    model_->soundon = 1;
    auto dealSounds = [&] {
        size_t n = 0;
        // Filtering by file name keeps other effects out of the count.
        for (const auto& call : driver_->audio().callsOf("playEffect")) {
            n += call.name == "Sound/sound_fapai.ogg" ? 1 : 0;
        }
        return n;
    };
    cards_->beginFaPai();
    // Round by round: slot 0 to every position, then slot 1, ...
    for (int n = 0; n < 25; ++n) {
        // Card n goes to position n % 5 and slot n / 5, so card 7 is slot 1 of position 2 and
        // starts at 0.5 + 1.19 = 1.69 s. Only position 0 gets a value; the 0 passed for the others
        // leaves them face down.
        cards_->showCard(n % 5, n / 5, 0.5f + 0.17f * static_cast<float>(n), n % 5 == 0 ? 0x21 : 0);
    }
    // Card 24 starts at 4.58 s and needs 0.3 s more, so the deal ends at 4.88 s.
    const double lastLands = 0.5 + 0.17 * 24 + 0.1 + 0.2;
    double t = 0;
    int landedBefore = 0;
    // Ends two frames early, while the last card is still in flight. The checks after the loop
    // need that state: fewer than 25 landed and deals still running.
    while (t < lastLands - 2 * kFrame) {
        driver_->frames(1);
        t += kFrame;
        // t is a sum of frame steps and drifts a little, so the comparisons with 0.5 leave half a
        // frame of room on either side.
        if (t > 0.5 + kFrame / 2) {
            ASSERT_EQ(cards_->deck()->getPosition(), cards_->deckTablePoint()) << "at " << t;
        }
        int landed = 0;
        for (int n = 0; n < 25; ++n) {
            eng::Sprite* card = cards_->card(n % 5, n / 5);
            const double start = 0.5 + 0.17 * n;
            // A waiting card is hidden by its opacity, not by its visible flag. One frame is left
            // out before its start because the fade may begin on that step.
            if (t < start - kFrame) {
                ASSERT_EQ(card->getOpacity(), 0) << "card " << n << " before its turn at " << t;
            }
            // A card counts as landed when it stands exactly on its place. The count may never
            // drop, so a card that moved away again would fail here.
            landed += card->getPosition() == cards_->rowPlace(n % 5, n / 5) ? 1 : 0;
        }
        ASSERT_GE(landed, landedBefore) << "cards land one after another";
        if (t < 0.5 - kFrame / 2) {
            ASSERT_EQ(dealSounds(), 0u) << "at " << t;
        }
        landedBefore = landed;
    }
    EXPECT_LT(landedBefore, 25);
    EXPECT_GT(cards_->runningDeals(), 0);
    // Two frames reach the landing and two are margin. The deck is given another half second to
    // return to its rest point.
    driver_->advance(4 * kFrame);
    EXPECT_LE(cards_->runningDeals(), 0);
    driver_->advance(0.5 + kFrame);
    EXPECT_EQ(cards_->deck()->getPosition(), cards_->deckRestPoint());
    EXPECT_EQ(dealSounds(), 25u) << "one deal sound a card";
    for (int n = 0; n < 25; ++n) {
        SCOPED_TRACE(n);
        eng::Sprite* card = cards_->card(n % 5, n / 5);
        EXPECT_EQ(card->getPosition(), cards_->rowPlace(n % 5, n / 5));
        EXPECT_EQ(card->getOpacity(), 255);
        EXPECT_FLOAT_EQ(card->getScaleY(), n % 5 == 0 ? 1.5f : 1.0f);
    }
    EXPECT_EQ(pictureOf(cards_->card(0, 4)), faceName(0x21)) << "the own cards turned";
    EXPECT_EQ(pictureOf(cards_->card(1, 4)), "card_back.png");
}

TEST_F(CardMotionTest, AFlipSwapsThePictureAtItsMiddle) {
    // Slot i is dealt values[i], so slot 2 starts with 0x03.
    const int values[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    dealOwn(values);
    eng::Sprite* card = cards_->card(0, 2);
    ASSERT_EQ(pictureOf(card), faceName(0x03));
    cards_->showHoleCard(2);  // to the back, 0.3 s a half
    // The picture changes when the card is at its narrowest, 0.3 s into the turn. It is read one
    // frame before that and, two frames later, one frame after.
    driver_->advance(0.3 - kFrame);
    EXPECT_EQ(pictureOf(card), faceName(0x03));
    driver_->advance(2 * kFrame);
    EXPECT_EQ(pictureOf(card), "card_back.png");
    // Completes the second half, so the next turn starts from a card at rest.
    driver_->advance(0.3);
    // With a value the card turns to its face, and faster, at 0.17 s a half. The value replaces
    // the dealt one, so ownValue must report 0x1d afterwards.
    cards_->showHoleCard(2, 0x1d);
    driver_->advance(0.17 - kFrame);
    EXPECT_EQ(pictureOf(card), "card_back.png");
    // The turn is made by squeezing the card horizontally, so just before the swap its x scale is
    // below the resting 1.5.
    EXPECT_LT(card->getScaleX(), 1.5f);
    driver_->advance(2 * kFrame);
    EXPECT_EQ(pictureOf(card), "card_1d.png");
    driver_->advance(0.17);
    EXPECT_FLOAT_EQ(card->getScaleX(), 1.5f);
    EXPECT_EQ(cards_->ownValue(2), 0x1d);
    EXPECT_TRUE(cards_->ownCardsTurned());
}

TEST_F(CardMotionTest, AMovingCardIgnoresAPickAndTheLimitHolds) {
    const int values[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    // With this card_type the hand takes three picks. Slots 0 to 2 are accepted and slots 3 and 4
    // stay down.
    model_->card_type = 4;
    dealOwn(values);
    cards_->selectCard(0);
    driver_->frames(1);
    // Picking a raised card would normally be a request to put it back. It is dropped here because
    // the card is still moving, so the count stays at 1.
    cards_->selectCard(0);  // still rising
    EXPECT_TRUE(cards_->isPicked(0));
    EXPECT_EQ(cards_->pickedCount(), 1);
    driver_->advance(0.1);
    EXPECT_EQ(cards_->card(0, 0)->getPositionY(), myCardPosY02);
    for (int slot = 1; slot < 5; ++slot) {
        cards_->selectCard(slot);
    }
    driver_->advance(0.2);
    EXPECT_EQ(cards_->pickedCount(), 3);
    EXPECT_EQ(cards_->card(0, 3)->getPositionY(), myCardPosY01) << "the fourth pick is refused";
    EXPECT_FALSE(cards_->isPicked(4));
}

TEST_F(CardMotionTest, DeclaringLaysTheHandDownAndUndeclaringStandsItUp) {
    const int values[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    dealOwn(values);
    // The flag is raised first so that the next call has something to hide.
    cards_->showSpecialCardTypeFlag(12);
    cards_->finishCombination(true);
    EXPECT_FALSE(cards_->getChildByTag(RoomCard::kSpecialTypeTag)->isVisible());
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        eng::Sprite* card = cards_->card(0, slot);
        // The cards lie 20 apart from x 360 to 440, centred on 400. No frame is run after either
        // call, so the whole hand has to change at once, without a motion.
        EXPECT_EQ(card->getPosition(), eng::Point(360 + 20.0f * slot, 145));
        EXPECT_EQ(pictureOf(card), "card_back.png");
        EXPECT_FLOAT_EQ(card->getScale(), 1.0f);
    }
    cards_->finishCombination(false);
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        eng::Sprite* card = cards_->card(0, slot);
        EXPECT_EQ(card->getPosition(), cards_->rowPlace(0, slot));
        // The faces come back from the values kept since the deal, so laying the hand down must
        // not clear them.
        EXPECT_EQ(pictureOf(card), faceName(values[slot]));
        EXPECT_FLOAT_EQ(card->getScale(), 1.5f);
    }
}

TEST_F(CardMotionTest, OnlyABullHandStandsItsLastTwoCardsApart) {
    model_->soundon = 1;
    for (int position : {0, 2}) {
        // Types 1 to 10 set the last two cards apart; 0 and 11 to 13 do not. Both edges of the
        // range are therefore crossed.
        for (int type = 0; type <= 13; ++type) {
            SCOPED_TRACE("position " + std::to_string(position) + " type " + std::to_string(type));
            // Clears the hand of the previous pass together with its pending actions. Without it
            // the list would grow past six, and the earlier hands would speak too.
            cards_->finishShowCards();
            cards_->showPlayerCards(position, 0x01, 0x12, 0x23, 0x34, 0x05, type, 1, 0.2f);
            const std::vector<eng::Node*>& shown = cards_->shownCards();
            ASSERT_EQ(shown.size(), 6u) << "five cards and the type";
            const float step = shown[1]->getPositionX() - shown[0]->getPositionX();
            EXPECT_FLOAT_EQ(step, 20);
            // What the third and fourth cards have between them beyond the normal step: 35 - 20 =
            // 15 for a split hand and 20 - 20 = 0 otherwise.
            const float gap = shown[3]->getPositionX() - shown[2]->getPositionX() - step;
            EXPECT_FLOAT_EQ(gap, type >= 1 && type <= 10 ? 15 : 0);
            EXPECT_FLOAT_EQ(shown[4]->getPositionX() - shown[3]->getPositionX(), step);
            // The number is padded to two digits: type 7 gives card_type07.png and type 12 gives
            // card_type12.png.
            EXPECT_EQ(pictureOf(shown[5]), "card_type" + std::string(type < 10 ? "0" : "") +
                                               std::to_string(type) + ".png");
            EXPECT_FALSE(shown[0]->isVisible()) << "hidden until the delay";
        }
    }
    // Time first moves here, after 28 hands were set up, so only the last one, position 2 with
    // type 13, plays on.
    driver_->advance(0.2 + kFrame);
    EXPECT_TRUE(cards_->shownCards()[0]->isVisible());
    EXPECT_TRUE(driver_->audio().callsOf("playEffect").empty()) << "the voice waits for the type";
    // The type picture grows for 0.17 s, holds for 0.2 s and shrinks for 0.1 s to 0.425 of its
    // size. The voice has started by then.
    driver_->advance(0.17 + 0.2 + 0.1 + kFrame);
    EXPECT_FLOAT_EQ(cards_->shownCards()[5]->getScale(), 0.425f);
    const auto voices = driver_->audio().callsOf("playEffect");
    ASSERT_EQ(voices.size(), 1u) << "only the hand still shown speaks";
    EXPECT_EQ(voices[0].name, "Sound/cardType/OX_13_MALE_SOUND.ogg");
    cards_->finishShowCards();
    EXPECT_TRUE(cards_->shownCards().empty());
}

TEST_F(CardMotionTest, TheWinnersCardsGoAfterOneAndAHalfSeconds) {
    // Counts visible pictures named card_ other than the back. That can include pictures from
    // outside the winner's cards, so the checks compare with the count taken beforehand.
    auto faces = [&] {
        int n = 0;
        for (eng::Node* child : cards_->getChildren()) {
            n += pictureOf(child).rfind("card_", 0) == 0 && pictureOf(child) != "card_back.png" &&
                         child->isVisible()
                     ? 1
                     : 0;
        }
        return n;
    };
    const int before = faces();
    cards_->showWinCard(3, 0x01, 0x02, 0x03, 0, 0, 0);
    EXPECT_EQ(faces() - before, 3) << "the fourth and fifth are 0";
    // The two readings lie one frame before and one frame after 1.5 s.
    driver_->advance(1.5 - kFrame);
    EXPECT_EQ(faces() - before, 3);
    driver_->advance(2 * kFrame);
    EXPECT_EQ(faces(), before);
}

TEST_F(CardMotionTest, PropMarksShowTheRoundsLeftAndTheFactor) {
    // The cast is unchecked, so the tag must belong to a label.
    auto label = [&](int tag) { return static_cast<eng::LabelTTF*>(cards_->getChildByTag(tag)); };
    const struct {
        int round, until;
        bool shown;
        const char* text;
    } rounds[] = {{1, 4, true, "3"}, {3, 4, true, "1"}, {4, 4, false, ""}, {5, 4, false, ""}};
    for (const auto& c : rounds) {
        SCOPED_TRACE(c.until - c.round);
        model_->cur_round = c.round;
        cards_->setJinBiRound(2, c.until);
        EXPECT_EQ(cards_->getChildByTag(RoomCard::kForbidMarkTag + 2)->isVisible(), c.shown);
        EXPECT_EQ(label(RoomCard::kForbidLabelTag + 2)->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(label(RoomCard::kForbidLabelTag + 2)->getString(), c.text);
        }
    }
    const struct {
        int factor;
        bool shown;
        const char* text;
    } factors[] = {{2, true, "x2"}, {4, true, "x4"}, {1, false, ""}, {0, false, ""}};
    for (const auto& c : factors) {
        SCOPED_TRACE(c.factor);
        cards_->setFanBeiRound(4, 0, c.factor);
        EXPECT_EQ(cards_->getChildByTag(RoomCard::kDoubleMarkTag + 4)->isVisible(), c.shown);
        EXPECT_EQ(label(RoomCard::kDoubleLabelTag + 4)->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(label(RoomCard::kDoubleLabelTag + 4)->getString(), c.text);
        }
    }
    // The calls were for position 4, so the neighbouring position must be untouched.
    EXPECT_FALSE(cards_->getChildByTag(RoomCard::kDoubleMarkTag + 3)->isVisible());
}

TEST_F(CardMotionTest, MarksShowByKindAndTheOwnLookHasNoPicture) {
    auto visible = [&](int position) {
        std::vector<bool> v;
        for (int kind = 1; kind <= 3; ++kind) {
            // Each position owns three tags in a row, one for each kind: position 2 uses the base
            // plus 6, 7 and 8.
            v.push_back(cards_->getChildByTag(RoomCard::kMarkTagBase + 3 * position + kind - 1)
                            ->isVisible());
        }
        return v;
    };
    cards_->showFlag(2, 1);
    EXPECT_EQ(visible(2), (std::vector<bool>{true, false, false}));
    cards_->showFlag(2, 3);
    EXPECT_EQ(visible(2), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(cards_->markKind(2), 3);
    // Hides the picture but keeps the kind, unlike hideAllFlag below, which resets the kind to 0
    // as well.
    cards_->hideFlagTmp(2);
    EXPECT_EQ(visible(2), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(cards_->markKind(2), 3) << "kept for after a compare";
    // For position 0 kind 1 is recorded although no picture appears, so visibility alone cannot
    // tell whether a mark is set.
    cards_->showFlag(0, 1);
    EXPECT_EQ(visible(0), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(cards_->markKind(0), 1);
    cards_->showFlag(0, 2);
    EXPECT_EQ(visible(0), (std::vector<bool>{false, true, false}));
    cards_->hideAllFlag();
    EXPECT_EQ(visible(0), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(cards_->markKind(0), 0);
    EXPECT_EQ(cards_->markKind(2), 0);
}

TEST_F(CardMotionTest, TheMiddleTypeGrowsHoldsAndShrinksAndANewOneReplacesIt) {
    cards_->showDouNiuCardType(0.4f, 0, 3);
    // The second call comes before any frame has run, so the first picture is still waiting out
    // its delay and has to be removed, not merely covered.
    cards_->showDouNiuCardType(0.4f, 0, 10);
    int middles = 0;
    for (eng::Node* child : cards_->getChildren()) {
        middles += child->getTag() == RoomCard::kMiddleTypeTag ? 1 : 0;
    }
    EXPECT_EQ(middles, 1);
    eng::Node* picture = cards_->getChildByTag(RoomCard::kMiddleTypeTag);
    EXPECT_EQ(pictureOf(picture), "card_type10.png");
    EXPECT_EQ(picture->getPosition(), eng::Point(400, 240));
    // Counted from the call, the picture stays at scale 0 until 0.4 s, is full size at 0.57 s,
    // holds until 0.77 s and has shrunk by 0.87 s. The frame offsets place each reading just
    // inside its phase.
    driver_->advance(0.4 - kFrame);
    EXPECT_FLOAT_EQ(picture->getScale(), 0);
    driver_->advance(0.17 + kFrame);
    EXPECT_FLOAT_EQ(picture->getScale(), 1);
    driver_->advance(0.2 - kFrame);
    EXPECT_FLOAT_EQ(picture->getScale(), 1);
    driver_->advance(0.1 + 2 * kFrame);
    EXPECT_FLOAT_EQ(picture->getScale(), 0.425f);
    cards_->setDouNiuCardTypeVisible(false);
    EXPECT_FALSE(picture->isVisible());
}

TEST_F(CardMotionTest, SelectAllRaisesEveryCardAndTheHandTurnsOverAsOne) {
    const int values[5] = {0x0b, 0x1c, 0x2d, 0x3b, 0x0c};
    // With this card_type all five cards can be raised, unlike the three allowed in the pick test
    // above.
    model_->card_type = 12;
    dealOwn(values);
    cards_->selectAllCards();
    driver_->advance(0.1 + kFrame);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(cards_->card(0, slot)->getPositionY(), myCardPosY02) << slot;
    }
    EXPECT_EQ(cards_->pickedCount(), 5);
    // The sum stays empty because selectAllCards raises the cards without updating the panel.
    EXPECT_EQ(cards_->panelLabel(RoomCard::kSumLabel)->getString(), "")
        << "the panel is not refreshed";
    // 1 turns the hand to its backs and 0 to its faces. The waits are two halves of a turn, 2 x
    // 0.3 s and 2 x 0.17 s, with a frame added, and all five cards must finish within one such
    // turn.
    cards_->showHolesCard(1);
    driver_->advance(0.6 + kFrame);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(pictureOf(cards_->card(0, slot)), "card_back.png") << slot;
    }
    cards_->showHolesCard(0);
    driver_->advance(0.34 + kFrame);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(pictureOf(cards_->card(0, slot)), faceName(values[slot])) << slot;
    }
}

}  // namespace
}  // namespace roomtest
