#pragma once

// The demo account's shop: one wallet of balances and goods that the goods
// list, the purchases from diamonds, the prize exchanges, the exchange log
// and the heartbeat all read and write, so that what the player buys shows
// everywhere the game looks.

#include <json/json.h>

#include <memory>
#include <mutex>

#include "tests/support/servers/ApiServer.h"

namespace demo {

struct Wallet {
    std::mutex mutex;  // the server answers on its own threads
    int money = 0;
    int rmb = 0;
    int coin = 0;
    int forbidden_card = 0;
    int double_card = 0;
    int change_card = 0;
    int tax_card = 0;
    int keys_card = 0;
    // "g1_list" ... "g5_list" as the goods list answers them; limited packs
    // count down here and give way to their follow-up.
    Json::Value goods{Json::objectValue};
    Json::Value logs{Json::arrayValue};  // newest first

    // The balances and prop counts as the answers carry them. Callers hold
    // the mutex.
    Json::Value balances() const;
    // Adds one prop of `kind` ("forbidden_card" ... "keys_card"); another
    // kind adds nothing.
    void addProp(const std::string& kind, int count);
};

// The wallet from the account's profile and its "goods".
std::shared_ptr<Wallet> walletOf(const Json::Value& profile, const Json::Value& goods);

// ExchangeMoney of a shop pack, paid from the wallet.
testsupport::ApiServer::Reply answerExchange(Wallet& wallet,
                                             const testsupport::ApiServer::Request& request);

// GoodsList, ExchangeMoney, ExchangeAward, GoodsLog and HeartBeat answered
// from the wallet; `beat` gives the heartbeat's other members.
void answerShop(testsupport::ApiServer& api, std::shared_ptr<Wallet> wallet,
                const Json::Value& beat);

}  // namespace demo
