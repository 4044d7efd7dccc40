/*
 * Plays one card round at a time against the demo wallet, through three handlers that share one
 * Game. A round opens when the bet is taken, may swap cards while changes remain, and closes when
 * the win is paid; a call out of that order is refused and leaves wallet and round as they were.
 * Each deal or swap rates the hand again, so the payout only looks up the stored result. The
 * handlers lock the game first and the wallet second; a new handler must keep that order to avoid
 * a deadlock.
 */
#include "tools/demo/DemoSlot.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace demo {

namespace {

using testsupport::ApiServer;

constexpr int kNothing = 10;
constexpr int kChanges = 3;

std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    // Keeps the Chinese descriptions as plain UTF-8 instead of escape sequences.
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

ApiServer::Reply answer(int ret, const std::string& desc, const Json::Value& data) {
    Json::Value out(Json::objectValue);
    out["ret"] = ret;
    out["desc"] = desc;
    out["data"] = data;
    return ApiServer::Reply::json(text(out));
}

int paramInt(const Json::Value& sent, const char* key) {
    const Json::Value& value = sent.isObject() ? sent[key] : Json::Value::nullSingleton();
    if (value.isInt()) {
        return value.asInt();
    }
    // A missing key or another type gives -1, which the reel check refuses; 0 would pick the first
    // reel.
    return value.isString() ? std::atoi(value.asCString()) : -1;
}

// The round shared by the handlers, so all callers play the same one. The handlers hold the mutex
// for every use, the random engine included, since each draw changes it.
struct Game {
    std::mutex mutex;
    std::mt19937 random{static_cast<unsigned>(std::time(nullptr))};
    bool running = false;
    int bet = 0;
    int left = 0;
    std::vector<int> cards;
    int result = kNothing;

    // A card value that is not among the dealt ones.
    int newCard() {
        // Draws until the card is new, so a hand cannot hold a duplicate. Index 27 gives 27 / 13 =
        // 2 and 27 % 13 = 1, hence 2 x 16 + 1 + 1 = 34.
        for (;;) {
            const int index = static_cast<int>(random() % 52);
            const int card = index / 13 * 16 + index % 13 + 1;
            if (std::find(cards.begin(), cards.end(), card) == cards.end()) {
                return card;
            }
        }
    }
    Json::Value dealt(int money) const {
        Json::Value data(Json::objectValue);
        data["id"] = result;
        for (int card : cards) {
            data["card"].append(card);
        }
        data["cur_money"] = money;
        return data;
    }
};

}  // namespace

int slotResult(const std::vector<int>& cards) {
    if (cards.size() != 5) {
        return kNothing;
    }
    std::map<int, int> ranks;
    bool flush = true;
    for (int card : cards) {
        ++ranks[card % 16];
        flush = flush && card / 16 == cards[0] / 16;
    }
    std::vector<int> counts;
    for (const auto& entry : ranks) {
        counts.push_back(entry.second);
    }
    // Largest group first, so the tests below need just the first two counts: ranks 9 9 9 4 4 give
    // 3, 2.
    std::sort(counts.rbegin(), counts.rend());
    const int low = ranks.begin()->first;
    const int high = ranks.rbegin()->first;
    // The ace counts high too: 10 J Q K A.
    const bool aceHigh = ranks.size() == 5 && low == 1 && ranks.count(10) && ranks.count(13) &&
                         ranks.count(11) && ranks.count(12);
    // Five distinct ranks that span 4 must be consecutive; A 2 3 4 5 passes as 5 - 1.
    const bool straight = ranks.size() == 5 && (high - low == 4 || aceHigh);
    if (straight && flush) {
        return aceHigh ? 1 : 2;
    }
    if (counts[0] == 4) {
        return 3;
    }
    if (counts[0] == 3 && counts[1] == 2) {
        return 4;
    }
    if (flush) {
        return 5;
    }
    if (straight) {
        return 6;
    }
    if (counts[0] == 3) {
        return 7;
    }
    if (counts[0] == 2 && counts[1] == 2) {
        return 8;
    }
    return counts[0] == 2 ? 9 : kNothing;
}

int slotPayout(int result) {
    static const int kBets[] = {0, 250, 50, 25, 9, 6, 4, 3, 2, 1};
    return result >= 1 && result <= 9 ? kBets[result] : 0;
}

void answerSlot(ApiServer& api, std::shared_ptr<Wallet> wallet, const Json::Value& config) {
    auto game = std::make_shared<Game>();
    const int minBet = config["minBet"].asInt();
    const int maxBet = config["maxBet"].asInt();
    api.respond("SoltStart", [game, wallet, minBet, maxBet](const ApiServer::Request& request) {
        const int bet = paramInt(request.param(), "bet");
        std::lock_guard<std::mutex> gameLock(game->mutex);
        std::lock_guard<std::mutex> walletLock(wallet->mutex);
        if (game->running) {
            return answer(1, "上一局还没有结算", Json::Value());
        }
        if (bet < minBet || bet > maxBet) {
            return answer(1, "下注金额不对", Json::Value());
        }
        if (wallet->money < bet) {
            return answer(1, "金币不足", Json::Value());
        }
        wallet->money -= bet;
        game->running = true;
        game->bet = bet;
        game->left = kChanges;
        // Emptied before dealing because newCard avoids whatever is still in the list.
        game->cards.clear();
        for (int k = 0; k < 5; ++k) {
            game->cards.push_back(game->newCard());
        }
        game->result = slotResult(game->cards);
        Json::Value data = game->dealt(wallet->money);
        data["luck_color"] = static_cast<int>(game->random() % 4) + 1;
        return answer(0, "", data);
    });
    api.respond("SoltExchange", [game, wallet](const ApiServer::Request& request) {
        const int index = paramInt(request.param(), "index");
        std::lock_guard<std::mutex> gameLock(game->mutex);
        std::lock_guard<std::mutex> walletLock(wallet->mutex);
        if (!game->running || game->left <= 0 || index < 0 || index > 2) {
            return answer(101, "不能换牌", Json::Value());
        }
        // The price falls with each change: a bet of 100 costs 150, then 100, then 50. Division
        // rounds down, so a bet of 25 first costs 37.
        const int cost = game->bet * game->left / 2;
        if (wallet->money < cost) {
            return answer(102, "金币不足", Json::Value());
        }
        wallet->money -= cost;
        --game->left;
        // The old card is still in the list during the draw, so it cannot come straight back.
        game->cards[static_cast<size_t>(index)] = game->newCard();
        game->result = slotResult(game->cards);
        Json::Value data = game->dealt(wallet->money);
        data["count"] = game->left;
        return answer(0, "", data);
    });
    api.respond("SoltEnd", [game, wallet](const ApiServer::Request&) {
        std::lock_guard<std::mutex> gameLock(game->mutex);
        std::lock_guard<std::mutex> walletLock(wallet->mutex);
        if (!game->running) {
            return answer(1, "没有进行中的牌局", Json::Value());
        }
        // Closing the round makes a repeated SoltEnd fail instead of paying twice.
        game->running = false;
        // A bet of 100 with two pairs pays 100 x 2 = 200; a pair just returns the bet.
        const int win = game->bet * slotPayout(game->result);
        wallet->money += win;
        Json::Value data(Json::objectValue);
        data["cur_money"] = wallet->money;
        data["add_money"] = win;
        return answer(0, "", data);
    });
}

}  // namespace demo
