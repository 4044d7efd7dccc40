#pragma once

#include <string>

// One seat at a table. The fields are filled straight from the server's
// messages and carry the names of the JSON keys that fill them.
class PlayerModel {
public:
    // Every field 0 and every text empty, then reset() (which empties the seat).
    PlayerModel();

    // Empties the seat: uid -1, the hand and the profile cleared. Keeps seatid,
    // ps, match_stake, is_double2 and is_change.
    void reset();
    // A new hand: clears betting and the three cards.
    void prepra();
    // A new million-table hand: clears millionVal1 and millionVal2.
    void prepra2();

    int seatid = 0;
    int ready = 0;
    int betting = 0;
    int see = 0;
    int role = 0;
    int status = 0;
    int bet = 0;
    int uid = -1;  // -1: nobody sits here
    std::string name;
    int sex = 0;  // 1 male
    std::string avatar;
    std::string birthday;
    std::string zone;
    std::string ps;
    int exp = 0;
    int rmb = 0;
    int money = 0;
    int match_stake = 0;
    int coin = 0;
    int total_board = 0;
    int total_win = 0;
    int pcount = 0;
    int vtime = 0;
    int vlevel = 0;
    int is_forbidden = 0;
    int is_double = 0;
    int is_double2 = 0;
    int is_change = 0;
    int forbidden_card = 0;
    int double_card = 0;
    int change_card = 0;
    int cards[3] = {0, 0, 0};
    int millionVal1 = 0;
    int millionVal2 = 0;
};
