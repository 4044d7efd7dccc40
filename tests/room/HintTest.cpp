// The hint's first bull, over every sequence of five ranks.

#include <algorithm>
#include <array>
#include <vector>

#include "tests/room/RoomTestSupport.h"

namespace roomtest {
namespace {

using Triple = std::array<int, 3>;

int points(int rank) {
    return std::min(rank, 10);
}

// The triples whose points make a multiple of ten, found by the two cards
// left out, then put in (i, j, k) order.
std::vector<Triple> bulls(const int ranks[5]) {
    std::vector<Triple> found;
    for (int out1 = 0; out1 < 5; ++out1) {
        for (int out2 = out1 + 1; out2 < 5; ++out2) {
            Triple t{};
            int n = 0, sum = 0;
            for (int s = 0; s < 5; ++s) {
                if (s != out1 && s != out2) {
                    t[n++] = s;
                    sum += points(ranks[s]);
                }
            }
            if (sum % 10 == 0) {
                found.push_back(t);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

class HintTest : public CardsTest {
protected:
    // The own values: the ranks, each in a suit that changes with its slot.
    void setOwn(int slot, int rank) { cards_->showHoleCard(slot, ((slot + rank) % 4) * 16 + rank); }
};

// Every sequence of five ranks, one first rank per test so that each stays
// short under the sanitizers.
class HintSweepTest : public HintTest, public ::testing::WithParamInterface<int> {};

TEST_P(HintSweepTest, TheHintPicksTheFirstBullInOrderOrNothing) {
    const int first = GetParam();
    int ranks[5] = {first, 1, 1, 1, 1};
    for (int slot = 0; slot < 5; ++slot) {
        setOwn(slot, ranks[slot]);
    }
    size_t sequences = 0, without = 0;
    for (;;) {
        const std::vector<Triple> expected = bulls(ranks);
        cards_->resetCombination();
        cards_->combinationTip();
        ++sequences;
        int picked = 0;
        Triple got{};
        for (int s = 0; s < 5; ++s) {
            if (cards_->isPicked(s)) {
                if (picked < 3) {
                    got[picked] = s;
                }
                ++picked;
            }
        }
        if (expected.empty()) {
            ++without;
            if (picked != 0 || cards_->pickedCount() != 0) {
                ADD_FAILURE() << "picked without a bull: " << testing::PrintToString(ranks);
                return;
            }
        } else if (picked != 3 || cards_->pickedCount() != 3 || got != expected.front() ||
                   cards_->card(0, got[0])->getPositionY() != myCardPosY02 ||
                   cards_->pickedPoints() % 10 != 0) {
            ADD_FAILURE() << "ranks " << testing::PrintToString(ranks) << " picked "
                          << testing::PrintToString(got) << " (" << picked << "), expected "
                          << testing::PrintToString(expected.front());
            return;
        }
        // The next sequence, as an odometer: only the changed slots are dealt.
        int slot = 4;
        while (slot >= 1 && ranks[slot] == 13) {
            ranks[slot] = 1;
            setOwn(slot, 1);
            --slot;
        }
        if (slot < 1) {
            break;
        }
        setOwn(slot, ++ranks[slot]);
        if (sequences % 4096 == 0) {
            driver_->frames(1);  // lets the flips' actions go
        }
    }
    EXPECT_EQ(sequences, 28561u) << "13^4 sequences after the first rank";
    EXPECT_GT(without, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryFirstRank, HintSweepTest, ::testing::Range(1, 14));

TEST_F(HintTest, ThreeSevenTenPicksTheFirstThreeAtOnce) {
    const int values[5] = {0x03, 0x17, 0x2a, 0x3d, 0x05};
    dealOwn(values);
    cards_->combinationTip();
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(cards_->isPicked(slot), slot < 3);
        EXPECT_EQ(cards_->card(0, slot)->getPositionY(), slot < 3 ? myCardPosY02 : myCardPosY01)
            << "no animation";
    }
    EXPECT_EQ(cards_->pickedPoints(), 20);
}

}  // namespace
}  // namespace roomtest
