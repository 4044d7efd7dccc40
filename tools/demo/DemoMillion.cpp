/*
 * Plays an endless card game with three scripted opponents over a FrameServer, so that a client
 * can log in, back a seat with bets, or sit down and play. Two flows meet here: answer() turns
 * client commands into replies, while loop(), on the thread begun by start(), walks through
 * betting, deal, one round of turns and payout, pushing a frame at each step. Both work on the
 * same seats, pool and pot under mutex_. The player's money lives in a shared wallet with its own
 * mutex, taken second when both are held. The loop idles until a login with zid 0, and stop() ends
 * it at its next wait.
 */
#include "tools/demo/DemoMillion.h"

#include <algorithm>

namespace demo {

namespace {

std::string text(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

// Yields an empty object for broken JSON and for valid JSON that is not an object, such as an
// array. Callers can then look up keys without a check, since JsonCpp raises an error for a key
// lookup on an array or a number.
Json::Value parse(const std::string& plain) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(plain.data(), plain.data() + plain.size(), &value, &errors) ||
        !value.isObject()) {
        return Json::Value(Json::objectValue);
    }
    return value;
}

// The const lookup gives null for a missing key and does not insert it. Missing, non-integer and
// out-of-range values all become 0, so a caller can't tell them from a real 0.
int intOf(const Json::Value& message, const char* key) {
    const Json::Value& value = message[key];
    return value.isInt() ? value.asInt() : 0;
}

Json::Value command(int cmd) {
    Json::Value message(Json::objectValue);
    message["cmd"] = cmd;
    return message;
}

Json::Value cards(std::initializer_list<int> values) {
    Json::Value list(Json::arrayValue);
    for (int v : values) {
        list.append(v);
    }
    return list;
}

// The three hands dealt: the winner holds the first.
constexpr int kCrowdStake = 200000;

// Row 0 is the winner's. loop() keeps row indexes per seat, so a change of winner swaps two
// indexes and leaves this table alone.
const int kHands[3][3] = {{0x3e, 0x2e, 0x1e}, {0x1d, 0x1c, 0x1b}, {0x09, 0x29, 0x05}};

}  // namespace

// Seats the three opponents at 1 to 3 and leaves the other seats untouched. One handler serves all
// the commands and captures this, so the table has to outlive the server's use of it.
MillionTable::MillionTable(testsupport::FrameServer& server, std::shared_ptr<Wallet> wallet,
                           const Player& player, const Timings& timings)
    : server_(server), wallet_(std::move(wallet)), player_(player), timings_(timings) {
    const struct {
        int seatid, uid;
        const char* name;
        int sex, money;
    } bots[] = {{1, 92001, "小明", 1, 3000000},
                {2, 92002, "阿花", 2, 2500000},
                {3, 92003, "老王", 1, 4000000}};
    for (const auto& bot : bots) {
        Seat& seat = seats_[bot.seatid];
        seat.uid = bot.uid;
        seat.name = bot.name;
        seat.sex = bot.sex;
        seat.money = bot.money;
    }
    for (int cmd : {1001, 1004, 1005, 1009, 1010, 1014, 1015, 1016, 1017, 1019, 1020, 1021}) {
        server_.respond(cmd,
                        [this](const std::string& plain, size_t) { return answer(parse(plain)); });
    }
}

// The loop's thread uses the members, and destroying a joinable std::thread would terminate the
// program, so it is joined first.
MillionTable::~MillionTable() {
    stop();
}

// A second call while the thread is joinable does nothing. stopping_ stays set after stop(), so a
// table is run once.
void MillionTable::start() {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { loop(); });
    }
}

// Setting the flag under mutex_ keeps a waiter from missing it between its test and its sleep. The
// caller must not hold mutex_, or the join would wait for a loop that can't take it. A repeated
// call finds nothing to join.
void MillionTable::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Takes only the wallet's mutex, so it may be called with mutex_ held, as the message builders and
// the loop do. Code that holds the wallet's mutex must not ask for mutex_, or the two could
// deadlock.
int MillionTable::money() const {
    std::lock_guard<std::mutex> lock(wallet_->mutex);
    return wallet_->money;
}

