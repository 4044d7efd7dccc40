#pragma once

#include <json/json.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/servers/FrameServer.h"

namespace testsupport {

// The lottery server, scripted on a frame server: it keeps one period and
// answers the client's three requests from it.
//   1001 login  -> 4002 for each of the first `refusedLogins` logins, then 4001
//   1002 watch  -> 4003, the whole period (only for "action" 1); every
//                  "action" is noted, see watchActions()
//   1003 bet    -> 4005 counting the bet (and the player's bets on its type)
//                  while betting is open (lstate 1), else 4006
// The test (or the demo's timer) pushes the rest: 4007 pool update, 4008 the
// draw, 4009 a new period, 4010 the player's win; openPeriod and drawHand
// move the period on and give the message that says so. Times are the
// server's, in seconds.
//
// The answers use the script: stop the server before the script goes.
class LotteryScript {
public:
    static constexpr int kBetPrice = 20000;

    struct Period {
        int lstate = 1;
        int totalCount = 0;
        int totalMoney = 0;
        int currentTs = 0;  // the server's clock, sent with 4001
        int bettingTs = 0;
        int waitTs = 0;
        // The draw, once made.
        int cardType = 0;
        int singleMoney = 0;
        int winNumbers = 0;
        std::vector<int> cards;
        // The player's bets as 4001 reports them: (card_type, bet_count).
        std::vector<std::pair<int, int>> bets;
    };

    LotteryScript(FrameServer& server, Period period, int refusedLogins = 0);

    Period period() const;
    void setPeriod(const Period& period);

    // The messages of the current period, as plain JSON texts.
    std::string loginOk() const;          // 4001
    std::string actionOk() const;         // 4003
    std::string update() const;           // 4007
    std::string stop() const;             // 4008
    std::string start() const;            // 4009
    std::string win() const;              // 4010
    static std::string refused(int cmd);  // 4002, 4004, 4006: nothing but "cmd"

    // A new period open for bets until `bettingTs`, the next one starting at
    // `waitTs`, its pool starting at `totalMoney`: no bets, no draw. The 4009
    // that announces it.
    std::string openPeriod(int bettingTs, int waitTs, int totalMoney);
    // Betting closes and these five cards are drawn: their hand type wins,
    // each of the period's bets on it paid `singleMoney`. The 4008.
    std::string drawHand(const std::vector<int>& cards, int singleMoney);
    // The player's bets on the period's winning type (0 before the draw).
    int winningBets() const;

    // The "action" of every 1002 so far, in order (-1 for a missing one).
    std::vector<int> watchActions() const;

    // The hand type of five cards (rank in the low four bits, 10 and the
    // faces counting 10): 1 no three of them sum to a multiple of ten; else
    // by the rest of the other two, 2 for 1..3, 3 for 4..6, 4 for 7..9 and 5
    // for 0.
    static int handType(const std::vector<int>& cards);
    // Five different cards of the 52, picked with `random` (non-negative).
    static std::vector<int> deal(const std::function<long()>& random);

    // Sends one of the above to the newest connection; false when it could not.
    bool push(const std::string& text) { return server_.sendFrame(text); }

    static std::string text(const Json::Value& message);

private:
    Json::Value periodFields(int cmd) const;  // under mutex_
    // The period's drawn hand and its type, as 4003 and 4008 carry them.
    void addDrawnHand(Json::Value& m) const;  // under mutex_
    std::vector<std::string> betAnswer(const std::string& request);

    FrameServer& server_;
    mutable std::mutex mutex_;
    Period period_;             // guarded by mutex_
    std::vector<int> actions_;  // guarded by mutex_
};

}  // namespace testsupport
