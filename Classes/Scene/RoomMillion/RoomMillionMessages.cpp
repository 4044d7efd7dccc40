/*
 * Builds the JSON commands a client sends from the million table and reads player data from its
 * replies. Each builder returns a message and sends nothing; the caller passes it to send(), which
 * uses the million table's own TCP client. Small helpers add the fields that several commands
 * share. Phrases, big faces and the common player fields are left to RoomMessages, so a change
 * there reaches this table too.
 */
#include "Scene/RoomMillion/RoomMillionMessages.h"

#include "Scene/Room/RoomMessages.h"
#include "model/PlayerModel.h"
#include "net/RoomMillionTcpClient.h"
#include "utils/JsonRead.h"

namespace {

// Made as an object from the start; the number in "cmd" tells the commands apart.
Json::Value command(int cmd) {
    Json::Value message(Json::objectValue);
    message["cmd"] = cmd;
    return message;
}

// The common part of login, money refresh and relogin: the user, his session key and this table's
// fixed venue. A field added here goes out with all three.
Json::Value signedIn(int cmd, int uid, const std::string& skey) {
    Json::Value message = command(cmd);
    message["uid"] = uid;
    message["vid"] = RoomMillionMessages::kVenue;
    message["skey"] = skey;
    return message;
}

// Playing moves share command 1004 and differ in "action". Moves that need more, such as a raise,
// add their fields to the result.
Json::Value betAction(int action) {
    Json::Value message = command(1004);
    message["action"] = action;
    return message;
}

}  // namespace

Json::Value RoomMillionMessages::login(int uid, const std::string& skey, int zid) {
    Json::Value message = signedIn(1001, uid, skey);
    message["zid"] = zid;
    return message;
}

Json::Value RoomMillionMessages::leave() {
    return command(1002);
}

Json::Value RoomMillionMessages::action(int action) {
    return betAction(action);
}

Json::Value RoomMillionMessages::raise(int raiseBet) {
    Json::Value message = betAction(kRaise);
    message["raise_bet"] = raiseBet;
    return message;
}

// The action comes from the caller here, while raise() and allIn() set their own.
Json::Value RoomMillionMessages::compare(int action, int seatid, int targetSeatid) {
    Json::Value message = betAction(action);
    message["seatid"] = seatid;
    message["target_seatid"] = targetSeatid;
    return message;
}

Json::Value RoomMillionMessages::allIn(int allinBet) {
    Json::Value message = betAction(kAllIn);
    message["allin_bet"] = allinBet;
    return message;
}

Json::Value RoomMillionMessages::chatPhrase(int seatid, int chatid) {
    return RoomMessages::chatPhrase(seatid, chatid);
}

Json::Value RoomMillionMessages::chatText(int seatid, const std::string& text) {
    Json::Value message = command(1005);
    message["seatid"] = seatid;
    message["text"] = text;
    // Typed text has no phrase number, so the field goes out as -1.
    message["chatid"] = -1;
    return message;
}

Json::Value RoomMillionMessages::moneyRefresh(int uid, const std::string& skey) {
    return signedIn(1009, uid, skey);
}

Json::Value RoomMillionMessages::relogin(int uid, const std::string& skey) {
    return signedIn(1010, uid, skey);
}

Json::Value RoomMillionMessages::bigFace(int seatid, int targetSeatid, int type, int price) {
    return RoomMessages::bigFace(seatid, targetSeatid, type, price);
}

Json::Value RoomMillionMessages::listenOutside() {
    Json::Value message = command(1014);
    message["active"] = 0;
    return message;
}

// Carries the stake and the count as two separate fields; nothing is multiplied or checked here.
Json::Value RoomMillionMessages::audienceBet(int seatid, int myBet, int myCount) {
    Json::Value message = command(1015);
    message["seatid"] = seatid;
    message["my_bet"] = myBet;
    message["my_count"] = myCount;
    return message;
}

Json::Value RoomMillionMessages::queueList() {
    return command(1016);
}

Json::Value RoomMillionMessages::goUp() {
    return command(1017);
}

Json::Value RoomMillionMessages::goDown() {
    return command(1019);
}

Json::Value RoomMillionMessages::tip(int rewardMoney) {
    Json::Value message = command(1020);
    message["reward_money"] = rewardMoney;
    return message;
}

Json::Value RoomMillionMessages::leaveRoom() {
    return command(1021);
}

// Hands back the result of sendOn(), so the caller can tell whether it reported success.
bool RoomMillionMessages::send(const Json::Value& message) {
    return RoomMessages::sendOn(*RoomMillionTcpClient::getInstance(), message);
}

// Overwrites the given player in place. The shared readers go first, so the three values below
// stand even if those readers touch the same fields.
void RoomMillionMessages::readPlayer(const Json::Value& fields, PlayerModel& player) {
    RoomMessages::readPlayer(fields, player);
    RoomMessages::readProps(fields, player);
    player.match_stake = JsonRead::looseInt(JsonRead::member(fields, "match_stake"));
    // The general-purpose fields get their meaning here: millionVal1 holds "bet_money" and
    // millionVal2 holds "my_count". Code that uses them for this table relies on that pairing.
    player.millionVal1 = JsonRead::looseInt(JsonRead::member(fields, "bet_money"));
    player.millionVal2 = JsonRead::intOf(fields, "my_count");
}
