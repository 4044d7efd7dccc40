/*
 * Runs the client side of the lottery. A per-frame poll takes one event from the lottery client: a
 * connection leads to a login request, and received data is parsed and routed by its command
 * number to a handler that writes into the GlobalInstance record. A second timer turns the
 * deadlines kept there into remaining seconds with a clock offset taken from the login reply, so
 * the countdowns depend on a login having succeeded first. Bets leave through the lottery client,
 * while the balance request goes out on the separate TcpClient connection.
 */
#include "globally/GlobalService.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "globally/GlobalInstance.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/LotteryTcpClient.h"
#include "net/TcpClient.h"
#include "utils/InternalAssert.h"
#include "utils/JsonRead.h"

GlobalService* g_pGlobalService = nullptr;

namespace {

// The pointer getInstance() hands out. It is separate from g_pGlobalService, which this code
// clears but does not set.
GlobalService* s_instance = nullptr;

constexpr float kDownTimeInterval = 0.5f;
// A countdown at this or less is over.
constexpr float kLastSecond = 1.0f;

// Server values may be anything: sums and products are taken in 64 bits and
// kept within the int range.
int clampInt(int64_t value) {
    // The upper bound is applied first, then the lower one: 3 bets at 1000000000 each give
    // 3000000000, which becomes 2147483647 instead of wrapping to a negative number.
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

// The type index of a card type, or -1 outside 1..6.
int typeIndex(int card_type) {
    // Messages count types from 1 and the arrays from 0, so type 6 is index 5. Callers must test
    // for -1 before they index an array.
    return card_type >= 1 && card_type <= GlobalInstance::kCardTypes ? card_type - 1 : -1;
}

GlobalInstance* record() {
    return GlobalInstance::getInstance();
}

void sendOn(TcpChannel* client, const Json::Value& message) {
    JPacket packet;
    // The body has to be complete before end() closes the packet, and tostring() is read after
    // that.
    packet.tojson() = message;
    packet.end();
    client->send_data(packet.tostring());
}

// betting_ts and wait_ts of a message, each kept only when above 0.
void storeTimes(GlobalInstance* g, const Json::Value& m) {
    const int betting = JsonRead::intOf(m, "betting_ts");
    const int wait = JsonRead::intOf(m, "wait_ts");
    // A message without a usable deadline leaves the earlier one standing, and updateDownTime goes
    // on counting towards it.
    if (betting > 0) {
        g->betting_ts = betting;
    }
    if (wait > 0) {
        g->wait_ts = wait;
    }
}

// Seconds from `now` to a deadline the message gave.
float secondsUntil(int deadline, int now) {
    // Widening before the subtraction keeps extreme server values from overflowing. A deadline of
    // 1060 at time 1040 gives 20; one already passed gives a negative number.
    return static_cast<float>(static_cast<int64_t>(deadline) - now);
}

void readCards(GlobalInstance* g, const Json::Value& m) {
    const Json::Value& cards = JsonRead::member(m, "cards");
    // Every slot is written on each call, so no card of an earlier draw stays behind.
    for (int i = 0; i < GlobalInstance::kCards; ++i) {
        g->cards[i] = JsonRead::intAt(cards, i);
    }
}

void setAll(int (&flags)[GlobalInstance::kCardTypes], int value) {
    std::fill(std::begin(flags), std::end(flags), value);
}

// Bets on `index` times single_money; 0 for no type.
int winningsOf(const GlobalInstance* g, int index) {
    if (index < 0) {
        return 0;
    }
    // With 3 bets on the type and single_money at 50000 the result is 150000. The cast comes
    // before the multiplication, so the product itself is 64 bits wide.
    return clampInt(static_cast<int64_t>(g->my_bets[index]) * g->single_money);
}

// Looks at the bet counts alone, not at bet_closed: a bet that was sent but not yet confirmed does
// not count.
bool hasBet(const GlobalInstance* g) {
    return std::any_of(std::begin(g->my_bets), std::end(g->my_bets),
                       [](int bets) { return bets > 0; });
}

}  // namespace

GlobalService* GlobalService::getInstance() {
    // There is no lock here; the check relies on use from the main thread.
    if (!s_instance) {
        s_instance = new GlobalService();
    }
    return s_instance;
}

void GlobalService::destroyInstance() {
    GAME_ASSERT(s_instance != nullptr);
    if (!s_instance) {
        return;
    }
    // Both timers hold this object as their target, so they are unscheduled before the reference
    // is given up.
    s_instance->stopUpdateSocketData();
    s_instance->stopUpdateDownTime();
    if (g_pGlobalService == s_instance) {
        g_pGlobalService = nullptr;
    }
    eng::safeRelease(s_instance);
}

GlobalService::~GlobalService() {
    // The comparison matters when the object outlives destroyInstance() through another reference:
    // its late death must not wipe the pointer to a newer service.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

// --- timers ---

void GlobalService::startUpdateSocketData() {
    // Interval 0 asks for a call on every frame. Stopping has to name the same selector and target
    // as here.
    eng::Director::getInstance()->getScheduler()->scheduleSelector(
        eng::selector(&GlobalService::updateSocketData), this, 0, false);
}

void GlobalService::stopUpdateSocketData() {
    eng::Director::getInstance()->getScheduler()->unscheduleSelector(
        eng::selector(&GlobalService::updateSocketData), this);
}

void GlobalService::startUpdateDownTime() {
    eng::Director::getInstance()->getScheduler()->scheduleSelector(
        eng::selector(&GlobalService::updateDownTime), this, kDownTimeInterval, false);
}

void GlobalService::stopUpdateDownTime() {
    eng::Director::getInstance()->getScheduler()->unscheduleSelector(
        eng::selector(&GlobalService::updateDownTime), this);
}

void GlobalService::updateSocketData(float dt) {
    (void)dt;
    LotteryTcpClient* client = LotteryTcpClient::getInstance();
    // The unique_ptr owns the event, so it is deleted on every way out, including the early
    // returns and a failed parse.
    std::unique_ptr<TcpResponse> event(client->get());
    if (!event) {
        return;
    }
    switch (event->type) {
        case TcpResponse::kConnected:
            // Each new connection needs its own login, so this runs after a reconnect as well as
            // after the first connect.
            sendLotteryLogin(KazModel::getInstance()->uid);
            break;
        case TcpResponse::kConnectFailed:
        case TcpResponse::kDisconnected:
            // The lottery stays connected for the whole run: no pause, no limit.
            client->connect();
            break;
        case TcpResponse::kData: {
            JPacket packet;
            // parse() returns 0 on success. The packet lives until handler_cmd returns, which the
            // handlers need because they read its JSON by reference.
            if (packet.parse(event->data) == 0) {
                handler_cmd(packet);
            }
            break;
        }
        default:
            break;
    }
}

void GlobalService::updateDownTime(float dt) {
    (void)dt;
    GlobalInstance* g = record();
    // Server time is rebuilt from the local clock on each tick. With an offset of 30, local time
    // 1010 becomes 1040.
    g->server_now = clampInt(static_cast<int64_t>(getTimeNow()) + g->time_offset);
    // The test is on the previous value, which makes 0 final: at 20 the time is worked out afresh
    // from the deadline, at 1 it becomes 0, and from 0 it stays 0 even if betting_ts moves. A
    // handler has to set betting_left to start it again.
    g->betting_left =
        g->betting_left > kLastSecond ? secondsUntil(g->betting_ts, g->server_now) : 0;
    // In any other state wait_left is left exactly as it was.
    if (g->lstate == 0) {
        g->wait_left = g->wait_left > kLastSecond ? secondsUntil(g->wait_ts, g->server_now) : 0;
    }
}

// --- messages ---

void GlobalService::handler_cmd(JPacket& packet) {
    switch (packet.sefe_check()) {
        case 4001:
            handler_server_login_succ(packet);
            break;
        case 4002:
            handler_server_login_err(packet);
            break;
        case 4003:
            handler_server_action_succ(packet);
            break;
        case 4004:
            handler_server_action_err(packet);
            break;
        case 4005:
            handler_server_betting_succ(packet);
            break;
        case 4006:
            handler_server_betting_err(packet);
            break;
        case 4007:
            handler_server_action_update(packet);
            break;
        case 4008:
            handler_server_lottery_stop(packet);
            break;
        case 4009:
            handler_server_lottery_start(packet);
            break;
        case 4010:
            handler_server_lottery_win(packet);
            break;
        default:
            break;
    }
}

// Restores the player's bets and the clock after a login. The steps build on each other: the
// offset comes first, then server_now, then the countdown measured from it.
void GlobalService::handler_server_login_succ(JPacket& packet) {
    const Json::Value& m = packet.tojson();
    GlobalInstance* g = record();
    g->lstate = JsonRead::intOf(m, "lstate");
    const Json::Value& bets = JsonRead::member(m, "bet");
    if (JsonRead::sizeOf(bets) > 0) {
        // With an empty bet list the flags and counts stay untouched. Otherwise all types start
        // closed, which also covers a list in which no bet has a valid type.
        setAll(g->bet_closed, 1);
        for (int i = 0; i < JsonRead::sizeOf(bets); ++i) {
            const Json::Value& bet = JsonRead::element(bets, i);
            const int index = typeIndex(JsonRead::intOf(bet, "card_type"));
            if (index < 0) {
                continue;
            }
            // The count is replaced, not added to, so a repeated login does not double it. For
            // bets on types 2 and then 5, both counts are stored but index 4 alone ends up open.
            g->my_bets[index] = JsonRead::intOf(bet, "bet_count");
            // Only the type of the last bet stays open.
            setAll(g->bet_closed, 1);
            g->bet_closed[index] = 0;
        }
    }
    storeTimes(g, m);
    const int now = getTimeNow();
    // If the server says 1030 while the local clock says 1000, the offset is 30 and server_now
    // becomes 1030.
    g->time_offset = clampInt(static_cast<int64_t>(JsonRead::intOf(m, "current_ts")) - now);
    g->server_now = clampInt(static_cast<int64_t>(now) + g->time_offset);
    // Sets the countdown of the current phase and leaves the other alone. It uses the deadline in
    // the message, not the stored one that storeTimes may have kept.
    if (g->lstate == 1) {
        g->betting_left = secondsUntil(JsonRead::intOf(m, "betting_ts"), g->server_now);
    } else {
        g->wait_left = secondsUntil(JsonRead::intOf(m, "wait_ts"), g->server_now);
    }
}

void GlobalService::handler_server_login_err(JPacket& packet) {
    (void)packet;
    // Answers each refusal with another login, using the uid the model holds at that moment.
    sendLotteryLogin(KazModel::getInstance()->uid);
}

void GlobalService::handler_server_action_succ(JPacket& packet) {
    const Json::Value& m = packet.tojson();
    GlobalInstance* g = record();
    g->lstate = JsonRead::intOf(m, "lstate");
    g->total_count = JsonRead::intOf(m, "total_count");
    g->total_money = JsonRead::intOf(m, "total_money");
    // Takes the price of the counted bets out of the pool: 500000 with 10 bets leaves 500000 -
    // 20000 * 10 = 300000.
    g->base_money =
        clampInt(static_cast<int64_t>(g->total_money) - int64_t{kBetPrice} * g->total_count);
    storeTimes(g, m);
    // While betting is open the message is used for the pool and the deadline, and the figures of
    // the last draw remain as they were.
    if (g->lstate == 1) {
        g->betting_left = secondsUntil(JsonRead::intOf(m, "betting_ts"), g->server_now);
        return;
    }
    g->betting_left = 0;
    g->wait_left = secondsUntil(JsonRead::intOf(m, "wait_ts"), g->server_now);
    readCards(g, m);
    g->single_money = JsonRead::intOf(m, "single_money");
    g->win_numbers = JsonRead::intOf(m, "win_numbers");
    g->win_index = typeIndex(JsonRead::intOf(m, "card_type"));
    // single_money and win_index must be read before this. The amount is just stored here; no
    // toast is shown and no balance is requested.
    g->win_money = winningsOf(g, g->win_index);
}

void GlobalService::handler_server_action_err(JPacket& packet) {
    (void)packet;
    // Whatever was refused, watching is asked for again.
    sendLotteryAction(1);
}

void GlobalService::handler_server_betting_succ(JPacket& packet) {
    const Json::Value& m = packet.tojson();
    GlobalInstance* g = record();
    g->total_count = JsonRead::intOf(m, "total_count");
    g->total_money = JsonRead::intOf(m, "total_money");
    const int index = typeIndex(JsonRead::intOf(m, "card_type"));
    if (index >= 0) {
        // The player's own count is kept locally and grows by one for each confirmation. A card
        // type out of range adds nothing.
        g->my_bets[index] = clampInt(static_cast<int64_t>(g->my_bets[index]) + 1);
    }
    g->nosee_flag = 0;
    // Closing everything first leaves the confirmed type as the one open entry. This also undoes
    // the full closure that aotoBuy made while waiting.
    setAll(g->bet_closed, 1);
    if (index >= 0) {
        g->bet_closed[index] = 0;
    }
    KazModel::getInstance()->updateMoneyInRoom();
    showToast(KazModel::getStr("lottery_buySuccess"), 1);
}

void GlobalService::handler_server_betting_err(JPacket& packet) {
    (void)packet;
    showToast(KazModel::getStr("GolballService_tips_4"), 1);
}

// Refreshes the state and the pool. base_money, the deadlines and both countdowns keep their
// values.
void GlobalService::handler_server_action_update(JPacket& packet) {
    const Json::Value& m = packet.tojson();
    GlobalInstance* g = record();
    g->lstate = JsonRead::intOf(m, "lstate");
    g->total_count = JsonRead::intOf(m, "total_count");
    g->total_money = JsonRead::intOf(m, "total_money");
}

void GlobalService::handler_server_lottery_stop(JPacket& packet) {
    const Json::Value& m = packet.tojson();
    GlobalInstance* g = record();
    g->lstate = JsonRead::intOf(m, "lstate");
    g->total_count = JsonRead::intOf(m, "total_count");
    g->total_money = JsonRead::intOf(m, "total_money");
    g->single_money = JsonRead::intOf(m, "single_money");
    g->win_numbers = JsonRead::intOf(m, "win_numbers");
    storeTimes(g, m);
    g->wait_left = secondsUntil(JsonRead::intOf(m, "wait_ts"), g->server_now);
    g->win_index = typeIndex(JsonRead::intOf(m, "card_type"));
    readCards(g, m);
    // Won when the winning type is the one the player's confirmed bets are on.
    const int w = g->win_index;
    // The range test comes first, because -1 would read in front of the arrays. For winning type
    // 4, index 3 must be open and hold a bet; 2 bets at 50000 then win 100000.
    if (w >= 0 && g->bet_closed[w] == 0 && g->my_bets[w] > 0) {
        g->is_win = 1;
        g->win_money = winningsOf(g, w);
        announceWin();
    } else {
        g->is_win = 0;
        // The losing toast is for players who took part; without a bet the draw passes silently.
        if (hasBet(g)) {
            showToast(KazModel::getStr("GolballService_tips_7"), 0);
        }
    }
}

// Opens a new period by clearing the bets, flags and result of the last one. The automatic bet
// runs at the end, since hasBet() would otherwise still see the old bets and block it.
void GlobalService::handler_server_lottery_start(JPacket& packet) {
    const Json::Value& m = packet.tojson();
    GlobalInstance* g = record();
    g->lstate = JsonRead::intOf(m, "lstate");
    storeTimes(g, m);
    g->betting_left = secondsUntil(JsonRead::intOf(m, "betting_ts"), g->server_now);
    setAll(g->my_bets, 0);
    setAll(g->bet_closed, 0);
    // Five are used up per period in which the flag is set: a count of 7 becomes 2 with the flag
    // at 1, while a count of 4 stays 4 with the flag at 0.
    if (g->nosee_count >= 5) {
        g->nosee_count -= 5;
        g->nosee_flag = 1;
    } else {
        g->nosee_flag = 0;
    }
    g->win_index = -1;
    g->is_win = 0;
    // No bets are counted yet, so the whole pool is base money.
    g->total_money = g->base_money = JsonRead::intOf(m, "total_money");
    g->total_count = 0;
    aotoBuy();
}

// Takes the win from the server without comparing it with the local bets. An invalid card type
// makes the amount 0, but the win is still announced.
void GlobalService::handler_server_lottery_win(JPacket& packet) {
    const Json::Value& m = packet.tojson();
    GlobalInstance* g = record();
    g->win_index = typeIndex(JsonRead::intOf(m, "card_type"));
    g->single_money = JsonRead::intOf(m, "single_money");
    g->is_win = 1;
    g->win_money = winningsOf(g, g->win_index);
    announceWin();
}

// win_money must be set before this is called. updateMoney() just sends a request, so the new
// balance comes later than the toast.
void GlobalService::announceWin() {
    updateMoney();
    KazModel* model = KazModel::getInstance();
    model->showSomeAdd(2, record()->win_money, 0);
    showToast(KazModel::getStr("GolballService_tips_6"), 0);
}

// --- requests ---

void GlobalService::sendLotteryLogin(int uid) {
    Json::Value message;
    message["cmd"] = 1001;
    message["uid"] = uid;
    sendOn(LotteryTcpClient::getInstance(), message);
}

void GlobalService::sendLotteryAction(int action) {
    Json::Value message;
    message["cmd"] = 1002;
    message["action"] = action;
    sendOn(LotteryTcpClient::getInstance(), message);
}

// Expects the type as messages count it, from 1, not an array index. Nothing is checked or
// recorded here; the count changes when the confirmation arrives.
void GlobalService::sendLotteryBetting(int card_type) {
    Json::Value message;
    message["cmd"] = 1003;
    message["card_type"] = card_type;
    message["my_bet"] = KazModel::getInstance()->keptTableBet();
    sendOn(LotteryTcpClient::getInstance(), message);
}

void GlobalService::aotoBuy() {
    KazModel* model = KazModel::getInstance();
    GlobalInstance* g = record();
    // The gold limit is exclusive: exactly 70000 places no bet, 70001 does.
    if (model->lotteryAutoBuy != 1 || hasBet(g) || model->money <= kAutoBuyMoney) {
        return;
    }
    // Whatever the phase: a bet out of time is for the server to refuse.
    const int card_type = static_cast<int>(random() % GlobalInstance::kCardTypes) + 1;
    sendLotteryBetting(card_type);
    setAll(g->bet_closed, 1);
}

void GlobalService::updateMoney() {
    KazModel* model = KazModel::getInstance();
    Json::Value message;
    message["cmd"] = 1009;
    message["uid"] = model->uid;
    message["vid"] = 101;
    message["skey"] = model->skey;
    sendOn(TcpClient::getInstance(), message);
}

// --- helpers ---

int GlobalService::getTimeNow() {
    return static_cast<int>(std::floor(eng::Clock::now()));
}

std::string GlobalService::castGoldString(int amount) {
    // In 64 bits even the smallest int can be negated, giving 2147483648.
    const int64_t value = amount;
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three. In 1234567 that
        // is before the 2 and the 5; the i > 0 test stops 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return value < 0 ? "-" + out : out;
}

std::string GlobalService::castDownTime(int seconds) {
    // A deadline already passed shows as over, not as a negative time.
    const int total = std::max(seconds, 0);
    auto twoDigits = [](int v) { return (v <= 9 ? "0" : "") + std::to_string(v); };
    // The operators run left to right: 4210 % 3600 is 610, and 610 / 60 gives 10 minutes, with
    // 4210 % 60 = 10 seconds, so "10:10".
    return twoDigits(total % 3600 / 60) + ":" + twoDigits(total % 60);
}

void GlobalService::setRandomSource(std::function<long()> source) {
    random_ = std::move(source);
}

long GlobalService::random() {
    const long value = random_ ? random_() : lrand48();
    // Folds negative values from a custom source onto 0 and up: -1 becomes 0 and -7 becomes 6.
    // Adding 1 before negating keeps the smallest long from overflowing.
    return value < 0 ? -(value + 1) : value;
}
