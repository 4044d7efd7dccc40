/*
 * Runs the million table's screen. init() builds the layers, seats and panels and schedules
 * updateGame, which polls the client each frame and passes messages to handler_cmd, where a table
 * picks the handler by command number. Button presses and the back pop-up return through
 * actionCallBack. The state that outlives the screen is kept in RoomMillionModel, and server seat
 * ids are turned into screen positions by getPosBySeatid before anything is drawn. While the
 * screen is shown the model's own listening is off; onExit turns it on again.
 */
#include "Scene/RoomMillion/RoomMillionScene.h"

#include "Scene/Hall/GameHall.h"
#include "Scene/Room/Room.h"
#include "Scene/RoomMillion/MsgData.h"
#include "Scene/RoomMillion/RoomMillionBackLayer.h"
#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionCardLayer.h"
#include "Scene/RoomMillion/RoomMillionChatLayer.h"
#include "Scene/RoomMillion/RoomMillionChipLayer.h"
#include "Scene/RoomMillion/RoomMillionInfoLayer.h"
#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionPlayer.h"
#include "Scene/RoomMillion/RoomMillionTipLayer.h"
#include "app/Sound.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/RoomMillionTcpClient.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/Marquee.h"

JPacket up_table_Info_million;

namespace {

// Phrases 1..15 of the chat; a female speaker's set follows at 16..30.
constexpr int kPhrases = 15;

// A seat id a message may name: 0..6, or -1 where `audience` allows it.
bool validSeat(const Json::Value& message, const char* key, bool audience, int& seatid) {
    // A seat id that is missing or is not a number must not pass for seat 0, so its type is tested
    // before its range. With `audience` false, -1 is refused like 7.
    const Json::Value& value = JsonRead::member(message, key);
    if (!value.isInt() || value.isBool()) {
        return false;
    }
    seatid = value.asInt();
    return (seatid >= 0 && seatid < RoomMillionScene::kSeats) || (audience && seatid == -1);
}

// The table that is shown: a table set up after it (a forced re-entry)
// takes over, and the older one's exit then leaves listening off.
RoomMillionScene* shownTable = nullptr;

}  // namespace

