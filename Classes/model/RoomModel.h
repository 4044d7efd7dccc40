#pragma once

#include <string>

// One room (venue) of the room list, keyed by its id in KazModel::rooms; 301
// is the million-player table. The fields carry the names of the JSON keys
// that fill them.
class RoomModel {
public:
    static constexpr int kInfoCount = 5;

    // Every field 0 and every text empty, then reset().
    RoomModel();

    // id, the stakes and limits, the server and the rewards 0; name and ip
    // empty; no time window; status 1. Keeps info and the recharge suggestion.
    void reset();

    // Fills info from the room list's comma-separated chip values: pieces in
    // order (empty pieces skipped), each read as a decimal integer (its leading
    // digits; none gives 0). At most five are stored; elements the text does not
    // reach keep their values.
    void parseInfo(const std::string& text);

    int id = 0;
    std::string name;
    int base_money = 0;
    int min_money = 0;
    int max_money = 0;
    std::string ip;
    int port = 0;
    int vid = 0;
    int start_time = -1;  // -1: no time window
    int end_time = -1;
    int reward_money = 0;
    int reward_coin = 0;
    int info[kInfoCount] = {0, 0, 0, 0, 0};
    int status = 1;  // 2: not open yet
    int recharge_money = 0;
    int recharge_open = 0;
    int recharge_show = 0;
    int suggest_limit = 0;
};
