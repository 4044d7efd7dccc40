#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"
#include "model/PlayerModel.h"

#include "net/JPacket.h"

class RoomAction;
class RoomCard;
class RoomChip;
class RoomInfo;
class RoomPlayer;
class RoomTip;
class TcpChannel;

// The last end-of-hand message (4014 or 4066), read again by the delayed
// steps of the settlement.
extern JPacket endJpacket;

namespace eng {
class Scene;
}

// The messages of the classic-table server and their handlers, by "cmd".
#define ROOM_SERVER_HANDLERS(X)                \
    X(4000, handler_server_login_succ_uc)      \
    X(4001, handler_server_login_succ_bc)      \
    X(4002, handler_server_login_err_uc)       \
    X(4003, handler_server_rebind_uc)          \
    X(4004, handler_server_logout_succ_bc)     \
    X(4005, handler_server_logout_err_uc)      \
    X(4006, handler_server_table_info_uc)      \
    X(4007, handler_server_ready_succ_bc)      \
    X(4008, handler_server_ready_err_uc)       \
    X(4009, handler_server_game_start_bc)      \
    X(4010, handler_server_next_bet_bc)        \
    X(4011, handler_server_bet_succ_bc)        \
    X(4012, handler_server_bet_succ_uc)        \
    X(4013, handler_server_bet_err_uc)         \
    X(4014, handler_server_game_end_bc)        \
    X(4015, handler_server_game_preready_bc)   \
    X(4016, handler_server_chat_bc)            \
    X(4017, handler_server_face_bc)            \
    X(4020, handler_server_update_info_uc)     \
    X(4021, handler_server_bigface_bc)         \
    X(4022, handler_server_use_prop_uc)        \
    X(4023, handler_server_use_prop_bc)        \
    X(4025, handler_server_get_box_bc)         \
    X(4027, handler_server_get_two_card)       \
    X(4060, handler_server_select_ratio_uc)    \
    X(4061, handler_server_game_start_bc_3)    \
    X(4062, handler_server_player_info_bc)     \
    X(4063, handler_server_betting_end_bc)     \
    X(4064, handler_server_card_type_uc)       \
    X(4065, handler_server_select_card_bc)     \
    X(4066, handler_server_game_end_bc_2)      \
    X(4067, handler_server_combination_tip_uc) \
    X(4084, handler_server_start_countdown_bc) \
    X(4085, handler_server_change_banker_bc)

// The per-frame poll of a table's client, one for both tables: after the
// background a pause and, past a long stay, the re-login in resync mode; then
// at most one event a frame unless held; every drop (a failed connect too)
// reconnects at once unless the player is going away, with a toast from the
// 60th drop in a row and the alert after the 300th.
struct TablePoll {
    TcpChannel* client = nullptr;
    int* drops = nullptr;  // drops in a row, zeroed by every message
    int* backgroundFrames = nullptr;
    bool* resyncMode = nullptr;
    bool hold = false;       // no event is taken this frame
    bool goingAway = false;  // drops are not answered
    std::function<void()> relogin;
    std::function<void()> login;  // the client is connected
    std::function<void(JPacket&)> handle;
    // The alert's answer and the reconnect: netError(1) reconnects.
    eng::Ref* owner = nullptr;
    eng::SEL_CallFuncI netError = nullptr;

    void run() const;
};

// Shake to bet on the lottery, for both tables: a reading that shakes bets,
// a reading at rest arms the next shake.
void readShake(const eng::Acceleration* acceleration);
void shakeToBet();

// The classic table: its layers and the controller of everything on them.
// It polls the table client once a frame, hands each message to its handler
// in handler_cmd, reconnects at once on every drop, resynchronises after a
// long stay in the background, and maps seat ids to screen positions around
// the own seat.
class Room : public eng::Layer {
public:
    static constexpr int kTag = 100000;
    static constexpr int kTableInfoCmd = 4006;
    static constexpr int kSeats = 7;
    static constexpr int kTableSeats = 5;
    // Frames without polling after coming back from the background.
    static constexpr int kBackgroundFrames = 60;
    // A stay in the background longer than this needs the whole table again.
    static constexpr int kResyncSeconds = 15;
    // Drops in a row: from the first the toast, beyond the second the alert.
    static constexpr int kReconnectToastAfter = 59;
    static constexpr int kReconnectAlertAfter = 300;
    // The layers of the table, by tag; the cards layer sits in the seats
    // layer, the tips and the broadcast bar in the top layer.
    static constexpr int kOwnBorderTag = 0;
    static constexpr int kPlayerBorderTag = 111;
    static constexpr int kSeatsLayerTag = 11;
    static constexpr int kChipsLayerTag = 12;
    static constexpr int kInfoLayerTag = 14;
    static constexpr int kTopLayerTag = 16;
    static constexpr int kCardsTag = 15;
    static constexpr int kChipTag = 10;
    static constexpr int kTipsTag = 16;
    static constexpr int kMarqueeTag = 1000;
    static constexpr int kBalanceZ = 100;
    // The chips layer's z while dealing, while betting, at the end of a hand.
    static constexpr int kChipsUnder = 15;
    static constexpr int kChipsOver = 45;
    static constexpr int kChipsTop = 100;
    static constexpr float kTurnTime = 20;
    static constexpr int kRoundLimit = 20;
    // The deal: the first card at 0.50 s, then one every 0.17 s.
    static constexpr float kDealStart = 0.33f;
    static constexpr float kDealStep = 0.17f;
    // A banker hand's end: one hand shown every 1.5 s from 0.5 s.
    static constexpr float kShowFirst = 0.5f;
    static constexpr float kShowStep = 1.5f;
    static constexpr float kResultAfter = 2.0f;
    static constexpr float kWinMoneyDelay = 2.0f;
    static constexpr float kResetAfterMoney = 0.8f;
    // A hand with antes: winner's cards at 1.0 s, the panel at 2.0 s, cleared at 2.3 s.
    static constexpr float kWinCardAt = 1.0f;
    static constexpr float kBalanceAt = 2.0f;
    static constexpr float kResetAt = 2.3f;
    static constexpr float kBankerRoll = 3.0f;
    static constexpr float kReenterFade = 0.5f;
    // Shake to bet: the reading in m/s^2, the gap between two bets.
    static constexpr double kGravity = 9.81;
    static constexpr double kShakeLimit = 15;
    static constexpr double kRestLimit = 0.01;
    static constexpr int kShakeGapTenths = 15;
    static constexpr int kShakeMinGold = 70000;
    // Action ids of the widgets.
    static constexpr int kReadyAction = 5;
    static constexpr int kChatAction = 6;
    static constexpr int kBuyAction = 10;
    static constexpr int kLeaveAction = 11;
    static constexpr int kSwitchAction = 21;
    static constexpr int kHallAction = 22;
    static constexpr int kCancelAction = 23;
    static constexpr int kHasBullAction = 35;
    static constexpr int kHintAction = 37;
    static constexpr int kCardAction = 40;

