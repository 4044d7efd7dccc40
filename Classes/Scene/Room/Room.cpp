/*
 * Plays a classic table from the server's messages. updateGame runs a TablePoll, which takes one
 * event at a time from the TCP client and passes a parsed packet to handler_cmd, whose table finds
 * the handler. Handlers store the news in KazModel and bring the child widgets into line. While
 * cards fly or a result is shown, busy keeps later messages in the queue; faPaiOver or resetGame
 * lets them through. Messages name seat ids but widgets are indexed by screen position, the
 * player's own being 0, so getPosBySeatid stands between them.
 */
#include "Scene/Room/Room.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/Room/RoomAction.h"
#include "Scene/Room/RoomBack.h"
#include "Scene/Room/RoomBalance.h"
#include "Scene/Room/RoomCard.h"
#include "Scene/Room/RoomChat.h"
#include "Scene/Room/RoomChip.h"
#include "Scene/Room/RoomInfo.h"
#include "Scene/Room/RoomMessages.h"
#include "Scene/Room/RoomPlayer.h"
#include "Scene/Room/RoomTip.h"
#include "Scene/Shop/FastBuy.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "Scene/Shop/Shop.h"
#include "app/Sound.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/scene/Transition.h"
#include "globally/GlobalInstance.h"
#include "globally/GlobalService.h"
#include "jni/MiscHelper.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/TcpClient.h"
#include "net/TcpResponse.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/Marquee.h"

// The last hand-end message. The steps that show a result run long after the handler's own packet
// is gone, so they read this copy. There is one for the whole program: busy has to stay set until
// resetGame, or a second hand end could overwrite it while the first is still being shown.
JPacket endJpacket;

eng::Scene* Room::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (Room* layer = Room::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

bool Room::init() {
    KazModel* model = KazModel::getInstance();
    model->inTable = 1;
    // Cleared before the first poll. Left set, it would make TablePoll::run count background
    // frames before it took any message.
    model->backFromBackground = 0;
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
    model->reset();
    Level::getInstance()->setLevel(0);

    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("Room/room.plist", "Room/room.png");
    frames.addSpriteFramesWithFile("Room/room-chat.plist", "Room/room-chat.png");
    frames.addSpriteFramesWithFile("Room/room-button.plist", "Room/room-button.png");

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* table = eng::Sprite::create("Room/room-table.jpg")) {
        table->setPosition(win.width / 2, win.height / 2);
        addChild(table, -1);
    }
    // Both pictures are picked by room id: room 2 loads room-id2.png and room-bet2.png. A room
    // without such a picture just shows none.
    if (eng::Sprite* id =
            eng::Sprite::create(TextFormat::format("Room/room-id%d.png", {model->roomId}))) {
        id->setPosition(350, 215);
        addChild(id, -1);
    }
    if (eng::Sprite* bet =
            eng::Sprite::create(TextFormat::format("Room/room-bet%d.png", {model->roomId}))) {
        // Anchored at the middle of its left edge, so bet pictures of different widths all begin
        // at x 400.
        bet->setAnchorPoint(eng::Point(0, 0.5f));
        bet->setPosition(400, 215);
        addChild(bet, -1);
    }
    tableNotice_ = eng::Sprite::create("Room/million2/table_tip.png");
    if (tableNotice_) {
        tableNotice_->setPosition(win.width / 2, 190);
        tableNotice_->setVisible(false);
        addChild(tableNotice_, 0);
    }
    if (eng::Sprite* border = eng::Sprite::create("Room/room-my-border.png")) {
        border->setVisible(false);
        addChild(border, 0, kOwnBorderTag);
    }
    if (eng::Sprite* border = eng::Sprite::create("Room/room-player-border.png")) {
        border->setVisible(false);
        addChild(border, 0, kPlayerBorderTag);
    }
    // Empty layers that fix the stacking order by their z. The seats lie at 20, the chips at 30,
    // the info at 50 and the top layer at 70. The chips layer is the one that moves later, through
    // changeCoinLayer.
    static const struct {
        int tag;
        int z;
    } kLayers[] = {{10, 10},          {kSeatsLayerTag, 20}, {kChipsLayerTag, 30},
                   {13, 40},          {kInfoLayerTag, 50},  {15, 60},
                   {kTopLayerTag, 70}};
    for (const auto& entry : kLayers) {
        addChild(eng::Layer::create(), entry.z, entry.tag);
    }
    // Kept because changeCoinLayer needs it repeatedly. It has to be found before initRoom, which
    // puts chips_ into it.
    chipsLayer_ = getChildByTag(kChipsLayerTag);
    model->marqueeMode = 2;
    if (Marquee* bar = Marquee::create()) {
        bar->setPosition(win.width / 2 - 5, 445);
        getChildByTag(kTopLayerTag)->addChild(bar, 80, kMarqueeTag);
    }
    // The model calls this back after a purchase. onExit withdraws it if this table is still the
    // target.
    model->setSelector(this, eng::selector(&Room::updateFromBuyMoney));
    initRoom();
    leaving = false;
    busy = false;
    dealing = false;
    allInSeen = false;
    // Started after the widgets exist and the flags are cleared, because the first poll may
    // already handle a message.
    schedule(&Room::updateGame);
    GlobalInstance::getInstance()->nosee_count = 0;
    model->chatRecord.clear();
    return true;
}

// Creates the widgets the handlers work on. A create() may return null, in which case its pointer
// stays null; that is why the handlers test chips_, info_, action_, cards_ and tips_ before using
// them.
void Room::initRoom() {
    eng::Node* seats = getChildByTag(kSeatsLayerTag);
    eng::Node* info = getChildByTag(kInfoLayerTag);
    eng::Node* top = getChildByTag(kTopLayerTag);
    chips_ = RoomChip::create();
    if (chips_) {
        chipsLayer_->addChild(chips_, 0, kChipTag);
    }
    info_ = RoomInfo::create();
    if (info_) {
        info_->setPosition(0, 0);
        info_->setCurRound(0);
        info_->setTotalBet(0);
        info_->setCurBet(0);
        info->addChild(info_, 0);
    }
    action_ = RoomAction::create();
    if (action_) {
        action_->setSelector(this, eng::selector(&Room::actionCallBack));
        top->addChild(action_, 0);
    }
    // Widgets are made for kSeats positions, the same bound that seat() and validSeat check. The
    // loops over a hand run to kTableSeats, the size of the ring that getPosBySeatid turns.
    for (int id = 0; id < kSeats; ++id) {
        RoomPlayer* player = RoomPlayer::create();
        seats_[id] = player;
        if (!player) {
            continue;
        }
        player->setId(id);
        player->setPosition(getPlayerPos(id));
        player->setDrection(id == 1 || id == 2 || id == 3 ? 1 : 0);
        seats->addChild(player, 0);
    }
    cards_ = RoomCard::create();
    if (cards_) {
        // At z -1 the cards lie below the player widgets, which share this layer at 0.
        seats->addChild(cards_, -1, kCardsTag);
    }
    tips_ = RoomTip::create();
    if (tips_) {
        top->addChild(tips_, 10, kTipsTag);
    }
}

void Room::onExit() {
    KazModel* model = KazModel::getInstance();
    // A later result must not reach a table that is gone.
    if (model->selectorTarget == this) {
        model->setSelector(nullptr, nullptr);
    }
    setKeypadEnabled(false);
    setAccelerometerEnabled(false);
    eng::Layer::onExit();
}

void Room::keyBackClicked() {
    // The pop-up reports its choice to actionCallBack, the same dispatcher the table's buttons
    // use. The button with kLeaveAction comes back here, so the key and the button open the same
    // question.
    if (RoomBack* back = RoomBack::startRoomBack(50, 0)) {
        back->setSelector(this, eng::selector(&Room::actionCallBack));
    }
}

// Null for a position outside the table as well as for a widget that could not be created. Callers
// can therefore pass on a position computed from a message and test just the result.
RoomPlayer* Room::seat(int position) const {
    return position >= 0 && position < kSeats ? seats_[position] : nullptr;
}

// Sends nothing to the server. A player who leaves by choice goes through kHallAction, which sends
// the leave message before it calls this.
void Room::backHall() {
    KazModel::getInstance()->inTable = 0;
    eng::Director::getInstance()->replaceScene(GameHall::scene());
}

// Binds this table's state to the poll. The drop counter, the background counter and the resync
// flag are passed by address because run() changes them; busy and leaving are passed by value, as
// they stand at this call.
void Room::updateGame(float) {
    KazModel* model = KazModel::getInstance();
    TablePoll poll;
    poll.client = TcpClient::getInstance();
    poll.drops = &model->tableReconnects;
    poll.backgroundFrames = &backgroundFrames;
    poll.resyncMode = &resyncMode;
    poll.hold = busy;
    poll.goingAway = leaving;
    poll.relogin = [model] { RoomMessages::send(RoomMessages::relogin(model->uid, model->skey)); };
    poll.login = [this] { loginGame(); };
    poll.handle = [this](JPacket& packet) { handler_cmd(packet); };
    poll.owner = this;
    poll.netError = eng::selector(&Room::netError);
    poll.run();
}

