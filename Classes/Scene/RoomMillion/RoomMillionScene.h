#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "net/JPacket.h"

class RoomMillionButtonLayer;
class RoomMillionCardLayer;
class RoomMillionChipLayer;
class RoomMillionInfoLayer;
class RoomMillionPlayer;
class RoomMillionTipLayer;

namespace eng {
class LabelTTF;
class Scene;
}  // namespace eng

// The messages of the million-table server and their handlers, by "cmd";
// 4061 is handled as 4009.
#define ROOM_MILLION_SERVER_HANDLERS(X)           \
    X(4000, handler_server_login_succ_uc)         \
    X(4001, handler_server_login_succ_bc)         \
    X(4002, handler_server_login_err_uc)          \
    X(4003, handler_server_rebind_uc)             \
    X(4004, handler_server_logout_succ_bc)        \
    X(4005, handler_server_logout_err_uc)         \
    X(4006, handler_server_table_info_uc)         \
    X(4007, handler_server_ready_succ_bc)         \
    X(4008, handler_server_ready_err_uc)          \
    X(4009, handler_server_game_start_bc)         \
    X(4010, handler_server_next_bet_bc)           \
    X(4011, handler_server_bet_succ_bc)           \
    X(4012, handler_server_bet_succ_uc)           \
    X(4013, handler_server_bet_err_uc)            \
    X(4014, handler_server_game_end_bc)           \
    X(4015, handler_server_game_preready_bc)      \
    X(4016, handler_server_chat_bc)               \
    X(4017, handler_server_face_bc)               \
    X(4020, handler_server_update_info_uc)        \
    X(4021, handler_server_bigface_bc)            \
    X(4022, handler_server_use_prop_uc)           \
    X(4023, handler_server_use_prop_bc)           \
    X(4025, handler_server_get_box_bc)            \
    X(4027, handler_server_my_bet_uc)             \
    X(4028, handler_server_all_bet_bc)            \
    X(4029, handler_server_up_table_info_uc)      \
    X(4030, handler_server_request_up_table_uc)   \
    X(4031, handler_server_up_table_bc)           \
    X(4032, handler_server_request_down_table_uc) \
    X(4033, handler_server_down_table_bc)         \
    X(4034, handler_server_bet_start_bc)          \
    X(4035, handler_server_bet_stop_bc)           \
    X(4036, handler_server_win_uc)                \
    X(4037, handler_server_my_bet_err_uc)         \
    X(4038, handler_request_up_table_err_uc)      \
    X(4039, handler_server_receive_giveout_uc)    \
    X(4040, handler_server_giveout_succ_uc)       \
    X(4068, handler_server_second_card_bc)        \
    X(4069, handler_server_third_card_bc)         \
    X(4075, handler_server_game_dark_card_uc)     \
    X(4086, handler_server_bet_overstep_bc)

// The go-up queue list as the server last sent it (4029, 4030, 4032), for
// the queue pop-up.
extern JPacket up_table_Info_million;

// The million-player table: its layers and the controller of everything on
// them. It polls the million table's client once a frame (the poll is the
// classic table's), hands each message to its handler in handler_cmd, and
// routes every button of the table through actionCallBack. Seat ids map to
// screen positions around a reference seat. The hand is in
// RoomMillionSeatedPlay.cpp, the audience betting, the queue and the tipping
// in RoomMillionAudience.cpp.
class RoomMillionScene : public eng::Layer {
public:
    static constexpr int kTag = 100000;
    static constexpr int kTableInfoCmd = 4006;
    static constexpr int kGameStartCmd = 4009;
    static constexpr int kGameStartAgainCmd = 4061;
    // Seat ids of the server: 0..4 the table, 5 and 6 never seated.
    static constexpr int kSeats = 7;
    static constexpr int kTableSeats = 5;
    // The layers of the scene, by tag (their z-orders in init).
    static constexpr int kEmptyLayerTag = 10;
    static constexpr int kSeatsLayerTag = 11;
    static constexpr int kChipsLayerTag = 12;
    static constexpr int kUpperLayerTag = 13;
    static constexpr int kInfoLayerTag = 14;
    static constexpr int kOverLayerTag = 15;
    static constexpr int kTopLayerTag = 16;
    // Children of the layers.
    static constexpr int kChipTag = 10;   // in the chips layer
    static constexpr int kCardsTag = 15;  // in the seats layer
    static constexpr int kTipsTag = 16;   // in the top layer
    static constexpr int kMarqueeTag = 1000;
    static constexpr int kCompareTag = 224;  // the compare picker, in the top layer
    static constexpr int kQueueTag = 250;
    static constexpr int kQueueZ = 100;
    static constexpr int kGiveOutZ = 100;
    static constexpr int kBalanceZ = 10000;
    // The chips layer's z at set-up.
    static constexpr int kChipsZ = 30;
    static constexpr int kAudienceSeconds = 30;
    static constexpr int kTipOptions = 5;
    // Action ids of the widgets (button bar, leave pop-up, settlement panel).
    static constexpr int kCallAllAction = -1;
    static constexpr int kCallAction = 0;
    static constexpr int kRaiseAction = 1;
    static constexpr int kCompareAction = 2;
    static constexpr int kFoldAction = 4;
    static constexpr int kReadyAction = 5;
    static constexpr int kChatAction = 6;
    static constexpr int kAllInAction = 7;
    static constexpr int kQueueAction = 10;
    static constexpr int kLeaveAction = 11;
    static constexpr int kHallAction = 22;
    static constexpr int kCancelAction = 23;

