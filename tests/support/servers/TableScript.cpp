/*
 * Builds the JSON replies of a scripted card table and ties them to request commands on a frame
 * server. script() is the entry point: its handlers run later, one per incoming request, and call
 * tableState, hand, deal or results, so a reply list is put together afresh for every request. The
 * order of the strings in a list is part of the script, because a hand unfolds message by message.
 * The builders depend on nothing but the player and the constants, and they share seats 0, 1 and 3
 * and the same starting balances, so an amount changed in one has to be changed in the others.
 */
#include "tests/support/servers/TableScript.h"

#include <utility>

namespace testsupport {

namespace {

// The empty indentation makes the writer put the whole value on one line.
std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

Json::Value array(const std::vector<int>& values) {
    // Typed as an array from the start, so an empty input gives [] and not null.
    Json::Value list(Json::arrayValue);
    for (int value : values) {
        list.append(value);
    }
    return list;
}

Json::Value seated(int seatid, int uid, const std::string& name, int sex, int money, int rmb) {
    Json::Value entry;
    entry["seatid"] = seatid;
    entry["uid"] = uid;
    entry["name"] = name;
    entry["sex"] = sex;
    entry["money"] = money;
    entry["rmb"] = rmb;
    entry["vlevel"] = 1;
    entry["avatar"] = "";
    return entry;
}

}  // namespace

const std::vector<int>& TableScript::ownCards() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The deal and the result of a hand both read it and cannot disagree about the player's cards.
    static const std::vector<int> cards = {0x1a, 0x2c, 0x3d, 0x49, 0x14};
    return cards;
}

std::string TableScript::tableState(const Player& player) {
    Json::Value state;
    state["cmd"] = 4006;
    state["seatid"] = 0;
    state["state"] = 0;
    state["cur_round"] = 0;
    state["cur_seat"] = 0;
    state["cur_bet"] = 0;
    state["total_bet"] = 0;
    state["banker_uid"] = 0;
    state["multi_flag"] = 0;
    state["tip_single_money"] = 2;
    // A default value is null, so the member is present in the message but holds no cards.
    state["cards"] = Json::Value();
    // The new member starts as null and becomes an array at the first append.
    Json::Value& players = state["players"];
    players.append(seated(0, player.uid, player.name, player.sex, player.money, player.rmb));
    // 800000 here and 600000 for seat 3 are the balances from which hand() and results() work out
    // their money.
    players.append(seated(1, kBankerUid, "banker", 2, 800000, 30));
    players.append(seated(3, kOtherUid, "guest", 1, 600000, 5));
    return text(state);
}

std::vector<std::string> TableScript::hand(const Player& player, size_t nth) {
    // Only the parity of nth counts: 0 gives the two messages that open a banker hand, 1 the four
    // of a complete hand with antes.
    if (nth % 2 == 0) {
        Json::Value banker;
        banker["cmd"] = 4085;
        banker["banker_uid"] = kBankerUid;
        banker["banker_name"] = "banker";
        banker["type"] = 1;
        for (int seatid : {0, 1, 3}) {
            Json::Value entry;
            entry["seatid"] = seatid;
            banker["players"].append(entry);
        }
        Json::Value multiples;
        multiples["cmd"] = 4060;
        multiples["banker_uid"] = kBankerUid;
        multiples["multi_bet"] = array({1, 2, 3});
        return {text(banker), text(multiples)};
    }
    Json::Value start;
    start["cmd"] = 4009;
    start["cur_round"] = 1;
    start["cur_bet"] = kStake;
    // Three antes of 100 make 300. The call adds 100 for 400, and the compare another 100 for the
    // final 500.
    start["total_bet"] = 3 * kStake;
    start["seatids"] = array({0, 1, 3});
    start["cards"] = array(ownCards());
    Json::Value call;
    call["cmd"] = 4011;
    call["seatid"] = 1;
    call["action"] = 2001;
    call["cur_bet"] = kStake;
    call["total_bet"] = 4 * kStake;
    // Ante plus call: 800000 - 200 = 799800, the same balance the settlement row of this seat
    // shows.
    call["money"] = 800000 - 2 * kStake;
    call["bet"] = 2 * kStake;
    call["match_stake"] = 0;
    call["bet_ratio"] = 1;
    // Copied once the call is complete, so cur_bet, bet, match_stake and bet_ratio carry over.
    // Only the members that differ are set below.
    Json::Value compare = call;
    compare["seatid"] = 3;
    compare["action"] = 2003;
    compare["total_bet"] = 5 * kStake;
    compare["money"] = 600000 - 2 * kStake;
    compare["target_seatid"] = 0;
    compare["target_status"] = 1;  // the comparer lost
    Json::Value end;
    end["cmd"] = 4014;
    end["win_seatid"] = 0;
    end["win_card_type"] = kOwnType;
    end["holes"] = array(ownCards());
    end["total_bet"] = 5 * kStake;
    // The pot less the player's own ante: 500 - 100 = 400, which takes a balance of 50000 to
    // 50400.
    const int won = 4 * kStake;
    const struct {
        int seatid;
        const char* name;
        int win, bet, money;
    } rows[] = {{0, player.name.c_str(), 1, kStake, player.money + won},
                {1, "banker", 0, 2 * kStake, 800000 - 2 * kStake},
                {3, "guest", 0, 2 * kStake, 600000 - 2 * kStake}};
    for (const auto& row : rows) {
        Json::Value entry;
        entry["seatid"] = row.seatid;
        entry["name"] = row.name;
        entry["win"] = row.win;
        entry["bet"] = row.bet;
        entry["card_type"] = row.seatid == 0 ? kOwnType : 0;
        entry["rmb"] = row.seatid == 0 ? player.rmb : 1;
        entry["money"] = row.money;
        entry["coin"] = 0;
        entry["match_stake"] = 0;
        end["players"].append(entry);
    }
    return {text(start), text(call), text(compare), text(end)};
}