// The order of the checks matters. The return from the background comes before hold, so a resync
// is requested even while an animation holds the queue. After that at most one event is taken per
// call, which lets a handler set busy before the next message is looked at.
void TablePoll::run() const {
    KazModel* model = KazModel::getInstance();
    if (model->backFromBackground != 0) {
        // The first kBackgroundFrames - 1 calls after the return just count. The next one compares
        // the clock with the time the program went to the background.
        if (++*backgroundFrames < Room::kBackgroundFrames) {
            return;
        }
        *backgroundFrames = 0;
        model->backFromBackground = 0;
        const int now = static_cast<int>(std::floor(eng::Clock::now()));
        if (now - model->backgroundTime > Room::kResyncSeconds) {
            // Whatever happened meanwhile is stale: the table starts over from
            // the full state the server sends after the login again.
            *resyncMode = true;
            // Emptied before the new login is sent, so the answer to it cannot be thrown away with
            // the old messages. Messages that still slip in before the full state are dropped by
            // handler_cmd while resyncMode is set.
            client->reset_response_queue();
            relogin();
        }
        return;
    }
    // Events stay queued in the client meanwhile, so nothing is lost. A dropped connection is
    // likewise noticed after the animation, not during it.
    if (hold) {
        return;
    }
    // The event taken from the queue belongs to this call and is freed at its end, whichever
    // branch is taken.
    std::unique_ptr<TcpResponse> event(client->get());
    if (!event) {
        return;
    }
    switch (event->type) {
        case TcpResponse::kConnected:
            login();
            break;
        // Data of any sort shows that the connection works, so even a body that does not parse
        // ends the row of drops.
        case TcpResponse::kData: {
            *drops = 0;
            JPacket packet;
            std::string body = event->data;
            if (packet.parse(body) == 0) {
                handle(packet);
            }
            break;
        }
        case TcpResponse::kConnectFailed:
        case TcpResponse::kDisconnected:
            // A reconnect that failed is one more drop: it is tried again.
            if (goingAway) {
                // The player is on his way out, so the connection is left down.
                break;
            }
            // Counts drops in a row. Up to kReconnectAlertAfter of them are answered by
            // reconnecting at once; the next one resets the count and asks the player instead. The
            // dialog's answer goes to the same netError, where 1 tries again.
            if (++*drops > Room::kReconnectAlertAfter) {
                *drops = 0;
                if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2)) {
                    dialog->setSelector(owner, netError);
                    dialog->setString(KazModel::getStr("room_net_error"));
                }
                break;
            }
            (owner->*netError)(1);
            // netError(1) has just started the reconnect. The first kReconnectToastAfter attempts
            // in a row stay silent, so a brief loss does not disturb the player.
            if (*drops > Room::kReconnectToastAfter) {
                showToast(KazModel::getStr("room_reconnet"), 1);
            }
            break;
        default:
            break;
    }
}

// Runs on each kConnected the table sees, which means after each reconnect. The first login was
// already made by LoadTable.
void Room::loginGame() {
    KazModel* model = KazModel::getInstance();
    RoomMessages::send(RoomMessages::login(model->uid, model->skey, false));
}

// Serves both the dialog, with the player's answer, and the poll, which passes 1 to reconnect
// without asking. Any other answer gives the table up.
void Room::netError(int answer) {
    KazModel* model = KazModel::getInstance();
    if (answer != 1) {
        // The frames are dropped before the textures they are cut from.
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
    // The port in the record is the one LoadTable stored on entry, so a reconnect needs no new
    // HTTP request.
    client->set_host_port(room->second.ip, room->second.port);
    client->connect();
}

// Seat mapping.

int Room::getPosBySeatid(int seatid) const {
    // Turns the ring of seats so that the player's own seat becomes position 0. With five seats
    // and the player in seat 3, seat 4 becomes position 1, and seat 1 gives -2 and so position 3.
    // The id itself is not checked here; validSeat and seat() do that.
    const int d = seatid - KazModel::getInstance()->seatid;
    return d < 0 ? d + kTableSeats : d;
}

// The inverse of getPosBySeatid. With five seats and the player in seat 3, position 3 gives 6 and
// so seat 1 again.
int Room::getSeatidByPos(int position) const {
    const int s = position + KazModel::getInstance()->seatid;
    return s >= kTableSeats ? s - kTableSeats : s;
}

// The player's own place is at the bottom left. Positions 1 and 2 share the right edge, lower one
// first, and 3 and 4 the left edge, upper one first. A position beyond these is put at x 900.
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

// Searches with find, so empty seats gain no record. The -1 for a player who is not seated has to
// be tested before it is turned into a position, as bankerPosition does.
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

// 0 means that the seat has no record; the chat handler tells 1 and 2 apart.
int Room::getSexBySeatid(int seatid) const {
    const auto& players = KazModel::getInstance()->players;
    const auto found = players.find(seatid);
    return found == players.end() ? 0 : found->second.sex;
}

bool Room::isState(int state) const {
    return KazModel::getInstance()->state == state;
}

// ROOM_SERVER_HANDLERS lists the commands with their handlers and is expanded here into a lookup
// table, so a new message needs an entry in that list and a member of that name. A command without
// an entry is ignored. The result is 0 in every case.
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
    // After a long absence the table is stale, and a bet or a hand end applied to it would show
    // nonsense. Everything is dropped until the full state arrives, whose handler clears the flag.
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

void Room::handler_server_login_err_uc(JPacket& packet) {
    // Only a login taken over elsewhere is acted on.
    if (JsonRead::intOf(packet.tojson(), "code") != 505) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    model->stopHeartbeat();
    // With the poll stopped, the connection loss that may follow is not noticed here, so it starts
    // no reconnect that would fight with the other login.
    unschedule(eng::selector(&Room::updateGame));
    RoomMessages::send(RoomMessages::leave());
    if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 2)) {
        dialog->setSelector(model, eng::selector(&KazModel::quitCallback));
        dialog->setTitle(KazModel::getStr("room_saft_title"));
        dialog->setString(TextFormat::format(KazModel::getStr("room_saft_content"), {model->tel}));
    }
}

// --- helpers ---

namespace {

// The most chips a table state's pot is shown with.
constexpr int kMaxPotChips = 100;

// Guards the players map against ids from messages: operator[] would add a record for whatever
// number arrived.
bool validSeat(int seatid) {
    return seatid >= 0 && seatid < Room::kSeats;
}

// The player's own seat record; null while his seat id is outside the table,
// so that a message about it adds no record.
PlayerModel* ownSeat(KazModel* model) {
    return validSeat(model->seatid) ? &model->players[model->seatid] : nullptr;
}

// The n-th value of an array as an int, 0 when missing.
int cardAt(const Json::Value& cards, int index) {
    return JsonRead::intAt(cards, index);
}

// Runs the step as an action of the node, after the delay. Delays count from the call, so several
// calls made together run side by side rather than one after another.
void runAfter(eng::Node* node, float delay, std::function<void()> step) {
    node->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                          eng::CallFunc::create(std::move(step))));
}

}  // namespace

// Copies a record's visible values to the widget at a screen position, which is not a seat id.
// Whoever changes the record later has to update the widget again.
void Room::fillSeat(int position, const PlayerModel& player) {
    RoomPlayer* widget = seat(position);
    if (!widget) {
        return;
    }
    widget->setUid(player.uid);
    widget->setSeatid(player.seatid);
    widget->setName(player.name);
    widget->setMoney(player.money);
    widget->setRmb(player.rmb);
    widget->setVipLevel(player.vlevel);
    widget->setAvatar(player.avatar, player.sex);
}

// Tests for -1 before the conversion. With five seats and the player in seat 0, getPosBySeatid(-1)
// would give 4, and a banker who is not seated would be marked on a real seat.
int Room::bankerPosition() const {
    const int seatid = getSeatidByUid(KazModel::getInstance()->banker_uid);
    return seatid < 0 ? -1 : getPosBySeatid(seatid);
}

// Moves all chips at once relative to the other layers. They go under while cards are dealt or
// compared, over for the betting and to the top when a hand ends.
void Room::changeCoinLayer(int z) {
    if (chipsLayer_) {
        reorderChild(chipsLayer_, z);
    }
}

void Room::stopAllTimer() {
    for (int position = 0; position < kTableSeats; ++position) {
        if (seats_[position]) {
            seats_[position]->stopTimer();
        }
    }
    if (tips_) {
        tips_->hideTime();
        tips_->hideRatioTime();
    }
}

