#include "Scene/RoomMillion/RoomMillionScene.h"

#include "Scene/Hall/GameHall.h"
#include "Scene/RoomMillion/MsgData.h"
#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "utils/JsonRead.h"
#include "widgets/Level.h"

JPacket up_table_Info_million;

namespace {

// Phrases 1..15 of the chat; a female speaker's set follows at 16..30.
constexpr int kPhrases = 15;

// A seat id a message may name: 0..6, or -1 where `audience` allows it.
bool validSeat(const Json::Value& message, const char* key, bool audience, int& seatid) {
    const Json::Value& value = JsonRead::member(message, key);
    if (!value.isIntegral() || value.isBool()) {
        return false;
    }
    seatid = value.asInt();
    return (seatid >= 0 && seatid < RoomMillionScene::kSeats) || (audience && seatid == -1);
}

}  // namespace

eng::Scene* RoomMillionScene::scene() {
    RoomMillionModel::getInstance()->roomId = KazModel::getInstance()->roomId;
    eng::Scene* scene = eng::Scene::create();
    if (RoomMillionScene* layer = RoomMillionScene::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

bool RoomMillionScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    KazModel* model = KazModel::getInstance();
    model->inTable = 1;
    model->backFromBackground = 0;
    RoomMillionModel* million = RoomMillionModel::getInstance();
    million->bettingOpen = 0;
    resyncMode = false;
    setKeypadEnabled(true);
    million->reset();
    Level::getInstance()->setLevel(0);

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* table = eng::Sprite::create("Room/million/millionroom-bg.png")) {
        table->setPosition(win.width / 2, win.height / 2);
        addChild(table, -1);
    }
    addChild(eng::Layer::create(), 20, kSeatsLayerTag);
    addChild(eng::Layer::create(), 70, kTopLayerTag);
    return true;
}

void RoomMillionScene::onExit() {
    // The connection stays: the results of audience bets still arrive.
    RoomMillionModel::getInstance()->setTVState(1);
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void RoomMillionScene::keyBackClicked() {
    backHall();
}

void RoomMillionScene::backHall() {
    KazModel::getInstance()->inTable = 0;
    eng::Director::getInstance()->replaceScene(GameHall::scene());
}

void RoomMillionScene::loginGame() {
    KazModel* model = KazModel::getInstance();
    RoomMillionMessages::send(RoomMillionMessages::login(model->uid, model->skey, 0));
}

int RoomMillionScene::handler_cmd(JPacket& packet) {
    static const struct {
        int cmd;
        void (RoomMillionScene::*handler)(JPacket&);
    } kHandlers[] = {
#define ROOM_MILLION_HANDLER_ENTRY(cmd, name) {cmd, &RoomMillionScene::name},
        ROOM_MILLION_SERVER_HANDLERS(ROOM_MILLION_HANDLER_ENTRY)
#undef ROOM_MILLION_HANDLER_ENTRY
            {kGameStartAgainCmd, &RoomMillionScene::handler_server_game_start_bc},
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

// Seat mapping.

int RoomMillionScene::referenceSeat() const {
    const RoomMillionModel* million = RoomMillionModel::getInstance();
    if (million->mySeatId >= 0) {
        return million->mySeatId;
    }
    return million->prevSeatId >= 0 ? million->prevSeatId : 0;
}

int RoomMillionScene::getPosBySeatid(int seatid) const {
    if (seatid < 0 || seatid >= kSeats) {
        return -1;
    }
    // Seats 5 and 6 are never seated: they keep their off-screen places.
    if (seatid >= kTableSeats) {
        return seatid;
    }
    const int d = seatid - referenceSeat() % kTableSeats;
    return d < 0 ? d + kTableSeats : d;
}

int RoomMillionScene::getSeatidByPos(int position) const {
    if (position < 0 || position >= kSeats) {
        return -1;
    }
    if (position >= kTableSeats) {
        return position;
    }
    const int s = position + referenceSeat() % kTableSeats;
    return s >= kTableSeats ? s - kTableSeats : s;
}

eng::Point RoomMillionScene::getPlayerPos(int position) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    switch (position) {
        case 0:
            return {win.width / 2, 111};
        case 1:
            return {713, 164};
        case 2:
            return {713, 339};
        case 3:
            return {86, 339};
        case 4:
            return {86, 164};
        default:
            return {900, 280};
    }
}

bool RoomMillionScene::isMyPlayer(int seatid) const {
    return seatid == RoomMillionModel::getInstance()->mySeatId;
}

bool RoomMillionScene::isState(int state) const {
    return RoomMillionModel::getInstance()->tableState == state;
}

int RoomMillionScene::getSexBySeatid(int seatid) const {
    const auto& players = RoomMillionModel::getInstance()->players;
    const auto found = players.find(seatid);
    return found == players.end() ? 0 : found->second.sex;
}

// What needs only the model and the client.

void RoomMillionScene::handler_server_bet_err_uc(JPacket& packet) {
    (void)packet;
    eng::log("million table: a bet was refused");
}

void RoomMillionScene::handler_server_chat_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    int seatid = 0;
    if (!validSeat(message, "seatid", true, seatid)) {
        return;
    }
    MsgData line;
    line.name = JsonRead::textOf(message, "name");
    line.sex = JsonRead::intOf(message, "sex");
    line.uid = JsonRead::intOf(message, "uid");
    // A preset phrase travels as its number with the text "abc": the line
    // shows the speaker's phrase.
    const int chatid = JsonRead::intOf(message, "chatid");
    if (chatid >= 1 && chatid <= kPhrases) {
        line.text =
            KazModel::getInstance()->getRoomChatStr(line.sex == 2 ? chatid + kPhrases : chatid);
    } else {
        line.text = JsonRead::textOf(message, "text");
    }
    RoomMillionModel::getInstance()->recordChatMillion(line);
}

// The rest of the set-up handlers come later; until then these
// do nothing.
#define ROOM_MILLION_LATER(name)                   \
    void RoomMillionScene::name(JPacket& packet) { \
        (void)packet;                              \
    }
ROOM_MILLION_LATER(handler_server_login_succ_uc)
ROOM_MILLION_LATER(handler_server_login_err_uc)
ROOM_MILLION_LATER(handler_server_rebind_uc)
ROOM_MILLION_LATER(handler_server_logout_err_uc)
ROOM_MILLION_LATER(handler_server_game_preready_bc)
ROOM_MILLION_LATER(handler_server_face_bc)
ROOM_MILLION_LATER(handler_server_bigface_bc)
ROOM_MILLION_LATER(handler_server_get_box_bc)
#undef ROOM_MILLION_LATER
