// What the client decides about cards: points, pictures, names, pick limits
// and the pick panel, over every value and type.

#include <array>
#include <vector>

#include "engine/scene/LabelTTF.h"
#include "tests/room/RoomTestSupport.h"

namespace roomtest {
namespace {

// Sweeps RoomCard's static rules over values and types, then drives a live card layer through
// PickPanelTest. The sweeps work out each expected value in the loop, so a changed rule shows up
// with its SCOPED_TRACE number. The panel tests put a hand type into the model, deal five own
// cards, pick slots with selectCard and read back the five panel labels as text.
TEST(CardRulesTest, EveryCardOfFourSuitsHasItsPointsAndPicture) {
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            // The suit is in the high four bits and the rank in the low four: 0x1d is 1 * 16 + 13,
            // suit 1 and rank 13, worth ten points.
            const int value = suit * 16 + rank;
            SCOPED_TRACE(value);
            const int points = rank >= 10 ? 10 : rank;
            EXPECT_EQ(RoomCard::cardPoints(value), points);
            EXPECT_EQ(RoomCard::cardPicture(value), "Room/card/" + faceName(value));
        }
    }
    EXPECT_EQ(RoomCard::cardPicture(0x1d), "Room/card/card_1d.png");
    EXPECT_EQ(RoomCard::cardPoints(0x1d), 10);
    EXPECT_EQ(RoomCard::cardPoints(0x01), 1);
}

TEST(CardRulesTest, HandTypesHaveTheirNamesAndOthersNone) {
    const char* const names[] = {"没牛", "牛丁", "牛二", "牛三", "牛四", "牛五",   "牛六",
                                 "牛七", "牛八", "牛九", "牛牛", "牛炸", "五花牛", "五小牛"};
    for (int type = -1; type <= 14; ++type) {
        SCOPED_TRACE(type);
        // The loop runs one past each end, so -1 and 14 must give an empty string; the range check
        // comes first and keeps names[] from being read out of bounds.
        EXPECT_STREQ(RoomCard::getCardTypeStr(type), type >= 0 && type <= 13 ? names[type] : "");
    }
    EXPECT_EQ(RoomCard::cardTypePicture(7), "Room/douniu/card_type07.png");
}

TEST(CardRulesTest, OnlyTheSpecialHandsMayPickAllFive) {
    for (int type : {-1, 0, 1, 5, 10, 11, 12, 13, 14, 99}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(RoomCard::pickLimit(type), type >= 11 && type <= 13 ? 5 : 3);
    }
}

class PickPanelTest : public CardsTest {
protected:
    std::array<std::string, 5> labels() {
        std::array<std::string, 5> out;
        for (int i = 0; i < 5; ++i) {
            eng::LabelTTF* label = cards_->panelLabel(i);
            // A null label becomes a readable text, so the comparison fails with a message instead
            // of a crash.
            out[i] = label ? label->getString() : "(missing)";
        }
        return out;
    }
};

TEST_F(PickPanelTest, ThePanelShowsThePickedPointsTheirSumAndTheVerdict) {
    const struct {
        int values[5];
        int type;
        // Slots in picking order, which the panel does not follow: picks 4, 2, 0 read 5, 10, 10.
        // Labels 0 to 2 hold points, 3 the sum of all picks and 4 the verdict. Picks 0, 1, 4 give
        // 5 + 5 + 10 = 20 and the type's name; 0, 1, 3 give 19 and no bull. Five picks sum to 1 +
        // 2 + 3 + 4 + 2 = 12 with no verdict.
        std::vector<int> picks;
        std::array<std::string, 5> labels;
    } cases[] = {
        {{0x05, 0x25, 0x0a, 0x19, 0x3c}, 7, {0}, {"5", "", "", "5", ""}},
        {{0x05, 0x25, 0x0a, 0x19, 0x3c}, 7, {1, 0}, {"5", "5", "", "10", ""}},
        {{0x05, 0x25, 0x0a, 0x19, 0x3c}, 7, {0, 1, 4}, {"5", "5", "10", "20", "牛七"}},
        {{0x05, 0x25, 0x0a, 0x19, 0x3c}, 7, {0, 1, 3}, {"5", "5", "9", "19", "没牛"}},
        {{0x05, 0x25, 0x0a, 0x19, 0x3c}, 10, {4, 2, 0}, {"5", "10", "10", "25", "没牛"}},
        {{0x01, 0x02, 0x03, 0x14, 0x22}, 13, {0, 1, 2, 3, 4}, {"1", "2", "3", "12", ""}},
        {{0x0b, 0x1c, 0x2d, 0x3b, 0x0c}, 12, {0, 1, 2}, {"10", "10", "10", "30", "五花牛"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.picks) + " of type " + std::to_string(c.type));
        cards_->reset();
        cards_->resetCard();
        model_->card_type = c.type;
        dealOwn(c.values);
        for (int slot : c.picks) {
            cards_->selectCard(slot);
        }
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(cards_->pickedCount(), static_cast<int>(c.picks.size()));
    }
}

TEST_F(PickPanelTest, UnpickingTakesTheCardOutOfThePanel) {
    const int values[5] = {0x05, 0x25, 0x0a, 0x19, 0x3c};
    model_->card_type = 3;
    dealOwn(values);
    cards_->selectCard(0);
    cards_->selectCard(3);
    driver_->advance(0.2);
    // A second selectCard on a picked slot takes it back, so the 9 of slot 3 moves up to the first
    // label and is the whole sum.
    cards_->selectCard(0);
    EXPECT_EQ(labels(), (std::array<std::string, 5>{"9", "", "", "9", ""}));
    driver_->advance(0.2);
    EXPECT_EQ(cards_->card(0, 0)->getPositionY(), myCardPosY01);
    EXPECT_EQ(cards_->card(0, 3)->getPositionY(), myCardPosY02);
    EXPECT_FALSE(cards_->isPicked(0));
    EXPECT_TRUE(cards_->isPicked(3));
}

}  // namespace
}  // namespace roomtest
