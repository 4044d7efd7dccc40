/*
 * Carries the player from the hall to a table as a small state machine driven by a timer. init
 * asks over HTTP for the room's port; after that updateGame does the work, first reading the HTTP
 * slot, then taking events from the TCP client's queue. KazModel::roomId selects both the room
 * record and the client, so a redirect has to change the id before it connects. An accepted login
 * replaces the scene, while a failure stops the poll, so nothing more is read until the dialog is
 * answered.
 */
#include "Scene/Room/LoadTable.h"

#include <memory>

#include "Scene/Hall/GameHall.h"
#include "Scene/Room/Room.h"
#include "Scene/Room/RoomMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "net/JPacket.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "net/TcpResponse.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/AlertDialog.h"

namespace {

// The command of an accepted table login. A message with another command is judged by its "code"
// field.
constexpr int kLoginAccepted = 4000;
// The "code" that sends the login to another room, whose id is in "vid" and whose port is in
// "zid".
constexpr int kRedirectCode = 506;

bool millionRoom() {
    return KazModel::getInstance()->roomId == LoadTable::kMillionRoom;
}

// Looks the id up at each call, so after a redirect it yields the new room. The pointer leads into
// the model's own map: a port written through it is still there when Room::netError reconnects.
RoomModel* roomRecord() {
    auto& rooms = KazModel::getInstance()->rooms;
    const auto found = rooms.find(KazModel::getInstance()->roomId);
    return found == rooms.end() ? nullptr : &found->second;
}

void toastNetwork() {
    showToast(KazModel::getStr("common_retry_Network"), 1);
}

}  // namespace

eng::Scene* LoadTable::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (LoadTable* layer = LoadTable::create()) {
        scene->addChild(layer);
    }
    return scene;
}

bool LoadTable::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    KazModel* model = KazModel::getInstance();
    model->inHallOrTable = 0;
    setKeypadEnabled(true);
    Sound::getInstance()->StopBgSound();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* picture = eng::Sprite::create("Common/loading.png")) {
        picture->setPosition(win.width / 2, win.height / 2);
        addChild(picture);
    }
    if (eng::Sprite* status = eng::Sprite::create("Common/Loading/status1.png")) {
        status->setPosition(542, 60);
        status->runAction(eng::RepeatForever::create(eng::RotateBy::create(kTurnSeconds, 360)));
        addChild(status, 1, kStatusTag);
    }
    // One port request is made per layer; a retry builds a new LoadTable and passes here again.
    schedule(&LoadTable::updateGame, kPollSeconds);
    state_ = kWaitingForPort;
    HttpAgent::getInstance()->doRoomPort(model->roomId);
    return true;
}

void LoadTable::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void LoadTable::keyBackClicked() {
    alertDialog(KazModel::getStr("common_enquire_exit"), 200);
}

// Chosen anew at each call, so the next call after a change of roomId may return the other client.
TcpChannel& LoadTable::client() {
    if (millionRoom()) {
        return *RoomMillionTcpClient::getInstance();
    }
    return *TcpClient::getInstance();
}

void LoadTable::connectRoom(const std::string& ip, int port) {
    if (millionRoom()) {
        RoomMillionModel::getInstance()->setTVState(0);
    }
    TcpChannel& table = client();
    // Emptied before connecting, because a kDisconnected left from an earlier connection would end
    // this entry at once.
    table.reset_response_queue();
    table.set_host_port(ip, port);
    table.connect();
}

void LoadTable::stopPoll() {
    unschedule(eng::selector(&LoadTable::updateGame));
}

void LoadTable::fail(const std::string& analytics) {
    stopPoll();
    toastNetwork();
    TCEvent("enterRoom", analytics);
    cancelCallback();
}

void LoadTable::updateGame(float) {
    if (state_ == kWaitingForPort) {
        takePort();
    } else if (state_ == kWaitingForLogin) {
        takeEvent();
    }
}