    ENGINE_CREATE_FUNC(Room)
    // A new scene holding a new table layer under kTag.
    static eng::Scene* scene();

    bool init() override;
    // The widgets of the table (chips, info, action bar, seats, cards, tips).
    void initRoom();
    // Clears the model's result callback when it still names this table.
    void onExit() override;
    // Opens the leave pop-up.
    void keyBackClicked() override;
    void didAccelerate(eng::Acceleration* acceleration) override;
    void keyMenuClicked() override {}
    const char* typeName() const override { return "Room"; }

    // Hands the message to the handler of its "cmd"; any other "cmd" is
    // dropped. In resync mode only the table state is handled. Returns 0.
    int handler_cmd(JPacket& packet);
    // Replaces the running scene by the hall, without transition.
    void backHall();
    // The per-frame poll of the table client.
    void updateGame(float dt);
    // 1001 with "uid", "vid" 101 and "skey".
    void loginGame();
    // 1 reconnects to the room; anything else leaves for the hall.
    void netError(int answer);

    // The screen position (0: the player, bottom left) of a server seat id,
    // and back, around the own seat id.
    int getPosBySeatid(int seatid) const;
    int getSeatidByPos(int position) const;
    // The design point of a position; any other position stands off screen.
    static eng::Point getPlayerPos(int position);
    bool isMyPlayer(int seatid) const;
    // The first seat 0..4 of this user, else -1.
    int getSeatidByUid(int uid) const;
    int getSexBySeatid(int seatid) const;
    bool isState(int state) const;

    // Moves the chips layer to z.
    void changeCoinLayer(int z);
    // Stops the seats' turn clocks and the tips' clocks.
    void stopAllTimer();
    // The own seat record's balances into the model, the own stake kept.
    void syncPlayerInfo();
    // The central model's result callback: asks for fresh balances.
    void updateFromBuyMoney(int result);
    // The widgets' one entry (action ids above).
    void actionCallBack(int id);
    // The bankrupt dialog's answer: 1 the hall, else a recharge.
    void bankruptTip(int answer);
    void shakeBuyCaiPiao();

    // The hand's steps.
    void faPaiOver(float dt);
    void showWinCard();
    void showBalance();
    void showPlayerCards();
    void showBalanceResult();
    void resetGame();
    void resetPlayer();
    void stopBanker(float dt);
    void checkShowTimeCount();
    void nextUserEnterBet();
    void checkPropInfo();
    void startTip();

    RoomCard* cards() const { return cards_; }
    RoomChip* chips() const { return chips_; }
    RoomInfo* info() const { return info_; }
    RoomTip* tips() const { return tips_; }
    RoomAction* actionBar() const { return action_; }
    RoomPlayer* seat(int position) const;
    eng::Node* chipsLayer() const { return chipsLayer_; }

    // The table waits for its full state; everything else is dropped.
    bool resyncMode = false;
    // The player is leaving or was removed: drops are no longer answered.
    bool leaving = false;
    // A deal or an end-of-hand show runs: no event is taken meanwhile.
    bool busy = false;
    int backgroundFrames = 0;
    bool dealing = false;
    bool allInSeen = false;

#define ROOM_DECLARE_HANDLER(cmd, name) virtual void name(JPacket& packet);
    ROOM_SERVER_HANDLERS(ROOM_DECLARE_HANDLER)
#undef ROOM_DECLARE_HANDLER

private:
    // The deal of five cards to every listed seat.
    void dealCards(const Json::Value& seatids, const Json::Value& cards);
    // A hand's deal begins: the chips under the cards, the deal, its watch,
    // a fresh all-in flag and the tips stopped.
    void startHandDeal(const Json::Value& seatids, const Json::Value& cards);
    // The seat of a position shows its record.
    void fillSeat(int position, const PlayerModel& player);
    void showBullButtons(int handType);
    int bankerPosition() const;
    void countHand();
    void sendBets(int position, int stake, int count);

    // Children, or children of the layers.
    RoomCard* cards_ = nullptr;
    RoomChip* chips_ = nullptr;
    RoomInfo* info_ = nullptr;
    RoomTip* tips_ = nullptr;
    RoomAction* action_ = nullptr;
    RoomPlayer* seats_[kSeats] = {};
    eng::Node* chipsLayer_ = nullptr;
    eng::Node* tableNotice_ = nullptr;
};
