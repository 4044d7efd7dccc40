#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class JPacket;
class RoomCard;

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

// The classic table: its layers and the controller of everything on them.
// The server's messages arrive in handler_cmd, one handler each.
//
// For now the table shows its picture and the cards layer, and the back key
// leaves for the hall; the handlers do nothing yet except that the table
// state (4006) ends resync mode.
class Room : public eng::Layer {
public:
    static constexpr int kTag = 100000;
    static constexpr int kTableInfoCmd = 4006;
    // The seats layer, and the cards layer inside it.
    static constexpr int kSeatsLayerTag = 11;
    static constexpr int kCardsTag = 15;

    ENGINE_CREATE_FUNC(Room)
    // A new scene holding a new table layer under kTag.
    static eng::Scene* scene();

    bool init() override;
    void onExit() override;
    // Leaves the table: the leave message, then the hall.
    void keyBackClicked() override;
    void keyMenuClicked() override {}
    const char* typeName() const override { return "Room"; }

    // Hands the message to the handler of its "cmd"; any other "cmd" is
    // dropped. In resync mode only the table state is handled. Returns 0.
    int handler_cmd(JPacket& packet);
    // Replaces the running scene by the hall, without transition.
    void backHall();

    // The design point of a screen position: 0 the player (bottom left), then
    // counter-clockwise 1..4; any other position off screen.
    static eng::Point getPlayerPos(int position);

    RoomCard* cards() const { return cards_; }

    // The table waits for its full state; everything else is dropped.
    bool resyncMode = false;

#define ROOM_DECLARE_HANDLER(cmd, name) virtual void name(JPacket& packet);
    ROOM_SERVER_HANDLERS(ROOM_DECLARE_HANDLER)
#undef ROOM_DECLARE_HANDLER

private:
    RoomCard* cards_ = nullptr;  // a child
};
