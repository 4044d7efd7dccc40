#pragma once

// The demo's million-player table on its own frame server: three scripted
// players sit at seats 1 to 3, seats 0 and 4 are free. The table loops a
// betting phase (4034 ... 4035, bets answered with 4027 and 4028), a hand
// (4075, 4009, turns with 4010 and 4011, the player's own turn waiting for
// his action) and its end (4014, 4036 to a winning backer), then rests for
// the settlement and the tipping. The player may queue (1016), go up (1017)
// and down (1019), tip (1020) and leave (1021); the connection stays and the
// results still reach him outside.

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/servers/FrameServer.h"
#include "tools/demo/DemoShop.h"

namespace demo {

class MillionTable {
public:
    struct Player {
        int uid = 10001;
        std::string name = "player";
        int sex = 1;
        int rmb = 0;
    };
    struct Timings {
        std::chrono::milliseconds betting{30000};  // the client counts 30 s
        std::chrono::milliseconds step{1200};      // between scripted moves
        std::chrono::milliseconds turn{20000};     // the player's own turn
        std::chrono::milliseconds rest{16000};     // settlement and tipping
    };
    static constexpr int kRoom = 301;
    static constexpr int kSeats = 5;
    static constexpr int kBetUnit = 20000;
    static constexpr int kBase = 1000;

    // Scripts `server`; gold comes from and goes to `wallet`.
    MillionTable(testsupport::FrameServer& server, std::shared_ptr<Wallet> wallet,
                 const Player& player, const Timings& timings);
    ~MillionTable();
    MillionTable(const MillionTable&) = delete;
    MillionTable& operator=(const MillionTable&) = delete;

    // Starts the loop; stop() (also run by the destructor) ends it.
    void start();
    void stop();

private:
    struct Seat {
        int uid = 0;
        std::string name;
        int sex = 1;
        int money = 0;
        int bet = 0;
        int betting = 0;
        int backed = 0;    // the audience total on the seat
        int ownUnits = 0;  // the player's own units on it
    };

    void loop();
    // Sleeps up to `d`; false when stopping.
    bool pause(std::chrono::milliseconds d);
    void push(const Json::Value& message);
    void pushAll(const std::vector<Json::Value>& messages);
    // Waits for the player's action in his turn; 0 when none came in time.
    int waitForOwnAction();

    // Message builders; the lock is held.
    Json::Value tableState() const;
    Json::Value seatFields(int seatid) const;
    Json::Value queueList(int cmd) const;
    Json::Value totals(int cmd) const;
    int money() const;
    void setMoney(int money);

    std::vector<std::string> answer(const Json::Value& request);

    testsupport::FrameServer& server_;
    std::shared_ptr<Wallet> wallet_;
    Player player_;
    Timings timings_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool loggedIn_ = false;
    Seat seats_[kSeats];
    int ownSeat_ = -1;
    int state_ = 0;
    int pool_ = 0;
    int lastPool_ = 0;
    int pot_ = 0;
    int currentBet_ = kBase;
    int round_ = 0;
    std::chrono::steady_clock::time_point phaseEnd_;
    std::deque<int> ownActions_;
    int hands_ = 0;
    std::thread thread_;
};

}  // namespace demo
