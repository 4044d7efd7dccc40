// The lottery service's messages, countdowns, automatic bet and text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "tests/globally/LotteryTestSupport.h"

namespace lotterytest {
namespace {

Json::Value message(int cmd) {
    Json::Value m;
    m["cmd"] = cmd;
    return m;
}

// The type is a JSON value, not an int, so that a test can also send a string or null.
Json::Value bet(const Json::Value& cardType, int count) {
    Json::Value b;
    b["card_type"] = cardType;
    b["bet_count"] = count;
    return b;
}

// The hours are cut off, not carried into the minutes: 3725 s is 1 h 2 min 5 s and gives 02:05,
// and a full hour of 3600 s reads 00:00, the same as no time left.
TEST(LotteryTextTest, CountdownsAreMinutesAndSecondsWithHoursDropped) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},    {9, "00:09"},    {10, "00:10"},   {59, "00:59"}, {600, "10:00"},
        {3599, "59:59"}, {3600, "00:00"}, {3725, "02:05"}, {-5, "00:00"},  // a deadline already
                                                                           // passed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobalService::getInstance()->castDownTime(c.seconds), c.text) << c.seconds;
    }
    // getInstance creates the service on first use and this test has no fixture to clean up, so it
    // destroys the instance it made.
    GlobalService::destroyInstance();
}

// 999 and 1000 sit on either side of the first comma, 100000 shows that no comma goes in front of
// a full leading group, and the last amount is the largest 32-bit int.
TEST(LotteryTextTest, GoldHasACommaBeforeEveryThreeDigits) {
    const struct {
        int amount;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {2147483647, "2,147,483,647"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobalService::getInstance()->castGoldString(c.amount), c.text) << c.amount;
    }
    GlobalService::destroyInstance();
}

TEST_F(LotteryTest, TheClockIsTheEnginesInWholeSeconds) {
    // The fraction is above one half, so rounding instead of cutting would give the next second
    // and fail.
    now_ = kStart + 0.75;
    EXPECT_EQ(service_->getTimeNow(), static_cast<int>(kStart));
}

TEST_F(LotteryTest, DestroyingWhatIsNotThereRaisesTheAssertion) {
    const struct {
        const char* file;
        void (*destroy)();
        void (*create)();
    } cases[] = {
        {"GlobalInstance.cpp", &GlobalInstance::destroyInstance,
         [] { g_pGlobalInstance = GlobalInstance::getInstance(); }},
        {"GlobalService.cpp", &GlobalService::destroyInstance,
         [] { g_pGlobalService = GlobalService::getInstance(); }},
    };
    for (const auto& c : cases) {
        driver().backend().clearMessageBoxes();
        // The first call finds an instance and must stay silent; the second finds none and must
        // raise exactly one box.
        c.destroy();
        EXPECT_TRUE(driver().backend().messageBoxes().empty()) << c.file;
        c.destroy();
        const auto& boxes = driver().backend().messageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_EQ(boxes[0].title, "Assert error");
        const std::string expected = std::string(c.file) + " function:destroyInstance line:";
        // rfind with position 0 tests for a prefix, so the line number that follows the text may
        // change freely.
        EXPECT_EQ(boxes[0].message.rfind(expected, 0), 0u) << boxes[0].message;
        c.create();  // for the tear-down
    }
}

TEST_F(LotteryTest, DestroyingTheServiceStopsBothTimers) {
    service_->startUpdateSocketData();
    service_->startUpdateDownTime();
    service_->startUpdateDownTime();  // starting again only keeps it scheduled
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    GlobalService* kept = service_;
    // destroyInstance gives up the singleton; this extra reference keeps the object alive, so that
    // it can still be used to look up its timers in the scheduler.
    kept->retain();
    EXPECT_TRUE(scheduler->isScheduled(eng::selector(&GlobalService::updateSocketData), kept));
    EXPECT_TRUE(scheduler->isScheduled(eng::selector(&GlobalService::updateDownTime), kept));
    GlobalService::destroyInstance();
    EXPECT_FALSE(scheduler->isScheduled(eng::selector(&GlobalService::updateSocketData), kept));
    EXPECT_FALSE(scheduler->isScheduled(eng::selector(&GlobalService::updateDownTime), kept));
    kept->release();
    // The global and the fixture's pointer must both name the new instance, since the old one has
    // been given up.
    g_pGlobalService = service_ = GlobalService::getInstance();
}

