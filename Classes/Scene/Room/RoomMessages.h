#pragma once

#include <json/json.h>

#include <string>
#include <vector>

class PlayerModel;
class TcpChannel;

// The requests of the classic table, one builder each, and the intake of the
// player records its server sends. A builder gives the message with its "cmd";
// send() puts one on the table client (TcpClient).
class RoomMessages {
public:
    static constexpr int kVenue = 101;  // "vid" of every request that names it

    // 1001, the table login: "uid", "vid", "skey", and "zid" 0 from the table
    // entry (a reconnect leaves it out).
    static Json::Value login(int uid, const std::string& skey, bool withZone);
    // 1002, leaving the table.
    static Json::Value leave();
    // 1003, ready for the next hand.
    static Json::Value ready();
    // 1005, a preset phrase (1..8) of the chat.
    static Json::Value chatPhrase(int seatid, int chatid);
    // 1005, a line typed by the player.
    static Json::Value chatText(int seatid, const std::string& text);
    // 1006, a face thrown in chat.
    static Json::Value face(int seatid, int faceid);
    // 1007, change to another table.
    static Json::Value changeTable();
    // 1009, fresh balances.
    static Json::Value moneyRefresh(int uid, const std::string& skey);
    // 1010, the login again after a long stay in the background.
    static Json::Value relogin(int uid, const std::string& skey);
    // 1011, a paid big face (type 1..6) thrown at another seat.
    static Json::Value bigFace(int seatid, int targetSeatid, int type, int price);
    // 1026, the chosen stake multiple.
    static Json::Value multiple(int multiNum);
    // 1027, the declared hand: "has_result" 0 without a bull; with one,
    // "has_result" 1 and, when exactly three cards are picked, their values
    // as "cards".
    static Json::Value declareHand(bool hasBull, const std::vector<int>& picked);
    // 1028, a hint.
    static Json::Value hint();

    // Sends the message on TcpClient. False when it is too long for a frame
    // (and then nothing is sent).
    static bool send(const Json::Value& message);
    // The same on any table's client.
    static bool sendOn(TcpChannel& client, const Json::Value& message);

    // The player fields of a message into a seat record. A missing key, or one
    // of another type, reads 0 or "": the record then holds exactly what the
    // message says. "match_stake" is not the classic table's and stays.
    static void readPlayer(const Json::Value& fields, PlayerModel& player);
    // The prop-card fields: the cards owned and the props in effect (the
    // double-stake factor goes to both of its fields).
    static void readProps(const Json::Value& fields, PlayerModel& player);
};
