#include "Scene/Room/Room.h"

#include <cmath>
#include <memory>

#include "Scene/Hall/GameHall.h"
#include "Scene/Room/RoomCard.h"
#include "Scene/Room/RoomMessages.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/TcpClient.h"
#include "net/TcpResponse.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/AlertDialog.h"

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
    backgroundFrames = 0;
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
    leaving = false;
    busy = false;
    schedule(&Room::updateGame);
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

void Room::updateGame(float) {
    KazModel* model = KazModel::getInstance();
    TcpClient* client = TcpClient::getInstance();
    if (model->backFromBackground != 0) {
        if (++backgroundFrames < kBackgroundFrames) {
            return;
        }
        backgroundFrames = 0;
        model->backFromBackground = 0;
        const int now = static_cast<int>(std::floor(eng::Clock::now()));
        if (now - model->backgroundTime > kResyncSeconds) {
            // Whatever happened meanwhile is stale: the table starts over from
            // the full state the server sends after the login again.
            resyncMode = true;
            client->reset_response_queue();
            RoomMessages::send(RoomMessages::relogin(model->uid, model->skey));
        }
        return;
    }
    if (busy) {
        return;
    }
    std::unique_ptr<TcpResponse> event(client->get());
    if (!event) {
        return;
    }
    switch (event->type) {
        case TcpResponse::kConnected:
            loginGame();
            break;
        case TcpResponse::kData: {
            model->tableReconnects = 0;
            JPacket packet;
            std::string body = event->data;
            if (packet.parse(body) == 0) {
                handler_cmd(packet);
            }
            break;
        }
        case TcpResponse::kConnectFailed:
        case TcpResponse::kDisconnected:
            // A reconnect that failed is one more drop: it is tried again.
            if (leaving) {
                break;
            }
            if (++model->tableReconnects > kReconnectAlertAfter) {
                model->tableReconnects = 0;
                if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2)) {
                    dialog->setSelector(this, eng::selector(&Room::netError));
                    dialog->setString(KazModel::getStr("room_net_error"));
                }
                break;
            }
            netError(1);
            if (model->tableReconnects > kReconnectToastAfter) {
                showToast(KazModel::getStr("room_reconnet"), 1);
            }
            break;
        default:
            break;
    }
}

void Room::loginGame() {
    KazModel* model = KazModel::getInstance();
    RoomMessages::send(RoomMessages::login(model->uid, model->skey, false));
}

void Room::netError(int answer) {
    KazModel* model = KazModel::getInstance();
    if (answer != 1) {
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::TextureCache::getInstance().removeAllTextures();
        backHall();
        return;
    }
    const auto room = model->rooms.find(model->roomId);
    if (room == model->rooms.end()) {
        backHall();  // nowhere to reconnect to
        return;
    }
    TcpClient* client = TcpClient::getInstance();
    client->set_host_port(room->second.ip, room->second.port);
    client->connect();
}

// Seat mapping.

int Room::getPosBySeatid(int seatid) const {
    const int d = seatid - KazModel::getInstance()->seatid;
    return d < 0 ? d + kTableSeats : d;
}

int Room::getSeatidByPos(int position) const {
    const int s = position + KazModel::getInstance()->seatid;
    return s >= kTableSeats ? s - kTableSeats : s;
}

eng::Point Room::getPlayerPos(int position) {
    switch (position) {
        case 0:
            return {125, 54};
        case 1:
            return {734, 215};
        case 2:
            return {734, 352};
        case 3:
            return {75, 352};
        case 4:
            return {75, 215};
        default:
            return {900, 280};
    }
}

bool Room::isMyPlayer(int seatid) const {
    return seatid == KazModel::getInstance()->seatid;
}

int Room::getSeatidByUid(int uid) const {
    const auto& players = KazModel::getInstance()->players;
    for (int seat = 0; seat < kTableSeats; ++seat) {
        const auto found = players.find(seat);
        if (found != players.end() && found->second.uid == uid) {
            return seat;
        }
    }
    return -1;
}

int Room::getSexBySeatid(int seatid) const {
    const auto& players = KazModel::getInstance()->players;
    const auto found = players.find(seatid);
    return found == players.end() ? 0 : found->second.sex;
}

bool Room::isState(int state) const {
    return KazModel::getInstance()->state == state;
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
    // Only a login taken over elsewhere is acted on.
    if (JsonRead::intOf(packet.tojson(), "code") != 505) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    model->stopHeartbeat();
    unschedule(eng::selector(&Room::updateGame));
    RoomMessages::send(RoomMessages::leave());
    if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2)) {
        dialog->setSelector(model, eng::selector(&KazModel::quitCallback));
        dialog->setTitle(KazModel::getStr("room_saft_title"));
        dialog->setString(TextFormat::format(KazModel::getStr("room_saft_content"), {model->tel}));
    }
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
