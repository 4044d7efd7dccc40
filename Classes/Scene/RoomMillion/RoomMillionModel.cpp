#include "Scene/RoomMillion/RoomMillionModel.h"

RoomMillionModel* RoomMillionModel::getInstance() {
    static RoomMillionModel* instance = new RoomMillionModel();  // lives for the whole run
    return instance;
}

int RoomMillionModel::init() {
    players.clear();
    for (int seat = 0; seat < kSeatCount; ++seat) {
        players[seat].seatid = seat;
    }
    audienceRatio = 1;
    mySeatId = 0;
    prevSeatId = -1;
    tableState = 0;
    pot = 0;
    firstCompareRound = 0;
    callStreak = 0;
    for (int& level : chipLevels) {
        level = 0;
    }
    bettingClosed = 0;
    bettingOpen = 0;
    disconnectCount = 0;
    layoutVariant = 1;
    roomId = kRoomId;
    maxBet = 100000;
    chatHistory.clear();
    MsgData welcome;
    welcome.name = "墨小羽";
    welcome.sex = 0;
    welcome.uid = 0;
    welcome.text =
        "欢迎进入万人场！我是墨小羽，欢迎你的到来！你可以申请上桌加入到游戏当中，"
        "也可以作为观众在场外对场内玩家进行下注，在这里，一人作战，万人旁观！";
    chatHistory.push_back(welcome);
    return 0;
}

void RoomMillionModel::reset() {
    for (auto& [seat, player] : players) {
        player.reset();
    }
    mySeatId = 0;
    // Nothing before the table state sets it: a stale seat would place the
    // audience's view on the wrong side.
    prevSeatId = -1;
    tableState = 0;
    pot = 0;
    firstCompareRound = 0;
    callStreak = 0;
}

void RoomMillionModel::recordChatMillion(MsgData& line) {
    chatHistory.push_back(line);
    while (chatHistory.size() > kHistoryLines) {
        chatHistory.pop_front();
    }
}

void RoomMillionModel::setTVState(int state) {
    tvState_ = state;
}