    ENGINE_CREATE_FUNC(RoomMillionScene)
    ~RoomMillionScene() override;
    // Copies the central model's room id into the million model; a new scene
    // holding a new table layer under kTag.
    static eng::Scene* scene();

    bool init() override;
    // The widgets of the table (chips, info, button bar, seats, cards, tips).
    void initRoom();
    // The model listens from outside; the result callback is cleared when it
    // still names this table.
    void onExit() override;
    // Opens the leave pop-up.
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    void didAccelerate(eng::Acceleration* acceleration) override;
    const char* typeName() const override { return "RoomMillionScene"; }

    // The per-frame poll of the million table's client.
    void updateGame(float dt);
    // Hands the message to the handler of its "cmd"; any other "cmd" is
    // dropped. In resync mode only the table state is handled. Returns 0.
    int handler_cmd(JPacket& packet);
    // 1001 with "zid" 0 on the million table's client.
    void loginGame();
    // 1 reconnects to the room; anything else leaves for the hall.
    void netError(int answer);
    // Replaces the running scene by the hall, without transition.
    void backHall();
    // The central model's result callback: asks for fresh balances (1009).
    void updateFromBuyMoney(int result);
    // The one entry of the table's buttons and pop-ups (action ids above).
    void actionCallBack(int id);
    void shakeBuyCaiPiao();

    // The screen position (0 at the bottom) of a server seat id, and back,
    // around the reference seat: the own seat when seated, else the seat last
    // gone down from, else none (positions equal seat ids).
    int getPosBySeatid(int seatid) const;
    int getSeatidByPos(int position) const;
    // The design point of a position; any other position stands off screen.
    static eng::Point getPlayerPos(int position);
    bool isMyPlayer(int seatid) const;
    bool isState(int state) const;
    int getSexBySeatid(int seatid) const;

    // Stops the turn rings of positions 0..4 and hides the tips' clock.
    void stopAllTimer();
    // The own seat record's balances into the central model and the tips'
    // own-info panel, when the record is the player's.
    void syncPlayerInfo();
    // Moves the chips layer to z.
    void changeCoinLayer(int z);
    // The turn ring of position 0 ran out: the compare picker closes.
    void timeoutCallback(int position);
    // The go-up button shows only when the table is idle, the player is
    // audience and a table seat is empty.
    void checkShowUpTableBtn();
    // The pool labels; a previous pool of -1 leaves its label unchanged.
    void setMillionRoomInfo(int current, int previous);

    RoomMillionCardLayer* cards() const { return cards_; }
    RoomMillionChipLayer* chips() const { return chips_; }
    RoomMillionInfoLayer* info() const { return info_; }
    RoomMillionTipLayer* tips() const { return tips_; }
    RoomMillionButtonLayer* buttons() const { return buttons_; }
    RoomMillionPlayer* seat(int position) const;
    eng::Node* chipsLayer() const { return chipsLayer_; }