eng::Scene* RoomMillionScene::scene() {
    // Copied because netError looks up the room's address by the million model's id.
    RoomMillionModel::getInstance()->roomId = KazModel::getInstance()->roomId;
    eng::Scene* scene = eng::Scene::create();
    if (RoomMillionScene* layer = RoomMillionScene::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

RoomMillionScene::~RoomMillionScene() {
    // Covers a table destroyed without an exit; a newer table that has taken the place is left
    // alone.
    if (shownTable == this) {
        shownTable = nullptr;
    }
}

bool RoomMillionScene::init() {
    KazModel* model = KazModel::getInstance();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    clearQueueRequestTime();
    model->inTable = 1;
    model->backFromBackground = 0;
    million->bettingOpen = 0;
    resyncMode = false;
    backgroundFrames = 0;
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    setAccelerometerEnabled(true);
    if (model->musicon != 0) {
        Sound::getInstance()->PlayBgSound("Sound/game_bgm.mp3");
    }
    // Gives seat 0 as the reference, so seat ids and screen positions are the same until a table
    // state arrives.
    million->reset();
    Level::getInstance()->setLevel(0);

    // The sheets come before the sprites created by frame name, here and in the layers initRoom
    // makes.
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("Room/room.plist", "Room/room.png");
    frames.addSpriteFramesWithFile("Room/million/millionroom.plist",
                                   "Room/million/millionroom.png");
    frames.addSpriteFramesWithFile("Room/room-chat.plist", "Room/room-chat.png");

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* table = eng::Sprite::create("Room/million/millionroom-bg.png")) {
        table->setPosition(win.width / 2, win.height / 2);
        addChild(table, -1);
    }
    // The two pools of the audience betting: a caption right of the meeting
    // point, the amount left of it.
    static const struct {
        float sprite;
        float meet;
        const char* caption;
    } kPools[] = {{324, 319, "roomInfo_cur_jiangchi"}, {499, 494, "roomInfo_pre_jiangchi"}};
    constexpr float kPoolY = 373;
    // Lets one loop fill both members. A label that cannot be made leaves a null there, which
    // setMillionRoomInfo tests for.
    eng::LabelTTF** amounts[] = {&currentPool_, &previousPool_};
    for (int index = 0; index < 2; ++index) {
        const auto& pool = kPools[index];
        if (eng::Sprite* back = eng::Sprite::createWithSpriteFrameName("money-bg.png")) {
            back->setScale(1.1f);
            back->setPosition(pool.sprite, kPoolY);
            addChild(back, 0);
        }
        if (eng::LabelTTF* caption =
                eng::LabelTTF::create(KazModel::getStr(pool.caption), "Thonburi", 16)) {
            caption->setAnchorPoint(eng::Point(1, 0.5f));
            caption->setPosition(pool.meet, kPoolY);
            caption->setColor(eng::Color3B(255, 255, 255));
            addChild(caption, 0);
        }
        eng::LabelTTF* amount = eng::LabelTTF::create("0", "Thonburi", 18);
        *amounts[index] = amount;
        if (amount) {
            amount->setAnchorPoint(eng::Point(0, 0.5f));
            amount->setPosition(pool.meet, kPoolY);
            amount->setColor(eng::Color3B(255, 255, 10));
            addChild(amount, 0);
        }
    }
    static const struct {
        int tag;
        int z;
    } kLayers[] = {{kEmptyLayerTag, 10}, {kSeatsLayerTag, 20}, {kChipsLayerTag, kChipsZ},
                   {kUpperLayerTag, 40}, {kInfoLayerTag, 15},  {kOverLayerTag, 60},
                   {kTopLayerTag, 70}};
    // The layers have to exist before initRoom, which looks them up by tag and adds to them. Their
    // z decides what covers what: info 15 lies under the seats at 20, and the top layer at 70 is
    // above the chips' starting place.
    for (const auto& entry : kLayers) {
        addChild(eng::Layer::create(), entry.z, entry.tag);
    }
    chipsLayer_ = getChildByTag(kChipsLayerTag);
    model->marqueeMode = 2;
    if (Marquee* bar = Marquee::create()) {
        bar->setPosition(win.width / 2 - 5, 445);
        getChildByTag(kTopLayerTag)->addChild(bar, 80, kMarqueeTag);
    }
    // The model calls back here after a purchase. It holds a pointer to this table until onExit
    // takes it away.
    model->setSelector(this, eng::selector(&RoomMillionScene::updateFromBuyMoney));
    initRoom();
    callAll = false;
    goingAway = false;
    for (int& option : tipOptions) {
        option = 0;
    }
    backersTotal = 0;
    chosenTip = 0;
    audienceCountdown = kAudienceSeconds;
    // Polling starts after initRoom, so the handlers find the seats and panels in place.
    schedule(&RoomMillionScene::updateGame);
    // On a forced re-entry the new table gets here before the old one's onExit. The old one then
    // sees that it is no longer the shown table and does not switch listening back on, which would
    // take events away from this one.
    shownTable = this;
    million->setTVState(0);
    return true;
}

void RoomMillionScene::initRoom() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Node* seats = getChildByTag(kSeatsLayerTag);
    eng::Node* info = getChildByTag(kInfoLayerTag);
    eng::Node* top = getChildByTag(kTopLayerTag);
    // A part that cannot be created leaves its member null and the rest of the table is still
    // built, so users of these members have to test them.
    chips_ = RoomMillionChipLayer::create();
    if (chips_) {
        chipsLayer_->addChild(chips_, 0, kChipTag);
    }
    info_ = RoomMillionInfoLayer::create();
    if (info_) {
        info_->setPosition(0, 0);
        info_->setCurRound(0);
        info_->setTotalBet(0);
        info_->setCurBet(0);
        info_->setTotalBetVisible(false);
        info->addChild(info_, 0);
    }
    buttons_ = RoomMillionButtonLayer::create();
    if (buttons_) {
        buttons_->setSelector(this, eng::selector(&RoomMillionScene::actionCallBack));
        buttons_->setBetEnable(false);
        // Screen-sized and anchored at its centre: centred, its points are
        // design points.
        buttons_->setPosition(win.width / 2, win.height / 2);
        top->addChild(buttons_, 0);
    }
    for (int id = 0; id < kSeats; ++id) {
        RoomMillionPlayer* player = RoomMillionPlayer::create();
        // Stored before the test, so a failed seat is a null entry that seat() hands on.
        seats_[id] = player;
        if (!player) {
            continue;
        }
        player->setId(id);
        player->setPosition(getPlayerPos(id));
        player->setDrection(id == 1 || id == 2 || id == 3 ? 1 : 0);
        // Just the own seat reports its time-out, which closes the compare pop-up.
        if (id == 0) {
            player->setSelector(this, eng::selector(&RoomMillionScene::timeoutCallback));
        }
        seats->addChild(player, 0);
    }
    cards_ = RoomMillionCardLayer::create();
    if (cards_) {
        // Above the seats, which lie at 0 in the same layer.
        seats->addChild(cards_, 1, kCardsTag);
    }
    tips_ = RoomMillionTipLayer::create();
    if (tips_) {
        tips_->setPosition(win.width / 2, win.height / 2);
        top->addChild(tips_, 0, kTipsTag);
    }
}

