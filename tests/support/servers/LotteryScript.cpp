#include "tests/support/servers/LotteryScript.h"

#include <memory>

namespace testsupport {

namespace {

Json::Value parse(const std::string& plain) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(plain.data(), plain.data() + plain.size(), &root, &errors) ||
        !root.isObject()) {
        return Json::Value(Json::objectValue);
    }
    return root;
}

}  // namespace

LotteryScript::LotteryScript(FrameServer& server, Period period, int refusedLogins)
    : server_(server), period_(std::move(period)) {
    std::vector<std::string> logins(static_cast<size_t>(refusedLogins < 0 ? 0 : refusedLogins),
                                    refused(4002));
    // The last turn repeats: every later login is accepted. The answer is
    // made when the login comes, from the period as it is then.
    server_.respond(1001, [this, logins](const std::string&, size_t nth) {
        return std::vector<std::string>{nth < logins.size() ? logins[nth] : loginOk()};
    });
    server_.respond(1002, [this](const std::string& request, size_t) {
        const Json::Value action = parse(request)["action"];
        if (!action.isInt() || action.asInt() != 1) {
            return std::vector<std::string>();
        }
        return std::vector<std::string>{actionOk()};
    });
    server_.respond(1003,
                    [this](const std::string& request, size_t) { return betAnswer(request); });
}

LotteryScript::Period LotteryScript::period() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return period_;
}

void LotteryScript::setPeriod(const Period& period) {
    std::lock_guard<std::mutex> lock(mutex_);
    period_ = period;
}

std::string LotteryScript::text(const Json::Value& message) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, message);
}

std::string LotteryScript::refused(int cmd) {
    Json::Value m;
    m["cmd"] = cmd;
    return text(m);
}

void LotteryScript::addDrawnHand(Json::Value& m) const {
    m["card_type"] = period_.cardType;
    m["single_money"] = period_.singleMoney;
    m["win_numbers"] = period_.winNumbers;
    m["cards"] = Json::Value(Json::arrayValue);
    for (int card : period_.cards) {
        m["cards"].append(card);
    }
}

Json::Value LotteryScript::periodFields(int cmd) const {
    Json::Value m;
    m["cmd"] = cmd;
    m["lstate"] = period_.lstate;
    m["total_count"] = period_.totalCount;
    m["total_money"] = period_.totalMoney;
    m["betting_ts"] = period_.bettingTs;
    m["wait_ts"] = period_.waitTs;
    return m;
}

std::string LotteryScript::loginOk() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json::Value m = periodFields(4001);
    m["current_ts"] = period_.currentTs;
    m["uid"] = 0;
    m["bet"] = Json::Value(Json::arrayValue);
    for (const auto& [cardType, count] : period_.bets) {
        Json::Value bet;
        bet["card_type"] = cardType;
        bet["bet_count"] = count;
        m["bet"].append(bet);
    }
    return text(m);
}

std::string LotteryScript::actionOk() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json::Value m = periodFields(4003);
    m["uid"] = 0;
    m["action"] = 1;
    addDrawnHand(m);
    return text(m);
}

std::string LotteryScript::update() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json::Value m;
    m["cmd"] = 4007;
    m["lstate"] = period_.lstate;
    m["total_count"] = period_.totalCount;
    m["total_money"] = period_.totalMoney;
    return text(m);
}

std::string LotteryScript::stop() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json::Value m = periodFields(4008);
    addDrawnHand(m);
    return text(m);
}

std::string LotteryScript::start() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json::Value m;
    m["cmd"] = 4009;
    m["lstate"] = period_.lstate;
    m["issue"] = 1;
    m["total_money"] = period_.totalMoney;
    m["betting_ts"] = period_.bettingTs;
    m["wait_ts"] = period_.waitTs;
    return text(m);
}

std::string LotteryScript::win() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json::Value m;
    m["cmd"] = 4010;
    m["card_type"] = period_.cardType;
    m["single_money"] = period_.singleMoney;
    return text(m);
}

std::vector<std::string> LotteryScript::betAnswer(const std::string& request) {
    const Json::Value cardType = parse(request)["card_type"];
    std::lock_guard<std::mutex> lock(mutex_);
    if (period_.lstate != 1 || !cardType.isInt()) {
        Json::Value m;
        m["cmd"] = 4006;
        return {text(m)};
    }
    period_.totalCount += 1;
    period_.totalMoney += kBetPrice;
    Json::Value m;
    m["cmd"] = 4005;
    m["total_count"] = period_.totalCount;
    m["total_money"] = period_.totalMoney;
    m["card_type"] = cardType.asInt();
    return {text(m)};
}

}  // namespace testsupport
