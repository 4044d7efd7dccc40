#pragma once

// The demo account's card slot machine: SoltStart takes the bet from the
// wallet and deals five cards, SoltExchange deals a new card to one of the
// three left reels (up to three times, each for half the bet per change
// left), SoltEnd pays the result. The result is the poker hand of the five
// cards: 1 royal flush, 2 straight flush, 3 four of a kind, 4 full house,
// 5 flush, 6 straight, 7 three of a kind, 8 two pairs, 9 a pair, 10 nothing.

#include <json/json.h>

#include <memory>
#include <vector>

#include "tests/support/servers/ApiServer.h"
#include "tools/demo/DemoShop.h"

namespace demo {

// The result id of five card values (suit x 16 + rank, rank 1..13).
int slotResult(const std::vector<int>& cards);
// The win of a result, in bets.
int slotPayout(int result);

// Answers the three actions from the wallet; `config` is the game
// configuration's "solt" (its "minBet" and "maxBet" bound the bet).
void answerSlot(testsupport::ApiServer& api, std::shared_ptr<Wallet> wallet,
                const Json::Value& config);

}  // namespace demo
