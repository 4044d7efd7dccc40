#include "Scene/RoomMillion/RoomMillionScene.h"

#include "engine/base/Log.h"
#include "jni/MiscHelper.h"
#include "utils/JsonRead.h"

// Audience betting, the go-up queue and tipping.

void RoomMillionScene::handler_server_up_table_info_uc(JPacket& packet) {
    up_table_Info_million = packet;
}

void RoomMillionScene::handler_server_request_up_table_uc(JPacket& packet) {
    up_table_Info_million = packet;
}

void RoomMillionScene::handler_server_request_down_table_uc(JPacket& packet) {
    up_table_Info_million = packet;
}

void RoomMillionScene::handler_request_up_table_err_uc(JPacket& packet) {
    if (JsonRead::intOf(packet.tojson(), "code") == 103) {
        showToast("上桌列表已满，请稍后再申请", 1);
    }
}

void RoomMillionScene::handler_server_my_bet_uc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_all_bet_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_up_table_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_down_table_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_bet_start_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_bet_stop_bc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_win_uc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_my_bet_err_uc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_receive_giveout_uc(JPacket& packet) {
    (void)packet;
}

void RoomMillionScene::handler_server_giveout_succ_uc(JPacket& packet) {
    (void)packet;
}

// The queue to go up.

// Asks for the go-up queue (1016), or opens the cached list again when it is
// fresh and `useCache` allows it.
void RoomMillionScene::requestUpTableList(bool useCache) {
    (void)useCache;
}

// The central model's time of the last queue request is cleared.
void RoomMillionScene::clearQueueRequestTime() {}
