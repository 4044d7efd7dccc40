/*
 * Puts a seat back to its starting values, either whole or just for the next hand; each method
 * assigns its fields and keeps no other state.
 */
#include "model/PlayerModel.h"

PlayerModel::PlayerModel() {
    reset();
}

void PlayerModel::reset() {
    ready = 0;
    betting = 0;
    see = 0;
    role = 0;
    status = 0;
    bet = 0;
    // The one number whose empty value is not 0.
    uid = -1;
    name.clear();
    sex = 0;
    avatar.clear();
    birthday.clear();
    zone.clear();
    exp = 0;
    rmb = 0;
    money = 0;
    coin = 0;
    total_board = 0;
    total_win = 0;
    pcount = 0;
    vtime = 0;
    vlevel = 0;
    is_forbidden = 0;
    is_double = 0;
    forbidden_card = 0;
    double_card = 0;
    change_card = 0;
    cards[0] = cards[1] = cards[2] = 0;
    millionVal1 = 0;
    millionVal2 = 0;
}

void PlayerModel::prepra() {
    betting = 0;
    cards[0] = cards[1] = cards[2] = 0;
}

void PlayerModel::prepra2() {
    millionVal1 = 0;
    millionVal2 = 0;
}
