/*
 * Plays the server side of a five-seat card table. script() registers the request handlers on a
 * FrameServer and hands back the small state they share, the player's seat and gold, so the test
 * can read or move the seat while requests are being answered. The remaining methods build single
 * messages from their arguments alone and neither read nor change that state, so a test that
 * pushes them must choose seats and amounts that agree with each other. Each message is a JSON
 * object whose cmd tells its kind, turned into a string by text().
 */
#include "tests/support/servers/MillionScript.h"

#include <memory>
#include <mutex>
#include <utility>

namespace testsupport {

namespace {

Json::Value withCmd(int cmd) {
    Json::Value message(Json::objectValue);
    message["cmd"] = cmd;
    return message;
}

// Anything but a JSON object gives a null value. The handlers read it with get() and a default,
// which works on null but not on an array or a number, so a malformed request behaves like one
// with its fields left out.
Json::Value parsed(const std::string& plain) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(plain.data(), plain.data() + plain.size(), &value, &errors) ||
        !value.isObject()) {
        return Json::Value();
    }
    return value;
}

Json::Value array(const std::vector<int>& values) {
    Json::Value list(Json::arrayValue);
    for (int value : values) {
        list.append(value);
    }
    return list;
}

// Keeps the order of the pairs and gives [] for none. The callers name their parameter seats
// because one named totals, as in the header, would hide this function.
Json::Value totals(const std::vector<std::pair<int, int>>& seats) {
    Json::Value bets(Json::arrayValue);
    for (const auto& [seatid, money] : seats) {
        Json::Value entry;
        entry["seatid"] = seatid;
        entry["bet_money"] = money;
        bets.append(entry);
    }
    return bets;
}

// Runs parallel to kUids and kOtherSeats: index 1 is "north", uid 91002, at seat 2. The three
// arrays must keep the same length and order.
const char* const kOtherNames[] = {"east", "north", "west"};

// The queue list as 4029, 4030 and 4032 carry it; rank -1: not queued.
Json::Value queueList(int cmd, int rank, const std::string& queued) {
    // A rank above 0 puts exactly one entry in players, with number 1 to match; otherwise the list
    // is empty and the queued name goes unused. The entry's money is a fixed figure, not the
    // player's current gold.
    Json::Value list = withCmd(cmd);
    list["rank"] = rank;
    list["number"] = rank > 0 ? 1 : 0;
    list["limit_money"] = 200000;
    list["base_money"] = 1000;
    list["stand_money"] = 50000;
    list["down_tag"] = 0;
    list["players"] = Json::Value(Json::arrayValue);
    if (rank > 0) {
        Json::Value entry;
        entry["name"] = queued;
        entry["money"] = 500000;
        list["players"].append(entry);
    }
    return list;
}

}  // namespace

// Defined here so that the header needs only the name; tests hold it through a shared_ptr and
// reach the seat with ownSeat and setOwnSeat. The mutex guards both seat and money.
struct MillionScript::State {
    std::mutex mutex;
    int seat = -1;
    int money = 0;
};

// Before C++17 arrays that are indexed or looped over, as these are, need a definition outside the
// class; from C++17 on these lines are merely allowed repeats.
constexpr int MillionScript::kUids[];
constexpr int MillionScript::kOtherSeats[];

