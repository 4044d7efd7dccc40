/*
 * Turns the server's messages about a hand into model state, widgets and buttons, and the player's
 * button presses into requests. RoomMillionModel is the shared state: handlers store the seat
 * records, current seat, round and bet there, then draw by screen position. A hand goes from the
 * start message through a polled deal to nextUserEnterBet, which sets the buttons; an own action
 * sends a request, and the broadcast answering it updates the records. `dealing` holds turns back
 * until the cards land, `stopPolling` pauses events, and a timed sequence shows the result and
 * ends in resetGame.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "Scene/Room/RoomCompare.h"
#include "Scene/RoomMillion/RoomMillionBalance.h"
#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionCardLayer.h"
#include "Scene/RoomMillion/RoomMillionChipLayer.h"
#include "Scene/RoomMillion/RoomMillionInfoLayer.h"
#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionPlayer.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "Scene/RoomMillion/RoomMillionTipLayer.h"
#include "app/Sound.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/AchievementModel.h"
#include "model/KazModel.h"
#include "utils/JsonRead.h"
#include "utils/Utils.h"

// Seated play: the hand at the table, from the table state and the seat
// changes to the antes, the turns, the own actions and the reset after the
// hand.

namespace {

// topChip() reads the level at this index. A table state fills all levels with the maximum bet, so
// from then on this level equals maxBet.
constexpr int kTopChip = RoomMillionModel::kChipLevels - 1;
// The smallest coin of the antes.
constexpr int kAnteUnit = 20000;
// A raise adds this much to the current bet, up to the maximum bet.
constexpr int kRaiseStep = 50000;
// An all-in is at most this many top chips.
constexpr int kAllInChips = 40;
// Stored as the central model's paySource before the money check of a call, a raise or an opening
// all-in; the two recharge values below are passed to that same check.
constexpr int kPaySource = 912;
constexpr int kRechargePrice = 30;
constexpr int kRechargePoint = 2;
// Audience units are 20000 gold each.
constexpr int kAudienceUnit = 20000;

// The chips layer's z during a hand: under the cards while they fly, over
// them in the betting, over everything at the end.
constexpr int kChipsUnder = 15;
// Set when a deal has landed and when a turn is announced outside a deal, which brings the coins
// back over the cards after a deal or a compare put them under.
constexpr int kChipsOver = 45;
constexpr int kChipsTop = 100;
// The cards layer in the seats layer: over the seats, or behind them while
// the end shows the hands.
constexpr int kCardsZ = 1;
// showWinCard moves the cards layer here and resetGame moves it back to kCardsZ. Without that
// second step the next hand would still be drawn behind the seats.
constexpr int kCardsBehindZ = -1;

// Seconds.
constexpr float kDealStart = 0.33f;
// The gap between the starts of neighbouring cards, in the opening deal as well as in an extra
// deal.
constexpr float kDealStep = 0.17f;
constexpr float kExtraDealStart = 0.5f;
constexpr float kAutoCallDelay = 0.5f;
constexpr float kAudienceCoinsAt = 1;
constexpr float kWinCardsAt = 2;
constexpr float kBalanceAt = 4;
constexpr float kResetAt = 4.5f;
// The end-of-hand steps run as one action on the scene under this tag, so
// that a table state can stop what is left of them.
constexpr int kEndStepsTag = 4014;

// Game effects.
constexpr int kChipEffect = 9;
constexpr int kReadyEffect = 7;
constexpr int kCallEffect = 3;
// Replaces kCallEffect at the fourth, sixth, eighth and further even calls in a row.
constexpr int kCallStreakEffect = 4;
constexpr int kRaiseEffect = 0;
constexpr int kCompareEffect = 2;
constexpr int kAllInEffect = 1;
constexpr int kLookEffect = 8;
constexpr int kFoldEffect = 6;
// Played together with kFoldEffect when the player's own fold comes back from the server, not
// instead of it.
constexpr int kOwnFoldEffect = 20;
constexpr int kTurnCardEffect = 18;

// Hints of the tips.
constexpr int kRaiseHint = 0;
constexpr int kCallHint = 1;
constexpr int kFoldHint = 2;
constexpr int kLookHint = 3;
constexpr int kCompareHint = 4;
constexpr int kAllInHint = 5;

// Marks of the card layer.
constexpr int kLookedMark = 1;
constexpr int kLostMark = 2;
constexpr int kFoldedMark = 3;

// The bound for whatever is dealt, bets or acts in a hand: 0 to 4 pass, while -1 (no seat) and the
// ids 5 and 6 fail. The game start also relies on it before using an id as a row index of its card
// array, which has kTableSeats rows.
bool tableSeat(int seatid) {
    return seatid >= 0 && seatid < RoomMillionScene::kTableSeats;
}

// Wider than tableSeat: 0 to 6 pass. record() bounds its lookup with it, and the table state uses
// it to decide whether the player holds a seat at all.
bool anySeat(int seatid) {
    return seatid >= 0 && seatid < RoomMillionScene::kSeats;
}

// The seat record of a seat id, or null for one the table does not have.
PlayerModel* record(int seatid) {
    if (!anySeat(seatid)) {
        return nullptr;
    }
    auto& players = RoomMillionModel::getInstance()->players;
    // Looking up with find keeps a question about an absent seat from inserting an empty record
    // into the model, which loops over `players` would then visit.
    const auto found = players.find(seatid);
    return found == players.end() ? nullptr : &found->second;
}

// The yardstick for raising and for all-ins. It can be 0 or less when no usable maximum bet has
// been stored, so code that divides by it tests for a positive value first.
int topChip() {
    return RoomMillionModel::getInstance()->chipLevels[kTopChip];
}

// Integer division drops the part below one audience unit: 50000 / 20000 is 2, giving 40000, and
// 19999 gives 0.
int roundedGold(int gold) {
    return gold / kAudienceUnit * kAudienceUnit;
}

// Keeps the server's order and length. The list may be shorter or longer than a hand, so a caller
// that copies it into a record has to bound the copy itself.
std::vector<int> cardValues(const Json::Value& cards) {
    std::vector<int> values;
    for (int i = 0; i < JsonRead::sizeOf(cards); ++i) {
        values.push_back(JsonRead::intAt(cards, i));
    }
    return values;
}

}  // namespace

// --- seats ---

void RoomMillionScene::drawSeat(int seatid) {
    // Everything shown comes from the seat record, so the record must be filled before the call.
    // The widget is looked up through the current seat mapping; after mySeatId changes, a seat has
    // to be drawn again because its position may have moved. Without a record or a widget nothing
    // is drawn.
    const PlayerModel* player = record(seatid);
    RoomMillionPlayer* widget = seat(getPosBySeatid(seatid));
    if (!player || !widget) {
        return;
    }
    widget->setUid(player->uid);
    widget->setSeatid(seatid);
    widget->setName(player->name);
    widget->setVipLevel(player->vlevel);
    widget->setMoney(player->money);
    widget->setBet(player->bet);
    widget->setAvatar(player->avatar, player->sex);
}

void RoomMillionScene::clearSeat(int seatid) {
    PlayerModel* player = record(seatid);
    if (!player) {
        return;
    }
    // The record is emptied but stays in the map, so later lookups of this seat still succeed and
    // find no player. The position below depends on the seat id and the reference seat, not on the
    // record's content, and is therefore still right after the reset.
    player->reset();
    const int position = getPosBySeatid(seatid);
    if (RoomMillionPlayer* widget = seat(position)) {
        widget->reset();
        widget->hideName();
        widget->hideMoney();
        widget->hideBet();
        widget->stopTimer();
        widget->hideAvatar();
    }
    // Marks and badges belong to the card layer and the ready sign to the tips, not to the seat
    // widget. Resetting the widget alone would leave them standing at an empty seat.
    if (cards_) {
        cards_->hideCard(position);
        cards_->hideFlag(position);
        cards_->setJinBiRound(position, 0);
        cards_->setFanBeiRound(position, 0, 0);
    }
    if (tips_) {
        tips_->hideReady(position);
    }
}

void RoomMillionScene::throwCoins(int position, int value, int count) {
    // Draws coins and plays sounds but changes no balance; the amounts come from the server's
    // messages. A value of 0 or less, or a count of 0 or less, throws nothing. Own calls and
    // raises use it at the press, before the server has answered.
    if (!chips_ || value <= 0) {
        return;
    }
    for (int n = 0; n < count; ++n) {
        chips_->sendBet(position, value, 0);
        Sound::getInstance()->playGameEffect(kChipEffect, getSexBySeatid(getSeatidByPos(position)));
    }
}

void RoomMillionScene::refreshBadges() {
    if (!cards_) {
        return;
    }
    // A seat without a record gets 0 for both badges, so a badge from an earlier occupant does not
    // linger at that position.
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        const PlayerModel* player = record(seatid);
        const int position = getPosBySeatid(seatid);
        cards_->setJinBiRound(position, player ? player->is_forbidden : 0);
        cards_->setFanBeiRound(position, 0, player ? player->is_double : 0);
    }
}

void RoomMillionScene::closeComparePicker() {
    // The picker is found by its tag and not through a kept pointer, so calling this with no
    // picker open does nothing, and there is no pointer to go stale when the picker removes
    // itself.
    if (eng::Node* top = getChildByTag(kTopLayerTag)) {
        if (eng::Node* picker = top->getChildByTag(RoomCompare::kTag)) {
            picker->removeFromParentAndCleanup(true);
        }
    }
}

// --- the table state ---

void RoomMillionScene::handler_server_table_info_uc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    KazModel* model = KazModel::getInstance();

    // What is left of an ended hand's steps would undo this rebuild.
    stopActionByTag(kEndStepsTag);
    // Runs with the old mySeatId, before the new one is read below: the widgets are cleared at the
    // positions they were drawn at. It also ends a running deal watch, whose `dealing` flag would
    // otherwise hold back the turn started further down.
    resetGame();
    if (tips_) {
        tips_->removeAllBet();
        tips_->setMyInfo(0, 0, -3);
    }
    const auto room = model->rooms.find(million->roomId);
    if (room != model->rooms.end()) {
        std::copy(std::begin(room->second.info), std::end(room->second.info), million->chipLevels);
    }
    million->reset();
    // Defaults for a fresh state. maxRounds and firstCompareRound are used as set here, while
    // turnTime gives way to a non-zero "betting_time" in the message.
    million->firstCompareRound = 3;
    million->turnTime = 20;
    million->maxRounds = 20;

    audienceCountdown = JsonRead::intOf(message, "betting_timer_stamp");
    // A seat the table does not have counts as none: the player watches.
    const int ownSeat = JsonRead::intOf(message, "seatid");
    // Has to be settled before the seats are drawn, because getPosBySeatid turns around this seat.
    // prevSeatId follows it, so a spectator's new state has no leftover reference seat from an
    // earlier stay at the table.
    million->mySeatId = anySeat(ownSeat) ? ownSeat : -1;
    million->prevSeatId = million->mySeatId;
    million->bettingType = JsonRead::intOf(message, "betting_type");
    if (buttons_) {
        buttons_->hideBetBtn(true);
    }

    million->tableState = JsonRead::intOf(message, "state");
    million->currentRound = JsonRead::intOf(message, "cur_round");
    million->currentSeat = JsonRead::intOf(message, "cur_seat");
    million->currentBet = JsonRead::intOf(message, "cur_bet");
    // A table state without a ceiling keeps the one the table has.
    if (JsonRead::member(message, "max_bet").isIntegral()) {
        million->maxBet = JsonRead::intOf(message, "max_bet");
    }
    // topChip() reads the last level, so from here on the raise button and the size of an all-in
    // are measured against maxBet.
    std::fill(std::begin(million->chipLevels), std::end(million->chipLevels), million->maxBet);
    million->pot = JsonRead::intOf(message, "total_bet");
    // An absent or zero "betting_time" leaves the 20 seconds set above, so the turn rings do not
    // start with no time.
    if (const int time = JsonRead::intOf(message, "betting_time"); time != 0) {
        million->turnTime = time;
    }
    const int state = million->tableState;
    const bool seated = million->mySeatId >= 0;

    if (info_) {
        info_->setCurBet(million->currentBet);
        info_->setCurRound(million->currentRound);
        info_->setTotalBet(million->pot);
        info_->setTotalBetVisible(million->pot != 0);
    }

    if (chips_) {
        chips_->removeAllChips();
    }
    if (cards_) {
        cards_->reset();
        cards_->resetCard();
        cards_->hideAllCard();
        cards_->hideAllFlag();
        cards_->hideBGPlayerInfo();
    }
    if (tips_) {
        tips_->hideTime();
    }
    ownTurnPending = false;
    callAll = false;
    if (buttons_) {
        buttons_->resetCallAll();
        buttons_->setBetEnable(false);
    }
    preReadySeen = true;
    for (RoomMillionPlayer* widget : seats_) {
        if (widget) {
            widget->reset();
        }
    }

    // The pot again, from the largest coin down.
    int level = 0;
    // Picks the last level equal to the current bet, or level 0 when none is equal. As the levels
    // are all maxBet by now, the choice is between the top index and 0.
    for (int i = 0; i < RoomMillionModel::kChipLevels; ++i) {
        if (million->chipLevels[i] == million->currentBet) {
            level = i;
        }
    }
    // Each level takes as many whole coins as fit and hands the rest down. With level 0, a coin of
    // 100000 and a pot of 250000, two coins are drawn and 50000 is left without one; the pot label
    // still shows the full sum. A level of 0 or less is skipped, since the division below needs a
    // positive coin. Position -1 stands for no particular player.
    for (int rest = million->pot; rest > 0 && level >= 0; --level) {
        const int coin = million->chipLevels[level];
        if (coin <= 0) {
            continue;
        }
        const int n = rest / coin;
        for (int k = 0; k < n && chips_; ++k) {
            chips_->sendBet(-1, coin, 0);
        }
        rest -= n * coin;
    }

    const Json::Value& players = JsonRead::member(message, "players");
    const int count = JsonRead::sizeOf(players);
    // First opens the betting for all ready seats; the loop over the players afterwards may narrow
    // it to one. The two cannot be swapped, or this pass would show again what hideAllBetVisbleBut
    // has just hidden.
    if (state == 1 && !seated && buttons_) {
        for (int i = 0; i < count; ++i) {
            const Json::Value& entry = JsonRead::element(players, i);
            const int seatid = JsonRead::intOf(entry, "seatid");
            if (tableSeat(seatid) && JsonRead::intOf(entry, "ready") == 1) {
                buttons_->setBetVisble(getPosBySeatid(seatid), true);
                buttons_->setUserInfoVisble(getPosBySeatid(seatid), true);
            }
        }
    }
    if (tips_) {
        tips_->setBetPosition(state >= 2 && state <= 4 ? 2 : 1);
    }
    for (int i = 0; i < count; ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        const int seatid = JsonRead::intOf(entry, "seatid");
        PlayerModel* player = record(seatid);
        if (!player) {
            continue;
        }
        // Emptied before reading, so a value the message leaves out does not survive from the
        // seat's last occupant. The seat id is written afterwards because the reset and the
        // reading may both touch it.
        player->reset();
        RoomMillionMessages::readPlayer(entry, *player);
        player->seatid = seatid;
        const int position = getPosBySeatid(seatid);
        if (tips_ && state >= 1 && state <= 3) {
            tips_->setBetValue(position, player->millionVal1);
            tips_->setMyBetValue(position, player->millionVal2);
        }
        // With betting type 1, a spectator who already has a stake on a seat sees the betting for
        // that seat alone. Other betting types keep all ready seats open.
        if (!seated && million->bettingType == 1 && player->millionVal2 > 0 && state == 1 &&
            buttons_) {
            buttons_->hideAllBetVisbleBut(position);
        }
        // An empty seat stays empty on the screen.
        if (player->uid > 0) {
            drawSeat(seatid);
        }
        if (RoomMillionPlayer* widget = seat(position)) {
            widget->stopTimer();
        }
        if (cards_) {
            cards_->setJinBiRound(position, player->is_forbidden);
            cards_->setFanBeiRound(position, 0, player->is_double);
        }
        if (state == 0 && player->ready == 1 && tips_) {
            tips_->showReady(position);
        }
        if (state == 3) {
            if (tips_) {
                tips_->hideReady(position);
            }
            if (cards_) {
                // One mark per seat, the strongest first: lost, then folded, then looked. A player
                // with status 1 and see 1 gets the folded mark, since having looked no longer
                // matters once he is out.
                if (player->status == 2) {
                    cards_->showFlag(position, kLostMark);
                } else if (player->status == 1) {
                    cards_->showFlag(position, kFoldedMark);
                } else if (player->see == 1) {
                    cards_->showFlag(position, kLookedMark);
                }
                const Json::Value& cards = JsonRead::member(entry, "cards");
                if (player->ready == 1 && JsonRead::sizeOf(cards) > 0) {
                    std::vector<int> values = cardValues(cards);
                    // Bounded by both sizes: a short list leaves the remaining places of the
                    // record as the reset left them, and a long one does not write past the hand.
                    // showCard still gets the whole list, including cards beyond the hand.
                    for (int c = 0; c < RoomMillionCardLayer::kHandPlaces &&
                                    c < static_cast<int>(values.size());
                         ++c) {
                        player->cards[c] = values[c];
                    }
                    cards_->showCard(position, values);
                }
            }
            if (seatid == million->currentSeat) {
                if (RoomMillionPlayer* widget = seat(position)) {
                    widget->startTimer(million->turnTime);
                }
                if (tips_) {
                    tips_->showTime(position, million->turnTime);
                }
            }
        }
    }

    if (seated) {
        if (buttons_) {
            buttons_->hideBetBtn(false);
        }
        if (info_) {
            info_->stopTip();
        }
        // Needs the records filled by the loop above, because nextUserEnterBet counts the betting
        // players in them. It starts the current seat's ring again and, on the own turn, opens the
        // buttons that setBetEnable(false) closed earlier.
        if (state == 3) {
            nextUserEnterBet();
        }
    }

    // The full state is in: the table takes every message again.
    resyncMode = false;
    setMillionRoomInfo(JsonRead::intOf(message, "total_money"),
                       JsonRead::intOf(message, "scroll_money"));

    if (buttons_ && tips_) {
        // The audience controls go away outside the betting phase. During a hand (2, 3) the totals
        // of the seats stay, apart from position 0 for a seated player; in states 0 and 4 all
        // totals are hidden as well. State 1 matches neither branch and keeps what the loops above
        // have opened.
        if (state == 2 || state == 3) {
            buttons_->setAllBetVisble(false);
            buttons_->setAllUserInfoVisble(false);
            if (seated) {
                buttons_->hideBetBtn(false);
                tips_->setBetVisible(0, false);
            }
        } else if (state == 0 || state == 4) {
            buttons_->setAllBetVisble(false);
            buttons_->setAllUserInfoVisble(false);
            tips_->setBetVisible(false);
        }
    }
    // Placed after the loop because it asks whether the table is idle, the player is audience and
    // a seat is empty; all three are settled only once the state, the own seat and the records are
    // in.
    checkShowUpTableBtn();

    if (tips_) {
        const int gold = model->money;
        // The last argument is a countdown in state 1 and a negative code otherwise: -2 during a
        // hand, -1 in the remaining states. The second one is the gold in whole audience units, so
        // 50000 gold is passed as 50000 and 40000.
        if (!seated) {
            tips_->setMyInfoVisible(true);
            if (state == 1) {
                tips_->setMyInfo(gold, roundedGold(gold), audienceCountdown);
                if (buttons_) {
                    buttons_->setRatioTableVisible(true);
                }
            } else {
                tips_->setMyInfo(gold, roundedGold(gold), state == 2 || state == 3 ? -2 : -1);
            }
        } else {
            tips_->setMyInfoVisible(false);
        }
    }
    Sound::getInstance()->playEffect("Sound/sound_gangjinru.ogg");
}

// --- seat changes ---

void RoomMillionScene::handler_server_login_succ_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    const int seatid = JsonRead::intOf(message, "seatid");
    PlayerModel* player = tableSeat(seatid) ? record(seatid) : nullptr;
    if (!player) {
        return;
    }
    // Reset first and seat id last, as in the table state, so nothing of an earlier occupant is
    // left in the record.
    player->reset();
    RoomMillionMessages::readPlayer(message, *player);
    player->seatid = seatid;
    // Somebody else sitting down changes one seat and no mapping, so drawing that seat is enough.
    // The longer way below is for the player himself.
    if (player->uid != KazModel::getInstance()->uid) {
        drawSeat(seatid);
        checkShowUpTableBtn();
        return;
    }
    million->mySeatId = seatid;
    // The mapping now turns on his seat: every seat moves.
    for (RoomMillionPlayer* widget : seats_) {
        // All widgets are cleared before the first one is drawn. Clearing and drawing seat by seat
        // could wipe a player who has already been drawn at his new position.
        if (widget) {
            widget->reset();
        }
    }
    if (tips_) {
        tips_->setBetPosition(2);
    }
    for (int id = 0; id < kTableSeats; ++id) {
        const PlayerModel* other = record(id);
        // Empty seats are passed over: their widgets were just reset and should stay blank.
        if (!other || other->uid <= 0) {
            continue;
        }
        drawSeat(id);
        if (tips_) {
            tips_->setBetValue(getPosBySeatid(id), other->millionVal1);
            tips_->setMyBetValue(getPosBySeatid(id), other->millionVal2);
        }
    }
    if (tips_) {
        tips_->setMyInfoVisible(false);
    }
    if (buttons_) {
        buttons_->hideBetBtn(false);
    }
    checkShowUpTableBtn();
}

void RoomMillionScene::handler_server_logout_succ_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    if (isMyPlayer(seatid)) {
        // Set before anything else so that the connection going down on the way out is not taken
        // for a drop to be answered.
        goingAway = true;
        // Type 2 sends the player back to the table as a fresh scene instead of to the hall.
        // Polling is stopped and unscheduled first, because this scene lives on during the
        // half-second fade and would otherwise go on taking messages meant for the new one.
        if (JsonRead::intOf(message, "type") == 2) {
            stopPolling = true;
            unschedule(&RoomMillionScene::updateGame);
            eng::Director::getInstance()->replaceScene(
                eng::TransitionFade::create(0.5f, RoomMillionScene::scene()));
            return;
        }
        showToast(KazModel::getStr("room_be_logout"), 1);
        backHall();
        return;
    }
    if (seatid == -1 || !record(seatid)) {
        return;
    }
    // Comes before the count below: it hides the leaver's ready sign, so he is not counted. With
    // three ready and one leaving, two remain and the clock stays; with two ready, one remains and
    // the clock is hidden.
    clearSeat(seatid);
    if (tips_) {
        int ready = 0;
        for (int position = 0; position < kTableSeats; ++position) {
            if (tips_->isReady(position)) {
                ++ready;
            }
        }
        if (ready <= 1) {
            tips_->hideTime();
        }
    }
    checkShowUpTableBtn();
}

void RoomMillionScene::handler_server_ready_succ_bc(JPacket& packet) {
    const int seatid = JsonRead::intOf(packet.tojson(), "seatid");
    Sound::getInstance()->playGameEffect(kReadyEffect, getSexBySeatid(seatid));
    if (tips_ && anySeat(seatid)) {
        tips_->showReady(getPosBySeatid(seatid));
    }
}

// Does nothing on purpose of the dispatch: the header declares a virtual method for each entry of
// the handler list, so this one needs a definition even though the message changes nothing at the
// table.
void RoomMillionScene::handler_server_ready_err_uc(JPacket&) {}

// --- the hand ---

void RoomMillionScene::handler_server_game_start_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();

    preReadySeen = false;
    if (tips_) {
        tips_->hideAllReady();
    }
    if (cards_) {
        cards_->resetCard();
        cards_->hideAllCard();
        cards_->hideAllFlag();
    }
    if (chips_) {
        chips_->removeAllChips();
    }

    million->currentRound = JsonRead::intOf(message, "cur_round");
    million->currentBet = JsonRead::intOf(message, "cur_bet");
    million->pot = JsonRead::intOf(message, "total_bet");
    if (info_) {
        info_->setCurRound(million->currentRound);
        info_->setCurBet(million->currentBet);
        info_->setTotalBet(million->pot);
        info_->setTotalBetVisible(true);
    }
    if (buttons_) {
        buttons_->setBetEnable(false);
    }
    // Runs over all records before the seats of this hand are marked below. A seat that is not in
    // "seatids" therefore does not get betting = 1 and takes no part in the turn and compare
    // counts.
    for (auto& entry : million->players) {
        entry.second.prepra();
    }

    // Antes.
    const Json::Value& seatids = JsonRead::member(message, "seatids");
    const int seats = JsonRead::sizeOf(seatids);
    // Added as long long and clamped, so two large values cannot overflow int.
    const int stake = Utils::saturated(
        static_cast<long long>(JsonRead::intOf(message, "first_charge")) + million->currentBet);
    // At least 20000, so the division by it is always defined. With a first charge of 50000 and a
    // bet of 50000, the stake is 100000, the unit 50000, and two coins fly. With 20000 and 10000,
    // the stake is 30000, the unit 20000, and one coin flies; the bet shown is still 30000.
    const int unit = million->currentBet > kAnteUnit ? million->currentBet : kAnteUnit;
    for (int i = 0; i < seats; ++i) {
        const int seatid = JsonRead::intAt(seatids, i);
        PlayerModel* player = tableSeat(seatid) ? record(seatid) : nullptr;
        if (!player) {
            continue;
        }
        const int position = getPosBySeatid(seatid);
        if (chips_) {
            for (int n = 0; n < stake / unit; ++n) {
                chips_->sendBet(position, unit, 0);
            }
        }
        Sound::getInstance()->playGameEffect(kChipEffect, player->sex);
        player->bet = stake;
        player->ready = 1;
        // The ante is taken off locally because the start message is not read for balances. The
        // next message that carries this player's "money" overwrites the result.
        player->money = Utils::saturated(static_cast<long long>(player->money) - stake);
        player->see = 0;
        player->status = 0;
        // This flag defines who is in the hand: turn rules, compare candidates and the search for
        // an all-in opponent test it, and a fold or a lost compare clears it.
        player->betting = 1;
        if (RoomMillionPlayer* widget = seat(position)) {
            widget->setMoney(player->money);
            widget->setBet(player->bet);
        }
        if (isMyPlayer(seatid)) {
            AchievementModel::getInstance()->checkDalyPlay(1);
        }
    }

    // The cards: the own ones as the server told them beforehand, the others
    // as this message has them (0 is face down).
    int values[kTableSeats][RoomMillionCardLayer::kHandPlaces] = {};
    const Json::Value& players = JsonRead::member(message, "players");
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        const int seatid = JsonRead::intOf(entry, "seatid");
        if (!tableSeat(seatid) || isMyPlayer(seatid)) {
            continue;
        }
        const Json::Value& cards = JsonRead::member(entry, "cards");
        for (int c = 0; c < RoomMillionCardLayer::kHandPlaces; ++c) {
            values[seatid][c] = JsonRead::intAt(cards, c);
        }
    }
    // The own cards come from the card layer, where message 4075 put them, so that message has to
    // be handled before this one. They are copied into the record as well as into the deal.
    if (tableSeat(million->mySeatId) && cards_) {
        for (int c = 0; c < RoomMillionCardLayer::kHandPlaces; ++c) {
            values[million->mySeatId][c] = cards_->nextOwnCard(c);
            if (PlayerModel* own = record(million->mySeatId)) {
                own->cards[c] = values[million->mySeatId][c];
            }
        }
    }

    // -1 means that no turn has been announced yet. A turn message arriving during the deal
    // overwrites it but is held back by `dealing`; faPaiOver then looks at this value to see
    // whether a turn is waiting.
    million->currentSeat = -1;
    dealing = true;
    if (cards_) {
        cards_->beginFaPai();
        // Cards go round the table, one place for all seats before the next place. The step is
        // added before use, so the first card starts at 0.50 s and the second at 0.67 s; with
        // three seats the second round begins at 0.33 + 4 * 0.17 = 1.01 s. Unknown seats cost no
        // time.
        float delay = kDealStart;
        for (int c = 0; c < RoomMillionCardLayer::kHandPlaces; ++c) {
            for (int i = 0; i < seats; ++i) {
                const int seatid = JsonRead::intAt(seatids, i);
                if (!tableSeat(seatid)) {
                    continue;
                }
                delay += kDealStep;
                cards_->showCard(getPosBySeatid(seatid), c, delay, values[seatid][c]);
            }
        }
    }
    changeCoinLayer(kChipsUnder);
    if (tips_) {
        tips_->hideTime();
    }
    // Repeats until faPaiOver finds no running deal and unschedules itself. Asking the card layer
    // avoids having to compute the length of the deal from the number of seats.
    schedule(&RoomMillionScene::faPaiOver);

    allInSeen = false;
    if (million->mySeatId >= 0) {
        if (buttons_) {
            buttons_->hideBetBtn(false);
        }
        if (info_) {
            info_->stopTip();
        }
    }
    if (tips_) {
        tips_->setBetPosition(2);
    }
}

void RoomMillionScene::faPaiOver(float) {
    // Without a card layer there is nothing to wait for, and the deal counts as finished at the
    // first call.
    if (cards_ && cards_->runningDeals() > 0) {
        return;
    }
    unschedule(&RoomMillionScene::faPaiOver);
    changeCoinLayer(kChipsOver);
    // Starts the turn that was held back. After the opening deal this is the seat announced
    // meanwhile, if there was one. An extra deal does not clear currentSeat, so there the last
    // known seat gets its turn rules again.
    if (RoomMillionModel::getInstance()->currentSeat != -1) {
        nextUserEnterBet();
    }
    dealing = false;
    // Set by dealExtraCard, which keeps events waiting until its cards are down. Left at true, the
    // poll would take no further message.
    stopPolling = false;
}

void RoomMillionScene::stopDealWatch() {
    // Both halves are needed: a watch left scheduled would later start a turn in a table already
    // cleared, and `dealing` left at true would make the next turn message return before
    // nextUserEnterBet.
    unschedule(&RoomMillionScene::faPaiOver);
    dealing = false;
    if (cards_) {
        cards_->resetCard();
    }
}

void RoomMillionScene::handler_server_game_dark_card_uc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    // The cards are private to one seat, so a message naming another seat is dropped. Nothing is
    // shown yet; the values wait in the card layer until the game start deals them.
    if (!cards_ || !tableSeat(seatid) || !isMyPlayer(seatid)) {
        return;
    }
    const Json::Value& cards = JsonRead::member(message, "cards");
    cards_->setNextOwnCards(JsonRead::intAt(cards, 0), JsonRead::intAt(cards, 1),
                            JsonRead::intAt(cards, 2));
}

void RoomMillionScene::dealExtraCard(JPacket& packet, int place) {
    // Unlike the opening deal, this one stops the poll, so a following turn or end message is not
    // handled while the cards fly. faPaiOver releases it again.
    stopPolling = true;
    dealing = true;
    if (cards_) {
        cards_->beginFaPai();
    }
    const Json::Value& players = JsonRead::member(packet.tojson(), "players");
    float delay = kExtraDealStart;
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        const int seatid = JsonRead::intOf(entry, "seatid");
        // An entry carries just the new card, hence index 0 of its "cards". The delay grows for
        // skipped entries too: three entries start at 0.50, 0.67 and 0.84 s even if the second has
        // no table seat.
        if (cards_ && tableSeat(seatid)) {
            cards_->showCard(getPosBySeatid(seatid), place, delay,
                             JsonRead::intAt(JsonRead::member(entry, "cards"), 0));
        }
        delay += kDealStep;
    }
    changeCoinLayer(kChipsUnder);
    schedule(&RoomMillionScene::faPaiOver);
}

void RoomMillionScene::handler_server_second_card_bc(JPacket& packet) {
    // Places count from 0, so 3 is the fourth card of a hand; the next message fills place 4, the
    // fifth.
    dealExtraCard(packet, 3);
}

void RoomMillionScene::handler_server_third_card_bc(JPacket& packet) {
    dealExtraCard(packet, 4);
}

void RoomMillionScene::handler_server_next_bet_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    million->currentRound = JsonRead::intOf(message, "cur_round");
    if (info_) {
        info_->setCurRound(million->currentRound);
    }
    for (int position = 0; position < kTableSeats; ++position) {
        if (RoomMillionPlayer* widget = seat(position)) {
            widget->stopTimer();
        }
    }
    // A new turn: an earlier own turn is over.
    ownTurnPending = false;
    // A call left over from the earlier turn must not fire into this one: autoCallBet tests flags
    // and not which turn they belong to.
    unschedule(&RoomMillionScene::autoCallBet);
    million->currentSeat = JsonRead::intOf(message, "seatid");
    // The seat and round are stored before this exit, and faPaiOver picks them up when the last
    // card has landed. Going on here would open the buttons while cards are still flying.
    if (dealing) {
        return;
    }
    changeCoinLayer(kChipsOver);
    nextUserEnterBet();
}

void RoomMillionScene::nextUserEnterBet() {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    int betting = 0;
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        const PlayerModel* player = record(seatid);
        if (player && player->betting == 1) {
            ++betting;
        }
    }
    const int current = million->currentSeat;
    const PlayerModel* acting = tableSeat(current) ? record(current) : nullptr;
    // Leaves everything as it is when fewer than two players are in the hand, since then there is
    // nobody to bet against, and when the current seat is unknown or empty.
    if (betting < 2 || !acting || acting->uid <= 0) {
        return;
    }
    const bool seated = tableSeat(million->mySeatId);
    const PlayerModel* own = seated ? record(million->mySeatId) : nullptr;
    const bool ownBetting = own && own->betting == 1;
    const bool ownTurn = seated && current == million->mySeatId;
    if (buttons_) {
        if (ownTurn) {
            buttons_->hideBetBtn(false);
        }
        // Opens the whole bar first; the branches below then set single buttons according to whose
        // turn it is and what the round allows.
        buttons_->setBetEnable(true);
    }
    if (ownTurn && ownBetting) {
        Sound::getInstance()->playEffect("Sound/sound_lundaoziji.ogg");
        // After an all-in the player can only answer it or fold. The early return also leaves
        // ownTurnPending false, so call-all cannot send an ordinary call in this turn.
        if (allInSeen) {
            if (buttons_) {
                buttons_->setCallEnable(false);
                buttons_->setRaiseEnable(false);
                buttons_->setCompareEnable(false);
                buttons_->setFoldEnable(true);
                buttons_->setAllInEnable(true);
            }
            if (RoomMillionPlayer* widget = seat(0)) {
                widget->startTimer(million->turnTime);
            }
            if (tips_) {
                tips_->showTime(0, million->turnTime);
            }
            return;
        }
        // The last rounds restrict the choice. With the defaults of 3 and 20: in round 2 compare
        // and all-in are off; in round 19 calling is still possible; in round 20 call, raise and
        // all-in are off and compare is on.
        const bool inRounds = million->currentRound < million->maxRounds;
        if (buttons_) {
            buttons_->setCallEnable(inRounds);
            buttons_->setRaiseEnable(inRounds && million->currentBet < topChip());
            if (million->currentRound < million->firstCompareRound) {
                buttons_->setCompareEnable(false);
                buttons_->setAllInEnable(false);
            } else {
                checkCanCompareCard();
                // An all-in is a duel, so it is offered when exactly two players are left;
                // allInAction takes the first betting opponent as the other side.
                buttons_->setAllInEnable(betting == 2 && inRounds);
            }
            buttons_->setFoldEnable(true);
        }
        ownTurnPending = true;
        // The short delay leaves the player time to switch call-all off or act himself.
        // ownTurnPending must be set first, because autoCallBet checks it when the delay is over.
        if (callAll && inRounds) {
            scheduleOnce(&RoomMillionScene::autoCallBet, kAutoCallDelay);
        }
    } else if (buttons_) {
        if (!ownTurn && ownBetting) {
            // A player may fold out of turn.
            buttons_->setCallEnable(false);
            buttons_->setRaiseEnable(false);
            buttons_->setCompareEnable(false);
            buttons_->setAllInEnable(false);
            buttons_->setFoldEnable(true);
        } else {
            // Reached when the player watches, has folded or lost, or is no longer betting: no
            // button applies to him.
            buttons_->setBetEnable(false);
        }
    }
    const int position = getPosBySeatid(current);
    if (RoomMillionPlayer* widget = seat(position)) {
        widget->startTimer(million->turnTime);
    }
    if (tips_) {
        tips_->showTime(position, million->turnTime);
    }
    refreshBadges();
}

void RoomMillionScene::checkCanCompareCard() {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    // The guards make it harmless to call at any moment, as the prop handler does: out of turn or
    // before the first compare round the button keeps its state.
    if (!buttons_ || million->currentRound < million->firstCompareRound ||
        !tableSeat(million->mySeatId) || million->currentSeat != million->mySeatId) {
        return;
    }
    buttons_->setCompareEnable(false);
    if (million->currentRound >= million->maxRounds || !compareCandidates().empty()) {
        buttons_->setCompareEnable(true);
    }
}

std::vector<int> RoomMillionScene::compareCandidates() const {
    const RoomMillionModel* million = RoomMillionModel::getInstance();
    std::vector<int> candidates;
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        const PlayerModel* player = record(seatid);
        // is_forbidden is the first round in which a seat may be compared with again: at 6 it is
        // no candidate in round 5 but is one in round 6. The default of 0 never blocks. Candidates
        // are listed by seat id, not by screen position.
        if (seatid != million->mySeatId && player && player->betting == 1 &&
            player->is_forbidden <= million->currentRound) {
            candidates.push_back(seatid);
        }
    }
    return candidates;
}

// The seat at the first of positions 1 to 4 that is in the hand, or -1.
int RoomMillionScene::firstBettingOpponent() const {
    // Walks screen positions, so the answer is the nearest betting player in table order and not
    // the lowest seat id. Position 0 is left out because the seated player himself is there.
    for (int position = 1; position < kTableSeats; ++position) {
        const int seatid = getSeatidByPos(position);
        const PlayerModel* player = record(seatid);
        if (player && player->betting == 1) {
            return seatid;
        }
    }
    return -1;
}

// --- the own actions ---

bool RoomMillionScene::ownHasLooked() const {
    // Having looked doubles what a call or raise costs. Without an own seat there is no record and
    // the answer is false.
    const PlayerModel* own = record(RoomMillionModel::getInstance()->mySeatId);
    return own && own->see == 1;
}

void RoomMillionScene::toggleCallAll() {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    callAll = !callAll;
    // Removes a call that is still waiting, so switching call-all off within its delay really
    // prevents it. When switched on in a pending own turn, the call goes out at once instead.
    unschedule(&RoomMillionScene::autoCallBet);
    if (callAll && ownTurnPending && million->currentRound < million->maxRounds) {
        callAction();
    }
}

void RoomMillionScene::autoCallBet(float) {
    const RoomMillionModel* million = RoomMillionModel::getInstance();
    // Checked again when the delay ends, because the player may have acted or switched call-all
    // off since it was scheduled.
    if (ownTurnPending && callAll && million->currentRound < million->maxRounds) {
        callAction();
    }
}

void RoomMillionScene::callAction() {
    unschedule(&RoomMillionScene::autoCallBet);
    RoomMillionModel* million = RoomMillionModel::getInstance();
    KazModel* model = KazModel::getInstance();
    // A player who has looked pays twice the current bet, shown as two coins: at a bet of 50000
    // the money check asks for 100000.
    const int throws = ownHasLooked() ? 2 : 1;
    model->paySource = kPaySource;
    // A true answer ends the action before any flag changes: nothing is sent, the turn stays
    // pending and the buttons stay open, so the player can still choose something else.
    if (model->checkNoMoney(million->currentBet * throws, kRechargePrice, kRechargePoint, false)) {
        return;
    }
    ownTurnPending = false;
    // The coins fly at the press, without waiting for the server. The broadcast of this call
    // therefore skips them for the own seat. Fold is the one button not closed below, as a player
    // may fold out of turn.
    throwCoins(0, million->currentBet, throws);
    RoomMillionMessages::send(RoomMillionMessages::action(RoomMillionMessages::kCall));
    if (buttons_) {
        buttons_->setCallEnable(false);
        buttons_->setRaiseEnable(false);
        buttons_->setCompareEnable(false);
        buttons_->setAllInEnable(false);
    }
    stopAllTimer();
}

void RoomMillionScene::raiseAction() {
    unschedule(&RoomMillionScene::autoCallBet);
    RoomMillionModel* million = RoomMillionModel::getInstance();
    KazModel* model = KazModel::getInstance();
    if (million->currentBet >= million->maxBet) {
        if (buttons_) {
            buttons_->setRaiseEnable(false);
        }
        showToast("底注已达上限", 1);
        return;
    }
    // The last step is cut to the ceiling: with a maximum of 100000, a bet of 20000 becomes 70000,
    // and one of 80000 becomes 100000, not 130000. The new bet is sent, not the difference, and
    // not doubled for a player who has looked; doubling affects the money check and the number of
    // coins.
    const int raise = std::min(million->currentBet + kRaiseStep, million->maxBet);
    const int throws = ownHasLooked() ? 2 : 1;
    model->paySource = kPaySource;
    if (model->checkNoMoney(raise * throws, kRechargePrice, kRechargePoint, false)) {
        return;
    }
    ownTurnPending = false;
    throwCoins(0, raise, throws);
    RoomMillionMessages::send(RoomMillionMessages::raise(raise));
    if (buttons_) {
        buttons_->setCallEnable(false);
        buttons_->setRaiseEnable(false);
        buttons_->setCompareEnable(false);
    }
    stopAllTimer();
}

void RoomMillionScene::compareAction() {
    unschedule(&RoomMillionScene::autoCallBet);
    const std::vector<int> candidates = compareCandidates();
    if (candidates.empty()) {
        return;
    }
    // With one possible opponent there is nothing to choose and the request goes out directly.
    // With several, the picker opens and the turn stays pending until a seat is picked.
    if (candidates.size() == 1) {
        compareWith(candidates.front());
        return;
    }
    eng::Node* top = getChildByTag(kTopLayerTag);
    // A second press while the picker is open must not stack another one on top; the tag tells.
    if (!top || top->getChildByTag(RoomCompare::kTag)) {
        return;
    }
    RoomCompare* picker = RoomCompare::create();
    if (!picker) {
        return;
    }
    top->addChild(picker, 0, RoomCompare::kTag);
    picker->ownerLayer = dynamic_cast<eng::Layer*>(top);
    // All choices are hidden first and then shown for candidates alone, by screen position, which
    // is also what the picker hands back to comparePicked.
    picker->HideAll();
    for (int seatid : candidates) {
        picker->showCompare(getPosBySeatid(seatid));
    }
    picker->setSelector(this, eng::selector(&RoomMillionScene::comparePicked));
}

void RoomMillionScene::comparePicked(int position) {
    const int seatid = getSeatidByPos(position);
    // Computed anew because the hand may have changed while the picker was open: a seat that has
    // folded or become forbidden since then is ignored, and no request is sent.
    const std::vector<int> candidates = compareCandidates();
    if (std::find(candidates.begin(), candidates.end(), seatid) != candidates.end()) {
        compareWith(seatid);
    }
}

void RoomMillionScene::compareWith(int seatid) {
    // Throws no coins, unlike a call or raise: those of a compare are drawn when the broadcast
    // arrives, for the own seat too.
    ownTurnPending = false;
    RoomMillionMessages::send(RoomMillionMessages::compare(
        RoomMillionMessages::kCompare, RoomMillionModel::getInstance()->mySeatId, seatid));
    if (buttons_) {
        buttons_->setBetEnable(false);
    }
    stopAllTimer();
}

void RoomMillionScene::foldAction() {
    unschedule(&RoomMillionScene::autoCallBet);
    const RoomMillionModel* million = RoomMillionModel::getInstance();
    ownTurnPending = false;
    RoomMillionMessages::send(RoomMillionMessages::action(RoomMillionMessages::kFold));
    // A fold is allowed out of turn. Stopping the timers then would freeze the ring of the player
    // whose turn it really is, so they stop only on the own turn. The record itself changes when
    // the server's broadcast comes back.
    if (tableSeat(million->mySeatId) && million->currentSeat == million->mySeatId) {
        stopAllTimer();
    }
    if (buttons_) {
        buttons_->setBetEnable(false);
    }
}

void RoomMillionScene::allInAction() {
    unschedule(&RoomMillionScene::autoCallBet);
    RoomMillionModel* million = RoomMillionModel::getInstance();
    KazModel* model = KazModel::getInstance();
    const int opponent = firstBettingOpponent();
    // Two uses of one button: once somebody is all-in, it sends the answer as a compare against
    // the opponent, without a money check or coins; otherwise it opens an all-in further down.
    if (allInSeen) {
        ownTurnPending = false;
        // Nobody else betting: the peer expects seat 0.
        RoomMillionMessages::send(RoomMillionMessages::compare(
            RoomMillionMessages::kAnswerAllIn, million->mySeatId, opponent >= 0 ? opponent : 0));
        if (buttons_) {
            buttons_->setBetEnable(false);
        }
        return;
    }
    const int top = topChip();
    model->paySource = kPaySource;
    if (model->checkNoMoney(top, kRechargePrice, kRechargePoint, false)) {
        return;
    }
    ownTurnPending = false;
    if (buttons_) {
        buttons_->setBetEnable(false);
    }
    const PlayerModel* own = record(million->mySeatId);
    const PlayerModel* other = record(opponent);
    // Multiplied as long long, since 40 top chips can exceed int. Taking the smallest of cap and
    // both balances keeps the stake within what either side has; an opponent without a record
    // counts as 0.
    const long long cap = static_cast<long long>(top) * kAllInChips;
    const long long amount = std::min({cap, static_cast<long long>(own ? own->money : 0),
                                       static_cast<long long>(other ? other->money : 0)});
    const int allIn = static_cast<int>(std::max(0LL, amount));
    // Example: top chip 100000, own gold 3250000, opponent 5000000. The cap is 4000000, so the
    // all-in is 3250000; 32 coins fly and 1625000 is sent, half of the amount. A top chip of 0
    // skips the coins, as it cannot be divided by.
    if (top > 0) {
        throwCoins(0, top, allIn / top);
    }
    RoomMillionMessages::send(RoomMillionMessages::allIn(allIn / 2));
}

// --- what the others did ---

void RoomMillionScene::handler_server_bet_succ_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    const int seatid = JsonRead::intOf(message, "seatid");
    PlayerModel* player = tableSeat(seatid) ? record(seatid) : nullptr;
    if (!player) {
        return;
    }
    const int position = getPosBySeatid(seatid);
    const int action = JsonRead::intOf(message, "action");
    const int sex = player->sex;
    const int ratio = JsonRead::intOf(message, "bet_ratio");
    const bool own = isMyPlayer(seatid);
    const int top = topChip();
    Sound* sound = Sound::getInstance();
    // The actor's time is over with his action. The next ring starts with the next turn message,
    // not here.
    if (RoomMillionPlayer* widget = seat(position)) {
        widget->stopTimer();
    }
    if (tips_) {
        tips_->hideTime();
    }
    // Has to run before coins are thrown, because their value is taken from the current bet it
    // stores. Look and fold do not use it, so the bet, pot and balances stay as they are for those
    // two.
    auto storeBet = [&] {
        million->currentBet = JsonRead::intOf(message, "cur_bet");
        million->pot = JsonRead::intOf(message, "total_bet");
        if (info_) {
            info_->setCurBet(million->currentBet);
            info_->setTotalBet(million->pot);
        }
        player->money = JsonRead::intOf(message, "money");
        player->bet = JsonRead::intOf(message, "bet");
        player->match_stake = JsonRead::intOf(message, "match_stake");
        if (RoomMillionPlayer* widget = seat(position)) {
            widget->setMoney(player->money);
            widget->setBet(player->bet);
        }
    };
    auto hint = [&](int type) {
        if (tips_) {
            tips_->showHint(position, type);
        }
    };
    switch (action) {
        case RoomMillionMessages::kCall:
            storeBet();
            // The own coins were thrown at the press in callAction. With auto_call 1 they are
            // thrown here even for the own seat. The ratio is used as the number of coins.
            if (!own || JsonRead::intOf(message, "auto_call") == 1) {
                throwCoins(position, million->currentBet, ratio);
            }
            hint(kCallHint);
            // Counts calls in a row; a raise, compare, look or fold starts again from 0. Calls 1,
            // 2, 3 and 5 play the plain effect, calls 4 and 6 the streak effect.
            ++million->callStreak;
            sound->playGameEffect(million->callStreak >= 3 && million->callStreak % 2 == 0
                                      ? kCallStreakEffect
                                      : kCallEffect,
                                  sex);
            break;
        case RoomMillionMessages::kRaise:
            storeBet();
            if (!own) {
                throwCoins(position, million->currentBet, ratio);
            }
            hint(kRaiseHint);
            sound->playGameEffect(kRaiseEffect, sex);
            million->callStreak = 0;
            break;
        case RoomMillionMessages::kCompare:
        case RoomMillionMessages::kAnswerAllIn: {
            hint(action == RoomMillionMessages::kCompare ? kCompareHint : kAllInHint);
            sound->playEffect("Sound/sound_quanya.ogg");
            storeBet();
            // Without a top chip the compare throws the current bet.
            if (top > 0 && million->currentBet > top) {
                throwCoins(position, top, ratio * (million->currentBet / top));
            } else {
                throwCoins(position, million->currentBet, ratio);
            }
            const int target = JsonRead::intOf(message, "target_seatid");
            PlayerModel* targetRecord = tableSeat(target) ? record(target) : nullptr;
            const int targetPosition = getPosBySeatid(target);
            int loser = position;
            // Status 2 for the target means he lost; otherwise the player who asked for the
            // compare did. The loser leaves the betting here, before the count below, so that
            // count already describes who goes on.
            if (JsonRead::intOf(message, "target_status") == 2) {
                loser = targetPosition;
                if (targetRecord) {
                    targetRecord->betting = 0;
                    targetRecord->status = 2;
                }
            } else {
                player->betting = 0;
                player->status = 2;
            }
            if (cards_) {
                cards_->compareCard(position, targetPosition, loser, seatid, target);
            }
            // The coins go under the cards for the compare; the next turn message brings them back
            // up.
            changeCoinLayer(kChipsUnder);
            sound->playGameEffect(allInSeen ? kAllInEffect : kCompareEffect, sex);
            million->callStreak = 0;
            int betting = 0;
            for (int id = 0; id < kTableSeats; ++id) {
                const PlayerModel* other = record(id);
                if (other && other->betting == 1) {
                    ++betting;
                }
            }
            // Closes the bar when the hand is decided or when position 0, the player's own place
            // when seated, has lost.
            if ((betting <= 1 || loser == 0) && buttons_) {
                buttons_->setBetEnable(false);
            }
            break;
        }
        // The broadcast only tells that somebody looked. The cards themselves go to the looking
        // player alone, in handler_server_bet_succ_uc.
        case RoomMillionMessages::kLook:
            player->see = 1;
            if (cards_) {
                cards_->showFlag(position, kLookedMark);
            }
            hint(kLookHint);
            sound->playGameEffect(kLookEffect, sex);
            million->callStreak = 0;
            break;
        case RoomMillionMessages::kFold:
            if (cards_) {
                cards_->showFlag(position, kFoldedMark);
            }
            if (own) {
                if (buttons_) {
                    buttons_->setBetEnable(false);
                }
                sound->playGameEffect(kOwnFoldEffect, sex);
            }
            player->status = 1;
            player->betting = 0;
            hint(kFoldHint);
            sound->playGameEffect(kFoldEffect, sex);
            million->callStreak = 0;
            // The player is out for this hand: the bar disappears and a tip runs in its place
            // until resetGame or a new start undoes both.
            if (own) {
                if (buttons_) {
                    buttons_->hideBetBtn(true);
                }
                if (info_) {
                    info_->startTip();
                }
            }
            break;
        case RoomMillionMessages::kAllIn:
            storeBet();
            // Without a top chip an all-in draws no coins.
            if (!own && top > 0) {
                throwCoins(position, top, ratio * (million->currentBet / top));
            }
            hint(kAllInHint);
            sound->playGameEffect(kAllInEffect, sex);
            // Changes every later own turn of this hand to fold or answer, until the next game
            // start clears it.
            allInSeen = true;
            break;
        default:
            break;
    }
    if (own) {
        syncPlayerInfo();
        // Once an own action is confirmed, a picker still open belongs to a decision already
        // taken.
        closeComparePicker();
    }
}

void RoomMillionScene::handler_server_bet_succ_uc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    PlayerModel* own = tableSeat(million->mySeatId) ? record(million->mySeatId) : nullptr;
    if (!own) {
        return;
    }
    own->see = 1;
    if (JsonRead::intOf(message, "action") != RoomMillionMessages::kLook) {
        return;
    }
    const Json::Value& holes = JsonRead::member(message, "holes");
    if (cards_) {
        cards_->showFlag(0, kLookedMark);
    }
    // Stores the cards in the record and turns them up at the table in the same pass, so the
    // record and the screen agree from here on.
    for (int c = 0; c < RoomMillionCardLayer::kHandPlaces; ++c) {
        own->cards[c] = JsonRead::intAt(holes, c);
        if (cards_) {
            cards_->showHoleCard(c, own->cards[c]);
        }
        Sound::getInstance()->playGameEffect(kTurnCardEffect, own->sex);
    }
    if (tips_) {
        tips_->showHint(0, kLookHint);
    }
    Sound::getInstance()->playGameEffect(kLookEffect, own->sex);
    million->callStreak = 0;
}

void RoomMillionScene::handler_server_bet_overstep_bc(JPacket& packet) {
    // raiseAction closed the call button when it sent the raise. The raise was refused, so calling
    // is opened again whatever the reason; the type decides only which toast appears.
    if (buttons_) {
        buttons_->setCallEnable(true);
    }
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

// --- props and balances ---

void RoomMillionScene::handler_server_use_prop_bc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    PlayerModel* player = tableSeat(seatid) ? record(seatid) : nullptr;
    if (!player) {
        return;
    }
    const int position = getPosBySeatid(seatid);
    switch (JsonRead::intOf(message, "prop_id")) {
        case 3001:
            player->change_card = JsonRead::intOf(message, "change_card");
            break;
        case 3002:
            player->forbidden_card = JsonRead::intOf(message, "forbidden_card");
            player->is_forbidden = JsonRead::intOf(message, "is_forbidden");
            if (cards_) {
                cards_->setJinBiRound(position, player->is_forbidden);
            }
            // The new forbidden round can remove or restore a candidate in the middle of the own
            // turn, so the compare button is worked out again at once.
            checkCanCompareCard();
            break;
        case 3003:
            player->double_card = JsonRead::intOf(message, "double_card");
            player->is_double = JsonRead::intOf(message, "is_double");
            if (cards_) {
                cards_->setFanBeiRound(position, 0, player->is_double);
            }
            break;
        default:
            break;
    }
    if (isMyPlayer(seatid)) {
        syncPlayerInfo();
    }
}

void RoomMillionScene::handler_server_use_prop_uc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    PlayerModel* own = tableSeat(million->mySeatId) ? record(million->mySeatId) : nullptr;
    // Prop 3001 replaces the own hand, and just this private message carries the new cards; the
    // broadcast updates the remaining number in the record of whoever used it.
    if (!own || JsonRead::intOf(message, "prop_id") != 3001) {
        return;
    }
    own->change_card = JsonRead::intOf(message, "change_card");
    own->is_change = JsonRead::intOf(message, "is_change");
    const Json::Value& holes = JsonRead::member(message, "holes");
    for (int c = 0; c < RoomMillionCardLayer::kHandPlaces; ++c) {
        own->cards[c] = JsonRead::intAt(holes, c);
        if (cards_) {
            cards_->showHoleCard(c, own->cards[c]);
        }
    }
    syncPlayerInfo();
}

void RoomMillionScene::handler_server_update_info_uc(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    const int seatid = JsonRead::intOf(message, "seatid");
    PlayerModel* player = record(seatid);
    // The uid must match as well as the seat: if somebody else has sat down there meanwhile, the
    // balances of the earlier player are not written into his record.
    if (!player || player->uid != JsonRead::intOf(message, "uid")) {
        return;
    }
    player->money = JsonRead::intOf(message, "money");
    player->rmb = JsonRead::intOf(message, "rmb");
    player->coin = JsonRead::intOf(message, "coin");
    if (RoomMillionPlayer* widget = seat(getPosBySeatid(seatid))) {
        widget->setMoney(player->money);
    }
    if (isMyPlayer(seatid)) {
        syncPlayerInfo();
    }
}

// --- the end of the hand ---

void RoomMillionScene::handler_server_game_end_bc(JPacket& packet) {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    stopPolling = true;
    // Kept as a copy because showWinCard and showBalance run seconds later, after this handler has
    // returned.
    endMessage = packet;
    changeCoinLayer(kChipsTop);
    if (buttons_) {
        buttons_->setBetEnable(false);
        buttons_->resetCallAll();
    }
    stopAllTimer();
    unschedule(&RoomMillionScene::autoCallBet);
    callAll = false;
    ownTurnPending = false;
    preReadySeen = false;

    bool backing = false;
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        const PlayerModel* player = record(seatid);
        if (player && player->uid > 0 && player->millionVal2 > 0) {
            backing = true;
        }
    }
    million->tableState = 4;
    const int winner = JsonRead::intOf(packet.tojson(), "win_seatid");
    const PlayerModel* winning = record(winner);
    // Tells the audience result before the coins move: there is a stake on some occupied seat, but
    // none on the winner's.
    if (winning && winning->millionVal2 == 0 && backing) {
        showToast("很遗憾，你万人场押注没有中", 1);
    }
    const int position = getPosBySeatid(winner);
    // The position is worked out once and captured, so the pot and, a second later, the audience's
    // coins go to the same place.
    if (chips_) {
        chips_->sendWinBet(position);
    }
    eng::Action* steps = eng::Sequence::create(std::vector<eng::FiniteTimeAction*>{
        eng::DelayTime::create(kAudienceCoinsAt), eng::CallFunc::create([this, position] {
            if (tips_) {
                tips_->sendBet(position);
            }
        }),
        eng::DelayTime::create(kWinCardsAt - kAudienceCoinsAt),
        eng::CallFunc::create([this] { showWinCard(); }),
        eng::DelayTime::create(kBalanceAt - kWinCardsAt),
        eng::CallFunc::create([this] { showBalance(); }),
        eng::DelayTime::create(kResetAt - kBalanceAt),
        eng::CallFunc::create([this] { resetGame(); })});
    steps->setTag(kEndStepsTag);
    runAction(steps);
}

void RoomMillionScene::showWinCard() {
    const Json::Value& message = endMessage.tojson();
    if (cards_) {
        // The marks lie over the cards and would cover the hands about to be shown.
        cards_->hideAllFlag();
        if (eng::Node* parent = cards_->getParent()) {
            parent->reorderChild(cards_, kCardsBehindZ);
        }
    }
    if (RoomMillionPlayer* widget = seat(getPosBySeatid(JsonRead::intOf(message, "win_seatid")))) {
        widget->showWinEffect();
    }
    const Json::Value& players = JsonRead::member(message, "players");
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        const int seatid = JsonRead::intOf(entry, "seatid");
        PlayerModel* player = tableSeat(seatid) ? record(seatid) : nullptr;
        if (!player || player->uid <= 0) {
            continue;
        }
        player->rmb = JsonRead::intOf(entry, "rmb");
        // The final balances replace the locally tracked ones, so the ante taken off at the start
        // and later bets need no settling here. syncPlayerInfo after the loop then passes the own
        // ones on.
        player->money = JsonRead::intOf(entry, "money");
        player->coin = JsonRead::intOf(entry, "coin");
        player->match_stake = JsonRead::intOf(entry, "match_stake");
        const int position = getPosBySeatid(seatid);
        if (RoomMillionPlayer* widget = seat(position)) {
            widget->setMoney(player->money);
        }
        if (cards_) {
            cards_->showPlayerHoldCard(position, cardValues(JsonRead::member(entry, "holes")));
        }
    }
    syncPlayerInfo();
}

void RoomMillionScene::showBalance() {
    const Json::Value& message = endMessage.tojson();
    RoomMillionModel* million = RoomMillionModel::getInstance();
    backersTotal = 0;
    RoomMillionBalance* balance = RoomMillionBalance::create();
    if (balance) {
        // The default callback is the table's button entry. If the loop finds the player among the
        // seats, it is exchanged for the tipping; a spectator keeps this one and gets -1 as his
        // result.
        balance->setSelector(this, eng::selector(&RoomMillionScene::actionCallBack));
        addChild(balance, kBalanceZ);
        if (!tableSeat(million->mySeatId)) {
            balance->setMoneyWin(-1);
        }
    }
    const int pot = JsonRead::intOf(message, "total_bet");
    const Json::Value& players = JsonRead::member(message, "players");
    for (int i = 0; i < JsonRead::sizeOf(players); ++i) {
        const Json::Value& entry = JsonRead::element(players, i);
        const int seatid = JsonRead::intOf(entry, "seatid");
        PlayerModel* player = tableSeat(seatid) ? record(seatid) : nullptr;
        if (!player || player->uid <= 0) {
            continue;
        }
        const bool mine = isMyPlayer(seatid);
        const int win = JsonRead::intOf(entry, "win");
        if (mine) {
            if (balance) {
                // The tipping follows when the panel has gone.
                balance->setSelector(this, eng::selector(&RoomMillionScene::showGiveOutLayer));
                balance->setMoneyWin(win);
            }
            // Kept in a member because showGiveOutLayer needs it when the panel closes, which may
            // be after the reset at 4.5 s.
            backersTotal = player->millionVal1;
        }
        player->total_board += 1;
        const int position = getPosBySeatid(seatid);
        // The winner's row shows the whole pot, a loser's row his own bet. The statistics are
        // counted even when the panel could not be created, which is why the panel is tested
        // separately in each branch.
        if (win == 1) {
            if (balance) {
                balance->addItem(position, player->uid, player->avatar, player->sex,
                                 player->name.c_str(), 1, pot, entry, -1);
            }
            player->total_win += 1;
            if (mine) {
                eng::NotificationCenter::getInstance().postNotification("isVipchest");
                AchievementModel::getInstance()->checkDalyWin(1);
            }
        } else if (balance) {
            balance->addItem(position, player->uid, player->avatar, player->sex,
                             player->name.c_str(), win, JsonRead::intOf(entry, "bet"), entry, -1);
        }
    }
    if (balance) {
        balance->setFanBei(JsonRead::intOf(message, "ratio"));
    }
    // The settlement is on screen, so events held since the end message are taken again.
    stopPolling = false;
}

void RoomMillionScene::resetGame() {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    KazModel* model = KazModel::getInstance();
    // A deal cut short by the reset must not hold later turns.
    stopDealWatch();
    unschedule(&RoomMillionScene::autoCallBet);
    ownTurnPending = false;
    if (cards_) {
        if (eng::Node* parent = cards_->getParent()) {
            parent->reorderChild(cards_, kCardsZ);
        }
    }
    // Undoes what an own fold did to the screen: the bar comes back and the tip stops. Spectators
    // have neither to restore.
    if (tableSeat(million->mySeatId)) {
        if (buttons_) {
            buttons_->hideBetBtn(false);
        }
        if (info_) {
            info_->stopTip();
        }
    }
    setMillionRoomInfo(0, 0);
    if (cards_) {
        cards_->reset();
        cards_->hideAllCard();
        cards_->hideAllFlag();
    }
    if (chips_) {
        chips_->removeAllChips();
    }
    if (buttons_) {
        buttons_->setBetEnable(false);
    }
    if (tips_) {
        tips_->setMyBetVisible(false);
        tips_->setBetVisible(false);
        tips_->setBetPosition(1);
    }
    million->currentRound = 0;
    million->currentBet = 0;
    million->pot = 0;
    if (info_) {
        info_->setCurRound(0);
        info_->setCurBet(0);
        info_->setTotalBet(0);
        info_->setTotalBetVisible(false);
    }
    // Clears what belongs to one hand, on the widget and in the record. Players keep their seats;
    // emptying a seat is the work of clearSeat.
    for (int seatid = 0; seatid < kTableSeats; ++seatid) {
        const int position = getPosBySeatid(seatid);
        if (RoomMillionPlayer* widget = seat(position)) {
            widget->stopTimer();
            widget->setBet(0);
        }
        if (PlayerModel* player = record(seatid)) {
            player->bet = 0;
            player->is_forbidden = 0;
            player->is_double = 0;
            player->is_double2 = 0;
            player->is_change = 0;
        }
        if (cards_) {
            cards_->setJinBiRound(position, 0);
            cards_->setFanBeiRound(position, 0, 0);
        }
    }
    if (tips_) {
        tips_->hideTime();
    }
    // Runs after the seat records are cleaned, so the own panel is filled from the state after the
    // hand.
    syncPlayerInfo();
    million->bettingClosed = 0;
    if (tips_) {
        if (!tableSeat(million->mySeatId)) {
            tips_->setMyInfo(model->money, model->money, -1);
        }
        for (int position = 0; position < kTableSeats; ++position) {
            tips_->setMyBetValue(position, 0);
        }
    }
    // Covers all records of the map, not just the five table seats of the loops above.
    for (auto& entry : million->players) {
        entry.second.prepra2();
    }
}
