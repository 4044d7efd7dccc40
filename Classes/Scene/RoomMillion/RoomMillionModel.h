#pragma once

#include <deque>
#include <map>

#include "Scene/RoomMillion/MsgData.h"
#include "engine/base/Ref.h"
#include "model/PlayerModel.h"

class JPacket;

// The million-player table's state: its seats, the hand in play, the audience
// betting and the room's chat history. Created and initialised once at
// launch; it outlives the table screen: every entry to the table resets it,
// the chat history and the audience stake ratio stay for the whole run.
class RoomMillionModel : public eng::Ref {
public:
    static constexpr int kRoomId = 301;
    static constexpr int kSeatCount = 7;
    static constexpr int kChipLevels = 5;
    static constexpr size_t kHistoryLines = 30;

    // The one model, created empty on first use (no seats, no history); it is
    // not initialised here.
    static RoomMillionModel* getInstance();

    // Seven new seat records 0..6 and the table's starting values; the chat
    // history holds only the mascot's welcome line. Returns 0.
    int init();
    // Empties the seven seats (their per-hand values too) and starts the
    // table over; the chip levels, the ratio, the maximum bet and the history
    // stay. My seat id reads 0 until a table state sets it.
    void reset();
    // Appends a copy of the line; past 30 lines the oldest goes.
    void recordChatMillion(MsgData& line);
    // 1: the player has left the table and the model listens for the results
    // of his audience bets from outside: 1014 is sent and getData_tv polls
    // the client every frame (one poll however often it is switched on);
    // 0: the table itself takes the messages, the poll stops.
    void setTVState(int state);
    int tvState() const { return tvState_; }
    // The listener's poll: one event a frame; it never reconnects.
    void getData_tv(float dt);
    // The listener's messages: 4000, 4014, 4036 and 4039; others are ignored.
    void handler_cmd_tv(JPacket& packet);

    std::map<int, PlayerModel> players;  // by server seat id 0..6
    int mySeatId = 0;                    // -1 while the player is audience
    // The seat he sat on before going down: the seat mapping's reference while
    // he is audience; -1 until a table state sets it.
    int prevSeatId = -1;
    // 0 idle, 1 audience betting, 2 betting stopped, 3 hand running, 4 ended.
    int tableState = 0;
    int currentRound = 0;
    int currentSeat = -1;  // whose turn it is; -1 while dealing
    int currentBet = 0;    // the call price of a player who has not looked
    int turnTime = 20;     // seconds a seated player has for his turn
    int pot = 0;
    int firstCompareRound = 0;
    int maxRounds = 20;  // calling and raising end here; compare always offered
    int callStreak = 0;
    int chipLevels[kChipLevels] = {0, 0, 0, 0, 0};
    unsigned char bettingClosed = 0;
    int betLatch = 0;  // 1 from an audience bet press until the server answers
    int bettingOpen = 0;
    int bettingType = 0;  // the server's "betting_type" of the betting phase
    int disconnectCount = 0;
    int layoutVariant = 1;
    int roomId = kRoomId;
    std::deque<MsgData> chatHistory;  // oldest first
    int audienceRatio = 1;            // 20000-gold units per audience bet press
    int maxBet = 100000;

private:
    RoomMillionModel() = default;
    int tvState_ = 0;
};