void RoomMillionScene::onExit() {
    KazModel* model = KazModel::getInstance();
    // A later result must not reach a table that is gone.
    if (model->selectorTarget == this) {
        model->setSelector(nullptr, nullptr);
    }
    // The connection stays: the results of audience bets still arrive. A
    // table that replaced this one (a forced re-entry) polls it itself.
    if (shownTable == this) {
        shownTable = nullptr;
        RoomMillionModel* million = RoomMillionModel::getInstance();
        // The way out through the hall button has already switched listening on; doing it again
        // would send a second 1014.
        if (million->tvState() != 1) {
            million->setTVState(1);
        }
    }
    setKeypadEnabled(false);
    setAccelerometerEnabled(false);
    eng::Layer::onExit();
}

void RoomMillionScene::keyBackClicked() {
    // The pop-up's choice comes back through actionCallBack, as a button press does. No pop-up, no
    // selector.
    if (RoomMillionBackLayer* back = RoomMillionBackLayer::startRoomBack(50, 0)) {
        back->setSelector(this, eng::selector(&RoomMillionScene::actionCallBack));
    }
}

void RoomMillionScene::didAccelerate(eng::Acceleration* acceleration) {
    readShake(acceleration);
}

void RoomMillionScene::shakeBuyCaiPiao() {
    shakeToBet();
}

RoomMillionPlayer* RoomMillionScene::seat(int position) const {
    // Out of range gives null, so the -1 of getPosBySeatid may be passed in. The result can also
    // be null for a seat that could not be created.
    return position >= 0 && position < kSeats ? seats_[position] : nullptr;
}

void RoomMillionScene::backHall() {
    // Replacing the scene leads to onExit, where the model takes over the connection's messages.
    KazModel::getInstance()->inTable = 0;
    eng::Director::getInstance()->replaceScene(GameHall::scene());
}

void RoomMillionScene::updateGame(float) {
    KazModel* model = KazModel::getInstance();
    // The poll is put together anew each frame, so what has to last between frames is passed by
    // pointer: the count of lost connections, the frames spent in the background and the resync
    // flag.
    TablePoll poll;
    poll.client = RoomMillionTcpClient::getInstance();
    poll.drops = &RoomMillionModel::getInstance()->disconnectCount;
    poll.backgroundFrames = &backgroundFrames;
    poll.resyncMode = &resyncMode;
    poll.hold = stopPolling;
    poll.goingAway = goingAway;
    poll.relogin = [model] {
        RoomMillionMessages::send(RoomMillionMessages::relogin(model->uid, model->skey));
    };
    poll.login = [this] { loginGame(); };
    poll.handle = [this](JPacket& packet) { handler_cmd(packet); };
    poll.owner = this;
    poll.netError = eng::selector(&RoomMillionScene::netError);
    poll.run();
}

void RoomMillionScene::loginGame() {
    KazModel* model = KazModel::getInstance();
    RoomMillionMessages::send(RoomMillionMessages::login(model->uid, model->skey, 0));
}