void MillionTable::setMoney(int money) {
    std::lock_guard<std::mutex> lock(wallet_->mutex);
    wallet_->money = money;
}

// Returns true when the time has run out and false as soon as the table is stopping, at which the
// loop returns. Notifications for a player's action also wake it, but the predicate sends it back
// to sleep for the remaining time. It locks mutex_ itself, so the caller must not hold it.
bool MillionTable::pause(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, d, [this] { return stopping_; });
}

void MillionTable::push(const Json::Value& message) {
    // Nobody there: the message is lost, as a real server's would be.
    server_.sendFrame(text(message));
}

void MillionTable::pushAll(const std::vector<Json::Value>& messages) {
    for (const Json::Value& m : messages) {
        push(m);
    }
}

// The caller holds mutex_. For the player's own seat the identity comes from player_ and the money
// from the wallet; the Seat entry supplies only the bets.
Json::Value MillionTable::seatFields(int seatid) const {
    const Seat& seat = seats_[seatid];
    const bool own = seatid == ownSeat_;
    Json::Value p(Json::objectValue);
    p["seatid"] = seatid;
    p["uid"] = own ? player_.uid : seat.uid;
    p["name"] = own ? player_.name : seat.name;
    p["sex"] = own ? player_.sex : seat.sex;
    p["money"] = own ? money() : seat.money;
    p["rmb"] = own ? player_.rmb : 0;
    p["coin"] = 0;
    p["avatar"] = "";
    // Opponents get a level from their seat number: seat 1 has 2, seat 2 has 3 and seat 3 has 1.
    p["vlevel"] = own ? 0 : 1 + seatid % 3;
    p["ready"] = 1;
    p["betting"] = seat.betting;
    p["see"] = 0;
    p["status"] = 0;
    p["bet"] = seat.bet;
    p["bet_money"] = seat.backed;
    p["my_count"] = seat.ownUnits;
    return p;
}

// Snapshot for a client that joins or asks again at any moment of a hand; the caller holds mutex_.
// Note the two sums: pot_ holds what the seats staked on their cards, pool_ what was bet on the
// seats.
Json::Value MillionTable::tableState() const {
    Json::Value state = command(4006);
    state["seatid"] = ownSeat_;
    state["state"] = state_;
    state["cur_round"] = round_;
    state["cur_seat"] = -1;
    state["cur_bet"] = currentBet_;
    state["max_bet"] = 100000;
    state["total_bet"] = pot_;
    state["betting_time"] = 20;
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(
                          phaseEnd_ - std::chrono::steady_clock::now())
                          .count();
    // Whole seconds left, cut down, so 9.7 s is sent as 9. Outside the betting phase phaseEnd_ is
    // out of date, and 0 is sent instead. The clamp covers the moment between the deadline and the
    // loop's change of state.
    state["betting_timer_stamp"] = state_ == 1 ? static_cast<int>(std::max<long long>(left, 0)) : 0;
    state["betting_type"] = 0;
    state["total_money"] = pool_;
    state["scroll_money"] = lastPool_;
    state["players"] = Json::Value(Json::arrayValue);
    for (int s = 0; s < kSeats; ++s) {
        if (seats_[s].uid != 0) {
            state["players"].append(seatFields(s));
        }
    }
    return state;
}

// The queue is always reported as empty; a free seat is taken directly by command 1017. The same
// body serves 4029, 4030 and 4032.
Json::Value MillionTable::queueList(int cmd) const {
    Json::Value list = command(cmd);
    list["players"] = Json::Value(Json::arrayValue);
    list["number"] = 0;
    list["rank"] = -1;
    list["limit_money"] = 50000;
    list["stand_money"] = 20000;
    list["base_money"] = kBase;
    list["down_tag"] = 0;
    return list;
}

