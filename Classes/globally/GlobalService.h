#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

class JPacket;

// The lottery service: keeps the connection with the lottery server for the
// whole run once started, polls the lottery client every frame, logs in on
// every connect and reconnects at once after any failure, sends the three
// lottery requests, applies the ten lottery messages to GlobalInstance, counts
// its countdowns every 0.5 s and places the automatic bet. It never calls a
// screen: the screens read GlobalInstance. Reached through g_pGlobalService.
//
// Requests (LotteryTcpClient):   Messages:
//   1001 login {"uid"}             4001 logged in        4002 login refused
//   1002 watch {"action" 1 or 0}   4003 period state     4004 action refused
//   1003 bet {"card_type",         4005 bet counted      4006 bet refused
//        "my_bet"}                 4007 pool update      4008 the draw
//                                  4009 a new period     4010 the player won
// Every member of a message is read by type (a wrong type reads as 0), and a
// card type outside 1..6 changes no bet, closes no single type and wins 0.
//
// Main thread only.
class GlobalService : public eng::Ref {
public:
    // The one bet's price in gold, which the server charges.
    static constexpr int kBetPrice = 20000;
    // The automatic bet needs more gold than this.
    static constexpr int kAutoBuyMoney = 70000;

    // The one service, created on first use.
    static GlobalService* getInstance();
    // Stops both timers and releases the service; the next getInstance()
    // creates a new one. Without a service it raises the internal assertion.
    static void destroyInstance();
    ~GlobalService() override;

    // The per-frame poll, scheduled or unscheduled on the engine's scheduler
    // (starting again only keeps it scheduled).
    void startUpdateSocketData();
    void stopUpdateSocketData();
    // The countdown timer, every 0.5 s.
    void startUpdateDownTime();
    void stopUpdateDownTime();
    // Takes at most one event of the lottery client: connected sends the
    // login, a failed connect or a disconnection connects again at once, data
    // is parsed and dispatched; a message that does not parse is dropped.
    void updateSocketData(float dt);
    // Counts betting_left (and, while lstate is 0, wait_left) down to the
    // server's deadline; a countdown at 1 s or less snaps to 0 and stays there
    // until a message sets it again.
    void updateDownTime(float dt);
    // Dispatches one parsed lottery message on its "cmd"; others are ignored.
    void handler_cmd(JPacket& packet);

    void sendLotteryLogin(int uid);
    // 1 starts watching the lottery, 0 stops.
    void sendLotteryAction(int action);
    // A bet on `card_type` with the table stake taken from KazModel::multi_num.
    void sendLotteryBetting(int card_type);
    // The automatic bet: with the switch on, no bet yet this period and more
    // than 70000 gold, one bet on a type picked at random, and every type
    // closed until the server answers.
    void aotoBuy();
    // Asks the classic-table server for a fresh gold balance (1009 with the
    // login key), whether or not the player is at a table.
    void updateMoney();

    // The local wall clock in whole seconds.
    int getTimeNow();
    // 1234567 as "1,234,567".
    std::string castGoldString(int amount);
    // Minutes and seconds, hours dropped: 3725 as "02:05".
    std::string castDownTime(int seconds);

    // Where the automatic bet's random numbers come from: a function giving
    // non-negative numbers, as lrand48 does. Null restores lrand48.
    void setRandomSource(std::function<long()> source);

    void handler_server_login_succ(JPacket& packet);
    void handler_server_login_err(JPacket& packet);
    void handler_server_action_succ(JPacket& packet);
    void handler_server_action_err(JPacket& packet);
    void handler_server_betting_succ(JPacket& packet);
    void handler_server_betting_err(JPacket& packet);
    void handler_server_action_update(JPacket& packet);
    void handler_server_lottery_stop(JPacket& packet);
    void handler_server_lottery_start(JPacket& packet);
    void handler_server_lottery_win(JPacket& packet);

private:
    GlobalService() = default;
    long random();
    // The player's win: a fresh balance, the gain and the toast.
    void announceWin();

    std::function<long()> random_;
};

// Set by the application object while it lives.
extern GlobalService* g_pGlobalService;