void RoomMillionScene::netError(int answer) {
    // 1 is the answer that asks for a new connection; any other leads to the hall.
    if (answer != 1) {
        backHall();
        return;
    }
    KazModel* model = KazModel::getInstance();
    const auto room = model->rooms.find(RoomMillionModel::getInstance()->roomId);
    if (room == model->rooms.end()) {
        backHall();  // nowhere to reconnect to
        return;
    }
    RoomMillionTcpClient* client = RoomMillionTcpClient::getInstance();
    // Sets the address again from the room list and starts connecting. The login is not sent here:
    // it goes through loginGame, which updateGame gives to the poll.
    client->set_host_port(room->second.ip, room->second.port);
    client->connect();
}

void RoomMillionScene::updateFromBuyMoney(int) {
    KazModel* model = KazModel::getInstance();
    // Asks the server for the balances; nothing is added to them here, whatever was bought.
    RoomMillionMessages::send(RoomMillionMessages::moneyRefresh(model->uid, model->skey));
}

void RoomMillionScene::actionCallBack(int id) {
    KazModel* model = KazModel::getInstance();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    // mySeatId is -1 for the audience, so the ready and hall actions can tell a player from a
    // spectator.
    const bool seated = million->mySeatId >= 0;
    switch (id) {
        case kCallAllAction:
            toggleCallAll();
            break;
        case kCallAction:
            callAction();
            break;
        case kRaiseAction:
            raiseAction();
            break;
        case kCompareAction:
            compareAction();
            break;
        case kFoldAction:
            foldAction();
            break;
        case kAllInAction:
            allInAction();
            break;
        case kReadyAction: {
            if (!seated) {
                break;
            }
            const auto room = model->rooms.find(model->roomId);
            // A room whose start_time is -1 has no closing time to check. In the others, being
            // ready is refused from end_time on, that second included.
            if (room != model->rooms.end() && room->second.start_time != -1 &&
                Utils::getTimeM(model->cur_time) >= room->second.end_time) {
                showToast(KazModel::getStr("room_match_over"), 1);
                break;
            }
            // Until the server's pre-ready message has set the flag, the buttons are left as they
            // are.
            if (preReadySeen && buttons_) {
                buttons_->setBetEnable(false);
            }
            break;
        }
        case kChatAction:
            RoomMillionChatLayer::startRoomChat(50, 0);
            break;
        case kQueueAction:
            requestUpTableList(true);
            break;
        case kLeaveAction:
            keyBackClicked();
            break;
        case kHallAction:
            if (seated) {
                // He must go down first: the queue pop-up has the button.
                showToast("您已上桌，需要下桌才可以退出房间哦～", 1);
                requestUpTableList(false);
                break;
            }
            // Polling is held first, because setTVState(1) gives the client to the model's
            // listener while this table still lives for a moment. The leave request goes out
            // before the 1014 that setTVState sends, and onExit later finds listening already on.
            stopPolling = true;
            goingAway = true;
            RoomMillionMessages::send(RoomMillionMessages::leaveRoom());
            million->setTVState(1);
            backHall();
            break;
        case kCancelAction:
        default:
            break;
    }
}

int RoomMillionScene::handler_cmd(JPacket& packet) {
    // Built from the list in ROOM_MILLION_SERVER_HANDLERS, which pairs each command with a
    // method's name; a new command is added to that list. The extra last row gives the game start
    // a second command number.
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
    // After a gap the table's state is out of date, and a message that builds on it would be
    // applied to the wrong hand. All but the full table state is dropped, not kept for later.
    if (resyncMode && cmd != kTableInfoCmd) {
        return 0;
    }
    // The first row with the number is used; a command without a row is ignored.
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
    // A player who goes down keeps his old seat as the reference, so the view does not turn under
    // him. Without either seat, seat 0 is at the bottom.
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
    // Counts seats onward from the reference, which lands on position 0. With reference 3, seat 4
    // gives 1, and seat 0 gives -3 + 5 = 2. The remainder keeps the reference below kTableSeats,
    // so one addition is enough to bring a negative value into range.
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
    // The inverse of getPosBySeatid: with reference 3, position 2 gives 5, and 5 - 5 is seat 0
    // again. The two have to be changed together.
    const int s = position + referenceSeat() % kTableSeats;
    return s >= kTableSeats ? s - kTableSeats : s;
}

