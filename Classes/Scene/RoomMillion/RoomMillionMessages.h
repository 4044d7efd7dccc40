#pragma once

#include <json/json.h>

#include <string>

class PlayerModel;

// The requests of the million-player table, one builder each, and the intake
// of the seat records its server sends. A builder gives the message with its
// "cmd"; send() puts one on the million table's client.
class RoomMillionMessages {
public:
    static constexpr int kVenue = 101;  // "vid" of every request that names it

    // The betting actions of a seated player (1004's "action").
    enum Action {
        kCall = 2001,
        kRaise = 2002,
        kCompare = 2003,
        kLook = 2004,
        kFold = 2005,
        kAllIn = 2006,
        kAnswerAllIn = 2007,
    };

    // 1001, the login: "zid" 0 at the table, 1 from the listener outside it.
    static Json::Value login(int uid, const std::string& skey, int zid);
    // 1002, after a login refused with code 505.
    static Json::Value leave();
    // 1004 without fields of its own: call, look, fold.
    static Json::Value action(int action);
    // 1004 2002, a raise to `raiseBet`.
    static Json::Value raise(int raiseBet);
    // 1004 2003 or 2007: compare with another seat, or answer an all-in so.
    static Json::Value compare(int action, int seatid, int targetSeatid);
    // 1004 2006, all-in with `allinBet`.
    static Json::Value allIn(int allinBet);
    // 1005, a preset phrase: "text" "abc" with the phrase's number.
    static Json::Value chatPhrase(int seatid, int chatid);
    // 1005, a typed line ("chatid" -1); the audience's seat id is -1.
    static Json::Value chatText(int seatid, const std::string& text);
    // 1009, fresh balances after a purchase.
    static Json::Value moneyRefresh(int uid, const std::string& skey);
    // 1010, the login again.
    static Json::Value relogin(int uid, const std::string& skey);
    // 1011, a paid big face thrown at a seated player.
    static Json::Value bigFace(int seatid, int targetSeatid, int type, int price);
    // 1014, the player left the table's view and listens from outside.
    static Json::Value listenOutside();
    // 1015, an audience bet on a seat.
    static Json::Value audienceBet(int seatid, int myBet, int myCount);
    // 1016, 1017, 1019: the queue to go up, going up, going down.
    static Json::Value queueList();
    static Json::Value goUp();
    static Json::Value goDown();
    // 1020, a seated player tips his backers.
    static Json::Value tip(int rewardMoney);
    // 1021, an audience member leaves the room.
    static Json::Value leaveRoom();

    // Sends the message on the million table's client. False when it is too
    // long for a frame (and then nothing is sent).
    static bool send(const Json::Value& message);

    // A seat record of 4001, 4006 or 4031: the classic table's player and
    // prop fields, "match_stake", and the audience's "bet_money" and
    // "my_count". A missing key, or one of another type, reads 0 or "".
    static void readPlayer(const Json::Value& fields, PlayerModel& player);
};
