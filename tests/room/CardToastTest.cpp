// What the player is told when a pick is refused or no bull is there: the
// Java part's toasts.

#include "model/KazModel.h"
#include "tests/room/RoomTestSupport.h"
#include "tests/support/JvmFixture.h"

namespace roomtest {
namespace {

// Runs a RoomCard layer on the JVM fixture, which records calls to Java, and compares the recorded
// showToast calls with the expected ones. A test deals five own cards, picks slots or asks for a
// hint, then reads the toasts, which also empties the record for the next step.
class CardToastTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the driver is used.
        if (HasFatalFailure()) {
            return;
        }
        KazModel::getInstance()->init();
        cards_ = RoomCard::create();
        ASSERT_NE(cards_, nullptr);
        driver().runLayer(cards_);
    }
    void deal(const int values[5]) {
        for (int slot = 0; slot < 5; ++slot) {
            cards_->showCard(0, slot, 0, values[slot]);
        }
        // Lets 0.74 s pass so that the deal has run before a test picks cards.
        driver().advance(0.3 + 0.34 + 0.1);
    }
    std::vector<testsupport::JavaCall> toasts() {
        std::vector<testsupport::JavaCall> calls = testsupport::javaCallsNamed("showToast");
        testsupport::clearJavaCalls();
        return calls;
    }
    RoomCard* cards_ = nullptr;
};

TEST_F(CardToastTest, APickBeyondTheLimitIsRefusedWithTheLimit) {
    const struct {
        int type;
        int limit;
    } cases[] = {{7, 3}, {0, 3}, {14, 3}, {12, 5}};
    const int values[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        KazModel::getInstance()->card_type = c.type;
        cards_->reset();
        cards_->resetCard();
        deal(values);
        // Tries all five slots in turn: with a limit of 3, slots 3 and 4 are refused and give two
        // equal toasts; with 5 there is none.
        for (int slot = 0; slot < 5; ++slot) {
            cards_->selectCard(slot);
        }
        EXPECT_EQ(cards_->pickedCount(), c.limit);
        std::vector<testsupport::JavaCall> expected;
        for (int n = c.limit; n < 5; ++n) {
            expected.push_back(
                {"showToast", {"最多只能选择" + std::to_string(c.limit) + "张牌", "1"}});
        }
        EXPECT_EQ(toasts(), expected);
    }
}

TEST_F(CardToastTest, AHintWithoutABullSaysSoAndPicksNothing) {
    // Points 2, 2, 3, 4, 8: the sums of three run from 7 to 15 without a 10.
    const int values[5] = {0x02, 0x12, 0x23, 0x34, 0x08};
    deal(values);
    cards_->combinationTip();
    EXPECT_EQ(cards_->pickedCount(), 0);
    EXPECT_EQ(toasts(), (std::vector<testsupport::JavaCall>{{"showToast", {"当前没牛", "1"}}}));
    // A 6 in place of the 3 makes 2 + 2 + 6 = 10, so the hint picks three cards and stays silent.
    const int bull[5] = {0x02, 0x12, 0x26, 0x34, 0x08};
    cards_->reset();
    deal(bull);
    cards_->combinationTip();
    EXPECT_EQ(cards_->pickedCount(), 3);
    EXPECT_TRUE(toasts().empty());
}

}  // namespace
}  // namespace roomtest
