#pragma once

#include <deque>
#include <map>

#include "Scene/RoomMillion/MsgData.h"
#include "engine/base/Ref.h"
#include "model/PlayerModel.h"

// The million-player table's state: its seats, the hand in play, the audience
// betting and the room's chat history. Created and initialised once at
// launch; it outlives the table screen.
//
// For now it holds what the launch initialises.
class RoomMillionModel : public eng::Ref {
public:
    static constexpr int kRoomId = 301;
    static constexpr int kSeatCount = 7;
    static constexpr int kChipLevels = 5;

    // The one model, created empty on first use (no seats, no history); it is
    // not initialised here.
    static RoomMillionModel* getInstance();

    // Seven new seat records 0..6 and the table's starting values; the chat
    // history holds only the mascot's welcome line. Returns 0.
    int init();

    std::map<int, PlayerModel> players;  // by server seat id 0..6
    int mySeatId = 0;                    // -1 while the player is audience
    int tableState = 0;                  // 0 idle
    int pot = 0;
    int firstCompareRound = 0;
    int callStreak = 0;
    int chipLevels[kChipLevels] = {0, 0, 0, 0, 0};
    unsigned char bettingClosed = 0;
    int bettingOpen = 0;
    int disconnectCount = 0;
    int layoutVariant = 1;
    int roomId = kRoomId;
    std::deque<MsgData> chatHistory;  // oldest first
    int audienceRatio = 1;            // 20000-gold units per audience bet press
    int maxBet = 100000;

private:
    RoomMillionModel() = default;
};