// Copies the player's own seat record into the account fields of KazModel, which checks such as
// bankruptTip and shakeToBet read. The uid is compared because the seat id may name a seat that
// someone else holds; his balance would otherwise become the player's.
void Room::syncPlayerInfo() {
    KazModel* model = KazModel::getInstance();
    const auto found = model->players.find(model->seatid);
    if (found == model->players.end() || found->second.uid != model->uid) {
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
    model->keepTableBet(own.bet);
}

void Room::checkShowTimeCount() {
    if (tips_) {
        tips_->hideTime();
    }
}

void Room::startTip() {
    if (info_) {
        info_->startTip();
    }
}

// Called by the start handlers when the player's own seat is among those dealt in, so watching a
// hand does not count. Rooms 1 to 5 have a counter of their own besides the daily one.
void Room::countHand() {
    AchievementModel* achievements = AchievementModel::getInstance();
    achievements->checkDalyPlay(1);
    switch (KazModel::getInstance()->roomId) {
        case 1:
            achievements->checkchujcNums(1);
            break;
        case 2:
            achievements->checkzhongjcNums(1);
            break;
        case 3:
            achievements->checkgaojcNums(1);
            break;
        case 4:
            achievements->checktuhcNums(1);
            break;
        case 5:
            achievements->checkdascNums(1);
            break;
        default:
            break;
    }
}

// Opens the declaration once the cards are dealt. Hand types 11 to 13 need no picking: the card
// buttons, the combination and the hint are off and the type itself is shown. With type 7, for
// example, the player still has to pick his cards. kHasBullAction tests the same range, so the two
// have to agree.
void Room::showBullButtons(int handType) {
    if (!action_ || !cards_) {
        return;
    }
    action_->setDouniuBtnVisible(true);
    const bool special = handType >= 11 && handType <= 13;
    action_->setCardBtnEnable(!special);
    cards_->setCombinationVisible(!special);
    if (special) {
        cards_->showSpecialCardTypeFlag(handType);
    }
    action_->setYesBtnEnable(true);
    action_->setTipBtnEnable(!special);
}

// The deal is started before its end is polled for, since faPaiOver takes the absence of a running
// deal as the end. The model's card_type has to be stored before the call, because faPaiOver picks
// the buttons by it.
void Room::startHandDeal(const Json::Value& seatids, const Json::Value& cards) {
    changeCoinLayer(kChipsUnder);
    dealCards(seatids, cards);
    schedule(&Room::faPaiOver);
    allInSeen = false;
    if (info_) {
        info_->stopTip();
    }
}

void Room::dealCards(const Json::Value& seatids, const Json::Value& cards) {
    KazModel* model = KazModel::getInstance();
    if (cards_) {
        cards_->beginFaPai();
    }
    // It is nobody's turn during the deal; nextUserEnterBet rejects -1 through validSeat.
    model->cur_seat = -1;
    dealing = true;
    // Holds the message queue until faPaiOver. dealing is the finer flag: it keeps
    // handler_server_next_bet_bc from starting a turn while cards fly.
    busy = true;
    float delay = kDealStart;
    const int count = JsonRead::sizeOf(seatids);
    const bool ownCards = JsonRead::sizeOf(cards) > 0;
    for (int i = 0; i < count; ++i) {
        const int seatid = JsonRead::intAt(seatids, i);
        const int position = getPosBySeatid(seatid);
        for (int slot = 0; slot < RoomCard::kSlots; ++slot) {
            // The delay grows with each card across all seats, so the cards leave one by one and a
            // hand is filled before the next seat begins. With five slots, the second seat's first
            // card is the sixth and starts at kDealStart plus six steps.
            delay += kDealStep;
            // Only the player's own cards have values. The other seats, and the own one when the
            // message brings no cards, are dealt with 0.
            const int value = isMyPlayer(seatid) && ownCards ? cardAt(cards, slot) : 0;
            if (cards_) {
                cards_->showCard(position, slot, delay, value);
            }
        }
    }
}

// Polled until the last card has landed, then removes itself. Without cards_ there is nothing to
// wait for and the first call ends the deal; otherwise busy would stay set and the table would
// take no further message.
void Room::faPaiOver(float) {
    if (cards_ && cards_->runningDeals() > 0) {
        return;
    }
    unschedule(eng::selector(&Room::faPaiOver));
    changeCoinLayer(kChipsOver);
    dealing = false;
    busy = false;
    showBullButtons(KazModel::getInstance()->card_type);
}

// Clears what belongs to a single hand, in the widgets and in the records alike: bets, timers and
// the marks of used props. The balances in the records are kept.
void Room::resetPlayer() {
    for (int position = 0; position < kSeats; ++position) {
        if (RoomPlayer* widget = seats_[position]) {
            widget->stopTimer();
            widget->resetBet();
        }
    }
    for (auto& [seatid, player] : KazModel::getInstance()->players) {
        (void)seatid;
        player.bet = 0;
        player.is_forbidden = 0;
        player.is_double = 0;
    }
    if (cards_) {
        for (int position = 0; position < kTableSeats; ++position) {
            cards_->setJinBiRound(position, 0);
            cards_->setFanBeiRound(position, 0, 0);
        }
    }
    if (tips_) {
        tips_->hideTime();
        tips_->hideRatioTime();
        tips_->hideStartTime();
    }
}

void Room::resetGame() {
    KazModel* model = KazModel::getInstance();
    // Lets the queued messages through again from the next poll. Both hand-end sequences finish
    // here, and a full table state begins here.
    busy = false;
    allInSeen = false;
    if (cards_) {
        cards_->resetCard();
        cards_->hideAllCard();
        cards_->hideAllFlag();
        cards_->finishShowCards();
    }
    if (tips_) {
        tips_->hideRatioInfo();
        tips_->hideComplete();
    }
    if (action_) {
        action_->setTipBtnEnable(true);
    }
    if (chips_) {
        chips_->removeAllChips();
    }
    model->cur_round = 0;
    model->cur_bet = 0;
    model->total_bet = 0;
    if (info_) {
        info_->setCurRound(0);
        info_->setCurBet(0);
        info_->setTotalBet(0);
    }
    resetPlayer();
    // Comes after resetPlayer has set the bets to 0, so keepTableBet receives 0 instead of the bet
    // of the finished hand.
    syncPlayerInfo();
}

// --- the hand ---

void Room::handler_server_login_succ_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    if (!validSeat(seatid)) {
        return;
    }
    // operator[] creates the record when the seat has had no occupant yet; the range check above
    // bounds how many there can be.
    PlayerModel& player = KazModel::getInstance()->players[seatid];
    // A new occupant never shows the last one's props.
    player.is_change = 0;
    player.is_double2 = 0;
    player.reset();
    RoomMessages::readPlayer(message, player);
    // Set after the message has been read, so the checked seat id is the one that stands.
    player.seatid = seatid;
    fillSeat(getPosBySeatid(seatid), player);
}

void Room::handler_server_logout_succ_bc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    if (isMyPlayer(seatid)) {
        // Set before anything else, so that a connection lost from now on is not brought back by
        // the poll.
        leaving = true;
        switch (JsonRead::intOf(message, "type")) {
            case 2:
                // Type 2 enters a table again over the connection that is still open. The poll of
                // this scene stops, because messages taken here during the fade would be missing
                // in the new one.
                busy = true;
                unschedule(eng::selector(&Room::updateGame));
                eng::Director::getInstance()->replaceScene(
                    eng::TransitionFade::create(kReenterFade, Room::scene()));
                break;
            case 1:
                showToast(KazModel::getStr("room_be_logout"), 1);
                backHall();
                break;
            case 3:
                // Type 3 keeps the table on screen until the dialog is answered. bankruptTip then
                // leads to the hall, to a purchase or to the shop.
                if (AlertDialog* dialog = AlertDialog::startAlertDialog(50, 0, 26)) {
                    dialog->setSelector(this, eng::selector(&Room::bankruptTip));
                }
                break;
            default:
                backHall();
                break;
        }
        return;
    }
    if (!validSeat(seatid)) {
        return;
    }
    const int position = getPosBySeatid(seatid);
    // Looked up before the record is reset, since the search goes by the uid stored in the seat
    // records.
    const int banker = bankerPosition();
    if (banker >= 0 && banker == position && tips_) {
        tips_->setDealerVisible(false);
    }
    // The record stays in the map, merely reset. Handlers that walk a result therefore test for a
    // uid of 0 or less to find an empty seat, not for a missing record.
    model->players[seatid].reset();
    if (RoomPlayer* widget = seat(position)) {
        widget->reset();
        widget->setUid(-1);
        widget->setName("");
        widget->hideMoney();
        widget->hideRmb();
        widget->stopTimer();
        widget->hideAvatar();
        widget->hideVipLevel();
        widget->hideRankBadges();
    }
    if (cards_) {
        // The cards and prop marks of the seat go too, so that nothing of the departed player is
        // left for the next one.
        cards_->hideCard(position);
        cards_->hideFlag(position);
        cards_->setJinBiRound(position, 0);
        cards_->setFanBeiRound(position, 0, 0);
    }
    if (tips_) {
        tips_->hideTime();
    }
}

