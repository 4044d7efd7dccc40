/*
 * Holds the million table's state for the whole run and, once the player has left the table,
 * listens for the results of his bets. setTVState(1) starts a per-frame poll in which getData_tv
 * takes one event from the shared client and gives parsed messages to handler_cmd_tv. That handler
 * reads the stakes kept in the seat records, then changes the user's balance in KazModel or shows
 * a toast. The table screen polls the same client, so the two must not run together: the one that
 * took an event would keep it from the other.
 */
#include "Scene/RoomMillion/RoomMillionModel.h"

#include <memory>
#include <string>

#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpResponse.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"

RoomMillionModel* RoomMillionModel::getInstance() {
    static RoomMillionModel* instance = new RoomMillionModel();  // lives for the whole run
    return instance;
}

int RoomMillionModel::init() {
    players.clear();
    // Key and seatid are the same number, so a seat can be looked up by the id a message names.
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
    // The map keeps its seven entries and each record is emptied in place, so a lookup by seat id
    // still succeeds after a reset. bettingOpen is left alone here; the table clears it itself
    // when it is set up.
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
    // Trimming follows the push: with 30 lines held, the new one makes 31 and the loop drops one
    // from the front. After init() the welcome line is therefore the first to go.
    while (chatHistory.size() > kHistoryLines) {
        chatHistory.pop_front();
    }
}

void RoomMillionModel::setTVState(int state) {
    // Stored first because the table reads tvState() on its exit to see whether listening is
    // already on. A value other than 1 counts as off. Each call with 1 sends 1014 again, even when
    // the poll is already running.
    tvState_ = state;
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    const eng::SEL_Schedule poll = eng::selector(&RoomMillionModel::getData_tv);
    if (state != 1) {
        scheduler->unscheduleSelector(poll, this);
        return;
    }
    RoomMillionMessages::send(RoomMillionMessages::listenOutside());
    if (!scheduler->isScheduled(poll, this)) {
        // Not a node: no scene's pause reaches it.
        scheduler->scheduleSelector(poll, this, 0, false);
    }
}

void RoomMillionModel::getData_tv(float) {
    // The event taken from the client is owned here and freed on every way out. Kinds other than a
    // connection and data are dropped.
    std::unique_ptr<TcpResponse> event(RoomMillionTcpClient::getInstance()->get());
    if (!event) {
        return;
    }
    if (event->type == TcpResponse::kConnected) {
        KazModel* model = KazModel::getInstance();
        // A new connection needs its own login; the 4000 that answers it makes handler_cmd_tv ask
        // for the outside view again.
        RoomMillionMessages::send(RoomMillionMessages::login(model->uid, model->skey, 1));
    } else if (event->type == TcpResponse::kData) {
        JPacket packet;
        std::string body = event->data;
        if (packet.parse(body) == 0) {
            handler_cmd_tv(packet);
        }
    }
}

void RoomMillionModel::handler_cmd_tv(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    switch (packet.sefe_check()) {
        case 4000:
            // The 1014 sent by setTVState went out before this login, so it is repeated for the
            // new connection.
            RoomMillionMessages::send(RoomMillionMessages::listenOutside());
            break;
        case 4014: {
            // Backing: a seated player (a user id above 0) holds own stake.
            bool backing = false;
            for (int seat = 0; seat < 5; ++seat) {
                const auto found = players.find(seat);
                if (found != players.end() && found->second.uid > 0 &&
                    found->second.millionVal2 > 0) {
                    backing = true;
                }
            }
            const auto winner = players.find(JsonRead::intOf(message, "win_seatid"));
            // The consolation needs a stake somewhere and none on the winner. With stakes on seats
            // 1 and 3, a win of seat 2 gives the toast; a win of seat 3 gives none, as 4036 brings
            // that news.
            if (backing && winner != players.end() && winner->second.millionVal2 == 0) {
                showToast("很遗憾，你万人场押注没有中", 1);
            }
            // Later results of this hand give no toast.
            reset();
            break;
        }
        case 4036: {
            const int prize = JsonRead::intOf(message, "prize");
            // "money" is the new balance and replaces the old one; the prize is not added to it,
            // just shown. The reset drops the stakes, so a 4014 that follows finds no backing and
            // shows no consolation.
            model->money = JsonRead::intOf(message, "money");
            model->showSomeAdd(2, prize, 0);
            showToast(TextFormat::format("恭喜你，本场比赛压中%d", {prize}), 1);
            model->updateMoneyInRoom();
            reset();
            break;
        }
        case 4039: {
            const int prize = JsonRead::intOf(message, "prize");
            // A tip does not settle the hand: the seat records stay, and a later 4014 can still
            // find the stakes.
            model->money = JsonRead::intOf(message, "money");
            model->showSomeAdd(2, prize, 0);
            showToast(TextFormat::format("%s豪气盖天，特此打赏你%d金，以感谢你对他的支持",
                                         {JsonRead::textOf(message, "target_name"), prize}),
                      1);
            break;
        }
        default:
            break;
    }
}
