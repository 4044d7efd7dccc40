// The million table's model and its table of screen points.
#include <gtest/gtest.h>

#include <string>

#include "Scene/RoomMillion/RoomMillionConfig.h"
#include "Scene/RoomMillion/RoomMillionModel.h"

namespace {

// Each test works on the instance that getInstance() hands out, and init() runs both before and
// after it. A test thus starts from the launch state and leaves none of its own values to a later
// one.
class RoomMillionModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = RoomMillionModel::getInstance();
        model_->init();
    }
    void TearDown() override { model_->init(); }

    static MsgData line(int n) {
        MsgData data;
        data.name = "p" + std::to_string(n);
        data.sex = n % 2;
        data.uid = 1000 + n;
        data.text = "line " + std::to_string(n);
        return data;
    }

    RoomMillionModel* model_ = nullptr;
};

// The launch puts one welcome line in the history, so 29 more fill it to exactly 30 with nothing
// dropped. The next one pushes out the oldest, and front() moves from the welcome line with uid 0
// to p1.
TEST_F(RoomMillionModelTest, TheHistoryKeepsThirtyLinesAndTheWelcomeGoesFirst) {
    ASSERT_EQ(model_->chatHistory.size(), 1u);
    for (int n = 1; n <= 29; ++n) {
        MsgData data = line(n);
        model_->recordChatMillion(data);
    }
    ASSERT_EQ(model_->chatHistory.size(), 30u);
    EXPECT_EQ(model_->chatHistory.front().uid, 0) << "the welcome line is still there";

    MsgData thirtieth = line(30);
    model_->recordChatMillion(thirtieth);
    thirtieth.text = "changed after recording";
    ASSERT_EQ(model_->chatHistory.size(), 30u);
    EXPECT_EQ(model_->chatHistory.front().name, "p1");
    EXPECT_EQ(model_->chatHistory.back().text, "line 30") << "the history keeps its own copy";
    EXPECT_EQ(model_->chatHistory.back().uid, 1030);
}

// Two groups of values are set: those of the table being played, which reset() must clear, and
// chipLevels, audienceRatio, maxBet and the chat, which must survive it. The history ends at 2,
// the welcome line and the one recorded here, so reset() neither empties it nor greets again.
TEST_F(RoomMillionModelTest, AResetStartsTheTableOverAndKeepsWhatTheRunKeeps) {
    model_->chipLevels[4] = 50000;
    model_->audienceRatio = 5;
    model_->maxBet = 200000;
    MsgData data = line(1);
    model_->recordChatMillion(data);
    model_->mySeatId = 3;
    model_->prevSeatId = 3;
    model_->tableState = 3;
    model_->pot = 12000;
    model_->firstCompareRound = 3;
    model_->callStreak = 4;
    // This reference serves only to fill the seat. After reset() the seat is looked up again, so
    // the checks do not depend on the old element still being there.
    PlayerModel& seat = model_->players[2];
    seat.uid = 77;
    seat.name = "someone";
    seat.cards[0] = 0x1d;
    seat.millionVal1 = 40000;
    seat.millionVal2 = 2;

    model_->reset();

    EXPECT_EQ(model_->mySeatId, 0) << "until a table state sets it";
    EXPECT_EQ(model_->prevSeatId, -1);
    EXPECT_EQ(model_->tableState, 0);
    EXPECT_EQ(model_->pot, 0);
    EXPECT_EQ(model_->firstCompareRound, 0);
    EXPECT_EQ(model_->callStreak, 0);
    // The count is asserted first, because the loop below would pass over an empty table without
    // checking anything.
    ASSERT_EQ(model_->players.size(), 7u);
    for (const auto& [id, player] : model_->players) {
        EXPECT_EQ(player.seatid, id);
        EXPECT_EQ(player.uid, -1) << "seat " << id;
    }
    EXPECT_TRUE(model_->players[2].name.empty());
    EXPECT_EQ(model_->players[2].cards[0], 0);
    EXPECT_EQ(model_->players[2].millionVal1, 0);
    EXPECT_EQ(model_->players[2].millionVal2, 0);

    EXPECT_EQ(model_->chipLevels[4], 50000);
    EXPECT_EQ(model_->audienceRatio, 5);
    EXPECT_EQ(model_->maxBet, 200000);
    EXPECT_EQ(model_->chatHistory.size(), 2u);
}

TEST_F(RoomMillionModelTest, ThePreviousSeatIsNoneAfterTheLaunch) {
    // SetUp() has already called init(), so the value is moved to 4 to show that a second init()
    // brings it back to -1.
    model_->prevSeatId = 4;
    model_->init();
    EXPECT_EQ(model_->prevSeatId, -1);
    EXPECT_EQ(model_->currentSeat, -1);
    EXPECT_EQ(model_->turnTime, 20);
    EXPECT_EQ(model_->maxRounds, 20);
}

// Positions 0 to 4 have all five points, 5 and 6 have just a player point, and a position outside
// the range, such as -1 or 7, gives (0, 0). Positions 1 and 4 share their heights, as do 2 and 3:
// userInfo is at y 205 for both 1 and 4.
TEST(RoomMillionConfigTest, PointsBySeatPosition) {
    struct Case {
        int position;
        eng::Point userInfo, betButton, bet, myBet, player;
    };
    const Case cases[] = {
        {0, {493, 150}, {350, 110}, {400, 200}, {310, 150}, {396, 106}},
        {1, {672, 205}, {713, 164}, {605, 190}, {756, 205}, {696, 139}},
        {2, {672, 380}, {713, 339}, {605, 340}, {756, 380}, {696, 332}},
        {3, {129, 380}, {86, 339}, {197, 340}, {45, 380}, {97, 332}},
        {4, {129, 205}, {86, 164}, {197, 190}, {45, 205}, {97, 139}},
        {5, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 520}},
        {6, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 300}},
        {-1, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {7, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(RoomMillionConfig::getUserInfoPos(c.position), c.userInfo);
        EXPECT_EQ(RoomMillionConfig::getBetBtnPos(c.position), c.betButton);
        EXPECT_EQ(RoomMillionConfig::getBetPos(c.position), c.bet);
        EXPECT_EQ(RoomMillionConfig::getMyBetPos(c.position), c.myBet);
        EXPECT_EQ(RoomMillionConfig::getPlayerPos(c.position), c.player);
    }
}

}  // namespace