void Room::handler_server_table_info_uc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    resetGame();
    model->reset();
    const auto room = model->rooms.find(model->roomId);
    // The room's chip values, or zeros for a room without a record. Zeros are harmless further on:
    // the split of the pot skips them and the betting tests the largest chip before it divides.
    for (int i = 0; i < 5; ++i) {
        model->raiseChips[i] = room == model->rooms.end() ? 0 : room->second.info[i];
    }
    // A default that a betting_time other than 0 in the message replaces below.
    model->betting_time = static_cast<int>(kTurnTime);
    model->tableVal20 = kRoundLimit;

    // Has to be stored before the players are placed, because getPosBySeatid counts every position
    // from the player's own seat.
    model->seatid = JsonRead::intOf(message, "seatid");
    model->state = JsonRead::intOf(message, "state");
    model->cur_round = JsonRead::intOf(message, "cur_round");
    model->cur_seat = JsonRead::intOf(message, "cur_seat");
    model->cur_bet = JsonRead::intOf(message, "cur_bet");
    model->total_bet = JsonRead::intOf(message, "total_bet");
    model->banker_uid = JsonRead::intOf(message, "banker_uid");
    model->tip_single_money = JsonRead::intOf(message, "tip_single_money");
    model->multi_flag = JsonRead::intOf(message, "multi_flag");
    if (tableNotice_) {
        tableNotice_->setVisible(model->multi_flag == 1);
    }
    if (info_) {
        info_->setCurBet(model->cur_bet);
        info_->setCurRound(model->cur_round);
        info_->setTotalBet(model->total_bet);
    }
    if (const int time = JsonRead::intOf(message, "betting_time"); time != 0) {
        model->betting_time = time;
    }

    // Finds the chip equal to the current bet, which becomes the largest one the pot is shown
    // with. Without a match the index stays 0 and the pot is built from raiseChips[0] alone.
    int chipIndex = 0;
    for (int i = 0; i < 5; ++i) {
        if (model->raiseChips[i] == model->cur_bet) {
            chipIndex = i;
            break;
        }
    }
    if (chips_) {
        chips_->removeAllChips();
    }
    if (cards_) {
        cards_->reset();
        cards_->hideAllCard();
        cards_->hideAllFlag();
    }
    if (tips_) {
        tips_->hideTime();
        tips_->hideRatioTime();
    }
    for (int position = 0; position < kTableSeats; ++position) {
        if (seats_[position]) {
            seats_[position]->reset();
        }
    }
    // The pot as chips, largest first; a chip worth nothing is skipped. A pot
    // of more than kMaxPotChips chips shows that many: a server's total must
    // not become millions of sprites.
    int rest = model->total_bet;
    int shown = 0;
    // With chips of 10, 50 and 100, a current bet of 50 and a pot of 170, the loop starts at 50:
    // three chips leave 20, then two chips of 10 leave 0. A remainder smaller than the last chip
    // is not shown.
    for (int i = chipIndex; i >= 0 && rest > 0; --i) {
        const int value = model->raiseChips[i];
        if (value <= 0) {
            continue;
        }
        const int count = rest / value;
        for (int n = 0; n < count && chips_ && shown < kMaxPotChips; ++n, ++shown) {
            chips_->sendBet(-1, value, 0);
        }
        // Subtracts the full count even when the limit has cut the chips short, so the smaller
        // chips are still worked out from the true remainder.
        rest -= count * value;
    }

    const Json::Value& players = JsonRead::member(message, "players");
    const Json::Value& ownCards = JsonRead::member(message, "cards");
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        const int seatid = JsonRead::intOf(entry, "seatid");
        if (!validSeat(seatid)) {
            continue;
        }
        // The seat was checked just above, so this adds records for real seats and for nothing
        // else a message may name.
        PlayerModel& player = model->players[seatid];
        RoomMessages::readPlayer(entry, player);
        RoomMessages::readProps(entry, player);
        player.seatid = seatid;
        const int position = getPosBySeatid(seatid);
        fillSeat(position, player);
        if (RoomPlayer* widget = seat(position)) {
            widget->stopTimer();
        }
        if (player.uid == model->banker_uid && tips_) {
            tips_->setDealer(position, "", false);
        }
        // Seats that are not in the hand, and every seat in state 3, get no cards, no multiple and
        // no mark of a finished choice.
        if (player.betting != 0 && model->state != 3) {
            const int multiple = JsonRead::intOf(entry, "multi_num");
            if (multiple > 0 && tips_) {
                tips_->showRatioInfo(position, multiple);
            }
            if (JsonRead::intOf(entry, "choose_flag") == 1 && tips_) {
                tips_->setCompleteVisible(position, true);
            }
            if (cards_) {
                cards_->showCard(position);
            }
        }
        if (cards_) {
            cards_->setJinBiRound(position, player.is_forbidden);
            cards_->setFanBeiRound(position, 0, player.is_double);
        }
        if (isMyPlayer(seatid)) {
            model->keepTableBet(player.bet);
        }
        // In state 2 the player is choosing his combination, so his cards are put back face up.
        // choose_flag tells whether he has already declared: if so the buttons stay away,
        // otherwise they open again as after a deal.
        if (model->state == 2) {
            if (isMyPlayer(seatid) && JsonRead::sizeOf(ownCards) > 0 && cards_) {
                for (int slot = 0; slot < RoomCard::kSlots; ++slot) {
                    cards_->showHoleCard(slot, cardAt(ownCards, slot));
                }
                // Stored before showBullButtons uses it; kHasBullAction later reads it from the
                // model too.
                model->card_type = JsonRead::intOf(message, "card_type");
                if (JsonRead::intOf(entry, "choose_flag") != 0) {
                    cards_->finishCombination(true);
                    if (action_) {
                        action_->setDouniuBtnVisible(false);
                        action_->setCardBtnEnable(false);
                    }
                } else {
                    cards_->finishCombination(false);
                    showBullButtons(model->card_type);
                }
            }
        }
    }
    if (model->state == 2 && tips_) {
        // The countdown goes on from the time the server says is left. The position -1 stands for
        // the table as a whole, not for a seat.
        tips_->showTime(-1, JsonRead::intOf(message, "remaining_time"));
    }
    if (info_) {
        info_->stopTip();
    }
    // The full state is in: the table takes every message again.
    resyncMode = false;
    Sound::getInstance()->playEffect("Sound/sound_gangjinru.ogg");
}

void Room::handler_server_ready_succ_bc(JPacket& packet) {
    const int seatid = JsonRead::intOf(packet.tojson(), "seatid");
    Sound::getInstance()->playGameEffect(7, getSexBySeatid(seatid));
    checkShowTimeCount();
}

void Room::handler_server_ready_err_uc(JPacket&) {}

void Room::handler_server_game_preready_bc(JPacket&) {}

void Room::handler_server_select_ratio_uc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    if (tips_) {
        tips_->hideDealerNameSprite();
        tips_->hideStartTime();
    }
    model->banker_uid = JsonRead::intOf(message, "banker_uid");
    // The banker chooses no multiple, so neither the buttons nor the countdown appear for him. His
    // uid is stored before the test, because the hand end needs it.
    if (model->banker_uid == model->uid) {
        return;
    }
    const Json::Value& offered = JsonRead::member(message, "multi_bet");
    if (offered.isNull()) {
        return;
    }
    std::vector<int> multiples;
    for (int i = 0; i < JsonRead::sizeOf(offered); ++i) {
        multiples.push_back(JsonRead::intAt(offered, i));
    }
    // The choice is built from the values the server offers, in their order, so no set of
    // multiples is fixed here.
    if (action_) {
        action_->createRatioTable(multiples);
    }
    if (tips_) {
        tips_->showRatioTime(3);
    }
}

void Room::handler_server_change_banker_bc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    if (tips_) {
        tips_->hideStartTime();
        tips_->setDealerVisible(false);
    }
    // Uid and name go into the model because in the rolling case the mark is set kBankerRoll
    // seconds later, when this message no longer exists.
    model->banker_uid = JsonRead::intOf(message, "banker_uid");
    model->bankerName = JsonRead::textOf(message, "banker_name");
    if (JsonRead::intOf(message, "type") == 1) {
        const Json::Value& players = JsonRead::member(message, "players");
        for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
            const int seatid = JsonRead::intOf(JsonRead::element(players, i), "seatid");
            // The index in the list is the widget's place in the roll, so the order of the players
            // in the message decides the order on the table.
            if (RoomPlayer* widget = seat(getPosBySeatid(seatid))) {
                widget->bankerShow(i);
            }
        }
        scheduleOnce(&Room::stopBanker, kBankerRoll);
        return;
    }
    // A banker who is not seated gets no mark.
    const int position = bankerPosition();
    if (position >= 0 && tips_) {
        tips_->setDealer(position, model->bankerName, false);
    }
}

// Stops the roll on all seats rather than on the ones that took part, so the list of the message
// need not be kept. The last argument of setDealer is true here, after a roll, and false where the
// mark is simply put down.
void Room::stopBanker(float) {
    for (RoomPlayer* widget : seats_) {
        if (widget) {
            widget->bankerStop();
        }
    }
    const int position = bankerPosition();
    if (position >= 0 && tips_) {
        tips_->setDealer(position, KazModel::getInstance()->bankerName, true);
    }
}

void Room::handler_server_start_countdown_bc(JPacket&) {
    if (tips_) {
        tips_->showStartAnimation(3.0f);
        tips_->showStartTime(3);
    }
}

void Room::handler_server_game_start_bc_3(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    if (cards_) {
        cards_->hideAllCard();
        cards_->hideAllFlag();
        cards_->reset();
    }
    if (chips_) {
        chips_->removeAllChips();
    }
    if (tips_) {
        tips_->showTime(-1, 15);
    }
    if (action_) {
        action_->setRatioVisible(false);
    }
    // All seats are prepared first and the listed ones are then marked as betting, so a player who
    // watches this hand is left out of it. The loop also gives empty seats a record.
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        model->players[seatid].prepra();
    }
    const Json::Value& seatids = JsonRead::member(message, "seatids");
    for (int i = 0; i < JsonRead::sizeOf(seatids); ++i) {
        const int seatid = JsonRead::intAt(seatids, i);
        if (!validSeat(seatid)) {
            continue;
        }
        PlayerModel& player = model->players[seatid];
        player.ready = 1;
        player.betting = 1;
        player.see = 0;
        player.status = 0;
        // The balances are taken from the stored records; this message brings none.
        if (RoomPlayer* widget = seat(getPosBySeatid(seatid))) {
            widget->setMoney(player.money);
            widget->setRmb(player.rmb);
        }
        if (isMyPlayer(seatid)) {
            countHand();
        }
    }
    const Json::Value& players = JsonRead::member(message, "players");
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        // A multiple of 0 means that the seat has none to show, as with a banker or a field that
        // is missing.
        const int multiple = JsonRead::intOf(entry, "num");
        if (multiple > 0 && tips_) {
            tips_->showRatioInfo(getPosBySeatid(JsonRead::intOf(entry, "seatid")), multiple);
        }
    }
    // Stored before startHandDeal, because faPaiOver opens the buttons for this type when the last
    // card has landed.
    model->card_type = JsonRead::intOf(message, "card_type");
    if (tips_) {
        tips_->hideRatioTime();
    }
    startHandDeal(seatids, JsonRead::member(message, "cards"));
}

