#pragma once

// The demo account's purchases: one set of balances that the heartbeat, the
// diamond exchange and the test payment read and write, on the loopback
// servers. The demo server uses it, and so do the tests of the payment path.

#include <json/json.h>

#include <memory>
#include <mutex>
#include <vector>

#include "tests/support/servers/ApiServer.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"

namespace demo {

struct Balances {
    int money = 0;
    int rmb = 0;
    int coin = 0;
    int vlevel = 0;
    int vmoney = 0;
};

// Where the purchases find the account's balances; the servers' threads read
// and write them.
class BalanceStore {
public:
    virtual ~BalanceStore() = default;
    virtual Balances get() const = 0;
    virtual void set(const Balances& balances) = 0;
};

// Balances of their own.
class Purse : public BalanceStore {
public:
    explicit Purse(const Balances& start) : balances_(start) {}
    Balances get() const override;
    void set(const Balances& balances) override;

private:
    mutable std::mutex mutex_;
    Balances balances_;
};

// A gold pack: its goods id, the gold it gives and its price in diamonds.
struct Pack {
    int id = 0;
    int money = 0;
    int price = 0;
};
// The quick-purchase packs of a configuration answer's data
// ("shopConfig"."fastbuy": "id", "money", "price").
std::vector<Pack> quickPacks(const Json::Value& configData);

// Answers, from the wallet:
// - HeartBeat: the balances, over `beat` for the rest;
// - ExchangeMoney: a listed pack that the diamonds cover is paid from them
//   ("data" with the balances), anything else is refused;
// - Testpay (callbackinfo "kind_goods_other", uid, price): credits the
//   account, then pushes 4007 with the new balances on the hall connection.
//   Kind 0 adds the price in diamonds; kind 1 adds a listed pack's gold, or
//   the price in ten-thousands of gold for another; kind 2 (the gift pack)
//   the price in ten-thousands of gold, as a gift parcel.
// An ExchangeMoney of goods that are not quick packs goes to `otherGoods`
// when there is one (else it is refused).
void answerPurchases(testsupport::ApiServer& api, testsupport::FrameServer& hall,
                     std::shared_ptr<BalanceStore> wallet, std::vector<Pack> packs,
                     const testsupport::hallapi::HeartBeat& beat,
                     testsupport::ApiServer::Responder otherGoods = nullptr);

}  // namespace demo
