/*
 * Settles a wheel spin in one step under the wallet's mutex: check the request, take the stake,
 * draw a prize, add it and read back the balances. Holding the lock throughout keeps the answer to
 * this spin's effect and hides a half-settled spin from others that lock the wallet. A refusal
 * changes nothing.
 */
#include "tools/demo/DemoWheel.h"

#include <mutex>
#include <random>
#include <string>

namespace demo {

namespace {

using testsupport::ApiServer;

std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

ApiServer::Reply reply(int ret, const std::string& desc, const Json::Value& data) {
    Json::Value out(Json::objectValue);
    out["ret"] = ret;
    out["desc"] = desc;
    // Refusals pass null and so carry no data member at all.
    if (!data.isNull()) {
        out["data"] = data;
    }
    return ApiServer::Reply::json(text(out));
}

// A missing or non-integer member reads as 0, which fails the index check and counts as closed for
// "open".
int intOf(const Json::Value& object, const char* key) {
    const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
    return value.isInt() ? value.asInt() : 0;
}

}  // namespace

void answerWheel(ApiServer& api, std::shared_ptr<Wallet> wallet, const Json::Value& roulette) {
    // Shared because the lambda's own copies are const, while each draw changes the engine; the
    // wallet's mutex guards it too.
    auto draw = std::make_shared<std::mt19937>(std::random_device{}());
    api.respond("RouletteReward", [wallet, roulette, draw](const ApiServer::Request& request) {
        const int index = intOf(request.param(), "index");
        const Json::Value& list = roulette["list"];
        std::lock_guard<std::mutex> lock(wallet->mutex);
        // Widened before multiplying, since ten times a large minBet can exceed an int.
        const long long stake = static_cast<long long>(intOf(roulette, "minBet")) * index;
        if ((index != 1 && index != 2 && index != 5 && index != 10) ||
            intOf(roulette, "open") == 0 || !list.isArray() || list.empty() ||
            stake > wallet->money) {
            return reply(100, "", Json::Value());
        }
        // Both bounds are inclusive, hence size - 1; an empty list was refused above.
        const Json::Value& prize =
            list[std::uniform_int_distribution<Json::ArrayIndex>(0, list.size() - 1)(*draw)];
        wallet->money -= static_cast<int>(stake);
        // With minBet 1000, index 5 and a gold property of 300, 5000 is taken and 1500 added.
        const int gain = intOf(prize, "property") * index;
        switch (intOf(prize, "type")) {
            case 1:
                wallet->rmb += gain;
                break;
            case 2:
                wallet->money += gain;
                break;
            case 3:
                wallet->coin += gain;
                break;
            case 5:
                wallet->addProp("forbidden_card", gain);
                break;
            case 6:
                wallet->addProp("change_card", gain);
                break;
            case 7:
                wallet->addProp("double_card", gain);
                break;
            default:
                break;
        }
        const Json::Value balances = wallet->balances();
        Json::Value data(Json::objectValue);
        data["id"] = prize["id"];
        data["cur_money"] = balances["money"];
        data["cur_rmb"] = balances["rmb"];
        data["cur_coin"] = balances["coin"];
        for (const char* card : {"double_card", "forbidden_card", "change_card"}) {
            data[card] = balances[card];
        }
        return reply(0, "", data);
    });
}

}  // namespace demo