std::string MillionScript::text(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// Carries no cmd, so it can serve as an entry in a table state; the 1017 handler adds cmd 4031 to
// send it alone. A free seat is the same record with uid 0, an empty name and no money.
Json::Value MillionScript::seatRecord(int seatid, int uid, const std::string& name, int sex,
                                      int money) {
    Json::Value entry;
    entry["seatid"] = seatid;
    entry["uid"] = uid;
    entry["name"] = name;
    entry["sex"] = sex;
    entry["money"] = money;
    entry["rmb"] = 3;
    entry["vlevel"] = 1;
    entry["avatar"] = "";
    entry["ready"] = 0;
    entry["betting"] = 0;
    entry["bet"] = 0;
    entry["bet_money"] = 0;
    entry["my_count"] = 0;
    return entry;
}

// Always lists five seats, in order. With ownSeat -1 no seat matches, so the player is not among
// them and shows only through the top-level seatid.
std::string MillionScript::tableState(const Player& player, int ownSeat, int tableState,
                                      int bettingLeft) {
    Json::Value state = withCmd(4006);
    state["seatid"] = ownSeat;
    state["state"] = tableState;
    state["cur_round"] = 0;
    state["cur_seat"] = -1;
    state["cur_bet"] = 0;
    state["max_bet"] = kMaxBet;
    state["total_bet"] = 0;
    state["betting_time"] = kTurnSeconds;
    state["betting_timer_stamp"] = bettingLeft;
    state["betting_type"] = 0;
    state["total_money"] = 0;
    state["scroll_money"] = 0;
    Json::Value& players = state["players"];
    players = Json::Value(Json::arrayValue);
    for (int seatid = 0; seatid < 5; ++seatid) {
        // The player's seat is tested first, so placing him at 1, 2 or 4 replaces the scripted
        // neighbour there.
        if (seatid == ownSeat) {
            players.append(seatRecord(seatid, player.uid, player.name, player.sex, player.money));
            continue;
        }
        int uid = 0;
        std::string name;
        // Seat 2 matches at i = 1 and becomes "north" with uid 91002 and 800000 gold; seat 0
        // matches nothing, keeps uid 0 and so gets 0 gold.
        for (int i = 0; i < 3; ++i) {
            if (kOtherSeats[i] == seatid) {
                uid = kUids[i];
                name = kOtherNames[i];
            }
        }
        players.append(seatRecord(seatid, uid, name, 2, uid == 0 ? 0 : 800000));
    }
    return text(state);
}

// Each handler holds its own shared_ptr to the state, so the state outlives the caller's copy for
// as long as the server keeps the handlers. The player is copied as well: later changes to the
// caller's object have no effect, and the gold of the moment is kept in the state.
std::shared_ptr<MillionScript::State> MillionScript::script(FrameServer& server,
                                                            const Player& player) {
    auto state = std::make_shared<State>();
    state->money = player.money;
    // Puts the gold of the moment into a copy of the player and builds the table state from it. It
    // takes the lock itself, so a handler must not call it with the mutex held.
    auto current = [state, player] {
        std::lock_guard<std::mutex> lock(state->mutex);
        Player now = player;
        now.money = state->money;
        return tableState(now, state->seat);
    };
    server.respond(1001, [current](const std::string&, size_t) {
        return std::vector<std::string>{R"({"cmd":4000})", current()};
    });
    server.respond(1010, [current](const std::string&, size_t) {
        return std::vector<std::string>{current()};
    });
    server.respond(1015, [state](const std::string& plain, size_t) {
        const Json::Value bet = parsed(plain);
        // Missing fields fall back to seat -1 and count 0, and either of them leads to the 4037.
        const int seatid = bet.get("seatid", -1).asInt();
        const int count = bet.get("my_count", 0).asInt();
        bool taken = false;
        for (int seat : kOtherSeats) {
            taken = taken || seat == seatid;
        }
        // The refusal comes before the lock and the subtraction, so a refused bet costs nothing.
        // Only the three neighbours' seats count as taken; a bet on kUpSeat is refused even while
        // the player sits there.
        if (!taken || count <= 0) {
            return std::vector<std::string>{text(withCmd(4037))};
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        // A bet of 3 units takes 60000, so 2000000 becomes 1940000. The answer's bet_money and
        // total_money both hold this one bet's 60000, since the state keeps no sum of earlier
        // bets.
        state->money -= kBetUnit * count;
        Json::Value answer = withCmd(4027);
        answer["seatid"] = seatid;
        answer["count"] = count;
        answer["bet_money"] = kBetUnit * count;
        answer["total_money"] = kBetUnit * count;
        answer["money"] = state->money;
        return std::vector<std::string>{text(answer)};
    });
    server.respond(1016, [state, player](const std::string&, size_t) {
        std::lock_guard<std::mutex> lock(state->mutex);
        return std::vector<std::string>{text(queueList(4029, -1, player.name))};
    });
    // The seat is stored and the gold read under one lock, so the 4031 agrees with the state that
    // later table states are built from. The queue answer goes first and the seating second.
    server.respond(1017, [state, player](const std::string&, size_t) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->seat = kUpSeat;
        Json::Value up = seatRecord(kUpSeat, player.uid, player.name, player.sex, state->money);
        up["cmd"] = 4031;
        return std::vector<std::string>{text(queueList(4030, 1, player.name)), text(up)};
    });
    // Clears the seat whether or not the player was up, and the 4033 names kUpSeat even if
    // setOwnSeat had placed him elsewhere.
    server.respond(1019, [state, player](const std::string&, size_t) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->seat = -1;
        Json::Value down = withCmd(4033);
        down["seatid"] = kUpSeat;
        return std::vector<std::string>{text(queueList(4032, -1, player.name)), text(down)};
    });
    server.respond(1020, [state](const std::string& plain, size_t) {
        const Json::Value tip = parsed(plain);
        std::lock_guard<std::mutex> lock(state->mutex);
        // A tip without reward_money takes 0 and is still answered with the gold as it stands. A
        // tip of 20000 from 1940000 leaves 1920000.
        state->money -= tip.get("reward_money", 0).asInt();
        Json::Value paid = withCmd(4040);
        paid["money"] = state->money;
        return std::vector<std::string>{text(paid)};
    });
    return state;
}