void Room::handler_server_game_start_bc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    if (cards_) {
        cards_->hideAllCard();
        cards_->hideAllFlag();
        cards_->reset();
    }
    if (chips_) {
        chips_->removeAllChips();
    }
    model->cur_round = JsonRead::intOf(message, "cur_round");
    model->cur_bet = JsonRead::intOf(message, "cur_bet");
    model->total_bet = JsonRead::intOf(message, "total_bet");
    if (info_) {
        info_->setCurRound(model->cur_round);
        info_->setCurBet(model->cur_bet);
        info_->setTotalBet(model->total_bet);
    }
    // As in the other start handler, every seat is prepared and then the listed ones are marked,
    // so the rest do not count as players of the hand.
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        model->players[seatid].prepra();
    }
    const Json::Value& seatids = JsonRead::member(message, "seatids");
    for (int i = 0; i < JsonRead::sizeOf(seatids); ++i) {
        const int seatid = JsonRead::intAt(seatids, i);
        if (!validSeat(seatid)) {
            continue;
        }
        const int position = getPosBySeatid(seatid);
        if (chips_) {
            chips_->sendBet(position, model->cur_bet, 0);
        }
        Sound::getInstance()->playGameEffect(9, 0);
        PlayerModel& player = model->players[seatid];
        // The opening bet is taken off here without waiting for a balance from the server. The
        // subtraction is made in 64 bits and brought back into range by Utils::saturated, so
        // extreme values cannot overflow an int. With 1000 gold and a bet of 50 the seat shows
        // 950.
        player.money = Utils::saturated(static_cast<long long>(player.money) - model->cur_bet);
        player.bet = model->cur_bet;
        player.ready = 1;
        player.betting = 1;
        player.see = 0;
        player.status = 0;
        if (RoomPlayer* widget = seat(position)) {
            widget->setMoney(player.money);
            widget->setRmb(player.rmb);
        }
        if (isMyPlayer(seatid)) {
            countHand();
        }
    }
    if (tips_) {
        tips_->hideTime();
    }
    startHandDeal(seatids, JsonRead::member(message, "cards"));
}

void Room::handler_server_get_two_card(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    if (cards_) {
        cards_->beginFaPai();
    }
    dealing = true;
    busy = true;
    const Json::Value& seatids = JsonRead::member(message, "seatids");
    float delay = kDealStart;
    // Deals the slots from 3 on, one round at a time: slot 3 to every seat, then slot 4. dealCards
    // works the other way round and fills one hand after another. All cards go out with the value
    // 0, the player's own included.
    for (int slot = 3; slot < RoomCard::kSlots; ++slot) {
        for (int i = 0; i < JsonRead::sizeOf(seatids); ++i) {
            delay += kDealStep;
            if (cards_) {
                cards_->showCard(getPosBySeatid(JsonRead::intAt(seatids, i)), slot, delay, 0);
            }
        }
    }
    if (cards_) {
        // delay now holds the start of the last card, so the hand type appears 0.4 seconds after
        // that. With four seats and two slots each, the last card starts at kDealStart plus eight
        // steps.
        cards_->showDouNiuCardType(delay + 0.4f, 0, JsonRead::intOf(message, "card_type"));
    }
    changeCoinLayer(kChipsUnder);
    schedule(&Room::faPaiOver);
}

void Room::handler_server_select_card_bc(JPacket& packet) {
    const int seatid = JsonRead::intOf(packet.tojson(), "seatid");
    const int position = getPosBySeatid(seatid);
    if (tips_) {
        tips_->setCompleteVisible(position, true);
    }
    // The player's own buttons disappear here, on the server's confirmation, and not when
    // kHasBullAction sends the declaration. A declaration that is not accepted leaves them usable.
    if (!isMyPlayer(seatid)) {
        return;
    }
    if (cards_) {
        cards_->finishCombination(true);
        cards_->setCombinationVisible(false);
    }
    if (action_) {
        action_->setDouniuBtnVisible(false);
        action_->setCardBtnEnable(false);
    }
}

void Room::handler_server_combination_tip_uc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    // Without "tips" the message carries no new balance, so the number of free hints and the
    // stored rmb are left as they are.
    if (!JsonRead::member(message, "tips").isNull()) {
        model->tips = JsonRead::intOf(message, "tips");
        if (action_) {
            action_->setTipTimes(model->tips);
        }
        model->rmb = JsonRead::intOf(message, "rmb");
        if (seats_[0]) {
            seats_[0]->setRmb(model->rmb);
        }
        // The new balance goes into the seat record as well; otherwise the next syncPlayerInfo
        // would copy the old value back over it.
        PlayerModel* own = ownSeat(model);
        if (own && own->uid == model->uid) {
            own->rmb = model->rmb;
        }
    }
    switch (JsonRead::intOf(message, "type")) {
        case 0:
            showToast("当前没牛", 1);
            break;
        case 1:
            if (cards_) {
                cards_->combinationTip();
            }
            break;
        case 2:
            model->checkNoRMB(model->tip_single_money, 10, 2, false);
            // Returns rather than breaks: no hint was given, so the animation for a paid one must
            // not run.
            return;
        case 5:
            if (cards_) {
                cards_->selectAllCards();
            }
            break;
        default:
            break;
    }
    if (JsonRead::intOf(message, "incr_rmb") == 1 && seats_[0]) {
        seats_[0]->tipAnimation();
    }
}

void Room::handler_server_game_end_bc_2(JPacket& packet) {
    // Stays set through the whole chain: showPlayerCards, then showBalanceResult, then resetGame,
    // which clears it. Each link starts the next one by runAfter, so a change that skips a link
    // would leave the message queue held.
    busy = true;
    endJpacket = packet;
    changeCoinLayer(kChipsTop);
    if (action_) {
        action_->setDouniuBtnVisible(false);
        action_->setCardBtnEnable(false);
    }
    if (cards_) {
        cards_->setCombinationVisible(false);
    }
    // The countdown would otherwise run on beside the opened hands.
    stopAllTimer();
    if (cards_) {
        cards_->finishCombination(true);
    }
    showPlayerCards();
}

void Room::showPlayerCards() {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = endJpacket.tojson();
    const Json::Value& players = JsonRead::member(message, "players");
    const int count = JsonRead::sizeOf(players);
    // Opens one hand after its delay. Until then the seat carries the mark of a finished choice,
    // which a second timed step takes off at the moment the cards turn.
    auto show = [this, model](const Json::Value& entry, float delay) {
        const int seatid = JsonRead::intOf(entry, "seatid");
        const int position = getPosBySeatid(seatid);
        const Json::Value& hand = JsonRead::member(entry, "cards");
        const int type = JsonRead::intOf(entry, "card_type");
        if (cards_) {
            cards_->showPlayerCards(position, cardAt(hand, 0), cardAt(hand, 1), cardAt(hand, 2),
                                    cardAt(hand, 3), cardAt(hand, 4), type, getSexBySeatid(seatid),
                                    delay);
        }
        if (tips_) {
            tips_->setCompleteVisible(position, true);
            // The timed step captures the widget pointer and the position by value, because it
            // runs when this lambda's own variables are long gone.
            RoomTip* tips = tips_;
            runAfter(this, delay, [tips, position] { tips->setCompleteVisible(position, false); });
        }
        // The achievement counts when the seat is the player's and the record in it is really his
        // account, not someone who has taken the seat number.
        if (validSeat(seatid) && isMyPlayer(seatid) && model->players[seatid].uid == model->uid) {
            AchievementModel::getInstance()->roomGetCardType(type);
        }
    };
    for (int i = 0; i < count; ++i) {
        // The hands open one after another, kShowStep apart. The banker follows as number count,
        // so with three players he opens at kShowFirst plus three steps.
        show(JsonRead::element(players, i), kShowFirst + kShowStep * static_cast<float>(i));
    }
    const Json::Value& banker = JsonRead::member(message, "banker");
    if (banker.isObject()) {
        show(banker, kShowFirst + kShowStep * static_cast<float>(count));
    }
    // Moves along with the number of hands, so the result appears the same time after the last one
    // however many play.
    runAfter(this, kResultAfter + kShowStep * static_cast<float>(count),
             [this] { showBalanceResult(); });
}