// The caller holds mutex_. Lists each occupied seat, even one with nothing bet on it, along with
// the pool.
Json::Value MillionTable::totals(int cmd) const {
    Json::Value message = command(cmd);
    message["bets"] = Json::Value(Json::arrayValue);
    for (int s = 0; s < kSeats; ++s) {
        if (seats_[s].uid != 0) {
            Json::Value entry(Json::objectValue);
            entry["seatid"] = s;
            entry["bet_money"] = seats_[s].backed;
            message["bets"].append(entry);
        }
    }
    message["total_money"] = pool_;
    return message;
}

// Holds mutex_ for the whole request, so the replies describe one consistent moment and the loop
// can't change phase between a check and its effect. Replies are kept in order. An empty list
// means that the command gets no direct answer.
std::vector<std::string> MillionTable::answer(const Json::Value& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Json::Value> replies;
    switch (intOf(request, "cmd")) {
        case 1001:
            replies.push_back(command(4000));
            // Only a login with zid 0 opens the table. loop() polls this flag, so it starts up to
            // about 100 ms later.
            if (intOf(request, "zid") == 0) {
                loggedIn_ = true;
                replies.push_back(tableState());
            }
            break;
        case 1010:
            replies.push_back(tableState());
            break;
        case 1009: {
            Json::Value info = command(4020);
            info["seatid"] = ownSeat_;
            info["uid"] = player_.uid;
            info["money"] = money();
            info["rmb"] = player_.rmb;
            info["coin"] = 0;
            replies.push_back(info);
            break;
        }
        case 1004:
            if (ownSeat_ >= 0) {
                // Nothing is answered here: the loop picks the action up at the player's turn and
                // pushes 4011 with the result.
                ownActions_.push_back(intOf(request, "action"));
                changed_.notify_all();
            }
            break;
        case 1005: {
            Json::Value chat = command(4016);
            chat["seatid"] = ownSeat_;
            chat["chatid"] = intOf(request, "chatid");
            // asString() raises an error on an array or an object, so text that is not a string is
            // replaced by an empty one.
            chat["text"] = request["text"].isString() ? request["text"].asString() : "";
            chat["name"] = player_.name;
            chat["sex"] = player_.sex;
            chat["uid"] = player_.uid;
            replies.push_back(chat);
            break;
        }
        case 1015: {
            const int seatid = intOf(request, "seatid");
            // A missing, zero or negative count is taken as one unit.
            const int units = std::max(1, intOf(request, "my_count"));
            const int stake = units * kBetUnit;
            const int gold = money();
            // Bets are taken only in the betting phase, from a player who is not seated, on an
            // occupied seat he can pay for. The range test must come before seats_ is indexed.
            if (state_ != 1 || ownSeat_ >= 0 || seatid < 0 || seatid >= kSeats ||
                seats_[seatid].uid == 0 || gold < stake) {
                replies.push_back(command(4037));
                break;
            }
            setMoney(gold - stake);
            Seat& seat = seats_[seatid];
            // Bets on the same seat add up: 3 units and then 2 are reported as a count of 5.
            // ownUnits is the player's part and decides his prize; backed also includes the
            // crowd's.
            seat.ownUnits += units;
            seat.backed += stake;
            pool_ += stake;
            Json::Value taken = command(4027);
            taken["seatid"] = seatid;
            taken["count"] = seat.ownUnits;
            taken["bet_money"] = seat.backed;
            taken["total_money"] = pool_;
            taken["money"] = gold - stake;
            replies.push_back(taken);
            replies.push_back(totals(4028));
            break;
        }
        case 1016:
            replies.push_back(queueList(4029));
            break;
        case 1017: {
            int free = -1;
            // The scan stops at the lowest seat whose uid is 0.
            for (int s = 0; s < kSeats && free < 0; ++s) {
                if (seats_[s].uid == 0) {
                    free = s;
                }
            }
            if (ownSeat_ >= 0 || free < 0) {
                Json::Value refused = command(4038);
                refused["code"] = 103;
                replies.push_back(refused);
                break;
            }
            // ownSeat_ must be set before seatFields() is called, or the seat would be described
            // as an opponent's. Someone who sits down during a hand is not in its list of players
            // and joins at the next deal.
            ownSeat_ = free;
            Seat& seat = seats_[free];
            seat = Seat();
            seat.uid = player_.uid;
            seat.name = player_.name;
            replies.push_back(queueList(4030));
            Json::Value up = seatFields(free);
            up["cmd"] = 4031;
            replies.push_back(up);
            break;
        }
        case 1019: {
            if (ownSeat_ < 0) {
                break;
            }
            // The number is kept for the 4033 reply because ownSeat_ is cleared first. The blank
            // Seat has uid 0, which marks it as free.
            const int seatid = ownSeat_;
            seats_[seatid] = Seat();
            ownSeat_ = -1;
            replies.push_back(queueList(4032));
            Json::Value down = command(4033);
            down["seatid"] = seatid;
            replies.push_back(down);
            break;
        }
        case 1020: {
            const int reward = intOf(request, "reward_money");
            const int gold = money();
            // A tip must come from a seated player, be positive and be covered by his money.
            // Otherwise nothing is paid and no reply is sent.
            if (ownSeat_ >= 0 && reward > 0 && reward <= gold) {
                setMoney(gold - reward);
                Json::Value paid = command(4040);
                paid["money"] = gold - reward;
                replies.push_back(paid);
            }
            break;
        }
        default:  // 1014, 1021: the player watches from outside
            break;
    }
    std::vector<std::string> texts;
    for (const Json::Value& r : replies) {
        texts.push_back(text(r));
    }
    return texts;
}

