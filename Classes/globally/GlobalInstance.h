#pragma once

#include "engine/base/Ref.h"

// The current lottery period as this client knows it: one plain record for
// the whole run, reached through g_pGlobalInstance. GlobalService writes it
// from the lottery server's messages and its 0.5 s countdown; the lottery
// screens read it directly and set bet_closed when they send a bet.
//
// A card type is 1..6; its type index, used by the arrays, is the type minus 1.
// Main thread only.
class GlobalInstance : public eng::Ref {
public:
    static constexpr int kCardTypes = 6;
    static constexpr int kCards = 5;

    // The one record, created on first use (every field 0, win_index -1).
    static GlobalInstance* getInstance();
    // Releases the record; the next getInstance() creates a new one. Without
    // a record it raises the internal assertion.
    static void destroyInstance();
    ~GlobalInstance() override;

    int lstate = 0;                       // 1 betting open; 0 the period is over (result shown)
    int total_money = 0;                  // the period's pool in gold
    int total_count = 0;                  // bets by all players this period
    int base_money = 0;                   // the pool without this period's stakes
    int cards[kCards] = {0, 0, 0, 0, 0};  // the drawn hand
    int win_index = -1;                   // type index of the winning type; -1 none
    int single_money = 0;                 // gold paid per winning bet
    int time_offset = 0;                  // server clock minus local clock, whole seconds
    int server_now = 0;                   // local clock plus time_offset, as last updated
    int betting_ts = 0;                   // server time at which betting closes
    int wait_ts = 0;                      // server time at which the next period starts
    float betting_left = 0;               // seconds of betting left
    float wait_left = 0;                  // seconds until the next period
    int win_numbers = 0;                  // the period's winner count, as the server says
    unsigned char is_win = 0;             // the player won this period
    int win_money = 0;                    // the player's winnings
    // Hands finished without looking at the cards, kept by the tables.
    int nosee_count = 0;
    unsigned char nosee_flag = 0;
    int my_bets[kCardTypes] = {0, 0, 0, 0, 0, 0};     // the player's bets by type index
    int bet_closed[kCardTypes] = {0, 0, 0, 0, 0, 0};  // 1: no bet on that type now

private:
    GlobalInstance() = default;
};

// Set by the application object while it lives.
extern GlobalInstance* g_pGlobalInstance;
