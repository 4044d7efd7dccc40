#pragma once

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/servers/FrameServer.h"

namespace testsupport {

// A classic table, scripted on a frame server: the player sits in seat 0
// with two others and plays a banker hand, then a hand with antes, then
// again from the settlement panel's ready.
//   1001 login      -> 4000, 4006 (the player seated, state 0), a banker hand
//   1003 ready      -> a banker hand: 4085 (a roll), 4060 (multiples 1..3)
//   1026 multiple   -> 4061, the deal
//   1027 declare    -> 4065 for the three seats, 4066 (the results), then a
//                      hand with antes: 4009, 4011 (a call), 4011 (a compare
//                      the player wins), 4014 (the settlement)
//   1028 hint       -> 4067 (the cards layer picks the bull)
//   1007 change     -> 4006 again
//   1009 refresh    -> 4020 (the player's balances)
// Replies are built per request; the script keeps no state beyond the
// request count.
class TableScript {
public:
    static constexpr int kBankerUid = 90001;
    static constexpr int kOtherUid = 90002;
    static constexpr int kStake = 100;
    // The player's five cards, a bull of 3: 10 + Q + K | 9 + 4.
    static const std::vector<int>& ownCards();
    static constexpr int kOwnType = 3;

    struct Player {
        int uid = 10001;
        std::string name = "player";
        int sex = 1;
        int money = 50000;
        int rmb = 10;
    };

    // Scripts `server` for `player`.
    static void script(FrameServer& server, const Player& player);
    // The table state with the player seated.
    static std::string tableState(const Player& player);
    // A banker hand's start (0) or a whole hand with antes (1).
    static std::vector<std::string> hand(const Player& player, size_t nth);
    static std::vector<std::string> deal(const Player& player);
    static std::vector<std::string> results(const Player& player);
};

}  // namespace testsupport