void Room::showBalanceResult() {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = endJpacket.tojson();
    const Json::Value& players = JsonRead::member(message, "players");
    const Json::Value& banker = JsonRead::member(message, "banker");
    // Both amounts are read as positive numbers: 0 won and 300 lost gives -300.
    auto net = [](const Json::Value& entry) {
        return JsonRead::intOf(entry, "win_money") - JsonRead::intOf(entry, "lose_money");
    };
    const bool ownBanker = model->banker_uid == model->uid;
    bool tookPart = false;
    int result = 0;
    // The banker's own figures are in a separate object of the message. Everyone else finds
    // himself in the list by his seat id.
    if (ownBanker && banker.isObject()) {
        tookPart = true;
        result = net(banker);
    } else {
        for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
            const Json::Value& entry = JsonRead::element(players, i);
            if (isMyPlayer(JsonRead::intOf(entry, "seatid"))) {
                tookPart = true;
                result = net(entry);
            }
        }
    }
    if (tookPart) {
        if (tips_) {
            // The effect is 0 for a gain, 1 for a loss and 2 for an even result.
            tips_->showBalanceEffect(result > 0 ? 0 : result == 0 ? 2 : 1);
        }
        if (result > 0) {
            AchievementModel* achievements = AchievementModel::getInstance();
            achievements->checkDalyWin(1);
            // A win as banker counts for the day but not for the room. Of the rooms, 1 to 3 have
            // such a counter.
            if (!ownBanker) {
                if (model->roomId == 1) {
                    achievements->checkchujcWinNums(1);
                } else if (model->roomId == 2) {
                    achievements->checkzhongjcWinNums(1);
                } else if (model->roomId == 3) {
                    achievements->checkgaojcWinNums(1);
                }
            }
        }
    }
    // The amounts wait for the effect to finish. Someone who merely watched sees no effect, so for
    // him they appear at once.
    const float delay = tookPart ? kWinMoneyDelay : 0;
    // Takes over the server's balances rather than adding the net amount to the stored ones; the
    // net is just shown. An empty or unknown seat is left alone. The account fields follow later,
    // when resetGame calls syncPlayerInfo.
    auto settle = [this, model, &net, delay](const Json::Value& entry) {
        const int seatid = JsonRead::intOf(entry, "seatid");
        if (!validSeat(seatid) || model->players[seatid].uid <= 0) {
            return;
        }
        PlayerModel& player = model->players[seatid];
        player.rmb = JsonRead::intOf(entry, "rmb");
        player.money = JsonRead::intOf(entry, "money");
        player.coin = JsonRead::intOf(entry, "coin");
        if (RoomPlayer* widget = seat(getPosBySeatid(seatid))) {
            widget->setMoney(player.money);
            widget->setRmb(player.rmb);
            widget->showWinMoney(net(entry), delay);
        }
    };
    if (banker.isObject()) {
        settle(banker);
    }
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        settle(JsonRead::element(players, i));
    }
    runAfter(this, delay + kResetAfterMoney, [this] { resetGame(); });
}

void Room::handler_server_game_end_bc(JPacket& packet) {
    busy = true;
    endJpacket = packet;
    changeCoinLayer(kChipsTop);
    stopAllTimer();
    const int winner = JsonRead::intOf(packet.tojson(), "win_seatid");
    if (chips_) {
        chips_->sendWinBet(getPosBySeatid(winner));
    }
    // All three delays count from now. resetGame has to remain the last, since it hides the cards
    // and opens the queue, and a new hand end could then replace the message the other two read.
    runAfter(this, kWinCardAt, [this] { showWinCard(); });
    runAfter(this, kBalanceAt, [this] { showBalance(); });
    runAfter(this, kResetAt, [this] { resetGame(); });
}

void Room::showWinCard() {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = endJpacket.tojson();
    const int winner = JsonRead::intOf(message, "win_seatid");
    const int position = getPosBySeatid(winner);
    if (cards_) {
        cards_->hideAllFlag();
    }
    if (RoomPlayer* widget = seat(position)) {
        widget->showWinEffect();
    }
    const Json::Value& typeValue = JsonRead::member(message, "win_card_type");
    // A missing type becomes -1, because 0 is a value a real type can have.
    const int type = typeValue.isNull() ? -1 : JsonRead::toInt(typeValue);
    if (cards_) {
        int values[RoomCard::kSlots];
        const Json::Value& holes = JsonRead::member(message, "holes");
        for (int slot = 0; slot < RoomCard::kSlots; ++slot) {
            // When the player himself has won, the values come from the cards on his table;
            // another winner's cards come from the message.
            values[slot] = isMyPlayer(winner) ? cards_->ownValue(slot) : cardAt(holes, slot);
        }
        cards_->showWinCard(position, values[0], values[1], values[2], values[3], values[4], type);
    }
    const Json::Value& players = JsonRead::member(message, "players");
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        const int seatid = JsonRead::intOf(entry, "seatid");
        if (!validSeat(seatid) || model->players[seatid].uid <= 0) {
            continue;
        }
        PlayerModel& player = model->players[seatid];
        // The final balances of everyone in the message, not just the winner's. syncPlayerInfo has
        // to run after this loop to pick up the player's own.
        player.rmb = JsonRead::intOf(entry, "rmb");
        player.money = JsonRead::intOf(entry, "money");
        player.coin = JsonRead::intOf(entry, "coin");
        player.match_stake = JsonRead::intOf(entry, "match_stake");
        if (RoomPlayer* widget = seat(getPosBySeatid(seatid))) {
            widget->setMoney(player.money);
            widget->setRmb(player.rmb);
        }
    }
    syncPlayerInfo();
}

void Room::showBalance() {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = endJpacket.tojson();
    RoomBalance* balance = RoomBalance::create();
    if (!balance) {
        return;
    }
    balance->setSelector(this, eng::selector(&Room::actionCallBack));
    addChild(balance, kBalanceZ);
    const Json::Value& players = JsonRead::member(message, "players");
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        const int seatid = JsonRead::intOf(entry, "seatid");
        if (!validSeat(seatid) || model->players[seatid].uid <= 0) {
            continue;
        }
        PlayerModel& player = model->players[seatid];
        // Hands and wins are counted up here in the record, one for each player listed in the
        // result.
        player.total_board += 1;
        const bool won = JsonRead::intOf(entry, "win") == 1;
        if (isMyPlayer(seatid)) {
            balance->setMoneyWin(JsonRead::intOf(entry, "win"));
        }
        // A loser's line shows his own bet, the winner's the whole pot. With bets of 100, 200 and
        // 200 and a total of 500, the winner's line shows 500 and the others 100 or 200.
        int amount = JsonRead::intOf(entry, "bet");
        if (won) {
            amount = JsonRead::intOf(message, "total_bet");
            player.total_win += 1;
            if (isMyPlayer(seatid)) {
                AchievementModel::getInstance()->checkDalyWin(1);
            }
        }
        balance->addItem(getPosBySeatid(seatid), player.uid, player.avatar, player.sex,
                         player.name.c_str(), won ? 1 : 0, amount, entry, -1);
    }
    if (model->roomId == 1) {
        model->checkAddMoney();
    }
}

// --- chat, faces, boxes, balances ---

void Room::handler_server_chat_bc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    const int chatid = JsonRead::intOf(message, "chatid");
    // 0 is a text typed by the sender, 1 to 8 are ready phrases. Other numbers have no phrase or
    // sound here and are dropped.
    if (chatid > 8 || chatid < 0) {
        return;
    }
    const int sex = getSexBySeatid(seatid);
    std::string text;
    if (chatid == 0) {
        text = JsonRead::looseText(JsonRead::member(message, "text"));
    } else {
        // The second set of phrases is the women's, as the sender picks it.
        const char* phrase = model->getRoomChatStr(chatid + (sex == 2 ? 20 : 0));
        text = phrase ? phrase : "";
        // The sound file is numbered by chatid without the added 20: for chatid 3 the women's
        // phrase is number 23, but the file is f_chat3.ogg.
        Sound::getInstance()->playEffect(
            TextFormat::format("Sound/%s_chat%d.ogg", {sex == 1 ? "m" : "f", chatid}).c_str());
    }
    if (tips_) {
        tips_->showChat(getPosBySeatid(seatid), text);
    }
    // Uses find, so a chat from a seat without a record is still noted, with an empty name, and
    // adds no record.
    const auto player = model->players.find(seatid);
    const std::string name = player == model->players.end() ? "" : player->second.name;
    model->recordChat("【" + name + "】：" + text);
}

void Room::handler_server_face_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    if (tips_) {
        tips_->showFace(getPosBySeatid(JsonRead::intOf(message, "seatid")),
                        JsonRead::intOf(message, "faceid"));
    }
}

void Room::handler_server_bigface_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    const int from = JsonRead::intOf(message, "seatid");
    const int to = JsonRead::intOf(message, "target_seatid");
    const auto& players = KazModel::getInstance()->players;
    const auto sender = players.find(from);
    // The picture depends on the sender's sex, so a sender who is not seated cannot be shown.
    if (sender == players.end() || sender->second.uid <= 0 || !tips_) {
        return;
    }
    tips_->showBigFace(getPosBySeatid(from), getPosBySeatid(to), JsonRead::intOf(message, "type"),
                       sender->second.sex);
}

void Room::handler_server_get_box_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    // Only the other players' boxes are shown from this broadcast.
    if (isMyPlayer(seatid) || !tips_) {
        return;
    }
    tips_->showBox(getPosBySeatid(seatid), JsonRead::intOf(message, "type"),
                   JsonRead::intOf(message, "value"));
}

void Room::handler_server_update_info_uc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    if (!validSeat(seatid)) {
        return;
    }
    PlayerModel& player = model->players[seatid];
    // The seat may have changed hands since the message was made; the new occupant must not
    // receive someone else's balance.
    if (JsonRead::intOf(message, "uid") != player.uid) {
        return;
    }
    player.money = JsonRead::intOf(message, "money");
    player.rmb = JsonRead::intOf(message, "rmb");
    player.coin = JsonRead::intOf(message, "coin");
    if (RoomPlayer* widget = seat(getPosBySeatid(seatid))) {
        widget->setMoney(player.money);
    }
    // The account fields are a second copy of the player's own balance and have to follow the
    // record.
    if (isMyPlayer(seatid)) {
        syncPlayerInfo();
    }
}

void Room::handler_server_login_succ_uc(JPacket&) {}

void Room::handler_server_rebind_uc(JPacket&) {}

void Room::handler_server_logout_err_uc(JPacket&) {}

