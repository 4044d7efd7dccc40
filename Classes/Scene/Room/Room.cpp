#include "Scene/Room/Room.h"

#include "Scene/Hall/GameHall.h"
#include "Scene/Room/RoomCard.h"
#include "Scene/Room/RoomMessages.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/JPacket.h"

eng::Point Room::getPlayerPos(int position) {
    static const eng::Point kPoints[] = {{125, 54}, {734, 215}, {734, 352}, {75, 352}, {75, 215}};
    return position >= 0 && position < 5 ? kPoints[position] : eng::Point(900, 280);
}

eng::Scene* Room::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (Room* layer = Room::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

bool Room::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    KazModel* model = KazModel::getInstance();
    model->inTable = 1;
    model->backFromBackground = 0;
    resyncMode = false;
    setKeypadEnabled(true);
    model->reset();

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* table = eng::Sprite::create("Room/room-table.jpg")) {
        table->setPosition(win.width / 2, win.height / 2);
        addChild(table, -1);
    }
    eng::Layer* seats = eng::Layer::create();
    addChild(seats, 20, kSeatsLayerTag);
    cards_ = RoomCard::create();
    if (cards_) {
        seats->addChild(cards_, -1, kCardsTag);
    }
    return true;
}

void Room::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Room::keyBackClicked() {
    RoomMessages::send(RoomMessages::leave());
    backHall();
}

void Room::backHall() {
    KazModel::getInstance()->inTable = 0;
    eng::Director::getInstance()->replaceScene(GameHall::scene());
}

int Room::handler_cmd(JPacket& packet) {
    static const struct {
        int cmd;
        void (Room::*handler)(JPacket&);
    } kHandlers[] = {
#define ROOM_HANDLER_ENTRY(cmd, name) {cmd, &Room::name},
        ROOM_SERVER_HANDLERS(ROOM_HANDLER_ENTRY)
#undef ROOM_HANDLER_ENTRY
    };
    const int cmd = packet.sefe_check();
    if (resyncMode && cmd != kTableInfoCmd) {
        return 0;
    }
    for (const auto& entry : kHandlers) {
        if (entry.cmd == cmd) {
            (this->*entry.handler)(packet);
            break;
        }
    }
    return 0;
}

void Room::handler_server_table_info_uc(JPacket& packet) {
    (void)packet;
    // The full state is in: the table takes every message again.
    resyncMode = false;
}

// The hand and the betting rounds come later; until then these do nothing.
void Room::handler_server_login_succ_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_login_succ_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_login_err_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_rebind_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_logout_succ_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_logout_err_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_ready_succ_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_ready_err_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_game_start_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_next_bet_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_bet_succ_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_bet_succ_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_bet_err_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_game_end_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_game_preready_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_chat_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_face_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_update_info_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_bigface_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_use_prop_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_use_prop_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_get_box_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_get_two_card(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_select_ratio_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_game_start_bc_3(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_player_info_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_betting_end_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_card_type_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_select_card_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_game_end_bc_2(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_combination_tip_uc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_start_countdown_bc(JPacket& packet) {
    (void)packet;
}

void Room::handler_server_change_banker_bc(JPacket& packet) {
    (void)packet;
}
