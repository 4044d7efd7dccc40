// The kept table bet: written with its offset, read back as the stake or 0.

#include <gtest/gtest.h>

#include "model/KazModel.h"

namespace {

TEST(KeptBetTest, TheStakeComesBackAndAnythingWithoutOneReadsZero) {
    KazModel* model = KazModel::getInstance();
    model->init();
    EXPECT_EQ(model->keptTableBet(), 0) << "nothing kept after start";
    for (int stake : {1, 500, 200000}) {
        // No reset in between: a new stake replaces the previous one and is not added to it.
        model->keepTableBet(stake);
        EXPECT_EQ(model->keptTableBet(), stake);
    }
    const struct {
        int kept;
        int stake;
    } read[] = {{0, 0}, {-5, 0}, {10101010, 0}, {10101009, 0}, {10101011, 1}, {10102010, 1000}};
    for (const auto& c : read) {
        SCOPED_TRACE(c.kept);
        // Written directly to reach values that keepTableBet() is not given here. The offset is
        // 10101010: 10102010 reads 1000, while 10101009 would be -1 and reads 0.
        model->multi_num = c.kept;
        EXPECT_EQ(model->keptTableBet(), c.stake);
    }
    model->keepTableBet(300);
    model->reset();
    EXPECT_EQ(model->keptTableBet(), 0) << "a table entry clears it";
}

}  // namespace