eng::Point RoomMillionScene::getPlayerPos(int position) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The positions run counter-clockwise from the bottom centre: 1 and 2 up the right side, 3 and
    // 4 down the left.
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
    // For the audience mySeatId is -1, so no seat of the table matches, but an id of -1 does.
    return seatid == RoomMillionModel::getInstance()->mySeatId;
}

bool RoomMillionScene::isState(int state) const {
    return RoomMillionModel::getInstance()->tableState == state;
}

int RoomMillionScene::getSexBySeatid(int seatid) const {
    const auto& players = RoomMillionModel::getInstance()->players;
    const auto found = players.find(seatid);
    // A seat without a record reads 0.
    return found == players.end() ? 0 : found->second.sex;
}

// The table's state.

void RoomMillionScene::stopAllTimer() {
    // Stops the table's own seats; the two off-screen places take no turns.
    for (int position = 0; position < kTableSeats; ++position) {
        if (seats_[position]) {
            seats_[position]->stopTimer();
        }
    }
    if (tips_) {
        tips_->hideTime();
    }
}

void RoomMillionScene::syncPlayerInfo() {
    KazModel* model = KazModel::getInstance();
    const RoomMillionModel* million = RoomMillionModel::getInstance();
    const auto found = million->players.find(million->mySeatId);
    // After a reset mySeatId reads 0 although the user may not sit there, so the record must carry
    // his user id too. Without that test another player's balances would overwrite his. For the
    // audience the lookup of -1 finds nothing.
    if (found == million->players.end() || found->second.uid != model->uid) {
        return;
    }
    const PlayerModel& own = found->second;
    model->rmb = own.rmb;
    model->money = own.money;
    model->coin = own.coin;
    model->match_stake = own.match_stake;
    model->forbidden_card = own.forbidden_card;
    model->double_card = own.double_card;
    model->change_card = own.change_card;
    if (tips_) {
        tips_->setMyInfo(own.money, own.money, 0);
    }
}

void RoomMillionScene::changeCoinLayer(int z) {
    if (chipsLayer_) {
        // Moves the whole chip layer among its siblings, so chips can pass over or under the seats
        // without being built again.
        reorderChild(chipsLayer_, z);
    }
}

void RoomMillionScene::timeoutCallback(int) {
    if (eng::Node* top = getChildByTag(kTopLayerTag)) {
        // The time to choose an opponent is over, so the compare pop-up goes; with none open,
        // nothing happens.
        top->removeChildByTag(kCompareTag, true);
    }
}

void RoomMillionScene::checkShowUpTableBtn() {
    if (!buttons_) {
        return;
    }
    // Hidden first and shown again only when all conditions hold: the table is idle, the user is
    // audience and one of the seats 0 to 4 is free. Call it again after any of these changes.
    buttons_->setUpTableVisible(false);
    const RoomMillionModel* million = RoomMillionModel::getInstance();
    if (million->tableState != 0 || million->mySeatId != -1) {
        return;
    }
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        const auto found = million->players.find(seatid);
        // An empty seat: the server's user id 0, or no one ever seated.
        if (found != million->players.end() && found->second.uid <= 0) {
            buttons_->setUpTableVisible(true);
            return;
        }
    }
}

void RoomMillionScene::setMillionRoomInfo(int current, int previous) {
    if (currentPool_) {
        currentPool_->setString(TextFormat::format("%d", {current}));
    }
    // -1 means the previous pool is not known here, and its old amount stays. The current pool is
    // written whatever its value.
    if (previousPool_ && previous != -1) {
        previousPool_->setString(TextFormat::format("%d", {previous}));
    }
}

// The small messages of the table.

void RoomMillionScene::handler_server_login_succ_uc(JPacket&) {}

