/*
 * Serves a demo shop's requests from a wallet held in memory: listing goods, buying with diamonds,
 * swapping vouchers for prizes, reading the log and polling balances. walletOf builds the wallet
 * from a profile and goods lists, then answerShop registers handlers that share it. A purchase
 * finds the entry by id, checks limits and balance, changes the wallet, logs the deal and replies
 * with the new balances. The wallet's mutex is held throughout each handler's use of the wallet,
 * while the small helpers rely on their caller to hold it.
 */
#include "tools/demo/DemoShop.h"

#include <ctime>
#include <string>
#include <utility>

namespace demo {

namespace {

using testsupport::ApiServer;

std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

ApiServer::Reply answer(const Json::Value& data) {
    Json::Value out(Json::objectValue);
    out["ret"] = 0;
    out["desc"] = "";
    out["data"] = data;
    return ApiServer::Reply::json(text(out));
}

// Callers use a nonzero ret, since 0 is what answer sends for success. A refusal has no data
// member.
ApiServer::Reply refusal(int ret, const std::string& desc) {
    Json::Value out(Json::objectValue);
    out["ret"] = ret;
    out["desc"] = desc;
    return ApiServer::Reply::json(text(out));
}

// A missing key, a non-object parent and a value of another type all give the fallback, so the
// string "5" does not read as 5. The object check comes first because jsoncpp rejects a string key
// on an array or a scalar.
int intOf(const Json::Value& object, const char* key, int fallback = 0) {
    const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
    return value.isInt() ? value.asInt() : fallback;
}

// The index of the entry with `id` in a list, or -1.
int find(const Json::Value& list, int id) {
    // Anything but an array counts as empty, and the first match wins if ids repeat.
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        if (intOf(list[i], "id") == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int goodsIdOf(const ApiServer::Request& request) {
    // The fallback is -1, not 0, because find reads an entry without an id as 0 and a request
    // without goods_id would match it.
    return intOf(request.param(), "goods_id", -1);
}

// Puts the new line first by rebuilding the array, so the log runs from newest to oldest. The
// caller must hold wallet.mutex.
void log(Wallet& wallet, const std::string& line) {
    Json::Value entry(Json::objectValue);
    entry["text"] = line;
    entry["date"] = static_cast<Json::Int64>(std::time(nullptr));
    Json::Value logs(Json::arrayValue);
    logs.append(entry);
    for (const Json::Value& old : wallet.logs) {
        logs.append(old);
    }
    wallet.logs = std::move(logs);
}

// A pack of gold or a prop, bought from diamonds.
ApiServer::Reply exchangeMoney(Wallet& wallet, int id) {
    std::lock_guard<std::mutex> lock(wallet.mutex);
    // These are references into the wallet, so a changed limit or a replaced pack shows up in the
    // next GoodsList reply.
    Json::Value& packs = wallet.goods["g1_list"];
    Json::Value& props = wallet.goods["g5_list"];
    const int pack = find(packs, id);
    const int prop = find(props, id);
    if (pack < 0 && prop < 0) {
        return refusal(1, "没有这件商品");
    }
    // A pack takes precedence if the same id is in both lists.
    Json::Value& entry = pack >= 0 ? packs[pack] : props[prop];
    const int price = intOf(entry, "price");
    // Only an explicit 0 means sold out; a missing limit_num reads as -1 and sets no limit.
    if (intOf(entry, "limit_num", -1) == 0) {
        return refusal(2, "今日购买次数已用完");
    }
    if (wallet.rmb < price) {
        return refusal(3, "钻石不足");
    }
    wallet.rmb -= price;
    // Copied now because the follow-up may overwrite the entry's name below, and the log must show
    // what was bought.
    const std::string name = entry["name"].asString();
    if (pack >= 0) {
        wallet.money += intOf(entry, "give_money");
        wallet.coin += intOf(entry, "give_coin");
        const int left = intOf(entry, "limit_num", -1);
        if (left > 0) {
            entry["limit_num"] = left - 1;
            const int next = find(wallet.goods["g3_list"], intOf(entry, "limit_nextid", -1));
            // The last permitted purchase turns the entry into its follow-up. With limit_num 2,
            // the first purchase leaves 1 and the second stores 0, then copies the entry named by
            // limit_nextid over it, new limit included. If no such entry exists, the 0 stays and
            // the next attempt gets refusal 2.
            if (left == 1 && next >= 0) {
                // What the game copies from the follow-up, so that the next
                // list reads as the game's copy does.
                const Json::Value followUp = wallet.goods["g3_list"][next];
                for (const char* key : {"id", "name", "desc", "price", "p_type", "type",
                                        "give_money", "give_coin", "limit_num", "limit_nextid"}) {
                    entry[key] = followUp[key];
                }
            }
        }
    } else {
        wallet.addProp(entry["card"].asString(), 1);
    }
    log(wallet, "购买 " + name);
    return answer(wallet.balances());
}

// A prize for vouchers; the delivery details are taken and never logged.
ApiServer::Reply exchangeAward(Wallet& wallet, const ApiServer::Request& request) {
    std::lock_guard<std::mutex> lock(wallet.mutex);
    const Json::Value& prizes = wallet.goods["g2_list"];
    const int index = find(prizes, goodsIdOf(request));
    if (index < 0) {
        return refusal(1, "没有这件奖品");
    }
    const Json::Value& prize = prizes[index];
    const int price = intOf(prize, "price");
    if (wallet.coin < price) {
        return refusal(3, "奖券不足");
    }
    // A card_type that is missing or below 1 marks a prize to be delivered, which needs an
    // 11-character mobile; other prizes are credited as props. Both this check and the price check
    // come before the deduction, so a refusal costs nothing.
    const bool physical = intOf(prize, "card_type") < 1;
    if (physical && request.param()["mobile"].asString().size() != 11) {
        return refusal(4, "请填写手机号码");
    }
    wallet.coin -= price;
    if (!physical) {
        wallet.addProp(prize["card"].asString(), 1);
    }
    log(wallet, "兑换 " + prize["name"].asString());
    return answer(wallet.balances());
}

}  // namespace

// Takes no lock itself: callers already hold the mutex, and locking a std::mutex twice on one
// thread is undefined behaviour.
Json::Value Wallet::balances() const {
    Json::Value data(Json::objectValue);
    data["money"] = money;
    data["rmb"] = rmb;
    data["coin"] = coin;
    data["forbidden_card"] = forbidden_card;
    data["double_card"] = double_card;
    data["change_card"] = change_card;
    data["tax_card"] = tax_card;
    data["keys_card"] = keys_card;
    return data;
}

// Maps the name to its counter through pointers to the members. An unknown kind changes nothing
// and raises no error. The caller must hold the mutex.
void Wallet::addProp(const std::string& kind, int count) {
    const std::pair<const char*, int*> props[] = {{"forbidden_card", &forbidden_card},
                                                  {"double_card", &double_card},
                                                  {"change_card", &change_card},
                                                  {"tax_card", &tax_card},
                                                  {"keys_card", &keys_card}};
    for (const auto& [name, value] : props) {
        if (kind == name) {
            *value += count;
        }
    }
}

std::shared_ptr<Wallet> walletOf(const Json::Value& profile, const Json::Value& goods) {
    auto wallet = std::make_shared<Wallet>();
    wallet->money = intOf(profile, "money");
    wallet->rmb = intOf(profile, "rmb");
    wallet->coin = intOf(profile, "coin");
    wallet->forbidden_card = intOf(profile, "forbidden_card");
    wallet->double_card = intOf(profile, "double_card");
    wallet->change_card = intOf(profile, "change_card");
    wallet->tax_card = intOf(profile, "tax_card");
    wallet->keys_card = intOf(profile, "keys_card");
    for (const char* list : {"g1_list", "g2_list", "g3_list", "g4_list", "g5_list"}) {
        // Each list ends up as an array, empty if the input lacks it, and is a copy, so purchases
        // never alter the caller's goods.
        wallet->goods[list] =
            goods.isObject() && goods[list].isArray() ? goods[list] : Json::Value(Json::arrayValue);
    }
    return wallet;
}

// Must be called without wallet.mutex held, as exchangeMoney locks it.
ApiServer::Reply answerExchange(Wallet& wallet, const ApiServer::Request& request) {
    return exchangeMoney(wallet, goodsIdOf(request));
}

// Each handler captures the shared pointer by value, which keeps the wallet alive as long as the
// handler exists, even after the caller drops its own.
void answerShop(ApiServer& api, std::shared_ptr<Wallet> wallet, const Json::Value& beat) {
    api.respond("GoodsList", [wallet](const ApiServer::Request&) {
        std::lock_guard<std::mutex> lock(wallet->mutex);
        return answer(wallet->goods);
    });
    api.respond("ExchangeMoney", [wallet](const ApiServer::Request& request) {
        return exchangeMoney(*wallet, goodsIdOf(request));
    });
    api.respond("ExchangeAward", [wallet](const ApiServer::Request& request) {
        return exchangeAward(*wallet, request);
    });
    api.respond("GoodsLog", [wallet](const ApiServer::Request&) {
        std::lock_guard<std::mutex> lock(wallet->mutex);
        Json::Value data(Json::objectValue);
        data["goodslogs"] = wallet->logs;
        return answer(data);
    });
    api.respond("HeartBeat", [wallet, beat](const ApiServer::Request&) {
        std::lock_guard<std::mutex> lock(wallet->mutex);
        // Works on a copy so the captured beat stays as given; just the three balances are
        // replaced with current values.
        Json::Value data = beat;
        for (const char* key : {"money", "rmb", "coin"}) {
            data[key] = wallet->balances()[key];
        }
        return answer(data);
    });
}

}  // namespace demo