TEST_F(LotteryTest, LoginSetsThePeriodTheBetsAndTheClockOffset) {
    Json::Value m = message(4001);
    m["lstate"] = 1;
    m["current_ts"] = serverNow();
    m["betting_ts"] = serverNow() + 25;
    m["wait_ts"] = serverNow() + 40;
    // Card types count from 1 and the arrays from 0: type 3 with count 2 lands in my_bets[2], and
    // type 5 with count 1 in my_bets[4]. The last entry leaves only its own type open, so
    // bet_closed[4] is the single 0.
    m["bet"].append(bet(3, 2));
    m["bet"].append(bet(9, 4));  // no such type: skipped
    m["bet"].append(bet(5, 1));
    deliver(m);
    EXPECT_EQ(record_->lstate, 1);
    EXPECT_EQ(bets(record_), (std::vector<int>{0, 0, 2, 0, 1, 0}));
    EXPECT_EQ(closed(record_), (std::vector<int>{1, 1, 1, 1, 0, 1})) << "the last bet's type open";
    EXPECT_EQ(record_->time_offset, kServerAhead);
    EXPECT_EQ(record_->server_now, serverNow());
    EXPECT_EQ(record_->betting_ts, serverNow() + 25);
    EXPECT_EQ(record_->wait_ts, serverNow() + 40);
    // 25 is betting_ts minus current_ts, both from this message.
    EXPECT_FLOAT_EQ(record_->betting_left, 25);
    EXPECT_FLOAT_EQ(record_->wait_left, 0) << "only the running phase's countdown is set";

    // In the result phase, with no bets and times of 0: the bets stay, the
    // times stay, and the wait countdown is taken from the message as sent.
    Json::Value later = message(4001);
    later["lstate"] = 0;
    later["current_ts"] = serverNow();
    later["betting_ts"] = 0;
    later["wait_ts"] = 0;
    later["bet"] = Json::Value(Json::arrayValue);
    deliver(later);
    EXPECT_EQ(bets(record_), (std::vector<int>{0, 0, 2, 0, 1, 0}));
    EXPECT_EQ(closed(record_), (std::vector<int>{1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(record_->betting_ts, serverNow() + 25);
    EXPECT_EQ(record_->wait_ts, serverNow() + 40);
    // The kept deadline plays no part here: the value is the message's wait_ts of 0 minus its
    // current_ts, which is far below zero.
    EXPECT_FLOAT_EQ(record_->wait_left, static_cast<float>(-serverNow()));
}

// Every message type meets five values that must not match: 0 and 7 on either side of the range, a
// negative number, the string "3", which is not converted, and null. A bad type stops only the bet
// or the win. The rest of the handler still runs, so 4005 closes all the types and shows its
// success toast.
TEST_F(LotteryTest, ACardTypeOutsideOneToSixChangesNoBetAndWinsNothing) {
    struct Case {
        int cmd;
        std::vector<int> closedAfter;  // bet_closed after, from all 0
        int winMoney;                  // win_money after, from 777
        std::vector<const char*> toasts;
    };
    const Case cases[] = {
        {4001, {1, 1, 1, 1, 1, 1}, 777, {}},  // the list was not empty
        {4003, {0, 0, 0, 0, 0, 0}, 0, {}},
        {4005, {1, 1, 1, 1, 1, 1}, 777, {"lottery_buySuccess"}},
        {4008, {0, 0, 0, 0, 0, 0}, 777, {"GolballService_tips_7"}},
        {4010, {0, 0, 0, 0, 0, 0}, 0, {"GolballService_tips_6"}},
    };
    const Json::Value badTypes[] = {0, 7, -1, "3", Json::Value(Json::nullValue)};
    for (const Case& c : cases) {
        for (const Json::Value& type : badTypes) {
            SCOPED_TRACE(::testing::Message()
                         << c.cmd << " with card_type " << type.toStyledString());
            // The fields start away from their reset values, with 2 bets per type, 777 and 4, so
            // that a field left alone can be told from one set to 0 or -1.
            std::fill(std::begin(record_->my_bets), std::end(record_->my_bets), 2);
            std::fill(std::begin(record_->bet_closed), std::end(record_->bet_closed), 0);
            record_->win_money = 777;
            record_->win_index = 4;
            Json::Value m = message(c.cmd);
            m["lstate"] = 0;
            m["single_money"] = 5000;
            // Login carries its card types inside the bet list, the other messages at the top
            // level.
            if (c.cmd == 4001) {
                m["bet"].append(bet(type, 9));
            } else {
                m["card_type"] = type;
            }
            deliver(m);
            EXPECT_EQ(bets(record_), (std::vector<int>(6, 2)));
            EXPECT_EQ(closed(record_), c.closedAfter);
            EXPECT_EQ(record_->win_money, c.winMoney);
            if (c.cmd != 4001 && c.cmd != 4005) {
                EXPECT_EQ(record_->win_index, -1) << "no winning type";
            }
            if (c.cmd == 4008) {
                EXPECT_EQ(record_->is_win, 0);
            }
            Calls expected;
            for (const char* key : c.toasts) {
                expected.push_back(toast(key, c.cmd == 4005 ? 1 : 0));
            }
            EXPECT_EQ(takeJavaCalls(), expected);
            // A win of 0 must not put up a gain label, not even for the win message 4010, which
            // still shows its toast.
            EXPECT_EQ(gainLabel(":0"), nullptr);
        }
    }
}

// The server clock moves in whole seconds, so the three half-second steps leave it at +0, +1 and
// +1 after login. With the deadline at +2 the countdown reads 2, then 1; the third step finds it
// at 1 and writes 0 although a second remains.
TEST_F(LotteryTest, ACountdownSnapsToZeroFromItsLastSecond) {
    Json::Value login = message(4001);
    login["lstate"] = 1;
    login["current_ts"] = serverNow();
    login["betting_ts"] = serverNow() + 2;
    deliver(login);
    ASSERT_FLOAT_EQ(record_->betting_left, 2);
    service_->startUpdateDownTime();

    // Each tick counts to the deadline from the clock; at 1.0 s or less the
    // next tick ends it, one second before the deadline.
    const float expected[] = {2, 1, 0};
    for (float left : expected) {
        live(0.5);
        EXPECT_FLOAT_EQ(record_->betting_left, left) << "at server time " << record_->server_now;
    }
    EXPECT_EQ(record_->server_now, record_->betting_ts - 1);
    // This runs well past the deadline: the countdown must neither drop below zero nor start
    // again.
    live(5.0);
    EXPECT_FLOAT_EQ(record_->betting_left, 0) << "restarted only by a message";
}

TEST_F(LotteryTest, TheWaitCountdownRunsOnlyWhileThePeriodIsOver) {
    Json::Value login = message(4001);
    login["lstate"] = 0;
    login["current_ts"] = serverNow();
    login["wait_ts"] = serverNow() + 10;
    deliver(login);
    service_->startUpdateDownTime();
    live(2.0);
    EXPECT_FLOAT_EQ(record_->wait_left, 8);

    // Only the phase changes here. Two more seconds pass, and wait_left keeps its 8 while
    // server_now still follows the clock.
    Json::Value update = message(4007);
    update["lstate"] = 1;
    deliver(update);
    live(2.0);
    EXPECT_FLOAT_EQ(record_->wait_left, 8) << "frozen while lstate is not 0";
    EXPECT_EQ(record_->server_now, serverNow());
}

TEST_F(LotteryTest, TheFullStateInTheResultPhaseNeverSetsAWin) {
    // The message has no current_ts, so the countdowns are measured from the server_now already in
    // the record; wait_ts lies 12 s after it.
    record_->server_now = serverNow();
    Json::Value m = message(4003);
    m["lstate"] = 0;
    m["total_count"] = 3;
    m["total_money"] = 100000;
    m["betting_ts"] = serverNow() - 5;
    m["wait_ts"] = serverNow() + 12;
    m["card_type"] = 2;
    m["single_money"] = 41000;
    m["win_numbers"] = 6;
    for (int card : {0x11, 0x22, 0x33, 0x0d, 0x21, 0x05}) {
        m["cards"].append(card);
    }
    deliver(m);
    // The base is the pool less 20000 for each bet counted in it: 100000 - 3 * 20000 = 40000.
    EXPECT_EQ(record_->base_money, 100000 - 3 * 20000);
    EXPECT_FLOAT_EQ(record_->betting_left, 0);
    EXPECT_FLOAT_EQ(record_->wait_left, 12);
    EXPECT_EQ(std::vector<int>(std::begin(record_->cards), std::end(record_->cards)),
              (std::vector<int>{0x11, 0x22, 0x33, 0x0d, 0x21}))
        << "the first five";
    EXPECT_EQ(record_->win_index, 1);
    EXPECT_EQ(record_->win_numbers, 6);
    EXPECT_EQ(record_->win_money, 0) << "no bet";
    EXPECT_EQ(record_->is_win, 0);

    // Index 1 belongs to card type 2, the drawn one, and now holds two bets. Sent with lstate 1
    // the message leaves win_money at 0; sent with lstate 0 it gives 2 * 41000 = 82000. Even then
    // is_win stays 0 and no toast appears, so the amount is filled in without a win being
    // announced.
    record_->my_bets[1] = 2;
    m["lstate"] = 1;
    m["betting_ts"] = serverNow() + 30;
    deliver(m);
    EXPECT_FLOAT_EQ(record_->betting_left, 30);
    EXPECT_EQ(record_->win_money, 0) << "the betting phase draws nothing";
    m["lstate"] = 0;
    deliver(m);
    EXPECT_EQ(record_->win_money, 82000);
    EXPECT_EQ(record_->is_win, 0);
    EXPECT_TRUE(takeJavaCalls().empty());
}

TEST_F(LotteryTest, ANewPeriodClearsTheBetsAndCountsTheUnlookedHands) {
    const struct {
        int noseeBefore;
        int noseeAfter;
        unsigned char flag;
    } cases[] = {{7, 2, 1}, {5, 0, 1}, {4, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noseeBefore);
        std::fill(std::begin(record_->my_bets), std::end(record_->my_bets), 1);
        std::fill(std::begin(record_->bet_closed), std::end(record_->bet_closed), 1);
        record_->nosee_count = c.noseeBefore;
        // Starts as the opposite of the expected flag, so the handler has to write it in every
        // case.
        record_->nosee_flag = 1 - c.flag;
        record_->win_index = 3;
        record_->is_win = 1;
        record_->total_count = 9;
        record_->server_now = serverNow();
        Json::Value m = message(4009);
        m["lstate"] = 1;
        m["issue"] = 88;
        m["total_money"] = 640000;
        m["betting_ts"] = serverNow() + 45;
        m["wait_ts"] = serverNow() + 60;
        deliver(m);
        EXPECT_EQ(bets(record_), (std::vector<int>(6, 0)));
        EXPECT_EQ(closed(record_), (std::vector<int>(6, 0)));
        EXPECT_EQ(record_->nosee_count, c.noseeAfter);
        EXPECT_EQ(record_->nosee_flag, c.flag);
        EXPECT_EQ(record_->win_index, -1);
        EXPECT_EQ(record_->is_win, 0);
        EXPECT_EQ(record_->total_money, 640000);
        // The message brings no total_count, and with the count at 0 nothing is taken off the pool
        // for the base.
        EXPECT_EQ(record_->base_money, 640000);
        EXPECT_EQ(record_->total_count, 0);
        EXPECT_FLOAT_EQ(record_->betting_left, 45);
        EXPECT_EQ(record_->wait_ts, serverNow() + 60);
    }
}

// Each confirmation adds one bet, so two of them make my_bets[3] 2 for card type 4. The totals are
// copied from the message, not added up: total_count is still 12 after the second one.
TEST_F(LotteryTest, AConfirmedBetOpensOnlyItsTypeAndAsksTheTableForTheBalance) {
    ASSERT_TRUE(connectTable());
    model_->inTable = 1;
    model_->roomId = 3;
    record_->nosee_flag = 1;
    std::fill(std::begin(record_->bet_closed), std::end(record_->bet_closed), 1);
    Json::Value m = message(4005);
    m["total_count"] = 12;
    m["total_money"] = 900000;
    m["card_type"] = 4;
    deliver(m);
    deliver(m);
    EXPECT_EQ(bets(record_), (std::vector<int>{0, 0, 0, 2, 0, 0}));
    EXPECT_EQ(closed(record_), (std::vector<int>{1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(record_->nosee_flag, 0);
    EXPECT_EQ(record_->total_count, 12);
    EXPECT_EQ(record_->total_money, 900000);
    EXPECT_EQ(takeJavaCalls(),
              (Calls{toast("lottery_buySuccess", 1), toast("lottery_buySuccess", 1)}));
    // The requests reach the server in their own time, so its log is read only once both have
    // arrived.
    ASSERT_TRUE(tableServer_->waitForMessages(2));
    for (const Json::Value& ask : received(*tableServer_, 1009)) {
        EXPECT_EQ(ask["uid"], kUid);
        EXPECT_EQ(ask["vid"], 101);
        EXPECT_FALSE(ask.isMember("skey")) << "the table's own balance request has no key";
    }
    // Backs up the loop above, which would also pass if no request had come at all.
    EXPECT_EQ(received(*tableServer_, 1009).size(), 2u);
}

// After a bet the table's balance display learns the new balance: both table
// servers at a classic table, only the million table's at 301, none outside.
TEST_F(LotteryTest, TheBalanceAfterABetIsAskedOfTheTablesServers) {
    ASSERT_TRUE(connectTable(true));
    // In a table, room 3 asks both servers and room 301 only the million table's. The two cases
    // with inTable 0 ask neither. That adds up to one request on the first server and two on the
    // second.
    const struct {
        unsigned char inTable;
        int roomId;
    } cases[] = {{1, 3}, {1, 301}, {0, 3}, {0, 301}};
    for (const auto& c : cases) {
        model_->inTable = c.inTable;
        model_->roomId = c.roomId;
        Json::Value m = message(4005);
        m["card_type"] = 1;
        deliver(m);
        takeJavaCalls();
    }
    // A last frame on each: what came before it is all there is.
    for (TcpChannel* client : {static_cast<TcpChannel*>(TcpClient::getInstance()),
                               static_cast<TcpChannel*>(RoomMillionTcpClient::getInstance())}) {
        std::string marker = nettest::frameOf(message(998));
        client->send_data(marker);
    }
    for (FrameServer* server : {tableServer_.get(), millionServer_.get()}) {
        ASSERT_TRUE(nettest::waitUntil([&] { return !received(*server, 998).empty(); }));
    }
    EXPECT_EQ(received(*tableServer_, 1009).size(), 1u) << "the classic table only at room 3";
    const std::vector<Json::Value> million = received(*millionServer_, 1009);
    ASSERT_EQ(million.size(), 2u) << "the million table at every table";
    for (const Json::Value& ask : million) {
        EXPECT_EQ(ask["uid"], kUid);
        EXPECT_EQ(ask["vid"], 101);
        EXPECT_FALSE(ask.isMember("skey"));
    }
}

TEST_F(LotteryTest, ARefusedBetToastsAndLeavesTheTypesAsTheSenderClosedThem) {
    // All closed is the state that sending a bet leaves behind. A handler that reopened the types
    // on a refusal would show zeros here.
    std::fill(std::begin(record_->bet_closed), std::end(record_->bet_closed), 1);
    deliver(message(4006));
    EXPECT_EQ(closed(record_), (std::vector<int>(6, 1)));
    EXPECT_EQ(takeJavaCalls(), (Calls{toast("GolballService_tips_4", 1)}));
}

TEST_F(LotteryTest, ThePoolUpdateStoresThePhaseAndThePool) {
    Json::Value m = message(4007);
    m["lstate"] = 0;
    m["total_count"] = 31;
    m["total_money"] = 1250000;
    deliver(m);
    EXPECT_EQ(record_->lstate, 0);
    EXPECT_EQ(record_->total_count, 31);
    EXPECT_EQ(record_->total_money, 1250000);
    m["total_money"] = "lots";  // a wrong type reads as 0
    deliver(m);
    EXPECT_EQ(record_->total_money, 0);
}

// The draw on the player's confirmed bet type is a win by itself; the win
// message repeats the balance request, the gain and the toast.
TEST_F(LotteryTest, ADrawOnTheConfirmedTypeWinsWithAndWithoutTheWinMessage) {
    ASSERT_TRUE(connectTable());
    // Two confirmations put two bets on type 6, in my_bets[5], and leave it as the one open type.
    // The draw below needs both the bets and the open type to count as a win.
    Json::Value placed = message(4005);
    placed["card_type"] = 6;
    deliver(placed);
    deliver(placed);
    EXPECT_EQ(takeJavaCalls(),
              (Calls{toast("lottery_buySuccess", 1), toast("lottery_buySuccess", 1)}));

    Json::Value stop = message(4008);
    stop["lstate"] = 0;
    stop["card_type"] = 6;
    stop["single_money"] = 38000;
    stop["win_numbers"] = 3;
    stop["wait_ts"] = serverNow() + 15;
    record_->server_now = serverNow();
    deliver(stop);
    EXPECT_EQ(record_->is_win, 1);
    EXPECT_EQ(record_->win_index, 5);
    // Two bets at 38000 each.
    EXPECT_EQ(record_->win_money, 76000);
    EXPECT_FLOAT_EQ(record_->wait_left, 15);
    EXPECT_EQ(takeJavaCalls(), (Calls{toast("GolballService_tips_6", 0)}));
    EXPECT_NE(gainLabel(":76000"), nullptr) << driver().dump();
    ASSERT_TRUE(tableServer_->waitForMessages(1));

    Json::Value win = message(4010);
    win["card_type"] = 6;
    win["single_money"] = 40000;
    deliver(win);
    EXPECT_EQ(record_->is_win, 1);
    // The win message replaces the amount with 2 * 40000 = 80000; it does not add to the earlier
    // 76000.
    EXPECT_EQ(record_->win_money, 80000);
    EXPECT_EQ(takeJavaCalls(), (Calls{toast("GolballService_tips_6", 0)}));
    EXPECT_NE(gainLabel(":80000"), nullptr) << driver().dump();
    ASSERT_TRUE(tableServer_->waitForMessages(2));
    const std::vector<Json::Value> asks = received(*tableServer_, 1009);
    // One request for each of the two winning messages, so the confirmed bets sent none in this
    // test. Unlike the request that follows a bet, these carry the skey.
    ASSERT_EQ(asks.size(), 2u);
    for (const Json::Value& ask : asks) {
        EXPECT_EQ(ask["uid"], kUid);
        EXPECT_EQ(ask["vid"], 101);
        EXPECT_EQ(ask["skey"], model_->skey);
    }
}

// A draw wins only with a bet on the drawn type and that type open. The second case has the bet
// but a closed type, so it loses just like a bet on another type. Without any bet there is no
// toast either.
TEST_F(LotteryTest, ADrawOnAnotherTypeOrAnOpenTypeIsNoWin) {
    const struct {
        const char* name;
        int betType;   // 0: no bet
        bool closeIt;  // the bet's type closed again, as by a refused bet
        int drawnType;
        std::vector<const char*> toasts;
    } cases[] = {
        {"another type", 2, false, 5, {"GolballService_tips_7"}},
        {"the type closed", 5, true, 5, {"GolballService_tips_7"}},
        {"no bet", 0, false, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the bets and opens the types that the case before left behind; the bare command
        // is enough for that.
        deliver(message(4009));  // a fresh period
        if (c.betType != 0) {
            Json::Value placed = message(4005);
            placed["card_type"] = c.betType;
            deliver(placed);
            takeJavaCalls();
        }
        if (c.closeIt) {
            record_->bet_closed[c.betType - 1] = 1;
        }
        // Set beforehand, so that the draw itself has to clear it.
        record_->is_win = 1;
        Json::Value stop = message(4008);
        stop["card_type"] = c.drawnType;
        stop["single_money"] = 38000;
        deliver(stop);
        EXPECT_EQ(record_->is_win, 0);
        Calls expected;
        for (const char* key : c.toasts) {
            expected.push_back(toast(key, 0));
        }
        EXPECT_EQ(takeJavaCalls(), expected);
        EXPECT_EQ(gainLabel(":38000"), nullptr);
    }
}

// The automatic bet, through the real lottery client: a marker request sent
// after the period start tells what the start sent before it.
TEST_F(LotteryTest, TheAutomaticBetNeedsTheSwitchAndMoreThan70000Gold) {
    LotteryScript::Period period;
    period.lstate = 0;
    period.currentTs = serverNow();
    ASSERT_TRUE(startLottery(period));
    // The limit is strict: 70000 gold is not enough and 70001 is. The last case has plenty of gold
    // but the switch off.
    const struct {
        int money;
        int autoBuy;
        bool bets;
    } cases[] = {{70000, 1, false}, {70001, 1, true}, {900000, 0, false}};
    // The stake sent as my_bet is what multi_num holds above 10101010, here 500.
    model_->multi_num = 10101010 + 500;
    nextRandom_ = 16;  // 16 mod 6 + 1: card type 5
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.money << " gold, switch " << c.autoBuy);
        model_->money = c.money;
        model_->lotteryAutoBuy = c.autoBuy;
        // The server's log grows through all the cases, so each one compares against counts taken
        // at its own start.
        const size_t before = received(*lotteryServer_, 1003).size();
        // Counted before the start: its bet may reach the server at once.
        const size_t seen = lotteryServer_->messages().size();
        deliver(message(4009));
        // This sends the 1002 request that serves as the marker. A bet sent by the period start
        // must be in the log before it, so the absence of one can be checked without waiting for a
        // timeout.
        service_->sendLotteryAction(0);
        ASSERT_TRUE(lotteryServer_->waitForMessages(seen + 1 + (c.bets ? 1 : 0)));
        std::vector<Json::Value> betsSent = received(*lotteryServer_, 1003);
        ASSERT_EQ(betsSent.size(), before + (c.bets ? 1 : 0));
        EXPECT_EQ(lotteryServer_->messages().back().cmd, 1002) << "the marker comes last";
        if (c.bets) {
            EXPECT_EQ(betsSent.back()["card_type"], 5);
            EXPECT_EQ(betsSent.back()["my_bet"], 500);
            // Sending the bet closes all six types at once. The next case still finds them open,
            // because its 4009 resets them first.
            EXPECT_EQ(closed(record_), (std::vector<int>(6, 1))) << "closed until the answer";
        } else {
            EXPECT_EQ(closed(record_), (std::vector<int>(6, 0)));
        }
    }
}

TEST_F(LotteryTest, TheAutomaticBetWaitsForTheNextPeriodOnceABetIsPlaced) {
    LotteryScript::Period period;
    period.lstate = 0;  // the script refuses every bet
    period.currentTs = serverNow();
    ASSERT_TRUE(startLottery(period));
    model_->money = 500000;
    model_->lotteryAutoBuy = 1;
    nextRandom_ = 0;  // card type 1
    deliver(message(4009));
    // Waits for the refusal's toast, so the first bet has been sent and answered before the second
    // attempt.
    ASSERT_TRUE(runUntil([&] { return !testsupport::javaCallsNamed("showToast").empty(); }));
    EXPECT_EQ(takeJavaCalls(), (Calls{toast("GolballService_tips_4", 1)}));
    EXPECT_EQ(closed(record_), (std::vector<int>(6, 1))) << "refused: all stay closed";

    // The gold and the switch would still allow an automatic bet, so neither of them is what holds
    // back the call below.
    record_->my_bets[2] = 1;  // a bet of this period
    service_->aotoBuy();
    service_->sendLotteryAction(0);
    // The marker follows whatever aotoBuy sent. Once it has arrived, the single 1003 in the log
    // can only be the refused bet from the period start.
    ASSERT_TRUE(runUntil([&] { return !received(*lotteryServer_, 1002).empty(); }));
    EXPECT_EQ(received(*lotteryServer_, 1003).size(), 1u);
}

}  // namespace
}  // namespace lotterytest