void Room::handler_server_player_info_bc(JPacket&) {}

void Room::handler_server_betting_end_bc(JPacket&) {}

void Room::handler_server_card_type_uc(JPacket&) {}

// --- betting ---

void Room::handler_server_next_bet_bc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    model->cur_round = JsonRead::intOf(message, "cur_round");
    if (info_) {
        info_->setCurRound(model->cur_round);
    }
    for (RoomPlayer* widget : seats_) {
        if (widget) {
            widget->stopTimer();
        }
    }
    // Stored even when the turn is not started below, so the model knows whose turn it is while
    // cards are still being dealt.
    model->cur_seat = JsonRead::intOf(message, "seatid");
    if (dealing) {
        return;
    }
    changeCoinLayer(kChipsOver);
    nextUserEnterBet();
}

void Room::nextUserEnterBet() {
    KazModel* model = KazModel::getInstance();
    int inHand = 0;
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        if (model->players[seatid].betting != 0) {
            ++inHand;
        }
    }
    const int acting = model->cur_seat;
    // A turn needs at least two players still in the hand and an occupied seat to act. When all
    // but one have folded, no countdown starts and the table waits for the hand end.
    if (inHand < 2 || !validSeat(acting) || model->players[acting].uid <= 0) {
        return;
    }
    if (isMyPlayer(acting)) {
        Sound::getInstance()->playEffect("Sound/sound_lundaoziji.ogg");
    }
    if (tips_) {
        tips_->showTime(getPosBySeatid(acting), model->betting_time);
    }
    // Redraws the prop marks of all seats from the records at each turn, so marks lost in an
    // animation come back.
    checkPropInfo();
}

void Room::checkPropInfo() {
    if (!cards_) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        const PlayerModel& player = model->players[seatid];
        const int position = getPosBySeatid(seatid);
        cards_->setJinBiRound(position, player.is_forbidden);
        cards_->setFanBeiRound(position, 0, player.is_double);
    }
}

// Throws count single chips of one value. A chip worth nothing is refused, and a count of 0 or
// less throws none.
void Room::sendBets(int position, int chip, int count) {
    if (!chips_ || chip <= 0) {
        return;
    }
    for (int n = 0; n < count; ++n) {
        chips_->sendBet(position, chip, 0);
        Sound::getInstance()->playGameEffect(9, 0);
    }
}

void Room::handler_server_bet_succ_bc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    if (!validSeat(seatid)) {
        return;
    }
    const int position = getPosBySeatid(seatid);
    const int action = JsonRead::intOf(message, "action");
    const int sex = getSexBySeatid(seatid);
    const int ratio = JsonRead::intOf(message, "bet_ratio");
    const bool own = isMyPlayer(seatid);
    PlayerModel& player = model->players[seatid];
    if (RoomPlayer* widget = seat(position)) {
        widget->stopTimer();
    }
    if (tips_) {
        tips_->hideTime();
    }
    // Takes the pot, the bet and the balance as the server states them instead of working them
    // out. Just the actions that place money call it; 2004 and 2005 leave all of these as they
    // are.
    auto storeBet = [&] {
        model->cur_bet = JsonRead::intOf(message, "cur_bet");
        model->total_bet = JsonRead::intOf(message, "total_bet");
        if (info_) {
            info_->setCurBet(model->cur_bet);
            info_->setTotalBet(model->total_bet);
        }
        player.money = JsonRead::intOf(message, "money");
        player.bet = JsonRead::intOf(message, "bet");
        player.match_stake = JsonRead::intOf(message, "match_stake");
        if (RoomPlayer* widget = seat(position)) {
            widget->setMoney(player.money);
            widget->setRmb(player.rmb);
        }
    };
    // The last of the five chip values, which are sorted upwards. It is 0 for a room without a
    // record, so it is tested before each division.
    const int largest = model->raiseChips[4];
    Sound* sound = Sound::getInstance();
    switch (action) {
        case 2001:
            storeBet();
            if (!own) {
                sendBets(position, model->cur_bet, ratio);
            }
            if (tips_) {
                tips_->showHint(position, 1);
            }
            // Counts the 2001 bets made in a row. The first three sound with effect 3; from the
            // fourth on, even ones use 4 and odd ones 3. The other betting actions, 2006 excepted,
            // start the count again.
            ++model->betTimes;
            sound->playGameEffect(model->betTimes > 2 && model->betTimes % 2 == 0 ? 4 : 3, sex);
            break;
        case 2002:
            storeBet();
            if (!own) {
                sendBets(position, model->cur_bet, ratio);
            }
            if (tips_) {
                tips_->showHint(position, 0);
            }
            sound->playGameEffect(0, sex);
            model->betTimes = 0;
            break;
        case 2004:
            player.see = 1;
            if (tips_) {
                tips_->showHint(position, 3);
            }
            if (cards_) {
                cards_->showFlag(position, 1);
            }
            sound->playGameEffect(8, sex);
            model->betTimes = 0;
            break;
        case 2005:
            // Takes the seat out of the count in nextUserEnterBet. Status 1 means folded, while 2,
            // set further down, means beaten in a comparison.
            player.betting = 0;
            player.status = 1;
            if (cards_) {
                cards_->showFlag(position, 3);
            }
            if (tips_) {
                tips_->showHint(position, 2);
            }
            if (own) {
                sound->playGameEffect(20, sex);
                startTip();
            }
            sound->playGameEffect(6, sex);
            model->betTimes = 0;
            break;
        case 2006:
            storeBet();
            allInSeen = true;
            // With no largest chip the all-in flies nothing.
            if (!own && largest > 0) {
                // The bet is thrown in largest chips, once for each unit of the ratio. A bet of
                // 1050 with a largest chip of 500 and a ratio of 2 gives 2 * 2 = 4 chips; the
                // division drops the odd 50.
                sendBets(position, largest, ratio * (model->cur_bet / largest));
            }
            if (tips_) {
                tips_->showHint(position, 5);
            }
            sound->playGameEffect(1, sex);
            break;
        case 2003:
        case 2007: {
            storeBet();
            const int stake = model->cur_bet;
            // A stake above the largest chip is split into such chips: 1000 with a largest of 500
            // and a ratio of 1 gives two. A smaller stake is thrown as chips of exactly its value.
            if (largest > 0 && stake > largest) {
                sendBets(position, largest, ratio * (stake / largest));
            } else {
                sendBets(position, stake, ratio);
            }
            if (tips_) {
                tips_->showHint(position, action == 2003 ? 4 : 5);
            }
            sound->playEffect("Sound/sound_quanya.ogg");
            // After an all-in in this hand a comparison sounds like one too. The flag is cleared
            // by the next deal and by resetGame.
            sound->playGameEffect(allInSeen ? 1 : 2, sex);
            model->betTimes = 0;
            const int target = JsonRead::intOf(message, "target_seatid");
            const int targetPosition = getPosBySeatid(target);
            // The one who asked for the comparison counts as beaten unless target_status is 2.
            // Exactly one of the two leaves the hand, whose betting and status are changed below.
            int loser = position;
            if (JsonRead::intOf(message, "target_status") == 2) {
                loser = targetPosition;
                if (validSeat(target)) {
                    model->players[target].betting = 0;
                    model->players[target].status = 2;
                }
            } else {
                player.betting = 0;
                player.status = 2;
            }
            if (cards_) {
                cards_->compareCard(position, targetPosition, loser, seatid, target);
            }
            // The compared cards have to lie above the chips. The next turn puts the chips back
            // over them.
            changeCoinLayer(kChipsUnder);
            break;
        }
        default:
            break;
    }
    syncPlayerInfo();
}

void Room::handler_server_bet_succ_uc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    PlayerModel* ownRecord = ownSeat(model);
    if (!ownRecord) {
        return;
    }
    PlayerModel& own = *ownRecord;
    own.see = 1;
    if (JsonRead::intOf(message, "action") != 2004) {
        return;
    }
    const Json::Value& holes = JsonRead::member(message, "holes");
    if (cards_) {
        cards_->showFlag(0, 1);
    }
    // Just the first three slots are filled by a look at the cards; the ones from 3 on are dealt
    // by handler_server_get_two_card.
    for (int slot = 0; slot < 3; ++slot) {
        const int value = cardAt(holes, slot);
        // Kept in the seat record as well as shown, as handler_server_use_prop_uc does when the
        // cards are exchanged.
        own.cards[slot] = value;
        if (cards_) {
            cards_->showHoleCard(slot, value);
        }
        Sound::getInstance()->playGameEffect(18, 0);
    }
    if (tips_) {
        tips_->showHint(0, 3);
    }
    Sound::getInstance()->playGameEffect(8, own.sex);
    model->betTimes = 0;
}

void Room::handler_server_bet_err_uc(JPacket&) {
    eng::log("handler_server_bet_err_uc");
}

