#pragma once

#include "engine/scene/Layer.h"
#include "net/JPacket.h"

namespace eng {
class Scene;
}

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
// them. The server's messages arrive in handler_cmd, one handler each; seat
// ids map to screen positions around a reference seat.
//
// For now the table shows its picture and the seats layer, the back key
// leaves for the hall, and the handlers keep what needs only the model and
// the client: the chat history, the queue list, the refusals' toasts, and the
// end of resync mode with the table state.
class RoomMillionScene : public eng::Layer {
public:
    static constexpr int kTag = 100000;
    static constexpr int kTableInfoCmd = 4006;
    static constexpr int kGameStartCmd = 4009;
    static constexpr int kGameStartAgainCmd = 4061;
    static constexpr int kSeatsLayerTag = 11;
    static constexpr int kTopLayerTag = 16;
    // Seat ids of the server: 0..4 the table, 5 and 6 never seated.
    static constexpr int kSeats = 7;
    static constexpr int kTableSeats = 5;

    ENGINE_CREATE_FUNC(RoomMillionScene)
    // Copies the central model's room id into the million model; a new scene
    // holding a new table layer under kTag.
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    const char* typeName() const override { return "RoomMillionScene"; }

    // Hands the message to the handler of its "cmd"; any other "cmd" is
    // dropped. In resync mode only the table state is handled. Returns 0.
    int handler_cmd(JPacket& packet);
    // 1001 with "zid" 0 on the million table's client.
    void loginGame();
    // Replaces the running scene by the hall, without transition.
    void backHall();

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

    // The table waits for its full state; everything else is dropped.
    bool resyncMode = false;

#define ROOM_MILLION_DECLARE_HANDLER(cmd, name) virtual void name(JPacket& packet);
    ROOM_MILLION_SERVER_HANDLERS(ROOM_MILLION_DECLARE_HANDLER)
#undef ROOM_MILLION_DECLARE_HANDLER

private:
    int referenceSeat() const;
};
