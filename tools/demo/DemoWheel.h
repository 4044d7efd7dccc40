#pragma once

// The demo account's big wheel: each spin is paid from the shared wallet and
// wins a prize drawn from the configuration's wheel, so that the balances the
// game shows after a spin are those the heartbeat and the shop see.

#include <json/json.h>

#include <memory>

#include "tests/support/servers/ApiServer.h"
#include "tools/demo/DemoShop.h"

namespace demo {

// RouletteReward ("index" the multiplier, 1, 2, 5 or 10): "minBet" x index
// gold is taken, a prize of `roulette`'s "list" is drawn at random and its
// "property" x index is added in its kind (1 diamonds, 2 gold, 3 vouchers,
// 5 forbid-compare, 6 change, 7 double-stake cards); the answer carries its
// id and the new balances. Another index, too little gold or a closed wheel
// is refused with 100.
void answerWheel(testsupport::ApiServer& api, std::shared_ptr<Wallet> wallet,
                 const Json::Value& roulette);

}  // namespace demo