// The player is not used: the deal is the same for everyone.
std::vector<std::string> TableScript::deal(const Player&) {
    Json::Value start;
    start["cmd"] = 4061;
    start["seatids"] = array({0, 1, 3});
    Json::Value multiple;
    multiple["seatid"] = 0;
    multiple["num"] = 2;
    start["players"].append(multiple);
    // append stored a copy, so the same value can be refilled for seat 3 without touching seat 0's
    // entry. The banker in seat 1 gets none.
    multiple["seatid"] = 3;
    multiple["num"] = 1;
    start["players"].append(multiple);
    start["card_type"] = kOwnType;
    start["cards"] = array(ownCards());
    return {text(start)};
}

std::vector<std::string> TableScript::results(const Player& player) {
    std::vector<std::string> replies;
    // One message per seat, all of them ahead of the results.
    for (int seatid : {0, 3, 1}) {
        Json::Value done;
        done["cmd"] = 4065;
        done["seatid"] = seatid;
        replies.push_back(text(done));
    }
    Json::Value end;
    end["cmd"] = 4066;
    auto row = [](int seatid, const std::vector<int>& cards, int type, int win, int lose, int money,
                  int rmb) {
        Json::Value entry;
        entry["seatid"] = seatid;
        entry["cards"] = array(cards);
        entry["card_type"] = type;
        entry["win_money"] = win;
        entry["lose_money"] = lose;
        entry["money"] = money;
        entry["rmb"] = rmb;
        entry["coin"] = 0;
        return entry;
    };
    // Seat 0 plays at multiple 2 and seat 3 at 1, as in deal(). The player wins 200 from the
    // banker and seat 3 loses 100 to it, so the banker ends at 800000 - 200 + 100 = 799900.
    const int won = 2 * kStake;
    end["players"].append(row(0, ownCards(), kOwnType, won, 0, player.money + won, player.rmb));
    end["players"].append(row(3, {0x11, 0x22, 0x33, 0x44, 0x15}, 0, 0, kStake, 600000 - kStake, 5));
    // The banker's row is a member of its own and not part of "players".
    end["banker"] = row(1, {0x16, 0x27, 0x31, 0x41, 0x12}, 1, kStake, won, 800000 - kStake, 30);
    replies.push_back(text(end));
    return replies;
}

// The handlers outlive this call, so each captures the player by value. A reference could be
// dangling by the time a request comes in.
void TableScript::script(FrameServer& server, const Player& player) {
    // The first hand follows the login; every ready deals the next.
    server.respond(1001, [player](const std::string&, size_t) {
        std::vector<std::string> replies{R"({"cmd":4000})", tableState(player)};
        for (std::string& reply : hand(player, 0)) {
            replies.push_back(std::move(reply));
        }
        return replies;
    });
    server.respond(1003, [player](const std::string&, size_t) { return hand(player, 0); });
    server.respond(1026, [player](const std::string&, size_t) { return deal(player); });
    // A banker hand has no settlement panel to ready from: the hand with
    // antes follows its results.
    server.respond(1027, [player](const std::string&, size_t) {
        // Eight messages answer this one request: three 4065, the 4066, then the four of the hand
        // with antes.
        std::vector<std::string> replies = results(player);
        for (std::string& reply : hand(player, 1)) {
            replies.push_back(std::move(reply));
        }
        return replies;
    });
    server.respond(1028, [](const std::string&, size_t) {
        return std::vector<std::string>{R"({"cmd":4067,"tips":2,"rmb":10,"type":1})"};
    });
    server.respond(1007, [player](const std::string&, size_t) {
        return std::vector<std::string>{tableState(player)};
    });
    server.respond(1009, [player](const std::string&, size_t) {
        Json::Value info;
        info["cmd"] = 4020;
        info["seatid"] = 0;
        info["uid"] = player.uid;
        info["money"] = player.money;
        info["rmb"] = player.rmb;
        info["coin"] = 0;
        return std::vector<std::string>{text(info)};
    });
}

}  // namespace testsupport