void RoomMillionScene::handler_server_login_err_uc(JPacket& packet) {
    // Only a login taken over elsewhere is acted on.
    if (JsonRead::intOf(packet.tojson(), "code") != 505) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    // The heartbeat and the poll stop before the answer goes out: with updateGame still running,
    // the table could log in again and take the session back. The dialog reports to the model's
    // quitCallback, not to this table.
    model->stopHeartbeat();
    unschedule(eng::selector(&RoomMillionScene::updateGame));
    RoomMillionMessages::send(RoomMillionMessages::leave());
    if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2)) {
        dialog->setSelector(model, eng::selector(&KazModel::quitCallback));
        dialog->setTitle(KazModel::getStr("room_saft_title"));
        dialog->setString(TextFormat::format(KazModel::getStr("room_saft_content"), {model->tel}));
    }
}

void RoomMillionScene::handler_server_rebind_uc(JPacket&) {}

void RoomMillionScene::handler_server_logout_err_uc(JPacket&) {}

void RoomMillionScene::handler_server_bet_err_uc(JPacket&) {
    // A refusal is just logged; no stake or balance is changed here.
    eng::log("million table: a bet was refused");
}

void RoomMillionScene::handler_server_game_preready_bc(JPacket&) {
    preReadySeen = true;
}

void RoomMillionScene::handler_server_chat_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    int seatid = 0;
    // -1 is allowed here, since the audience may talk too.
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
    // The second set lies 15 further on: phrase 3 is looked up as 3, or as 18 when the speaker's
    // sex is 2. Numbers outside 1 to 15, such as the -1 of a typed line, use the message's own
    // text.
    if (chatid >= 1 && chatid <= kPhrases) {
        line.text =
            KazModel::getInstance()->getRoomChatStr(line.sex == 2 ? chatid + kPhrases : chatid);
    } else {
        line.text = JsonRead::textOf(message, "text");
    }
    // Recorded whether or not the chat is open, so that the history is complete when it is opened
    // later.
    RoomMillionModel::getInstance()->recordChatMillion(line);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // The chat is a child of the running scene, not of this table. The cast gives null if another
    // kind of node carries the tag.
    auto* chat = running ? dynamic_cast<RoomMillionChatLayer*>(
                               running->getChildByTag(RoomMillionChatLayer::kTag))
                         : nullptr;
    if (chat) {
        chat->addChat(line);
    }
    if (!tips_) {
        return;
    }
    // A seated player's line appears at his seat. An audience line has no seat and is shown with
    // the speaker's name, but not while the chat is open, where addChat has just put it.
    if (seatid != -1) {
        tips_->showChat(getPosBySeatid(seatid), line.text);
    } else if (!chat) {
        tips_->showChat(line.sex, line.name, line.text);
    }
}

void RoomMillionScene::handler_server_face_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    int seatid = 0;
    // The audience is refused: a face is drawn at a seat, and -1 has no position.
    if (!tips_ || !validSeat(message, "seatid", false, seatid)) {
        return;
    }
    tips_->showFace(getPosBySeatid(seatid), JsonRead::intOf(message, "faceid"));
}

void RoomMillionScene::handler_server_bigface_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    int from = 0;
    int to = 0;
    if (!tips_ || !validSeat(message, "seatid", false, from) ||
        !validSeat(message, "target_seatid", false, to)) {
        return;
    }
    const auto& players = RoomMillionModel::getInstance()->players;
    const auto sender = players.find(from);
    // The sender's record supplies the sex passed on below, so a throw from a seat without a
    // player is dropped. The target is checked for its range alone.
    if (sender == players.end() || sender->second.uid <= 0) {
        return;
    }
    tips_->showBigFace(getPosBySeatid(from), getPosBySeatid(to), JsonRead::intOf(message, "type"),
                       sender->second.sex);
}

void RoomMillionScene::handler_server_get_box_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    int seatid = 0;
    if (!tips_ || !validSeat(message, "seatid", false, seatid)) {
        return;
    }
    const int position = getPosBySeatid(seatid);
    // Position 0 shows no box: it is the user's own seat or, for the audience, the reference seat.
    if (position == 0) {
        return;
    }
    tips_->showBox(position, JsonRead::intOf(message, "type"), JsonRead::intOf(message, "value"));
}