    // The scene's flags.
    bool callAll = false;         // automatic calling is on
    bool ownTurnPending = false;  // own turn, no action sent yet
    // Drops are no longer answered: the player went down, left or was removed.
    bool goingAway = false;
    bool preReadySeen = false;  // the next hand may be readied
    // No event is taken: extra deals, the end of a hand until the settlement
    // shows, and after leaving.
    bool stopPolling = false;
    // The table waits for its full state; everything else is dropped.
    bool resyncMode = false;
    bool allInSeen = false;
    bool dealing = false;
    int backgroundFrames = 0;
    // The last end-of-hand message (4014).
    JPacket endMessage;
    // Seconds of the audience betting phase shown to the audience.
    int audienceCountdown = kAudienceSeconds;
    // Tipping: the five options in units of 10000, the backers' total on the
    // own seat at the last settlement, the option picked.
    int tipOptions[kTipOptions] = {};
    int backersTotal = 0;
    int chosenTip = 0;

    // Actions of the bar, each defined in the file of its part.
    // Seated play (RoomMillionSeatedPlay.cpp).
    void toggleCallAll();
    void callAction();
    void raiseAction();
    void compareAction();
    void foldAction();
    void allInAction();
    // Seated play.
    // The turn rules for the current seat: which hand buttons are enabled,
    // the ring and automatic calling.
    void nextUserEnterBet();
    // Compare is enabled on the own turn when another betting seat may be
    // compared with, or from the maximum rounds on.
    void checkCanCompareCard();
    // The deal watch: the turn starts when the last card has landed.
    void faPaiOver(float dt);
    // The pending automatic call of call-all.
    void autoCallBet(float dt);
    // The compare picker's pick, by screen position.
    void comparePicked(int position);
    // The steps after a hand: the winning hands, the settlement, the reset.
    void showWinCard();
    void showBalance();
    void resetGame();
    // The seat record's player on the seat widget of its position.
    void drawSeat(int seatid);
    // Empties a seat: record, widget, cards, marks and badges.
    void clearSeat(int seatid);
    // Audience (RoomMillionAudience.cpp).
    // Asks for the go-up queue (1016); with `useCache` a fresh cached list
    // opens again instead.
    void requestUpTableList(bool useCache);
    // Set-up: the time of the last queue request is cleared.
    void clearQueueRequestTime();

    // Audience and tipping.
    // The settlement panel's after-close callback for a seated player: the
    // five tip options from his gold and his backers' total, in their pop-up
    // when the least of them reaches 10000 gold.
    void showGiveOutLayer();
    // The pop-up's pick: keeps the option and tips with it.
    void selectGiveoutNumCallback(int index);
    // 1 sends the tip (1020) of the chosen option; anything else nothing.
    void isGiveoutCallback(int answer);
    // Builds an open queue pop-up again from the message, or opens one when
    // asked to; the message becomes the cached list.
    void openUpTableList(JPacket& packet, bool createWhenClosed);
    // The audience totals of "bets" and the pool of "total_money".
    void applyAudienceTotals(const Json::Value& message);
    bool giveOutOpen() const;

#define ROOM_MILLION_DECLARE_HANDLER(cmd, name) virtual void name(JPacket& packet);
    ROOM_MILLION_SERVER_HANDLERS(ROOM_MILLION_DECLARE_HANDLER)
#undef ROOM_MILLION_DECLARE_HANDLER

private:
    int referenceSeat() const;

    // Seated play.
    void throwCoins(int position, int value, int count);
    void refreshBadges();
    void closeComparePicker();
    void stopDealWatch();
    void dealExtraCard(JPacket& packet, int place);
    void compareWith(int seatid);
    std::vector<int> compareCandidates() const;
    int firstBettingOpponent() const;
    bool ownHasLooked() const;

    RoomMillionCardLayer* cards_ = nullptr;
    RoomMillionChipLayer* chips_ = nullptr;
    RoomMillionInfoLayer* info_ = nullptr;
    RoomMillionTipLayer* tips_ = nullptr;
    RoomMillionButtonLayer* buttons_ = nullptr;
    RoomMillionPlayer* seats_[kSeats] = {};
    eng::Node* chipsLayer_ = nullptr;
    eng::LabelTTF* currentPool_ = nullptr;
    eng::LabelTTF* previousPool_ = nullptr;
};