// Returns the first queued action, or 0 if none came before the turn's time ran out or the table
// stopped. The others are dropped, so repeated clicks don't count twice. An action sent after the
// deal but before the player's turn is still queued and is used at once.
int MillionTable::waitForOwnAction() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timings_.turn, [this] { return stopping_ || !ownActions_.empty(); });
    if (ownActions_.empty()) {
        return 0;
    }
    const int action = ownActions_.front();
    ownActions_.clear();
    return action;
}

void MillionTable::loop() {
    using namespace std::chrono_literals;
    // Until the table's first login.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                return;
            }
            if (loggedIn_) {
                break;
            }
        }
        if (!pause(100ms)) {
            return;
        }
    }
    if (!pause(timings_.step)) {
        return;
    }
    for (;;) {
        // The betting phase.
        Json::Value start = command(4034);
        {
            // The old bets are cleared in the same locked step that opens betting, so a bet
            // accepted in state 1 can't be wiped afterwards.
            std::lock_guard<std::mutex> lock(mutex_);
            state_ = 1;
            pool_ = 0;
            phaseEnd_ = std::chrono::steady_clock::now() + timings_.betting;
            start["scroll_money"] = lastPool_;
            start["betting_type"] = 0;
            start["seatids"] = Json::Value(Json::arrayValue);
            for (int s = 0; s < kSeats; ++s) {
                seats_[s].backed = seats_[s].ownUnits = 0;
                if (seats_[s].uid != 0) {
                    start["seatids"].append(s);
                }
            }
        }
        push(start);
        // Halfway the crowd backs every seat, so a seated player has backers
        // to tip.
        if (!pause(timings_.betting / 2)) {
            return;
        }
        Json::Value crowd;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int s = 0; s < kSeats; ++s) {
                if (seats_[s].uid != 0) {
                    // With the opponents alone, seats 1, 2 and 3 get 400000, 600000 and 200000, so
                    // the pool grows by 1200000. The sums are added to bets the player has already
                    // placed.
                    const int stake = kCrowdStake * (1 + s % 3);
                    seats_[s].backed += stake;
                    pool_ += stake;
                }
            }
            crowd = totals(4028);
        }
        push(crowd);
        // Subtracting the first half, instead of halving again, keeps the total exact for odd
        // lengths: 15001 ms is split into 7500 and 7501.
        if (!pause(timings_.betting - timings_.betting / 2)) {
            return;
        }
        std::vector<int> inHand;
        int planned = -1;
        int holes[kSeats] = {0, 0, 0, 0, 0};
        Json::Value deal = command(4009);
        Json::Value stop;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            state_ = 2;
            stop = totals(4035);
            state_ = 3;
            round_ = 1;
            currentBet_ = kBase;
            // Actions left over from an earlier hand must not answer this hand's turn.
            ownActions_.clear();
            for (int s = 0; s < kSeats; ++s) {
                Seat& seat = seats_[s];
                seat.bet = seat.betting = 0;
                if (seat.uid != 0) {
                    inHand.push_back(s);
                    seat.bet = kBase;
                    seat.betting = 1;
                    // Opponents pay the base stake here; the player's is taken from the wallet
                    // further down, once he is known to be still seated.
                    if (s != ownSeat_) {
                        seat.money -= kBase;
                    }
                }
            }
            pot_ = kBase * static_cast<int>(inHand.size());
            // The planned winner holds the best hand.
            planned = inHand.empty() ? -1 : inHand[static_cast<size_t>(hands_) % inHand.size()];
            int other = 0;
            for (int s : inHand) {
                // The losers take rows 1 and 2 in turn: if seat 2 is planned, seat 1 gets row 1
                // and seat 3 gets row 2. From a third loser on, rows repeat.
                holes[s] = s == planned ? 0 : 1 + other++ % 2;
            }
            deal["cur_round"] = round_;
            deal["cur_bet"] = currentBet_;
            deal["total_bet"] = pot_;
            deal["first_charge"] = 0;
            deal["seatids"] = Json::Value(Json::arrayValue);
            deal["players"] = Json::Value(Json::arrayValue);
            for (int s : inHand) {
                deal["seatids"].append(s);
                Json::Value entry(Json::objectValue);
                entry["seatid"] = s;
                // Zeros stand for hidden cards. The player learns his own from the separate 4075
                // message, and the others from 4014 at the end.
                entry["cards"] = cards({0, 0, 0});
                deal["players"].append(entry);
            }
        }
        // With nobody seated there are no turns and no winner, and planned is -1, which must not
        // reach the code below as an index.
        if (inHand.empty()) {
            if (!pause(timings_.rest)) {
                return;
            }
            continue;
        }
        // Frames go out without the lock: the answers on the connection's
        // thread take it.
        push(stop);
        if (!pause(timings_.step)) {
            return;
        }
        int own = -1;
        Json::Value dark = command(4075);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Read again because the player may have left during the pause. own then stays fixed
            // for the rest of the hand, so a later change of ownSeat_ doesn't alter who is asked
            // to act. It is -1 if he was not dealt in.
            own = ownSeat_;
            if (own >= 0 && seats_[own].betting == 1) {
                setMoney(money() - kBase);
                dark["seatid"] = own;
                const int* hand = kHands[holes[own]];
                dark["cards"] = cards({hand[0], hand[1], hand[2]});
            } else {
                own = -1;
            }
        }
        if (own >= 0) {
            push(dark);
        }
        push(deal);
        if (!pause(timings_.step * 2)) {
            return;
        }

        // One round: each seat calls in turn; the player acts himself.
        for (int s : inHand) {
            Json::Value turn = command(4010);
            turn["seatid"] = s;
            turn["cur_round"] = round_;
            turn["cur_bet"] = currentBet_;
            push(turn);
            int action = 2001;
            if (s == own) {
                action = waitForOwnAction();
                if (action == 0) {
                    action = 2005;  // out of time: folded
                }
                // The player can only fold or call: an action other than 2005 counts as a call.
                if (action != 2005) {
                    action = 2001;
                }
            } else if (!pause(timings_.step)) {
                return;
            }
            Json::Value done = command(4011);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // waitForOwnAction() also returns 0 when the table stops, so without this test a
                // shutdown would be played as a fold.
                if (stopping_) {
                    return;
                }
                Seat& seat = seats_[s];
                done["seatid"] = s;
                done["action"] = action;
                if (action == 2001) {
                    // A call adds the current bet to the base stake, so a seat that calls has put
                    // in twice kBase. Three callers bring the pot to six times kBase.
                    seat.bet += currentBet_;
                    pot_ += currentBet_;
                    if (s == own) {
                        setMoney(money() - currentBet_);
                    } else {
                        seat.money -= currentBet_;
                    }
                } else {
                    seat.betting = 0;
                }
                done["cur_bet"] = currentBet_;
                done["total_bet"] = pot_;
                done["money"] = s == own ? money() : seat.money;
                done["bet"] = seat.bet;
                done["match_stake"] = 0;
                done["bet_ratio"] = 1;
                done["auto_call"] = 0;
            }
            push(done);
        }

        // The end.
        Json::Value end = command(4014);
        std::vector<Json::Value> after;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::vector<int> still;
            for (int s : inHand) {
                if (seats_[s].betting == 1) {
                    still.push_back(s);
                }
            }
            int winner = planned;
            // Opponents always call, so this happens when the player was to win and folded. If he
            // held row 0 in seat 0 and seat 1 had row 1, seat 1 now wins with row 0. If nobody is
            // left, planned remains the winner.
            if (std::find(still.begin(), still.end(), planned) == still.end() && !still.empty()) {
                // The planned winner folded: the next one takes his hand.
                winner = still.front();
                std::swap(holes[winner], holes[planned]);
            }
            end["win_seatid"] = winner;
            end["total_bet"] = pot_;
            end["ratio"] = 1;
            end["players"] = Json::Value(Json::arrayValue);
            for (int s : inHand) {
                Seat& seat = seats_[s];
                const bool won = s == winner;
                if (won) {
                    // The pot is paid before the entry is built, so the money sent for the winner
                    // includes it.
                    if (s == own) {
                        setMoney(money() + pot_);
                    } else {
                        seat.money += pot_;
                    }
                }
                const int* hand = kHands[holes[s]];
                Json::Value entry(Json::objectValue);
                entry["seatid"] = s;
                entry["name"] = s == own ? player_.name : seat.name;
                entry["win"] = won ? 1 : 0;
                entry["bet"] = seat.bet;
                entry["card_type"] = won ? 5 : 1;
                entry["holes"] = cards({hand[0], hand[1], hand[2]});
                entry["rmb"] = s == own ? player_.rmb : 0;
                entry["money"] = s == own ? money() : seat.money;
                entry["coin"] = 0;
                entry["match_stake"] = 0;
                end["players"].append(entry);
            }
            const Seat& backed = seats_[winner];
            // A player in the hand gets no prize for bets. For one who watched, the prize is
            // double the stake already taken: 3 units cost 3 * kBetUnit and bring back 6 *
            // kBetUnit. Stakes on losing seats are not returned.
            if (own < 0 && backed.ownUnits > 0) {
                const int prize = backed.ownUnits * kBetUnit * 2;
                setMoney(money() + prize);
                Json::Value win = command(4036);
                win["money"] = money();
                win["prize"] = prize;
                after.push_back(win);
            }
            // The result is stored before 4014 goes out, so a client that asks for the state on
            // receiving it sees the hand as finished. lastPool_ is what the next 4034 sends as
            // scroll_money.
            state_ = 4;
            lastPool_ = pool_;
            ++hands_;
        }
        push(end);
        pushAll(after);
        if (!pause(timings_.rest)) {
            return;
        }
        // This lock lasts to the end of the loop's body and is released before the next pass locks
        // mutex_ again. The bets on the seats stay until the next betting phase clears them.
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = 0;
        pot_ = 0;
        round_ = 0;
        for (Seat& seat : seats_) {
            seat.bet = seat.betting = 0;
        }
    }
}

}  // namespace demo
