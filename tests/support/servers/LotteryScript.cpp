/*
 * Plays the server side of a lottery over a FrameServer. The constructor registers one handler per
 * request, and these handlers read and change a single period while the test moves the same period
 * on through openPeriod, drawHand and setPeriod. One mutex guards the period and the noted
 * actions, since handlers and test may run on different threads. It is not recursive: the public
 * message builders lock it themselves, so code that already holds it must use only the unlocked
 * helpers, periodFields, addDrawnHand and text.
 */
#include "tests/support/servers/LotteryScript.h"

#include <memory>

namespace testsupport {

namespace {

// Text that is not a JSON object gives an empty object instead of an error, so a handler can look
// up a key at once and gets null for it, which its isInt() check then turns down.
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

// The handlers capture this, and they are registered in the body, after every member is
// initialised, so a request that comes at once finds a complete period.
LotteryScript::LotteryScript(FrameServer& server, Period period, int refusedLogins)
    : server_(server), period_(std::move(period)) {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge vector
    // size. With refusedLogins 2, nth 0 and 1 pick a 4002 and nth 2 onwards gets loginOk().
    std::vector<std::string> logins(static_cast<size_t>(refusedLogins < 0 ? 0 : refusedLogins),
                                    refused(4002));
    // The last turn repeats: every later login is accepted. The answer is
    // made when the login comes, from the period as it is then.
    server_.respond(1001, [this, logins](const std::string&, size_t nth) {
        return std::vector<std::string>{nth < logins.size() ? logins[nth] : loginOk()};
    });
    server_.respond(1002, [this](const std::string& request, size_t) {
        const Json::Value action = parse(request)["action"];
        {
            // The lock ends with this block because actionOk() below takes the same mutex and
            // would deadlock if it were still held.
            std::lock_guard<std::mutex> lock(mutex_);
            actions_.push_back(action.isInt() ? action.asInt() : -1);
        }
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

// Reads period_ without locking, so the caller must hold mutex_, as actionOk and stop do. Cards
// starts as an explicit array so that a period without a draw sends [] and not null.
void LotteryScript::addDrawnHand(Json::Value& m) const {
    m["card_type"] = period_.cardType;
    m["single_money"] = period_.singleMoney;
    m["win_numbers"] = period_.winNumbers;
    m["cards"] = Json::Value(Json::arrayValue);
    for (int card : period_.cards) {
        m["cards"].append(card);
    }
}

// Needs mutex_ held by the caller. The messages that carry fewer fields, such as 4007 and 4009,
// are put together in their own builders.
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

// Runs at the moment a login is answered, so a client that logs in again sees the bets counted and
// the draw times set since its first login.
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

// One lock covers the check, the counting and the answer, so a bet cannot slip in after drawHand
// has closed the betting, and the totals sent are those right after this bet. From an empty pool,
// two bets on type 3 give total_count 1 then 2, total_money 20000 then 40000, and a single entry
// in bets that goes from (3, 1) to (3, 2).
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
    bool counted = false;
    for (auto& [type, count] : period_.bets) {
        if (type == cardType.asInt()) {
            ++count;
            counted = true;
        }
    }
    if (!counted) {
        period_.bets.emplace_back(cardType.asInt(), 1);
    }
    Json::Value m;
    m["cmd"] = 4005;
    m["total_count"] = period_.totalCount;
    m["total_money"] = period_.totalMoney;
    m["card_type"] = cardType.asInt();
    return {text(m)};
}

// Leaves currentTs as it was; only setPeriod changes the clock that 4001 reports. The lock is
// released before start(), which takes it again.
std::string LotteryScript::openPeriod(int bettingTs, int waitTs, int totalMoney) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        period_.lstate = 1;
        period_.totalCount = 0;
        period_.totalMoney = totalMoney;
        period_.bettingTs = bettingTs;
        period_.waitTs = waitTs;
        period_.cardType = 0;
        period_.singleMoney = 0;
        period_.winNumbers = 0;
        period_.cards.clear();
        period_.bets.clear();
    }
    return start();
}

// Counts the winners from the bets gathered so far: with bets (3, 2) and (4, 1) and a hand of type
// 3, winNumbers becomes 2. The bets themselves stay until openPeriod clears them, so a login after
// the draw still reports them.
std::string LotteryScript::drawHand(const std::vector<int>& cards, int singleMoney) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        period_.lstate = 0;
        period_.cards = cards;
        period_.cardType = handType(cards);
        period_.singleMoney = singleMoney;
        period_.winNumbers = 0;
        for (const auto& [type, count] : period_.bets) {
            if (type == period_.cardType) {
                period_.winNumbers += count;
            }
        }
    }
    return stop();
}

// Looks at lstate and not only at the count, so a period set up with winNumbers while betting is
// still open gives 0.
int LotteryScript::winningBets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return period_.lstate == 0 ? period_.winNumbers : 0;
}

std::vector<int> LotteryScript::watchActions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return actions_;
}

// A hand that does not have exactly five cards counts as type 1.
int LotteryScript::handType(const std::vector<int>& cards) {
    if (cards.size() != 5) {
        return 1;
    }
    int points[5];
    int sum = 0;
    for (size_t i = 0; i < 5; ++i) {
        // Ranks 11 to 13 count 10, so 0x1D (rank 13) gives 10 points.
        const int rank = cards[i] & 0xF;
        points[i] = rank > 10 ? 10 : rank;
        sum += points[i];
    }
    for (int a = 0; a < 5; ++a) {
        for (int b = a + 1; b < 5; ++b) {
            for (int c = b + 1; c < 5; ++c) {
                if ((points[a] + points[b] + points[c]) % 10 != 0) {
                    continue;
                }
                // The first triple found settles the type: a triple adds a multiple of ten, so the
                // rest equals the whole sum modulo ten whichever triple is taken. Points 10, 10,
                // 10, 1, 2 sum to 33, the first three make 30, the rest is 3 and the type is 2.
                const int rest = (sum - points[a] - points[b] - points[c]) % 10;
                return rest == 0 ? 5 : rest <= 3 ? 2 : rest <= 6 ? 3 : 4;
            }
        }
    }
    return 1;
}

std::vector<int> LotteryScript::deal(const std::function<long()>& random) {
    std::vector<int> deck;
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            // The suit goes above the low four bits that hold the rank, so the codes run from 0x01
            // to 0x3D and handType can mask the rank out again.
            deck.push_back(suit << 4 | rank);
        }
    }
    std::vector<int> hand;
    for (int i = 0; i < 5; ++i) {
        // The picked card leaves the deck, so no card comes twice, and the modulus shrinks with it
        // from 52 to 48. A random that returns 0 each time deals the first five cards of the deck,
        // 0x01 to 0x05.
        const size_t pick = static_cast<size_t>(random()) % deck.size();
        hand.push_back(deck[pick]);
        deck.erase(deck.begin() + static_cast<long>(pick));
    }
    return hand;
}

}  // namespace testsupport