void Room::handler_server_use_prop_bc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    if (!validSeat(seatid)) {
        return;
    }
    PlayerModel& player = model->players[seatid];
    const int position = getPosBySeatid(seatid);
    switch (JsonRead::intOf(message, "prop_id")) {
        // The broadcast about an exchange carries the owner's change_card and no cards. The new
        // cards reach the owner alone, through handler_server_use_prop_uc.
        case 3001:
            player.change_card = JsonRead::intOf(message, "change_card");
            break;
        case 3002:
            player.forbidden_card = JsonRead::intOf(message, "forbidden_card");
            // Besides the number of cards held, 3002 and 3003 set a mark for this hand. The mark
            // is drawn at the seat and cleared by resetPlayer.
            player.is_forbidden = JsonRead::intOf(message, "is_forbidden");
            if (cards_) {
                cards_->setJinBiRound(position, player.is_forbidden);
            }
            break;
        case 3003:
            player.double_card = JsonRead::intOf(message, "double_card");
            player.is_double = JsonRead::intOf(message, "is_double");
            if (cards_) {
                cards_->setFanBeiRound(position, 0, player.is_double);
            }
            break;
        default:
            break;
    }
    // The account fields hold the prop counts too, so the player's own use has to be copied there.
    if (isMyPlayer(seatid)) {
        syncPlayerInfo();
    }
}

void Room::handler_server_use_prop_uc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    const Json::Value& message = packet.tojson();
    if (JsonRead::intOf(message, "prop_id") != 3001) {
        return;
    }
    PlayerModel* ownRecord = ownSeat(model);
    if (!ownRecord) {
        return;
    }
    PlayerModel& own = *ownRecord;
    own.change_card = JsonRead::intOf(message, "change_card");
    own.is_change = JsonRead::intOf(message, "is_change");
    const Json::Value& holes = JsonRead::member(message, "holes");
    // The exchange replaces all three hole cards, both in the record and on the table.
    for (int slot = 0; slot < 3; ++slot) {
        own.cards[slot] = cardAt(holes, slot);
        if (cards_) {
            cards_->showHoleCard(slot, own.cards[slot]);
        }
    }
    syncPlayerInfo();
}

// --- the player's actions ---

void Room::actionCallBack(int id) {
    KazModel* model = KazModel::getInstance();
    // The hand's cards report kCardAction plus their slot, so kCardAction + 2 picks the card in
    // slot 2. They are handled before the switch, which deals with single ids.
    if (id >= kCardAction && id < kCardAction + RoomCard::kSlots) {
        if (cards_) {
            cards_->selectCard(id - kCardAction);
        }
        return;
    }
    switch (id) {
        case kReadyAction: {
            const auto room = model->rooms.find(model->roomId);
            if (room != model->rooms.end()) {
                // A start_time of -1 switches the check of the closing time off. Otherwise a room
                // whose end_time has been reached refuses the player before the server is asked.
                if (room->second.start_time != -1 &&
                    Utils::getTimeM(model->cur_time) >= room->second.end_time) {
                    showToast(KazModel::getStr("room_match_over"), 1);
                    return;
                }
            }
            model->paySource = 602;
            // A room without a record asks for a minimum of 0. If checkNoMoney answers true, no
            // ready message goes out.
            const int minimum = room == model->rooms.end() ? 0 : room->second.min_money;
            if (model->checkNoMoney(minimum, 10, 2, false)) {
                return;
            }
            RoomMessages::send(RoomMessages::ready());
            break;
        }
        case kChatAction:
            model->chatFlag = 0;
            RoomChat::startRoomChat(50, 0);
            break;
        case kBuyAction:
            FastBuy::startFastBuy(50, 0);
            break;
        case kLeaveAction:
            keyBackClicked();
            break;
        case kSwitchAction:
            RoomMessages::send(RoomMessages::changeTable());
            break;
        case kHallAction:
            // The flags come first: busy stops this table from taking messages, and leaving keeps
            // the poll from reconnecting when the server closes the connection after the leave.
            busy = true;
            leaving = true;
            RoomMessages::send(RoomMessages::leave());
            backHall();
            break;
        case kHasBullAction: {
            const int type = model->card_type;
            // The type the server dealt decides what is declared. Type 0 is declared as a hand
            // without a bull and 11 to 13 as one that needs no cards named; for the others the
            // player's picks are checked here first.
            if (type == 0) {
                RoomMessages::send(RoomMessages::declareHand(false, {}));
            } else if (type >= 11 && type <= 13) {
                RoomMessages::send(RoomMessages::declareHand(true, {}));
            } else if (cards_) {
                // The picked cards must number at least three and their points must be a multiple
                // of 10: 3, 7 and 10 make 20 and pass, 3, 7 and 9 make 19 and bring the toast. The
                // server gets nothing until both hold.
                if (cards_->pickedCount() <= 2) {
                    showToast("有牛的哦，请拼好牛再来！", 1);
                } else if (cards_->pickedPoints() % 10 != 0) {
                    showToast("“有牛”需要是10的倍数", 1);
                } else {
                    std::vector<int> picked;
                    // The values are listed for exactly three picked cards; with more the list
                    // goes out empty.
                    if (cards_->pickedCount() == 3) {
                        for (int slot = 0; slot < RoomCard::kSlots; ++slot) {
                            if (cards_->isPicked(slot)) {
                                picked.push_back(cards_->ownValue(slot));
                            }
                        }
                    }
                    RoomMessages::send(RoomMessages::declareHand(true, picked));
                }
            }
            break;
        }
        case kHintAction:
            // A hint is sent without a look at the balance when the hand has no bull or free hints
            // are left. Otherwise checkNoRMB compares the balance with the price first.
            if (model->card_type != 0 && model->tips <= 0 &&
                model->checkNoRMB(model->tip_single_money, 10, 2, false)) {
                return;
            }
            RoomMessages::send(RoomMessages::hint());
            if (action_) {
                // Keeps a second press from sending another request. showBullButtons or resetGame
                // switches the button on again.
                action_->setTipBtnEnable(false);
            }
            break;
        default:
            break;
    }
}

// A purchase changes nothing locally; the server is asked for the new balances.
void Room::updateFromBuyMoney(int) {
    KazModel* model = KazModel::getInstance();
    RoomMessages::send(RoomMessages::moneyRefresh(model->uid, model->skey));
}

void Room::bankruptTip(int answer) {
    KazModel* model = KazModel::getInstance();
    if (answer == 1) {
        backHall();
        return;
    }
    int needed = 0;
    switch (model->roomId) {
        case 1:
            needed = 5;
            break;
        case 2:
            needed = 10;
            break;
        case 3:
            needed = 20;
            break;
        default:
            return;
    }
    // Below the room's amount a quick purchase is offered, from it upwards the shop opens. In room
    // 2, where 10 is needed, 7 leads to the purchase and 10 to the shop.
    if (model->rmb < needed) {
        model->paySource = 604;
        if (RMBFastBuy* buy = RMBFastBuy::startFastBuy(50, 0)) {
            buy->setSelector(this, eng::selector(&Room::backHall));
        }
        return;
    }
    model->shopPage = 0;
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(0.23f, Shop::scene()));
}

void Room::didAccelerate(eng::Acceleration* acceleration) {
    readShake(acceleration);
}

void Room::shakeBuyCaiPiao() {
    shakeToBet();
}

// Works in two stages so that one shake counts once. A jolt beyond kShakeLimit on both axes asks
// for a bet; a reading within kRestLimit on both makes the next shake ready. Anything between, or
// a jolt along a single axis, does neither.
void readShake(const eng::Acceleration* acceleration) {
    KazModel* model = KazModel::getInstance();
    if (!acceleration || model->lotteryOpen != 1) {
        return;
    }
    const double x = acceleration->x * Room::kGravity;
    const double y = acceleration->y * Room::kGravity;
    if ((x < -Room::kShakeLimit || x > Room::kShakeLimit) &&
        (y < -Room::kShakeLimit || y > Room::kShakeLimit)) {
        shakeToBet();
    } else if (x > -Room::kRestLimit && x < Room::kRestLimit && y > -Room::kRestLimit &&
               y < Room::kRestLimit) {
        model->shakeReady = 1;
    }
}

void shakeToBet() {
    KazModel* model = KazModel::getInstance();
    // shakeReady is set by a reading at rest, so a phone that is shaken without a pause bets once.
    if (model->lottery_shake_buy != 1 || model->shakeReady != 1) {
        return;
    }
    const int now = Utils::getCurrentTime();
    // A stored time later than now (the month turned) counts as long ago; in
    // whole seconds "more than 1.5 s" is 2 or more.
    if (now >= model->lastShakeTime && (now - model->lastShakeTime) * 10 <= Room::kShakeGapTenths) {
        return;
    }
    // Used up before the checks below, so a refused shake counts as well. Its toast would
    // otherwise come back with every further reading of the same movement.
    model->shakeReady = 0;
    model->lastShakeTime = now;
    GlobalInstance* lottery = GlobalInstance::getInstance();
    if (lottery->lstate != 1) {
        showToast(KazModel::getStr("lottery_canotBet"), 1);
        return;
    }
    // The player needs more than kShakeMinGold; exactly that amount is still refused.
    if (model->money <= Room::kShakeMinGold) {
        showToast(KazModel::getStr("lottery_noGold"), 1);
        return;
    }
    setVibrate();
    int type = 0;
    // Looks for a type the player has already bet on and that is not closed. Types count from 1
    // and the last match wins: open bets at indexes 1 and 4 give type 5.
    for (int index = 0; index < GlobalInstance::kCardTypes; ++index) {
        if (lottery->my_bets[index] > 0 && lottery->bet_closed[index] == 0) {
            type = index + 1;
        }
    }
    if (type == 0) {
        // Without such a bet the type is drawn at random from 1 to kCardTypes, since 0 stands for
        // none.
        type = std::rand() % GlobalInstance::kCardTypes + 1;
    }
    GlobalService::getInstance()->sendLotteryBetting(type);
    for (int index = 0; index < GlobalInstance::kCardTypes; ++index) {
        lottery->bet_closed[index] = 1;
    }
}
