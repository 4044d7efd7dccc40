/*
 * Resets a room to its starting values and reads its chip list from text.
 */
#include "model/RoomModel.h"

#include "utils/Utils.h"

RoomModel::RoomModel() {
    reset();
}

void RoomModel::reset() {
    id = 0;
    name.clear();
    base_money = 0;
    min_money = 0;
    max_money = 0;
    ip.clear();
    port = 0;
    vid = 0;
    start_time = -1;
    end_time = -1;
    reward_money = 0;
    reward_coin = 0;
    status = 1;
}

void RoomModel::parseInfo(const std::string& text) {
    int stored = 0;
    size_t start = 0;
    while (stored < kInfoCount && start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            // The last piece has no comma; start then passes the end and stops the loop. "5,,10"
            // stores 5 and 10.
            comma = text.size();
        }
        if (comma > start) {
            info[stored++] = Utils::parseInt(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
}