int MillionScript::ownSeat(const State& state) {
    // Locking changes the mutex, hence the cast on a state passed as const. It is well defined
    // because script() creates the object non-const.
    std::lock_guard<std::mutex> lock(const_cast<State&>(state).mutex);
    return state.seat;
}

// Sends nothing to the client; the new seat shows in the answer to the next 1001 or 1010.
void MillionScript::setOwnSeat(State& state, int seat) {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.seat = seat;
}

std::string MillionScript::betStart(const std::vector<int>& seatids, int bettingType,
                                    int scrollMoney) {
    Json::Value start = withCmd(4034);
    start["seatids"] = array(seatids);
    start["betting_type"] = bettingType;
    start["scroll_money"] = scrollMoney;
    return text(start);
}

// The total is sent as given and not added up from the seats, so the caller must pass a matching
// sum. The same goes for betStop, which has the same fields under its own cmd.
std::string MillionScript::allBets(const std::vector<std::pair<int, int>>& seats, int totalMoney) {
    Json::Value all = withCmd(4028);
    all["bets"] = totals(seats);
    all["total_money"] = totalMoney;
    return text(all);
}

std::string MillionScript::betStop(const std::vector<std::pair<int, int>>& seats, int totalMoney) {
    Json::Value stop = withCmd(4035);
    stop["bets"] = totals(seats);
    stop["total_money"] = totalMoney;
    return text(stop);
}

std::string MillionScript::darkCards(int seatid, const std::vector<int>& cards) {
    Json::Value dark = withCmd(4075);
    dark["seatid"] = seatid;
    dark["cards"] = array(cards);
    return text(dark);
}

// Every listed seat pays the opening bet: a bet of 1000 on three seats gives total_bet 3000. The
// cards are sent as three zeros for every seat, the player's own included; actual card values go
// out through darkCards.
std::string MillionScript::gameStart(const std::vector<int>& seatids, int bet, int round) {
    Json::Value start = withCmd(4009);
    start["cur_round"] = round;
    start["cur_bet"] = bet;
    start["total_bet"] = bet * static_cast<int>(seatids.size());
    start["first_charge"] = bet;
    start["seatids"] = array(seatids);
    start["players"] = Json::Value(Json::arrayValue);
    for (int seatid : seatids) {
        Json::Value entry;
        entry["seatid"] = seatid;
        entry["cards"] = array({0, 0, 0});
        start["players"].append(entry);
    }
    return text(start);
}

std::string MillionScript::nextBet(int seatid, int round) {
    Json::Value next = withCmd(4010);
    next["seatid"] = seatid;
    next["cur_round"] = round;
    next["cur_bet"] = 0;
    return text(next);
}

// Passes the amounts through without checking them against earlier messages, so a test that
// scripts several turns has to carry the running total and the gold itself.
std::string MillionScript::betTaken(int seatid, int action, int curBet, int totalBet, int money,
                                    int bet) {
    Json::Value taken = withCmd(4011);
    taken["seatid"] = seatid;
    taken["action"] = action;
    taken["cur_bet"] = curBet;
    taken["total_bet"] = totalBet;
    taken["money"] = money;
    taken["bet"] = bet;
    taken["match_stake"] = 0;
    taken["bet_ratio"] = 1;
    taken["auto_call"] = 0;
    return text(taken);
}

