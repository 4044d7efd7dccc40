/*
 * Builds the table's requests as JSON objects and fills player records from the JSON its server
 * sends. The builders start from command(), or from signedIn() when the request carries "uid" and
 * "skey", and touch no connection; send() or sendOn() then frames the finished object and hands it
 * to a client. Incoming fields go the other way through static tables that pair a JSON key with a
 * PlayerModel member, so readPlayer() and readProps() are plain loops over rows.
 */
#include "Scene/Room/RoomMessages.h"

#include "model/PlayerModel.h"
#include "net/JPacket.h"
#include "net/TcpClient.h"
#include "utils/JsonRead.h"

namespace {

// A request without arguments is already complete here: command(1002) gives {"cmd":1002}.
Json::Value command(int cmd) {
    Json::Value message(Json::objectValue);
    message["cmd"] = cmd;
    return message;
}

// The shape shared by login(), moneyRefresh() and relogin(), which differ in "cmd" and in the
// "zid" that login() may add afterwards.
Json::Value signedIn(int cmd, int uid, const std::string& skey) {
    Json::Value message = command(cmd);
    message["uid"] = uid;
    message["vid"] = RoomMessages::kVenue;
    message["skey"] = skey;
    return message;
}

}  // namespace

Json::Value RoomMessages::login(int uid, const std::string& skey, bool withZone) {
    Json::Value message = signedIn(1001, uid, skey);
    // Without the flag the key is left out altogether, not sent with some other value.
    if (withZone) {
        message["zid"] = 0;
    }
    return message;
}

Json::Value RoomMessages::leave() {
    return command(1002);
}

Json::Value RoomMessages::ready() {
    return command(1003);
}

// Uses the same "cmd" as chatText(); a phrase carries "chatid" where a typed line carries
// "faceid".
Json::Value RoomMessages::chatPhrase(int seatid, int chatid) {
    Json::Value message = command(1005);
    message["seatid"] = seatid;
    // The text is the same for every phrase, so only "chatid" tells which one was picked.
    message["text"] = "abc";
    message["chatid"] = chatid;
    return message;
}

Json::Value RoomMessages::chatText(int seatid, const std::string& text) {
    Json::Value message = command(1005);
    message["seatid"] = seatid;
    message["text"] = text;
    message["faceid"] = 0;
    return message;
}

Json::Value RoomMessages::face(int seatid, int faceid) {
    Json::Value message = command(1006);
    message["seatid"] = seatid;
    message["faceid"] = faceid;
    return message;
}

Json::Value RoomMessages::changeTable() {
    return command(1007);
}

Json::Value RoomMessages::moneyRefresh(int uid, const std::string& skey) {
    return signedIn(1009, uid, skey);
}

Json::Value RoomMessages::relogin(int uid, const std::string& skey) {
    return signedIn(1010, uid, skey);
}

Json::Value RoomMessages::bigFace(int seatid, int targetSeatid, int type, int price) {
    Json::Value message = command(1011);
    message["seatid"] = seatid;
    message["target_seatid"] = targetSeatid;
    message["type"] = type;
    message["price"] = price;
    return message;
}

Json::Value RoomMessages::multiple(int multiNum) {
    Json::Value message = command(1026);
    message["multi_num"] = multiNum;
    return message;
}

// With picked {5, 9, 12} a bull gives "has_result" 1 and "cards" [5,9,12], in the order picked.
// With {5, 9} it gives "has_result" 1 and no "cards" key. Without a bull, picked is ignored.
Json::Value RoomMessages::declareHand(bool hasBull, const std::vector<int>& picked) {
    Json::Value message = command(1027);
    message["has_result"] = hasBull ? 1 : 0;
    if (hasBull && picked.size() == 3) {
        Json::Value cards(Json::arrayValue);
        for (int value : picked) {
            cards.append(value);
        }
        message["cards"] = cards;
    }
    return message;
}

Json::Value RoomMessages::hint() {
    return command(1028);
}

bool RoomMessages::send(const Json::Value& message) {
    return sendOn(*TcpClient::getInstance(), message);
}

bool RoomMessages::sendOn(TcpChannel& client, const Json::Value& message) {
    JPacket packet;
    packet.tojson() = message;
    // end() runs after the JSON is filled in and before tostring() is read, because its result
    // decides whether there is a frame to send.
    if (packet.end() != 0) {
        return false;
    }
    client.send_data(packet.tostring());
    // True means the frame was handed to the client, not that the server has received it.
    return true;
}

// Every member named in the two tables is written on each call, so a message with only some of the
// keys clears the others. Pass whole player records, not partial updates. A new key needs only a
// new row.
void RoomMessages::readPlayer(const Json::Value& fields, PlayerModel& player) {
    // Ids and flags steer the table: only numbers count. What is only shown
    // is read as a person would read it.
    static const struct {
        const char* key;
        int PlayerModel::*field;
        bool shown;
    } kInts[] = {
        {"seatid", &PlayerModel::seatid, false},
        {"uid", &PlayerModel::uid, false},
        {"ready", &PlayerModel::ready, false},
        {"betting", &PlayerModel::betting, false},
        {"see", &PlayerModel::see, false},
        {"role", &PlayerModel::role, false},
        {"status", &PlayerModel::status, false},
        {"bet", &PlayerModel::bet, false},
        {"sex", &PlayerModel::sex, false},
        {"exp", &PlayerModel::exp, true},
        {"rmb", &PlayerModel::rmb, true},
        {"money", &PlayerModel::money, true},
        {"coin", &PlayerModel::coin, true},
        {"total_board", &PlayerModel::total_board, true},
        {"total_win", &PlayerModel::total_win, true},
        {"pcount", &PlayerModel::pcount, true},
        {"vtime", &PlayerModel::vtime, true},
        {"vlevel", &PlayerModel::vlevel, true},
    };
    for (const auto& entry : kInts) {
        const Json::Value& value = JsonRead::member(fields, entry.key);
        // The member pointer is taken from the row first and then applied to the player, since
        // ".*" binds looser than ".".
        player.*entry.field = entry.shown ? JsonRead::looseInt(value) : JsonRead::toInt(value);
    }
    static const struct {
        const char* key;
        std::string PlayerModel::*field;
    } kTexts[] = {
        {"name", &PlayerModel::name},
        {"avatar", &PlayerModel::avatar},
        {"birthday", &PlayerModel::birthday},
        {"zone", &PlayerModel::zone},
        {"ps", &PlayerModel::ps},
    };
    // All texts go through the lenient reader, so these rows need no `shown` flag.
    for (const auto& entry : kTexts) {
        player.*entry.field = JsonRead::looseText(JsonRead::member(fields, entry.key));
    }
}

void RoomMessages::readProps(const Json::Value& fields, PlayerModel& player) {
    static const struct {
        const char* key;
        int PlayerModel::*field;
    } kProps[] = {
        {"forbidden_card", &PlayerModel::forbidden_card},
        {"double_card", &PlayerModel::double_card},
        {"change_card", &PlayerModel::change_card},
        {"is_forbidden", &PlayerModel::is_forbidden},
        {"is_double", &PlayerModel::is_double},
        {"is_change", &PlayerModel::is_change},
    };
    for (const auto& entry : kProps) {
        player.*entry.field = JsonRead::intOf(fields, entry.key);
    }
    // Copied after the loop, when is_double holds this message's value; any earlier and it would
    // carry over the previous one.
    player.is_double2 = player.is_double;
}
