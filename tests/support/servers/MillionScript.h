#pragma once

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/servers/ApiServer.h"
#include "tests/support/servers/FrameServer.h"

namespace testsupport {

// The million table, scripted on a frame server. Three others sit at seats
// 1, 2 and 4; seats 0 and 3 are free. The player starts as audience; going up
// seats him at kUpSeat, going down makes him audience again, and the table
// state of every later login says so.
//   1001 login        -> 4000, 4006 (the table as it stands)
//   1010 re-login     -> 4006
//   1015 audience bet -> 4027 on a taken seat with a count above 0 (the gold
//                        less 20000 a unit), else 4037
//   1016 queue list   -> 4029 (rank -1: not queued)
//   1017 go up        -> 4030 (rank 1), 4031 (the player at kUpSeat)
//   1019 go down      -> 4032 (rank -1), 4033 (kUpSeat)
//   1020 tip          -> 4040 (the gold less the tip)
//   1009 refresh      -> nothing
// Everything else the table says (the betting phase, a hand, results, chat)
// is pushed by the test with the builders below.
class MillionScript {
public:
    static constexpr int kRoom = 301;
    static constexpr int kUpSeat = 3;
    static constexpr int kUids[] = {91001, 91002, 91004};  // at seats 1, 2, 4
    static constexpr int kOtherSeats[] = {1, 2, 4};
    static constexpr int kMaxBet = 5000;
    static constexpr int kTurnSeconds = 15;
    static constexpr int kBetUnit = 20000;  // gold per unit of an audience bet

    struct Player {
        int uid = 10001;
        std::string name = "player";
        int sex = 1;
        int money = 2000000;
        int rmb = 10;
    };

    // What the script keeps between requests: the player's seat (-1 while
    // he is audience) and his gold after his tips.
    struct State;

    // Scripts `server` for `player`; the state is shared with the replies.
    static std::shared_ptr<State> script(FrameServer& server, const Player& player);
    static int ownSeat(const State& state);
    // Seats the player (or -1: audience) for the table states that follow.
    static void setOwnSeat(State& state, int seat);

    // The table state: the player at `ownSeat` (-1 audience), table state
    // `tableState`, the audience countdown `bettingLeft`.
    static std::string tableState(const Player& player, int ownSeat, int tableState = 0,
                                  int bettingLeft = 30);
    // One seat record of a table state, 4001 or 4031.
    static Json::Value seatRecord(int seatid, int uid, const std::string& name, int sex, int money);
    // The audience betting phase: 4034 opens it on `seatids`, 4028 gives the
    // totals, 4035 closes it.
    static std::string betStart(const std::vector<int>& seatids, int bettingType,
                                int scrollMoney = 0);
    static std::string allBets(const std::vector<std::pair<int, int>>& totals, int totalMoney);
    static std::string betStop(const std::vector<std::pair<int, int>>& totals, int totalMoney);
    // A hand: the own dark cards (4075), the start (4009) on `seatids`, whose
    // turn (4010), an action (4011), the end (4014) won by `winner`.
    static std::string darkCards(int seatid, const std::vector<int>& cards);
    static std::string gameStart(const std::vector<int>& seatids, int bet, int round = 1);
    static std::string nextBet(int seatid, int round);
    static std::string betTaken(int seatid, int action, int curBet, int totalBet, int money,
                                int bet);
    static std::string gameEnd(int winner, const std::vector<int>& seatids, int totalBet,
                               int stake);
    // Results for a backer (4036) and a tipped backer (4039).
    static std::string win(int money, int prize);
    static std::string tipped(int money, int prize, const std::string& from);
    // Small table messages.
    static std::string chat(int seatid, const std::string& name, int sex, int uid,
                            const std::string& text);
    static std::string face(int seatid, int faceid);
    static std::string bigFace(int seatid, int target, int type);
    static std::string box(int seatid, int type, int value);

    // The API server's side: GamePort's answer with the table's port, and
    // the game configuration (QxConfig) with the nine tip factors.
    static ApiServer::Reply gamePort(int port);
    static Json::Value tipFactors();
    static ApiServer::Reply gameConfig(const std::string& hallIp, int hallPort);

    static std::string text(const Json::Value& value);
};

}  // namespace testsupport
