#include "Scene/RoomMillion/RoomMillionScene.h"

#include "engine/base/Log.h"
#include "jni/MiscHelper.h"
#include "utils/JsonRead.h"

// Seated play: the hand at the table.

void RoomMillionScene::handler_server_table_info_uc(JPacket& packet) {
    (void)packet;
    // The full state is in: the table takes every message again.
    resyncMode = false;
}

void RoomMillionScene::handler_server_bet_overstep_bc(JPacket& packet) {
    switch (JsonRead::intOf(packet.tojson(), "type")) {
        case 1:
            showToast("加注后金额不得低于当前底注", 1);
            break;
        case 2:
            showToast("加注金额不得大于100000", 1);
            break;
        case 3:
            showToast("有人全押，不能加注", 1);
            break;
        default:
            break;
    }
}

void RoomMillionScene::handler_server_login_succ_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_logout_succ_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_ready_succ_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_ready_err_uc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_game_start_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_next_bet_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_bet_succ_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_bet_succ_uc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_game_end_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_update_info_uc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_use_prop_uc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_use_prop_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_second_card_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_third_card_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_game_dark_card_uc(JPacket& packet) {
    (void)packet;
}

// The bar's hand actions.

// Call-all toggled: automatic calling on or off.
void RoomMillionScene::toggleCallAll() {}

// Call the current bet.
void RoomMillionScene::callAction() {}

// Raise.
void RoomMillionScene::raiseAction() {}

// Compare with another seat, through the compare picker.
void RoomMillionScene::compareAction() {}

// Fold.
void RoomMillionScene::foldAction() {}

// All-in.
void RoomMillionScene::allInAction() {}
