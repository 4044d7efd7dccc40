/*
 * Runs the million room for its audience: backing seats, queueing for one, and the tips a seated
 * player gives. Each server message has a handler that stores what it brings, mostly in
 * RoomMillionModel or KazModel, and then updates the layers. A betting phase runs from the start
 * message (table state 1) through the bet answers to the stop message (state 2). A mySeatId of 0
 * or more means a seated player, below 0 the audience, and several handlers branch on it. Player
 * records are indexed by seat id but the layers by position, so getPosBySeatid stands between
 * them.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionCardLayer.h"
#include "Scene/RoomMillion/RoomMillionGiveOutLayer.h"
#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionPlayer.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "Scene/RoomMillion/RoomMillionTipLayer.h"
#include "Scene/RoomMillion/RoomMillionUpList.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/RoomMillionTcpClient.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"

// Audience betting, the go-up queue and tipping.

namespace {

constexpr int kBetUnit = RoomMillionButtonLayer::kBetUnit;
// A betting phase lasts this long from its 4034.
constexpr int kPhaseSeconds = RoomMillionScene::kAudienceSeconds;
// A queue list asked for this recently is shown again from the cache.
constexpr int kQueueCacheSeconds = 4;
// Tip options are held in units of this much gold; isGiveoutCallback multiplies the chosen one
// back.
constexpr int kTipUnit = 10000;
// When the lower end of the tip range is below this, the tip pop-up does not open.
constexpr int kLeastTip = 10000;

// Integer division drops the part that does not fill a whole bet unit: with a unit of 100, 1250
// would become 1200.
int roundedGold(int gold) {
    return gold / kBetUnit * kBetUnit;
}

// A table seat id (0..4) named by the message, or -1.
int tableSeat(const Json::Value& message, const char* key = "seatid") {
    const Json::Value& value = JsonRead::member(message, key);
    // Only a true integer counts. Callers use the result as an index into the player records, so
    // everything else must end as -1.
    if (!value.isInt() || value.isBool()) {
        return -1;
    }
    const int seatid = value.asInt();
    return seatid >= 0 && seatid < RoomMillionScene::kTableSeats ? seatid : -1;
}

// A product of gold and a factor, truncated toward zero and kept in range.
long long truncated(double value) {
    // NaN or infinity gives 0: clamp would let a NaN through, and casting one to an integer is
    // undefined.
    if (!std::isfinite(value)) {
        return 0;
    }
    // The limit of 1e15 is exact in a double and fits a long long, so the cast is defined. 12345.9
    // becomes 12345 and -0.5 becomes 0.
    return static_cast<long long>(std::trunc(std::clamp(value, -1e15, 1e15)));
}

}  // namespace

// --- betting ---

void RoomMillionScene::handler_server_bet_start_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    setMillionRoomInfo(0, JsonRead::intOf(message, "scroll_money"));
    million->bettingClosed = 0;
    million->bettingType = JsonRead::intOf(message, "betting_type");
    // Every phase runs its full length; a table state's remainder only
    // counts for the phase it was sent in.
    audienceCountdown = kPhaseSeconds;
    // A seated player cannot back anyone, so he gets the clock and none of the betting state
    // below.
    if (million->mySeatId >= 0) {
        tips_->showTime(-1, audienceCountdown);
        return;
    }
    buttons_->setUpTableVisible(false);
    // The latch is released here and by either answer to a bet, so one left set in the last phase
    // cannot carry over into this one.
    million->betLatch = 0;
    million->bettingOpen = 1;
    million->tableState = 1;
    tips_->setMyBetVisible(false);
    buttons_->hideBetBtn(true);
    buttons_->setRatioTableVisible(true);
    const int gold = KazModel::getInstance()->money;
    tips_->setMyInfoVisible(true);
    // The second figure is the gold in whole bet units, the third the seconds left.
    tips_->setMyInfo(gold, roundedGold(gold), audienceCountdown);
    const Json::Value& seats = JsonRead::member(message, "seatids");
    for (int i = 0; i < JsonRead::sizeOf(seats); ++i) {
        const int seatid = JsonRead::intAt(seats, i);
        // An id outside the table is skipped, as it would index past the player records.
        if (seatid < 0 || seatid >= kTableSeats) {
            continue;
        }
        // This mark outlives the message: handler_server_down_table_bc reads it to decide which
        // seats a player who has just stood up may still back.
        million->players[seatid].ready = 1;
        const int position = getPosBySeatid(seatid);
        buttons_->setBetVisble(position, true);
        buttons_->setUserInfoVisble(position, true);
    }
}

void RoomMillionScene::handler_server_my_bet_uc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    KazModel* model = KazModel::getInstance();
    // Released before the seat is checked, so that an answer with an unusable seat id still ends
    // the wait.
    million->betLatch = 0;
    const int seatid = tableSeat(message);
    if (seatid < 0) {
        return;
    }
    PlayerModel& record = million->players[seatid];
    // The player's own stake on the seat goes into millionVal2 and the seat's total from everyone
    // into millionVal1. Both replace the old figures and are not added to them.
    record.millionVal2 = JsonRead::intOf(message, "count");
    record.millionVal1 = JsonRead::intOf(message, "bet_money");
    const int position = getPosBySeatid(seatid);
    tips_->setMyBetValue(position, record.millionVal2);
    tips_->setBetValue(position, record.millionVal1);
    setMillionRoomInfo(JsonRead::intOf(message, "total_money"), -1);
    model->money = JsonRead::intOf(message, "money");
    tips_->setMyInfo(model->money, roundedGold(model->money), 0);
    // With betting type 1 only one seat can be backed per phase, so the accepted bet takes the
    // other seats' buttons away.
    if (million->bettingType == 1) {
        buttons_->hideAllBetVisbleBut(position);
    }
}

void RoomMillionScene::handler_server_my_bet_err_uc(JPacket& packet) {
    (void)packet;
    // Only the latch is released; gold and bet figures stay as the last accepted answer left them.
    RoomMillionModel::getInstance()->betLatch = 0;
}

// Shared by the totals sent during betting and those in the stop message. A seat that "bets" does
// not name keeps its earlier figure, and an entry without a usable seat id is passed over.
void RoomMillionScene::applyAudienceTotals(const Json::Value& message) {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    const Json::Value& bets = JsonRead::member(message, "bets");
    for (int i = 0; i < JsonRead::sizeOf(bets); ++i) {
        const Json::Value& entry = JsonRead::element(bets, i);
        const int seatid = tableSeat(entry);
        if (seatid < 0) {
            continue;
        }
        PlayerModel& record = million->players[seatid];
        record.millionVal1 = JsonRead::intOf(entry, "bet_money");
        tips_->setBetValue(getPosBySeatid(seatid), record.millionVal1);
    }
    setMillionRoomInfo(JsonRead::intOf(message, "total_money"), -1);
}

void RoomMillionScene::handler_server_all_bet_bc(JPacket& packet) {
    applyAudienceTotals(packet.tojson());
}

void RoomMillionScene::handler_server_bet_stop_bc(JPacket& packet) {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    million->tableState = 2;
    // The stop message carries totals too, so the figures are brought up to date before the
    // betting controls go.
    applyAudienceTotals(packet.tojson());
    million->bettingOpen = 0;
    if (million->mySeatId >= 0) {
        tips_->hideTime();
        tips_->setBetVisible(0, false);
        buttons_->hideBetBtn(false);
    }
    buttons_->setAllBetVisble(false);
    buttons_->setAllUserInfoVisble(false);
    buttons_->setRatioTableVisible(false);
    if (million->mySeatId < 0) {
        const int gold = KazModel::getInstance()->money;
        tips_->setMyInfoVisible(true);
        // Both figures are the full gold here, where the betting phase rounds the second down to
        // bet units. The -2 takes the place of the countdown.
        tips_->setMyInfo(gold, gold, -2);
    }
    million->bettingClosed = 1;
}

void RoomMillionScene::handler_server_win_uc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    KazModel* model = KazModel::getInstance();
    // The balance is taken whole from "money"; the prize is not added to it here.
    model->money = JsonRead::intOf(message, "money");
    const int prize = JsonRead::intOf(message, "prize");
    model->showSomeAdd(2, prize, 0);
    tips_->setMyInfo(model->money, model->money, 0);
    showToast(TextFormat::format("恭喜你，万人场投注压中%d", {prize}), 1);
}

// --- the queue to go up ---

void RoomMillionScene::clearQueueRequestTime() {
    // Zero means that no list has been asked for, so the next requestUpTableList goes to the
    // server even when the cache is allowed.
    KazModel::getInstance()->lastUpTableRequest = 0;
}

void RoomMillionScene::requestUpTableList(bool useCache) {
    KazModel* model = KazModel::getInstance();
    const int now = Utils::getCurrentTime();
    const int last = model->lastUpTableRequest;
    // A stored time later than now (the month turned) counts as expired.
    const bool recent = last != 0 && now >= last && now - last <= kQueueCacheSeconds;
    // A cached list whose "rank" is 0 or missing is not reused, however recent it is.
    if (useCache && recent && JsonRead::intOf(up_table_Info_million.tojson(), "rank") != 0) {
        handler_server_up_table_info_uc(up_table_Info_million);
        return;
    }
    RoomMillionMessages::send(RoomMillionMessages::queueList());
    // The time counts from sending the request, not from its answer.
    model->lastUpTableRequest = now;
}

// A list answer opens the pop-up when it is closed. The answers to going up or down pass false, so
// they only refresh a list that is already open.
void RoomMillionScene::openUpTableList(JPacket& packet, bool createWhenClosed) {
    // The pop-up reads the message it is built from: keep it first.
    if (&packet != &up_table_Info_million) {
        // requestUpTableList hands in the cached packet itself, and the check above keeps it from
        // being assigned to itself.
        up_table_Info_million = packet;
    }
    if (auto* open = dynamic_cast<RoomMillionUpList*>(getChildByTag(kQueueTag))) {
        // The open pop-up stays in the scene and only its contents are replaced. The old children
        // go first, or the new list would be built on top of them.
        open->removeAllChildrenWithCleanup(true);
        open->myInit(up_table_Info_million);
        return;
    }
    if (!createWhenClosed) {
        return;
    }
    if (RoomMillionUpList* list = RoomMillionUpList::create()) {
        list->myInit(up_table_Info_million);
        addChild(list, kQueueZ, kQueueTag);
    }
}

void RoomMillionScene::handler_server_up_table_info_uc(JPacket& packet) {
    openUpTableList(packet, true);
}

void RoomMillionScene::handler_server_request_up_table_uc(JPacket& packet) {
    // The queue may have changed with this answer, so the cached list must not be served for the
    // next request.
    KazModel::getInstance()->lastUpTableRequest = 0;
    openUpTableList(packet, false);
}

void RoomMillionScene::handler_server_request_down_table_uc(JPacket& packet) {
    KazModel::getInstance()->lastUpTableRequest = 0;
    openUpTableList(packet, false);
}

void RoomMillionScene::handler_request_up_table_err_uc(JPacket& packet) {
    // The full queue is the one error the player is told about; other codes pass silently.
    if (JsonRead::intOf(packet.tojson(), "code") == 103) {
        showToast("上桌列表已满，请稍后再申请", 1);
    }
}

void RoomMillionScene::handler_server_up_table_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    KazModel* model = KazModel::getInstance();
    const int seatid = tableSeat(message);
    if (seatid < 0) {
        return;
    }
    PlayerModel& record = million->players[seatid];
    // Cleared before reading, so that nothing of the seat's last player is left where the message
    // lacks a field.
    record.reset();
    RoomMillionMessages::readPlayer(message, record);
    record.seatid = seatid;
    record.millionVal1 = 0;
    record.millionVal2 = 0;
    if (record.uid == model->uid) {
        // Seated from the next table state on; until then nothing else counts.
        resyncMode = true;
        buttons_->setAllBetVisble(false);
        buttons_->setRatioTableVisible(false);
        // The waiting messages are dropped before the relogin is sent; in the other order its
        // answer could be dropped with them.
        RoomMillionTcpClient::getInstance()->reset_response_queue();
        RoomMillionMessages::send(RoomMillionMessages::relogin(model->uid, model->skey));
        removeChildByTag(kQueueTag, true);
    } else if (RoomMillionPlayer* widget = seat(getPosBySeatid(seatid))) {
        // For another player the record above is already stored; the widget only mirrors it and is
        // skipped when the position has none.
        widget->setUid(record.uid);
        widget->setSeatid(seatid);
        widget->setName(record.name);
        widget->setMoney(record.money);
        widget->setVipLevel(record.vlevel);
        widget->setBet(record.bet);
        widget->setAvatar(record.avatar, record.sex);
    }
    checkShowUpTableBtn();
}

void RoomMillionScene::handler_server_down_table_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    KazModel* model = KazModel::getInstance();
    const int seatid = tableSeat(message);
    if (seatid < 0) {
        return;
    }
    // Taken while mySeatId still has its old value; the loop further down asks for positions again
    // after it has become -1.
    const int position = getPosBySeatid(seatid);
    million->players[seatid].reset();
    if (RoomMillionPlayer* widget = seat(position)) {
        widget->reset();
        widget->hideName();
        widget->hideMoney();
        widget->hideBet();
        widget->stopTimer();
        widget->hideAvatar();
    }
    // Nobody to back there any more.
    buttons_->setBetVisble(position, false);
    buttons_->setUserInfoVisble(position, false);
    cards_->hideCard(position);
    cards_->hideFlag(position);
    cards_->setJinBiRound(position, 0);
    cards_->setFanBeiRound(position, 0, 0);
    tips_->hideReady(position);

    if (isMyPlayer(seatid)) {
        // He stays at the table as audience, so a dropped connection is still
        // answered by a reconnect (going away would leave the table dead).
        removeChildByTag(kQueueTag, true);
        buttons_->hideBetBtn(true);
        // The seat just left is kept in prevSeatId before mySeatId turns the player into audience.
        million->prevSeatId = million->mySeatId;
        million->mySeatId = -1;
        const int gold = model->money;
        tips_->setMyInfoVisible(true);
        if (isState(1)) {
            tips_->setMyInfo(gold, roundedGold(gold), audienceCountdown);
            buttons_->setRatioTableVisible(true);
        } else {
            // Outside betting there is no countdown to show: states 2 and 3 pass -2, every other
            // state -1.
            tips_->setMyInfo(gold, roundedGold(gold), isState(2) || isState(3) ? -2 : -1);
        }
        // Everything is hidden first, so the loop below only has to show the seats that can be
        // backed.
        buttons_->setAllBetVisble(false);
        buttons_->setAllUserInfoVisble(false);
        if (isState(1)) {
            for (int s = 0; s < kTableSeats; ++s) {
                const PlayerModel& record = million->players[s];
                // Seats without a player are skipped, and so are those not marked ready, the mark
                // that the start message gives to the seats it names.
                if (record.uid <= 0 || record.ready != 1) {
                    continue;
                }
                const int p = getPosBySeatid(s);
                // If seats 0, 2 and 3 are ready and the stake is on 2, seat 0 is shown first, then
                // seat 2 hides it again, shows itself and ends the loop before 3.
                if (million->bettingType == 1 && record.millionVal2 > 0) {
                    // One seat per phase: only the backed seat stays.
                    buttons_->setAllBetVisble(false);
                    buttons_->setAllUserInfoVisble(false);
                    buttons_->setBetVisble(p, true);
                    buttons_->setUserInfoVisble(p, true);
                    break;
                }
                buttons_->setBetVisble(p, true);
                buttons_->setUserInfoVisble(p, true);
            }
        }
    }
    checkShowUpTableBtn();
}

// --- tipping ---

void RoomMillionScene::showGiveOutLayer() {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    // Only a seated player may tip, and one tip pop-up at a time.
    if (million->mySeatId < 0 || giveOutOpen()) {
        return;
    }
    const KazModel* model = KazModel::getInstance();
    const double gold = model->money;
    const double backed = backersTotal;
    // The range depends on the player's own gold and on what his backers staked, and the smaller
    // product wins at both ends. With 200000 gold at 0.25 and 400000 backed at 0.5, least is
    // 50000, not 200000.
    const long long least = std::min(truncated(gold * model->total_factor_min),
                                     truncated(backed * model->bet_factor_min));
    if (least < kLeastTip) {
        return;
    }
    const long long most = std::min(truncated(backed * model->bet_factor_max),
                                    truncated(gold * model->total_factor_max));
    const double factors[RoomMillionGiveOutLayer::kOptions] = {
        model->result_factor_1, model->result_factor_2, model->result_factor_3,
        model->result_factor_4, model->result_factor_5};
    for (int i = 0; i < RoomMillionGiveOutLayer::kOptions; ++i) {
        // Each factor picks a point between least and most: from 50000 to 150000, a factor of 0.25
        // gives 75000, which is 7 whole units after truncation.
        const double amount =
            static_cast<double>(least) + static_cast<double>(most - least) * factors[i];
        const long long units = truncated(amount / kTipUnit);
        // truncated allows values up to 1e15, far beyond an int, hence the second clamp.
        tipOptions[i] = static_cast<int>(std::clamp<long long>(units, INT_MIN, INT_MAX));
    }
    RoomMillionGiveOutLayer* popup = RoomMillionGiveOutLayer::create();
    if (!popup) {
        return;
    }
    popup->setGiveOutNumber(tipOptions);
    const int winner = JsonRead::intOf(endMessage.tojson(), "win_seatid");
    // Title 0 is for a player who won the round himself, title 1 for one who did not.
    popup->setTitleLabel(winner == million->mySeatId ? 0 : 1);
    popup->setSelector(this, eng::selector(&RoomMillionScene::selectGiveoutNumCallback));
    addChild(popup, kGiveOutZ);
}

void RoomMillionScene::selectGiveoutNumCallback(int index) {
    if (index < 0 || index >= RoomMillionGiveOutLayer::kOptions) {
        return;
    }
    // The pop-up reports only an index; the amount comes from the options stored when it was
    // opened.
    chosenTip = tipOptions[index];
    isGiveoutCallback(1);
}

void RoomMillionScene::isGiveoutCallback(int answer) {
    // Multiplied as long long, since an int would overflow from 214749 units on.
    const long long reward = static_cast<long long>(chosenTip) * kTipUnit;
    // Factors that made nothing to give send nothing.
    if (answer != 1 || reward <= 0) {
        return;
    }
    // The message takes an int, so a larger tip is capped: 300000 units would be 3000000000 and
    // are sent as 2147483647.
    RoomMillionMessages::send(
        RoomMillionMessages::tip(static_cast<int>(std::min<long long>(reward, INT_MAX))));
}

bool RoomMillionScene::giveOutOpen() const {
    for (const eng::Node* child : getChildren()) {
        // Found by type, because showGiveOutLayer adds the pop-up without a tag.
        if (dynamic_cast<const RoomMillionGiveOutLayer*>(child)) {
            return true;
        }
    }
    return false;
}

void RoomMillionScene::handler_server_giveout_succ_uc(JPacket& packet) {
    KazModel* model = KazModel::getInstance();
    // The giver's balance after the tip comes from the server; nothing is subtracted here.
    model->money = JsonRead::intOf(packet.tojson(), "money");
    tips_->setMyInfo(model->money, model->money, 0);
    showToast("撒钱成功，小伙伴正在心花怒放数钱呢！", 1);
}

void RoomMillionScene::handler_server_receive_giveout_uc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    KazModel* model = KazModel::getInstance();
    // For the one who is tipped, "money" is the complete new balance and "prize" just the amount
    // to announce.
    model->money = JsonRead::intOf(message, "money");
    const int prize = JsonRead::intOf(message, "prize");
    model->showSomeAdd(2, prize, 0);
    tips_->setMyInfo(model->money, model->money, 0);
    showToast(TextFormat::format("%s豪气盖天，特此打赏你%d金，以感谢你对他的支持",
                                 {JsonRead::textOf(message, "target_name"), prize}),
              1);
}
