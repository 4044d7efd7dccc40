/*
 * Builds the API server's answers about the wheel as JSON. A list of prizes goes through
 * roulette() into the configuration's value, which config() turns into a reply, while
 * rouletteReward() does the same for a spin. Both replies pass through one envelope with "ret" 0,
 * so a test that needs a refusal has to write it itself.
 */
#include "tests/support/servers/WheelScripts.h"

namespace testsupport {
namespace wheelapi {

namespace {

std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

ApiServer::Reply answer(const Json::Value& data) {
    Json::Value envelope(Json::objectValue);
    envelope["ret"] = 0;
    envelope["desc"] = "";
    envelope["data"] = data;
    return ApiServer::Reply::json(text(envelope));
}

}  // namespace

Json::Value roulette(int open, int minBet, const std::vector<Prize>& prizes) {
    Json::Value value(Json::objectValue);
    value["open"] = open;
    value["minBet"] = minBet;
    // Set before the loop so that a wheel without prizes still carries an empty array.
    value["list"] = Json::Value(Json::arrayValue);
    for (const Prize& p : prizes) {
        Json::Value prize(Json::objectValue);
        prize["id"] = p.id;
        prize["icon"] = p.icon;
        prize["name"] = p.name;
        prize["type"] = p.type;
        prize["property"] = p.property;
        value["list"].append(prize);
    }
    return value;
}

std::vector<Prize> tenPrizes() {
    static const struct {
        int type;
        const char* icon;
    } kinds[] = {{2, "gold_s"},      {1, "diamond"},     {3, "voucher"},
                 {5, "card_forbid"}, {6, "card_change"}, {7, "card_double"}};
    std::vector<Prize> prizes;
    for (int k = 0; k < 10; ++k) {
        // Six kinds cover ten prizes, so the first four come twice: k = 7 takes kinds[1], a
        // diamond with id 208 and property 800.
        const auto& kind = kinds[k % 6];
        prizes.push_back(
            {201 + k, kind.icon, "prize " + std::to_string(k), kind.type, 100 * (k + 1)});
    }
    return prizes;
}

ApiServer::Reply config(const Json::Value& roulette) {
    Json::Value data(Json::objectValue);
    data["roulette"] = roulette;
    return answer(data);
}

ApiServer::Reply rouletteReward(const Spin& s) {
    Json::Value data(Json::objectValue);
    data["id"] = s.id;
    data["cur_money"] = s.money;
    data["cur_rmb"] = s.rmb;
    data["cur_coin"] = s.coin;
    data["double_card"] = s.doubleCard;
    data["forbidden_card"] = s.forbiddenCard;
    data["change_card"] = s.changeCard;
    return answer(data);
}

}  // namespace wheelapi
}  // namespace testsupport
