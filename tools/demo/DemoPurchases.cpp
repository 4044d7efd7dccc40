/*
 * Answers the heartbeat, the diamond exchange and the test payment from one shared balance store.
 * Each handler reads a full copy of the balances; the two that buy something then alter the copy
 * and write it back whole. They share one mutex across that read and write, so neither overwrites
 * the other's result. The exchange replies with the new balances, while a test payment sends them
 * in a frame on the hall connection and replies only with a short success text.
 */
#include "tools/demo/DemoPurchases.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

namespace demo {

using testsupport::ApiServer;

namespace {

std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// The object test comes first because jsoncpp does not allow a key lookup on an array or a scalar.
// A missing key, or a number sent as text, gives 0.
int intOf(const Json::Value& object, const char* key) {
    const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
    return value.isInt() ? value.asInt() : 0;
}

// A whole decimal number, or false.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    const long value = std::strtol(s.c_str(), &end, 10);
    // Text after the digits fails, as in "12x". The range check also catches strtol's clamped
    // overflow results and keeps the cast within int; out is untouched on failure.
    if (*end != '\0' || value < -1000000000L || value > 1000000000L) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

ApiServer::Reply refused(int ret, const char* desc) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = ret;
    answer["desc"] = desc;
    return ApiServer::Reply::json(text(answer));
}

// The result points into the given vector, so it is valid only while that vector lives unchanged.
// The handlers search their own captured copies. With duplicate ids the first pack wins.
const Pack* packOf(const std::vector<Pack>& packs, int id) {
    for (const Pack& pack : packs) {
        if (pack.id == id) {
            return &pack;
        }
    }
    return nullptr;
}

}  // namespace

Balances Purse::get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return balances_;
}

// Replaces all balances at once. A get followed by a set is two separate locks, so a caller that
// updates must serialise the pair itself.
void Purse::set(const Balances& balances) {
    std::lock_guard<std::mutex> lock(mutex_);
    balances_ = balances;
}

std::vector<Pack> quickPacks(const Json::Value& configData) {
    std::vector<Pack> packs;
    if (!configData.isObject() || !configData["shopConfig"].isObject()) {
        return packs;
    }
    const Json::Value& list = configData["shopConfig"]["fastbuy"];
    if (!list.isArray()) {
        return packs;
    }
    for (const Json::Value& entry : list) {
        packs.push_back({intOf(entry, "id"), intOf(entry, "money"), intOf(entry, "price")});
    }
    return packs;
}

void answerPurchases(ApiServer& api, testsupport::FrameServer& hall,
                     std::shared_ptr<BalanceStore> wallet, std::vector<Pack> packs,
                     const testsupport::hallapi::HeartBeat& beat, ApiServer::Responder otherGoods) {
    // The wallet is read under its own lock; one purchase at a time changes it.
    auto change = std::make_shared<std::mutex>();

    api.respond("HeartBeat", [wallet, beat](const ApiServer::Request&) {
        testsupport::hallapi::HeartBeat now = beat;
        const Balances b = wallet->get();
        now.money = b.money;
        now.rmb = b.rmb;
        now.coin = b.coin;
        return testsupport::hallapi::heartBeat(now);
    });

    api.respond("ExchangeMoney",
                [wallet, packs, change, otherGoods](const ApiServer::Request& request) {
                    const Json::Value sent = request.param();
                    const Pack* pack = packOf(packs, intOf(sent, "goods_id"));
                    // Goods outside the pack list leave before the purchase mutex is taken, so
                    // otherGoods runs without it.
                    if (!pack) {
                        return otherGoods ? otherGoods(request) : refused(1, "没有这个商品");
                    }
                    std::lock_guard<std::mutex> lock(*change);
                    Balances b = wallet->get();
                    if (b.rmb < pack->price) {
                        return refused(2, "钻石不足");
                    }
                    b.rmb -= pack->price;
                    b.money += pack->money;
                    wallet->set(b);
                    Json::Value answer(Json::objectValue);
                    answer["ret"] = 0;
                    answer["desc"] = "";
                    answer["data"]["money"] = b.money;
                    answer["data"]["rmb"] = b.rmb;
                    answer["data"]["coin"] = b.coin;
                    return ApiServer::Reply::json(text(answer));
                });

    // The handler keeps only this pointer, so the hall server must outlive the payment answers.
    testsupport::FrameServer* pushTo = &hall;
    api.respond(ApiServer::kTestPayAction,
                [wallet, packs, change, pushTo](const ApiServer::Request& request) {
                    // callbackinfo: kind, goods id (-1 none) and the other player (-1).
                    std::istringstream info(request.value("callbackinfo"));
                    std::string kindText, goodsText;
                    // "1_-1_-1" gives kind 1 and goods -1; the third part is not read. A missing
                    // goods part stays empty and fails parseInt.
                    std::getline(info, kindText, '_');
                    std::getline(info, goodsText, '_');
                    int kind = 0, goods = 0;
                    const std::string priceText = request.value("price");
                    char* end = nullptr;
                    const double price = std::strtod(priceText.c_str(), &end);
                    // Writing !(price > 0) also rejects NaN. The upper limit keeps the gold
                    // product in int: 100000 * 10000 is 1000000000.
                    if (!parseInt(kindText, kind) || !parseInt(goodsText, goods) ||
                        priceText.empty() || *end != '\0' || !(price > 0) || price > 100000) {
                        return ApiServer::Reply::withStatus(400);
                    }
                    const int yuan = static_cast<int>(std::lround(price));
                    testsupport::hall::Credit credit;
                    {
                        std::lock_guard<std::mutex> lock(*change);
                        Balances b = wallet->get();
                        if (kind == 0) {
                            b.rmb += yuan;
                        } else if (const Pack* pack = kind == 1 ? packOf(packs, goods) : nullptr) {
                            b.money += pack->money;
                        } else if (kind == 1 || kind == 2) {
                            // Kind 1 lands here when no pack matches: a price of 6 adds 60000
                            // gold.
                            b.money += yuan * 10000;
                            credit.giftParcel = kind == 2 ? 1 : 0;
                        } else {
                            // Returns before the set, so an unknown kind leaves the balances
                            // unchanged.
                            return ApiServer::Reply::withStatus(400);
                        }
                        b.vmoney += yuan;
                        wallet->set(b);
                        credit.money = b.money;
                        credit.rmb = b.rmb;
                        credit.vlevel = b.vlevel;
                        credit.vmoney = b.vmoney;
                        credit.addRmb = yuan;
                        credit.result = 1;
                    }
                    // Sent after the mutex is released, so a slow send does not hold up other
                    // purchases.
                    pushTo->sendFrame(testsupport::hall::rechargeCredited(credit));
                    return ApiServer::Reply::bytes("success");
                });
}

}  // namespace demo