// The winner should be one of seatids: the entries are made from that list alone, so with any
// other winner every entry is a loser's.
std::string MillionScript::gameEnd(int winner, const std::vector<int>& seatids, int totalBet,
                                   int stake) {
    Json::Value end = withCmd(4014);
    end["win_seatid"] = winner;
    end["total_bet"] = totalBet;
    end["ratio"] = 1;
    end["players"] = Json::Value(Json::arrayValue);
    // Index 0 is the winner's hand and index 1 the one that all losers share, sent with card_type
    // 6 and 1.
    const std::vector<int> holes[] = {{0x1a, 0x2a, 0x3a}, {0x12, 0x25, 0x39}};
    for (int seatid : seatids) {
        Json::Value entry;
        entry["seatid"] = seatid;
        entry["name"] = "seat" + std::to_string(seatid);
        entry["win"] = seatid == winner ? 1 : 0;
        entry["bet"] = stake;
        entry["card_type"] = seatid == winner ? 6 : 1;
        entry["holes"] = array(holes[seatid == winner ? 0 : 1]);
        entry["rmb"] = 3;
        // Everyone is taken to start the hand with 800000, the player too, whatever gold the state
        // holds. With three seats, a stake of 5000 and totalBet 15000 the winner ends with 810000
        // and each loser with 795000, which adds up to the 2400000 they began with; that holds
        // only if totalBet is the stake times the seats.
        entry["money"] = 800000 + (seatid == winner ? totalBet - stake : -stake);
        entry["coin"] = 0;
        entry["match_stake"] = 0;
        end["players"].append(entry);
    }
    return text(end);
}

// The prize is not added to the shared state, so a login after this message still reports the gold
// without it.
std::string MillionScript::win(int money, int prize) {
    Json::Value won = withCmd(4036);
    won["money"] = money;
    won["prize"] = prize;
    return text(won);
}

std::string MillionScript::tipped(int money, int prize, const std::string& from) {
    Json::Value tip = withCmd(4039);
    tip["money"] = money;
    tip["prize"] = prize;
    tip["target_name"] = from;
    return text(tip);
}

// The parameter is called line because one named text would hide the text() function called at the
// end.
std::string MillionScript::chat(int seatid, const std::string& name, int sex, int uid,
                                const std::string& line) {
    Json::Value message = withCmd(4016);
    message["seatid"] = seatid;
    message["chatid"] = -1;
    message["text"] = line;
    message["name"] = name;
    message["sex"] = sex;
    message["uid"] = uid;
    return text(message);
}

std::string MillionScript::face(int seatid, int faceid) {
    Json::Value message = withCmd(4017);
    message["seatid"] = seatid;
    message["faceid"] = faceid;
    return text(message);
}

std::string MillionScript::bigFace(int seatid, int target, int type) {
    Json::Value message = withCmd(4021);
    message["seatid"] = seatid;
    message["target_seatid"] = target;
    message["type"] = type;
    return text(message);
}

std::string MillionScript::box(int seatid, int type, int value) {
    Json::Value message = withCmd(4025);
    message["seatid"] = seatid;
    message["type"] = type;
    message["value"] = value;
    return text(message);
}

ApiServer::Reply MillionScript::gamePort(int port) {
    Json::Value answer;
    answer["ret"] = 0;
    answer["desc"] = "";
    // Indexing the missing data member creates it as an object, so it needs no set-up of its own.
    answer["data"]["port"] = port;
    return ApiServer::Reply::json(text(answer));
}

// The options listed below fit the total factors: 0.01 and 0.1 of 2000000 are 20000 and 200000,
// the 2 and the 20, and the result factors step between them, as in 2 + 18 * 0.25 = 6.5, listed as
// 6.
Json::Value MillionScript::tipFactors() {
    Json::Value factors(Json::objectValue);
    // The worked example's: gold 2,000,000 with 500,000 backed gives the
    // options 2, 6, 11, 15 and 20 (in 10000s).
    factors["total_factor_min"] = 0.01;
    factors["total_factor_max"] = 0.1;
    factors["bet_factor_min"] = 0.1;
    factors["bet_factor_max"] = 0.5;
    factors["result_factor_1"] = 0.0;
    factors["result_factor_2"] = 0.25;
    factors["result_factor_3"] = 0.5;
    factors["result_factor_4"] = 0.75;
    factors["result_factor_5"] = 1.0;
    return factors;
}

ApiServer::Reply MillionScript::gameConfig(const std::string& hallIp, int hallPort) {
    // Starting from the factors puts all nine directly inside data, beside bigHorn and
    // broadcast_room, and not in an object of their own.
    Json::Value data = tipFactors();
    Json::Value horn(Json::objectValue);
    horn["open"] = 1;
    horn["ip"] = hallIp;
    horn["port"] = hallPort;
    horn["money"] = 0;
    horn["content"] = "";
    data["bigHorn"] = horn;
    data["broadcast_room"] = 1;
    Json::Value answer;
    answer["ret"] = 0;
    answer["desc"] = "";
    answer["data"] = data;
    return ApiServer::Reply::json(text(answer));
}

}  // namespace testsupport
