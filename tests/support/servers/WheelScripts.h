#pragma once

// What the API server says to the big wheel, for scripting the loopback
// server: the configuration's "roulette" and the spin's answer, built from the
// server's side of the protocol, apart from the game's code.

#include <json/json.h>

#include <string>
#include <vector>

#include "tests/support/servers/ApiServer.h"

namespace testsupport {
namespace wheelapi {

// One prize on the wheel.
struct Prize {
    int id = 0;
    std::string icon;
    std::string name;
    int type = 0;      // 1 diamonds, 2 gold, 3 vouchers, 5..7 prop cards
    int property = 0;  // per unit of multiplier
};

// The configuration's "roulette": {"open", "minBet", "list"}.
Json::Value roulette(int open, int minBet, const std::vector<Prize>& prizes);
// Ten prizes, ids 201 to 210, of every kind in turn, 100 (k + 1) each.
std::vector<Prize> tenPrizes();

// The configuration answer (QxConfig) carrying `roulette` and nothing else.
ApiServer::Reply config(const Json::Value& roulette);

// The spin's answer (RouletteReward): the prize's id and the new balances.
struct Spin {
    int id = 0;
    int money = 0;
    int rmb = 0;
    int coin = 0;
    int doubleCard = 0;
    int forbiddenCard = 0;
    int changeCard = 0;
};
ApiServer::Reply rouletteReward(const Spin& spin);

}  // namespace wheelapi
}  // namespace testsupport