void LoadTable::takePort() {
    // The slots are numbered from kFirstAction, so the action's offset from it is the index.
    HttpPacket& slot = HttpAgent::getInstance()->packets[kPortAction - HttpAgent::kFirstAction];
    if (slot.status == 0) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    if (slot.status != 3) {
        TCEvent("enterRoom", TextFormat::format("enter room: uid=%d, curRoomID=%d, status=%d",
                                                {model->uid, model->roomId, slot.status}));
        cancelCallback();
        return;
    }
    state_ = kWaitingForLogin;
    RoomModel* room = roomRecord();
    if (!room) {
        toastNetwork();
        cancelCallback();
        return;
    }
    room->port =
        JsonRead::looseInt(JsonRead::member(JsonRead::member(slot.response, "data"), "port"));
    connectRoom(room->ip, room->port);
}

void LoadTable::takeEvent() {
    std::unique_ptr<TcpResponse> event(client().get());
    if (!event) {
        return;
    }
    const int uid = KazModel::getInstance()->uid;
    switch (event->type) {
        case TcpResponse::kConnected: {
            KazModel* model = KazModel::getInstance();
            // The last argument is true for this first login; Room::loginGame passes false after a
            // reconnect.
            RoomMessages::sendOn(client(), RoomMessages::login(model->uid, model->skey, true));
            break;
        }
        case TcpResponse::kConnectFailed:
            fail(TextFormat::format("enter room: uid=%d, tcp connect error", {uid}));
            break;
        case TcpResponse::kDisconnected:
            fail(TextFormat::format("enter room: uid=%d, tcp disconnect", {uid}));
            break;
        case TcpResponse::kData:
            takeMessage(event->data);
            break;
        default:
            break;
    }
}

void LoadTable::takeMessage(const std::string& body) {
    JPacket packet;
    std::string text = body;
    if (packet.parse(text) != 0) {
        return;  // not a message: skipped like every table poller does
    }
    const Json::Value& message = packet.tojson();
    if (packet.sefe_check() == kLoginAccepted) {
        // The table polls the same client, so this poll ends before the scene changes; an event
        // taken here would be lost to the table.
        stopPoll();
        eng::Scene* table = millionRoom() ? RoomMillionScene::scene() : Room::scene();
        eng::Director::getInstance()->replaceScene(
            eng::TransitionFade::create(kFadeSeconds, table));
        return;
    }
    KazModel* model = KazModel::getInstance();
    const int code = JsonRead::intOf(message, "code");
    if (code != kRedirectCode) {
        fail(TextFormat::format("enter room: uid=%d, reveive data ok but code=%d",
                                {model->uid, code}));
        return;
    }
    // Another room's server: connect there and log in again. A room with no
    // record keeps the current one and ends like any failure, rather than
    // waiting for a login that can never come.
    const int redirected = JsonRead::intOf(message, "vid");
    if (model->rooms.find(redirected) == model->rooms.end()) {
        stopPoll();
        toastNetwork();
        cancelCallback();
        return;
    }
    model->roomId = redirected;
    RoomModel* room = roomRecord();
    // Either client may hold the old connection: a redirect from room 301 to room 2 leaves the
    // million client and enters the classic one.
    TcpClient::getInstance()->disconnect(0);
    RoomMillionTcpClient::getInstance()->disconnect(0);
    room->port = JsonRead::looseInt(JsonRead::member(message, "zid"));
    // state_ is still kWaitingForLogin and the poll still runs, so the new connection's kConnected
    // sends the login again.
    connectRoom(room->ip, room->port);
    showToast(KazModel::getStr("common_systemHelp_backRoom"), 1);
}

void LoadTable::cancelCallback() {
    if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2)) {
        dialog->setSelector(this, eng::selector(&LoadTable::quitCallback));
        dialog->setString(KazModel::getStr("common_network_abnormal"));
    }
    stopPoll();
    TcpClient::getInstance()->disconnect(0);
}

void LoadTable::quitCallback(int answer) {
    // The new scene reads KazModel::roomId, so a retry after a redirect asks for the redirected
    // room.
    eng::Director::getInstance()->replaceScene(answer == 1 ? LoadTable::scene()
                                                           : GameHall::scene());
}
