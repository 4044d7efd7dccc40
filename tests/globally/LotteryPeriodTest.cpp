// The lottery service end to end: the real lottery and classic-table clients
// against loopback servers, the service polled by the engine's frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/globally/LotteryTestSupport.h"

namespace lotterytest {
namespace {

// Plays betting periods through the service: a test gives the scripted server a state, lets a
// login or a push deliver it, and runs frames until the shared record shows the result. Server
// times are serverNow() plus an offset, and the test clock stands still while frames run, so the
// countdowns compare exactly. Received messages pile up for the whole test while Java calls are
// forgotten once read, so later counts build on the earlier steps. Where startLottery() is used,
// it has to succeed first, because it waits for the login to be applied.
TEST_F(LotteryTest, ALotteryPeriodFromTheLoginToTheWin) {
    ASSERT_TRUE(connectTable());
    model_->money = 70001;
    model_->lotteryAutoBuy = 1;
    nextRandom_ = 2;  // card type 3

    // Connect; the first login is refused and sent again at once.
    LotteryScript::Period period;
    period.lstate = 0;
    period.currentTs = serverNow();
    period.waitTs = serverNow() + 20;
    ASSERT_TRUE(startLottery(period, 1));
    const std::vector<FrameServer::Message> first = lotteryServer_->messages();
    // The refused login and its repeat both come over connection 0, so a refusal costs no
    // reconnect.
    ASSERT_EQ(first.size(), 2u);
    for (const FrameServer::Message& login : first) {
        EXPECT_EQ(login.cmd, 1001);
        EXPECT_EQ(login.connection, 0u);
        EXPECT_EQ(jsonOf(login.text)["uid"], kUid);
    }
    EXPECT_EQ(record_->lstate, 0);
    // The wait is waitTs less currentTs: both carry the server's lead of 100 seconds, which drops
    // out and leaves 20.
    EXPECT_FLOAT_EQ(record_->wait_left, 20);

    // A new period: the automatic bet goes out and is confirmed.
    period.lstate = 1;
    period.totalMoney = 500000;
    period.bettingTs = serverNow() + 30;
    period.waitTs = serverNow() + 45;
    script_->setPeriod(period);
    ASSERT_TRUE(script_->push(script_->start()));
    // The bets are indexed from 0 and the card types count from 1, so the random 2 shows as index
    // 2 here and as card type 3 in the message.
    ASSERT_TRUE(runUntil([&] { return record_->my_bets[2] == 1; })) << "no bet was confirmed";
    const std::vector<Json::Value> betsSent = received(*lotteryServer_, 1003);
    ASSERT_EQ(betsSent.size(), 1u);
    EXPECT_EQ(betsSent[0]["card_type"], 3);
    EXPECT_EQ(betsSent[0]["my_bet"], 0) << "no table stake";
    EXPECT_EQ(record_->lstate, 1);
    EXPECT_FLOAT_EQ(record_->betting_left, 30);
    EXPECT_EQ(record_->base_money, 500000);
    // One confirmed bet adds 20000 to the total, 500000 + 20000 = 520000, while the base stays as
    // the server sent it.
    EXPECT_EQ(record_->total_money, 520000);
    EXPECT_EQ(record_->total_count, 1);
    // After a bet on type 3 only index 2 is still open.
    EXPECT_EQ(closed(record_), (std::vector<int>{1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(takeJavaCalls(), (Calls{toast("lottery_buySuccess", 1)}));

    // The draw on type 3: won, the gain shows and the balance is asked for at
    // the classic-table server with the login key.
    period = script_->period();
    period.lstate = 0;
    period.cardType = 3;
    period.singleMoney = 39000;
    period.winNumbers = 2;
    period.cards = {0x01, 0x1a, 0x2b, 0x3c, 0x0d};
    period.waitTs = serverNow() + 15;
    script_->setPeriod(period);
    ASSERT_TRUE(script_->push(script_->stop()));
    ASSERT_TRUE(runUntil([&] { return record_->is_win == 1; })) << "no win";
    EXPECT_EQ(record_->win_index, 2);
    EXPECT_EQ(record_->win_money, 39000);
    EXPECT_EQ(record_->win_numbers, 2);
    EXPECT_FLOAT_EQ(record_->wait_left, 15);
    EXPECT_EQ(std::vector<int>(std::begin(record_->cards), std::end(record_->cards)), period.cards);
    EXPECT_EQ(takeJavaCalls(), (Calls{toast("GolballService_tips_6", 0)}));
    EXPECT_NE(gainLabel(":39000"), nullptr) << driver().dump();
    ASSERT_TRUE(tableServer_->waitForMessages(1));
    const std::vector<Json::Value> asks = received(*tableServer_, 1009);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0]["uid"], kUid);
    EXPECT_EQ(asks[0]["vid"], 101);
    EXPECT_EQ(asks[0]["skey"], "session-key-of-4321");

    // The server drops the connection: connected again at once, logged in.
    ASSERT_TRUE(lotteryServer_->closeConnection());
    // The three are the refused login, its repeat and the one after the reconnect.
    ASSERT_TRUE(runUntil([&] { return received(*lotteryServer_, 1001).size() == 3; }))
        << "no login after the reconnect";
    EXPECT_EQ(lotteryServer_->connectionCount(), 2u);
    EXPECT_EQ(lotteryServer_->messages().back().connection, 1u);
}

TEST_F(LotteryTest, AFailedConnectIsTriedAgainAtOnceUntilTheServerIsThere) {
    FrameServer refusing(key_);
    ASSERT_TRUE(refusing.startRefusing());
    LotteryTcpClient* client = LotteryTcpClient::getInstance();
    client->setTimings(nettest::fastTimings());
    client->init();
    nettest::StreamCapture out(1);  // the worker's line for each request
    client->set_host_port("127.0.0.1", refusing.port());
    client->connect();
    service_->startUpdateSocketData();
    ASSERT_TRUE(runUntil([&] { return out.count("requestThread cmd 0 ") >= 3; }))
        << "the poll stopped connecting";

    LotteryScript::Period period;
    period.currentTs = serverNow();
    lotteryServer_ = std::make_unique<FrameServer>(key_);
    ASSERT_TRUE(lotteryServer_->start());
    script_ = std::make_unique<LotteryScript>(*lotteryServer_, period);
    // No connect() follows: the poll's next attempt has to pick up the new port by itself.
    client->set_host_port("127.0.0.1", lotteryServer_->port());
    ASSERT_TRUE(runUntil([&] { return !received(*lotteryServer_, 1001).empty(); }));
    EXPECT_EQ(received(*lotteryServer_, 1001)[0]["uid"], kUid);
    EXPECT_TRUE(runUntil([&] { return record_->server_now == period.currentTs; }));
}

TEST_F(LotteryTest, ARefusedActionAsksToWatchAgain) {
    LotteryScript::Period period;
    period.lstate = 1;
    period.currentTs = serverNow();
    period.bettingTs = serverNow() + 30;
    period.totalCount = 4;
    period.totalMoney = 380000;
    ASSERT_TRUE(startLottery(period));
    lotteryServer_->answerInTurn(1002, {LotteryScript::refused(4004), script_->actionOk()});

    service_->sendLotteryAction(0);
    ASSERT_TRUE(runUntil([&] { return record_->total_count == 4; })) << "no period state";
    std::vector<int> actions;
    for (const Json::Value& m : received(*lotteryServer_, 1002)) {
        actions.push_back(m["action"].asInt());
    }
    // The repeat sends action 1, not the 0 that was refused.
    EXPECT_EQ(actions, (std::vector<int>{0, 1})) << "asked again, always to watch";
    EXPECT_EQ(record_->total_money, 380000);
    // Four bets of 20000 are in the total, so the base is 380000 - 80000 = 300000.
    EXPECT_EQ(record_->base_money, 380000 - 4 * 20000);
    EXPECT_FLOAT_EQ(record_->betting_left, 30);
}

}  // namespace
}  // namespace lotterytest
