// The million table's audience: betting phases, bets and their answers, the
// queue to go up and going up and down; and a seated player's tipping of his
// backers. The table runs on the headless driver with its real client
// connected to a loopback frame server.

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionGiveOutLayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionPlayer.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "Scene/RoomMillion/RoomMillionTipLayer.h"
#include "Scene/RoomMillion/RoomMillionUpList.h"
#include "engine/base/Clock.h"
#include "engine/platform/Plist.h"
#include "engine/scene/LabelTTF.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/RoomMillionTcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/room/ReceivedBefore.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "widgets/MyButton.h"

namespace {

using namespace std::chrono_literals;
using testsupport::FrameServer;

// The JSON texts below write this uid out as 7001, so a change here has to be made there too. A
// 4031 with this uid means that the player himself went up.
constexpr int kOwnUid = 7001;
constexpr int kRoom = 301;

// A text that fails to parse is reported without stopping the test, so the caller goes on with
// whatever value was left.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) << text;
    return value;
}

// One element of the "players" array in a table state. extraUnits becomes my_count, the units the
// player at this client has himself staked on that seat; the seat's gold total travels separately
// in bet_money.
std::string seatEntry(int seatid, int uid, int extraUnits = 0) {
    return R"({"seatid":)" + std::to_string(seatid) + R"(,"uid":)" + std::to_string(uid) +
           R"(,"name":"p)" + std::to_string(seatid) +
           R"(","sex":1,"money":900000,"ready":1,"vlevel":1,"my_count":)" +
           std::to_string(extraUnits) + "}";
}

// Runs the real table scene with its real client. Messages to the table skip the network: feed()
// hands them straight to the dispatch, so their effects can be checked on the next line. Messages
// from the table do travel to the loopback server, where sent() reads them. The models and the
// client are singletons that outlive a test, which is why SetUp and TearDown both reset them.
class MillionAudienceTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        // Set before anything connects, so that the connection made below already runs with the
        // short timings.
        RoomMillionTcpClient::getInstance()->setTimings(testsupport::fastTimings());
        JvmFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on. TearDown still runs afterwards, with million_ and server_
        // possibly unset.
        if (HasFatalFailure()) {
            return;
        }
        // Fixes local time to UTC so that results do not depend on the machine's zone; tzset makes
        // the C library read the variable again.
        setenv("TZ", "UTC", 1);
        tzset();
        // The source captures this fixture, so TearDown must take it out before the fixture is
        // destroyed. Time read through it stands still until a test changes now_.
        eng::Clock::setSource([this] { return now_; });
        model_ = KazModel::getInstance();
        model_->init();
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        model_->configTable.load(eng::readPlistDictionary("gameconfig.xml"));
        model_->uid = kOwnUid;
        model_->skey = "million-key";
        model_->money = 1000000;
        million_ = RoomMillionModel::getInstance();
        million_->init();
        server_ = std::make_unique<FrameServer>(nettest::useBuildSettings());
        ASSERT_TRUE(server_->start());
        model_->roomId = kRoom;
        RoomModel& room = model_->rooms[kRoom];
        room.id = kRoom;
        room.ip = "127.0.0.1";
        // The port is known only once the server has started, so the room is filled in after
        // start().
        room.port = server_->port();
        room.min_money = 50000;
        RoomMillionTcpClient* client = RoomMillionTcpClient::getInstance();
        ASSERT_EQ(client->init(), 1);
        // The client is shared between tests, so answers left from an earlier one are dropped
        // before connecting.
        client->reset_response_queue();
        ASSERT_TRUE(nettest::connectTo(*client, *server_));
        table_ = RoomMillionScene::create();
        ASSERT_NE(table_, nullptr);
        driver().runLayer(table_);
        driver().frames(1);
        // The tests hand the messages to the dispatch themselves.
        table_->unschedule(eng::selector(&RoomMillionScene::updateGame));
        // Drops the calls made while setting up, so that a test counts only those it caused
        // itself.
        testsupport::clearJavaCalls();
    }
    void TearDown() override {
        // The table's exit switches the listener on: off again before the
        // client goes, so that no later test meets its events.
        JvmFixture::TearDown();
        // Still null when SetUp stopped early.
        if (million_) {
            million_->setTVState(0);
            million_->init();
        }
        RoomMillionTcpClient::getInstance()->disconnect(1);
        RoomMillionTcpClient::getInstance()->reset_response_queue();
        // The client has been disconnected by now, so it does not see its server vanish under it.
        server_.reset();
        eng::Clock::setSource(nullptr);
        unsetenv("TZ");
        tzset();
    }

    // Handled synchronously, without the client's receive queue or the scheduled update that SetUp
    // switched off.
    void feed(const std::string& text) {
        JPacket packet;
        packet.tojson() = parsed(text);
        table_->handler_cmd(packet);
    }
    // The table seen by an audience member (or seated at `own`) in `state`,
    // with players at these seats.
    void tableState(int own, int state, const std::string& players, const std::string& extra = "") {
        // The extra text is put right after the players array and so has to begin with its own
        // comma, as in ,"betting_timer_stamp":5.
        feed(R"({"cmd":4006,"seatid":)" + std::to_string(own) + R"(,"state":)" +
             std::to_string(state) + R"(,"players":[)" + players + "]" + extra + "}");
    }
    // Messages the server got with this "cmd", once a 1009 sent after them
    // has arrived.
    std::vector<Json::Value> sent(int cmd) {
        // updateFromBuyMoney(0) sends the 1009 marker; as one connection keeps its order, what was
        // sent earlier has arrived when the marker does. The result covers the whole test so far,
        // not just the time since the last call, so callers compare it with an earlier count.
        return tabletest::receivedBefore(
            *server_, [this] { table_->updateFromBuyMoney(0); }, cmd);
    }
    static std::vector<std::string> toasts() { return testsupport::takeToasts(); }
    eng::Node* button(int tag) const { return table_->buttons()->getChildByTag(tag); }
    bool betShown(int position) const {
        eng::Node* bet = button(RoomMillionButtonLayer::kBetTagBase + position);
        // A button that does not exist counts as hidden.
        return bet && bet->isVisible();
    }
    // Gives positions on the screen, not seat ids. The two agree for an audience member who has
    // not sat, but shift once he has a seat as his reference.
    std::vector<int> betsShown() const {
        std::vector<int> shown;
        for (int p = 0; p < RoomMillionButtonLayer::kPositions; ++p) {
            if (betShown(p)) {
                shown.push_back(p);
            }
        }
        return shown;
    }
    void tapNode(eng::Node* node) {
        // A fatal failure in a helper returns only from the helper, so the test carries on after a
        // missing node.
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size size = node->getContentSize();
        // Taps the middle of the node as it stands on the screen now, then runs a frame so that
        // the press takes effect before the caller checks.
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    RoomMillionUpList* queue() const {
        return dynamic_cast<RoomMillionUpList*>(table_->getChildByTag(RoomMillionUpList::kTag));
    }
    // Counts by type, since the lookup by tag in queue() would hide a second list behind the
    // first.
    int queueLists() const {
        int n = 0;
        for (eng::Node* child : table_->getChildren()) {
            n += dynamic_cast<RoomMillionUpList*>(child) != nullptr;
        }
        return n;
    }
    // Searches the table's children by type and returns the first match, or null when no tipping
    // pop-up is open.
    RoomMillionGiveOutLayer* giveOut() const {
        for (eng::Node* child : table_->getChildren()) {
            if (auto* popup = dynamic_cast<RoomMillionGiveOutLayer*>(child)) {
                return popup;
            }
        }
        return nullptr;
    }
    // An audience member in a betting phase over seats 1 to 3.
    void audienceBetting(int bettingType = 0) {
        // The table state seats the players while no phase runs; the 4034 after it opens the
        // phase, and its seatids name the seats that can be backed.
        tableState(-1, 0, seatEntry(1, 8001) + "," + seatEntry(2, 8002) + "," + seatEntry(3, 8003));
        feed(R"({"cmd":4034,"scroll_money":0,"betting_type":)" + std::to_string(bettingType) +
             R"(,"seatids":[1,2,3]})");
    }

    // Seconds, moved by hand where a test needs a list to age.
    double now_ = 1700000000.0;
    KazModel* model_ = nullptr;
    RoomMillionModel* million_ = nullptr;
    std::unique_ptr<FrameServer> server_;
    RoomMillionScene* table_ = nullptr;
};

// --- betting ---

TEST_F(MillionAudienceTest, APressStakesTheRatioTimesTwentyThousandOrOffersARecharge) {
    // A bet costs ratio x 20000 gold. At ratio 5 that is 100000: a player with 99999 is sent to
    // the recharge, one with exactly 100000 places the bet.
    const struct {
        int ratio, gold;
        bool sends;
    } cases[] = {{1, 19999, false}, {1, 20000, true}, {5, 99999, false}, {5, 100000, true}};
    // Counts the bets expected over all rows, because sent() keeps returning the earlier ones as
    // well.
    int bets = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ratio) + " x " + std::to_string(c.gold));
        audienceBetting();
        million_->audienceRatio = c.ratio;
        model_->money = c.gold;
        tapNode(button(RoomMillionButtonLayer::kBetTagBase + 2));
        const std::vector<Json::Value> sentBets = sent(1015);
        // One press leads to either a bet or a payment request, not to both.
        EXPECT_EQ(testsupport::javaCallsNamed("requestPay").empty(), c.sends);
        testsupport::clearJavaCalls();
        if (!c.sends) {
            EXPECT_EQ(sentBets.size(), static_cast<size_t>(bets));
            continue;
        }
        ASSERT_EQ(sentBets.size(), static_cast<size_t>(++bets));
        EXPECT_EQ(sentBets.back()["seatid"].asInt(), 2);
        EXPECT_EQ(sentBets.back()["my_count"].asInt(), c.ratio);
        // Answers the bet, which frees the latch; otherwise a later row's press would still be
        // waiting.
        feed(R"({"cmd":4037})");
    }
}

TEST_F(MillionAudienceTest, OneBetAtATimeUntilItIsTakenOrRefused) {
    audienceBetting();
    // The first answer refuses the bet and carries no balance; the second accepts it. Both must
    // free the button for the next press.
    for (const char* answer :
         {R"({"cmd":4037})", R"({"cmd":4027,"seatid":1,"count":1,"bet_money":20000,)"
                             R"("total_money":20000,"money":980000})"}) {
        SCOPED_TRACE(answer);
        const size_t before = sent(1015).size();
        tapNode(button(RoomMillionButtonLayer::kBetTagBase + 1));
        tapNode(button(RoomMillionButtonLayer::kBetTagBase + 1));
        EXPECT_EQ(sent(1015).size(), before + 1) << "the second press waits for the answer";
        feed(answer);
        EXPECT_EQ(million_->betLatch, 0);
    }
    // Only the second answer had a balance: 1000000 less one stake of 20000.
    EXPECT_EQ(model_->money, 980000);
    // millionVal2 holds his own units on the seat and millionVal1 the gold staked there by
    // everyone, so one bet gives 1 and 20000.
    EXPECT_EQ(million_->players[1].millionVal2, 1);
    EXPECT_EQ(million_->players[1].millionVal1, 20000);
    auto* own = dynamic_cast<eng::LabelTTF*>(
        table_->tips()->getChildByTag(RoomMillionTipLayer::kMyStakeTagBase + 1));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isVisible());
    // The label shows units, not gold.
    EXPECT_EQ(own->getString(), "1");
}

TEST_F(MillionAudienceTest, BettingTypeOneLeavesOnlyTheBackedSeatsButton) {
    // With type 0 he may go on backing any of the seats; with type 1 his first bet, on seat 2,
    // ties him to that seat.
    const struct {
        int type;
        std::vector<int> shown;
    } cases[] = {{0, {1, 2, 3}}, {1, {2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        audienceBetting(c.type);
        // Checked before the bet, so the second row also proves that a new phase brings all the
        // buttons back.
        EXPECT_EQ(betsShown(), (std::vector<int>{1, 2, 3}));
        feed(R"({"cmd":4027,"seatid":2,"count":1,"bet_money":20000,"total_money":20000,)"
             R"("money":980000})");
        EXPECT_EQ(betsShown(), c.shown);
    }
}

TEST_F(MillionAudienceTest, GoingDownInABettingPhaseShowsTheReadySeatsOrOnlyTheBackedOne) {
    // He goes up to seat 3 while a phase of betting type 1 runs; seat 1
    // carries own units from before he went up.
    const struct {
        int units;
        std::vector<int> positions;  // around seat 3, his reference after going down
    } cases[] = {{0, {1, 2, 3, 4}}, {2, {3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        tableState(-1, 1,
                   seatEntry(0, 8000) + "," + seatEntry(1, 8001, c.units) + "," +
                       seatEntry(2, 8002) + "," + seatEntry(4, 8004),
                   R"(,"betting_type":1,"betting_timer_stamp":20)");
        // His own uid puts the table into resync, and the full state that follows is what actually
        // seats him.
        feed(R"({"cmd":4031,"seatid":3,"uid":7001,"name":"me","money":1000000,"ready":1})");
        tableState(3, 1,
                   seatEntry(0, 8000) + "," + seatEntry(1, 8001, c.units) + "," +
                       seatEntry(2, 8002) + "," + seatEntry(3, kOwnUid) + "," + seatEntry(4, 8004),
                   R"(,"betting_type":1,"betting_timer_stamp":20)");
        ASSERT_EQ(million_->mySeatId, 3);
        EXPECT_TRUE(betsShown().empty());
        feed(R"({"cmd":4033,"seatid":3})");
        EXPECT_EQ(million_->mySeatId, -1);
        EXPECT_EQ(million_->prevSeatId, 3);
        EXPECT_FALSE(table_->goingAway) << "he still watches: drops are answered";
        EXPECT_EQ(table_->getPosBySeatid(3), 0);
        // Positions count up from his old seat 3 around the five places, so seats 4, 0, 1 and 2
        // land on 1, 2, 3 and 4. With units on seat 1 only position 3 is left.
        EXPECT_EQ(betsShown(), c.positions);
        EXPECT_TRUE(table_->tips()->getChildByTag(RoomMillionTipLayer::kMyInfoTag)->isVisible());
    }
}

TEST_F(MillionAudienceTest, ASeatedPlayersPhaseOnlyStartsTheCentreClock) {
    tableState(1, 0, seatEntry(0, 8000) + "," + seatEntry(1, kOwnUid) + "," + seatEntry(2, 8002));
    ASSERT_EQ(million_->mySeatId, 1);
    // Kept to show that the 4034 below does not move a seated player's table into the betting
    // state.
    const int state = million_->tableState;
    feed(R"({"cmd":4034,"scroll_money":5000,"betting_type":0,"seatids":[0,1,2]})");
    EXPECT_TRUE(table_->tips()->getChildByTag(RoomMillionTipLayer::kClockPictureTag)->isVisible());
    // The centre clock starts one second below the full length of the phase.
    EXPECT_EQ(table_->tips()->clockCount(), RoomMillionScene::kAudienceSeconds - 1);
    EXPECT_TRUE(betsShown().empty());
    EXPECT_EQ(million_->tableState, state);
    EXPECT_EQ(million_->bettingOpen, 0);
    EXPECT_FALSE(button(RoomMillionButtonLayer::kRatioTag)->isVisible());
}

TEST_F(MillionAudienceTest, EveryPhaseCountsItsFullLengthWhateverAnEarlierStateSaid) {
    // A table state late in a phase left 5 s on the audience countdown.
    tableState(-1, 1, seatEntry(1, 8001) + "," + seatEntry(2, 8002), R"(,"betting_timer_stamp":5)");
    // Ends the phase: the table goes to state 2 and is marked closed, both of which the next 4034
    // has to undo.
    feed(R"({"cmd":4035,"bets":[{"seatid":1,"bet_money":40000}],"total_money":40000})");
    EXPECT_EQ(million_->tableState, 2);
    EXPECT_EQ(million_->bettingClosed, 1);
    EXPECT_TRUE(betsShown().empty());
    feed(R"({"cmd":4034,"scroll_money":40000,"betting_type":0,"seatids":[1,2]})");
    // The 5 s from the earlier state must not carry over into the new phase.
    EXPECT_EQ(table_->audienceCountdown, RoomMillionScene::kAudienceSeconds);
    EXPECT_EQ(million_->tableState, 1);
    EXPECT_EQ(million_->bettingOpen, 1);
    EXPECT_EQ(million_->bettingClosed, 0);
    EXPECT_EQ(betsShown(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(button(RoomMillionButtonLayer::kRatioTag)->isVisible());
}

TEST_F(MillionAudienceTest, TotalsReachTheSeatsAndTheEndOfThePhaseHidesTheBets) {
    audienceBetting();
    // Seat 9 is not at this table; its entry must not keep the totals of seats 1 and 3 from being
    // stored.
    feed(R"({"cmd":4028,"bets":[{"seatid":1,"bet_money":60000},{"seatid":3,"bet_money":20000},)"
         R"({"seatid":9,"bet_money":1}],"total_money":80000})");
    EXPECT_EQ(million_->players[1].millionVal1, 60000);
    EXPECT_EQ(million_->players[3].millionVal1, 20000);
    // The pile follows the seat's gold in units of 20000: 60000 gives 3.
    EXPECT_EQ(table_->tips()->pileCount(1), 3);
    // The closing message brings totals too, so a seat's last bets may arrive only here.
    feed(R"({"cmd":4035,"bets":[{"seatid":2,"bet_money":100000}],"total_money":180000})");
    EXPECT_EQ(million_->players[2].millionVal1, 100000);
    EXPECT_EQ(million_->bettingOpen, 0);
    EXPECT_TRUE(betsShown().empty());
    EXPECT_FALSE(button(RoomMillionButtonLayer::kRatioTag)->isVisible());
}

TEST_F(MillionAudienceTest, ASeatLeftInABettingPhaseLosesItsBetButton) {
    audienceBetting();
    feed(R"({"cmd":4033,"seatid":2})");
    EXPECT_EQ(betsShown(), (std::vector<int>{1, 3}));
    // A seat that is left keeps its entry in the map; a uid of -1 marks it as empty.
    EXPECT_EQ(million_->players[2].uid, -1);
}

TEST_F(MillionAudienceTest, AWinningBackerIsPaidWithAToast) {
    audienceBetting();
    // "money" is the new balance and replaces the old one, while "prize" only fills in the toast:
    // 1000000 + 40000 = 1040000.
    feed(R"({"cmd":4036,"money":1040000,"prize":40000})");
    EXPECT_EQ(model_->money, 1040000);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"恭喜你，万人场投注压中40000"}));
}

// --- the queue ---

TEST_F(MillionAudienceTest, TheQueueListIsAskedForAgainUnlessAFreshOneHasARank) {
    tableState(-1, 0, seatEntry(1, 8001));
    // The cached list is reused only when it has a rank above 0 and is younger than 5 s. Rank 0
    // asks again at any age, an age of exactly 5 s is already too old, and a negative age counts
    // as stale rather than fresh.
    const struct {
        int rank;
        double after;
        bool asks;
    } cases[] = {
        {0, 3, true}, {2, 3, false}, {2, 5, true}, {2, -60, true},  // a clock turned back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + " after " + std::to_string(c.after));
        // Forgets the previous row's request, so the first press of every row is sure to ask the
        // server.
        table_->clearQueueRequestTime();
        const size_t before = sent(1016).size();
        table_->actionCallBack(RoomMillionScene::kQueueAction);
        ASSERT_EQ(sent(1016).size(), before + 1);
        feed(R"({"cmd":4029,"rank":)" + std::to_string(c.rank) +
             R"(,"number":1,"players":[{"name":"q","money":90000}]})");
        ASSERT_NE(queue(), nullptr);
        // The pop-up is closed so that a list found after the second press can only have been
        // opened by that press.
        table_->removeChildByTag(RoomMillionUpList::kTag, true);
        now_ += c.after;
        table_->actionCallBack(RoomMillionScene::kQueueAction);
        EXPECT_EQ(sent(1016).size(), before + (c.asks ? 2 : 1));
        EXPECT_EQ(queue() != nullptr, !c.asks) << "the cached list opens at once";
        table_->removeChildByTag(RoomMillionUpList::kTag, true);
    }
}

TEST_F(MillionAudienceTest, ASecondListRebuildsTheOpenPopupInPlace) {
    tableState(-1, 0, seatEntry(1, 8001));
    // A rank of -1 means that he is not queued, so the list offers the button to go up.
    feed(R"({"cmd":4029,"rank":-1,"number":0,"players":[]})");
    RoomMillionUpList* first = queue();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getUpButton()->isVisible());
    feed(R"({"cmd":4029,"rank":3,"number":1,"players":[{"name":"q","money":90000}]})");
    EXPECT_EQ(queueLists(), 1);
    // The same object is filled again, so pointers to the open list stay valid.
    EXPECT_EQ(queue(), first);
    EXPECT_EQ(first->getStatus()->getString(), "当前排在: 3");
    // The answers to going up and down rebuild an open list, open none, and
    // clear the time of the last request.
    const struct {
        // The order of the rows matters: 4030 needs the list left open above, and 4032 runs after
        // it has been removed.
        int cmd;
        bool open;
    } answers[] = {{4030, true}, {4032, false}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.cmd);
        if (!a.open) {
            table_->removeChildByTag(RoomMillionUpList::kTag, true);
        }
        // Any value other than 0 will do; it makes the clearing visible.
        model_->lastUpTableRequest = 5;
        feed(R"({"cmd":)" + std::to_string(a.cmd) + R"(,"rank":1,"number":0,"players":[]})");
        EXPECT_EQ(model_->lastUpTableRequest, 0);
        EXPECT_EQ(queue() != nullptr, a.open);
        // The answer is stored even when no list is open to show it.
        EXPECT_EQ(up_table_Info_million.sefe_check(), a.cmd);
        if (a.open) {
            EXPECT_EQ(queue()->getStatus()->getString(), "当前排在: 1");
        }
    }
}

TEST_F(MillionAudienceTest, TheGoUpButtonShowsOnlyForAnIdleAudienceWithAFreeSeat) {
    // Fills seats 0 to 3 of the five, leaving seat 4 as the only free one.
    const std::string four = seatEntry(0, 8000) + "," + seatEntry(1, 8001) + "," +
                             seatEntry(2, 8002) + "," + seatEntry(3, 8003);
    const struct {
        const char* what;
        int own, state;
        bool shown;
    } cases[] = {
        {"idle audience, seat 4 free", -1, 0, true},
        {"betting phase", -1, 1, false},
        {"hand running", -1, 3, false},
        {"seated", 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tableState(c.own, c.state, four);
        EXPECT_EQ(button(RoomMillionButtonLayer::kUpTag)->isVisible(), c.shown);
    }
    // Seat 4 taken, then left again.
    tableState(-1, 0, four);
    // The uid is not his own, so this only fills a seat and starts no resync.
    feed(R"({"cmd":4031,"seatid":4,"uid":8004,"name":"new","money":700000,"vlevel":2})");
    EXPECT_FALSE(button(RoomMillionButtonLayer::kUpTag)->isVisible());
    RoomMillionPlayer* seat = table_->seat(table_->getPosBySeatid(4));
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->getUid(), 8004);
    // A newcomer starts without any gold staked on him.
    EXPECT_EQ(million_->players[4].millionVal1, 0);
    feed(R"({"cmd":4033,"seatid":4})");
    EXPECT_TRUE(button(RoomMillionButtonLayer::kUpTag)->isVisible());
    EXPECT_FALSE(table_->goingAway) << "another player went down";
}

TEST_F(MillionAudienceTest, ASeatIdPastWhatAnIntHoldsNamesNoSeat) {
    tableState(-1, 0, seatEntry(1, 8001));
    const size_t chats = million_->chatHistory.size();
    // These values do not fit into 32 bits. Cut down to an int, -4294967296 would become 0 and
    // 4294967297 would become 1, which is an occupied seat here.
    for (const char* seatid : {"99999999999996", "-4294967296", "4294967297"}) {
        SCOPED_TRACE(seatid);
        const std::string seat = std::string(R"("seatid":)") + seatid;
        feed(R"({"cmd":4031,)" + seat + R"(,"uid":8004,"name":"new","money":700000})");
        feed(R"({"cmd":4016,)" + seat + R"(,"uid":8004,"name":"new","chatid":1})");
        feed(R"({"cmd":4017,)" + seat + R"(,"faceid":1})");
        feed(R"({"cmd":4033,)" + seat + "}");
        ASSERT_EQ(million_->players.count(1), 1u);
        // Had the id been cut to 1, the 4031 would have put 8004 here, or the 4033 would have
        // emptied the seat.
        EXPECT_EQ(million_->players[1].uid, 8001);
        for (const auto& [id, player] : million_->players) {
            EXPECT_NE(player.uid, 8004) << id;
        }
        // The 4016 for a seat that does not exist must leave no line in the chat history either.
        EXPECT_EQ(million_->chatHistory.size(), chats);
    }
}

TEST_F(MillionAudienceTest, GoingUpHimselfResyncsAndAsksForTheTableAgain) {
    audienceBetting();
    feed(R"({"cmd":4029,"rank":-1,"number":0,"players":[]})");
    ASSERT_NE(queue(), nullptr);
    // His own uid in a 4031 drops the audience's view, closes the queue list and hides the betting
    // buttons until a full table state arrives.
    feed(R"({"cmd":4031,"seatid":4,"uid":7001,"name":"me","money":1000000})");
    EXPECT_TRUE(table_->resyncMode);
    EXPECT_EQ(queue(), nullptr);
    EXPECT_TRUE(betsShown().empty());
    EXPECT_FALSE(button(RoomMillionButtonLayer::kRatioTag)->isVisible());
    const std::vector<Json::Value> logins = sent(1010);
    // SetUp connects without a login, so the single 1010 is the one sent for going up.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["uid"].asInt(), kOwnUid);
    EXPECT_EQ(logins[0]["vid"].asInt(), 101);
    EXPECT_EQ(logins[0]["skey"].asString(), "million-key");
    // Until the table state, nothing else counts.
    feed(R"({"cmd":4033,"seatid":1})");
    // The 4033 for seat 1 was ignored during the resync; otherwise the uid would be -1.
    EXPECT_EQ(million_->players[1].uid, 8001);
    // The table state ends the resync and gives him his seat.
    tableState(4, 0, seatEntry(4, kOwnUid));
    EXPECT_FALSE(table_->resyncMode);
    EXPECT_EQ(million_->mySeatId, 4);
}

TEST_F(MillionAudienceTest, GoingDownHimselfClosesTheQueueAndKeepsHisSeatAsReference) {
    tableState(2, 2, seatEntry(1, 8001) + "," + seatEntry(2, kOwnUid));
    feed(R"({"cmd":4029,"rank":-1,"number":0,"players":[]})");
    ASSERT_NE(queue(), nullptr);
    // The seat is his own, so this turns him back into a watcher instead of merely emptying a
    // place.
    feed(R"({"cmd":4033,"seatid":2})");
    EXPECT_EQ(queue(), nullptr);
    EXPECT_EQ(million_->mySeatId, -1);
    EXPECT_EQ(million_->prevSeatId, 2);
    EXPECT_FALSE(table_->goingAway);
    // Seat 2 stays his reference at position 0, so seat 1, one place before it, wraps round to 4.
    EXPECT_EQ(table_->getPosBySeatid(1), 4);
    EXPECT_EQ(million_->players[2].uid, -1);
    EXPECT_EQ(table_->seat(0)->getUid(), -1);
    EXPECT_TRUE(table_->tips()->getChildByTag(RoomMillionTipLayer::kMyInfoTag)->isVisible());
}

// Only code 103 gives a toast; exactly one text is expected although two refusals came in.
TEST_F(MillionAudienceTest, AFullQueueIsToldOthersAreNot) {
    feed(R"({"cmd":4038,"code":103})");
    feed(R"({"cmd":4038,"code":101})");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"上桌列表已满，请稍后再申请"}));
}

// --- tipping ---

class MillionTippingTest : public MillionAudienceTest {
protected:
    // Sets up what the tipping pop-up is worked out from: his gold, the gold staked on him and the
    // server's factors. He sits on seat 0, so winner = 0 means that he won the hand.
    void seatedAfterAHand(int gold, int backed, int winner = 0) {
        tableState(0, 0, seatEntry(0, kOwnUid) + "," + seatEntry(1, 8001));
        model_->money = gold;
        model_->total_factor_min = 0.01;
        model_->bet_factor_min = 0.1;
        model_->total_factor_max = 0.1;
        model_->bet_factor_max = 0.5;
        model_->result_factor_1 = 0;
        model_->result_factor_2 = 0.25;
        model_->result_factor_3 = 0.5;
        model_->result_factor_4 = 0.75;
        model_->result_factor_5 = 1;
        // The end message is put in place directly, so no hand has to be played or dispatched
        // first.
        table_->endMessage.tojson() =
            parsed(R"({"cmd":4014,"win_seatid":)" + std::to_string(winner) + "}");
        table_->backersTotal = backed;
    }
    // The pop-up must be open, since giveOut() is used without a check. A missing label gives "?",
    // which shows in the comparison which option lacks one.
    std::vector<std::string> labels() const {
        std::vector<std::string> texts;
        eng::Node* box = giveOut()->getChildByTag(RoomMillionGiveOutLayer::kBackgroundTag);
        for (int i = 0; i < RoomMillionGiveOutLayer::kOptions; ++i) {
            auto* label = dynamic_cast<eng::LabelTTF*>(
                box->getChildByTag(RoomMillionGiveOutLayer::kLabelTagBase + i));
            texts.push_back(label ? label->getString() : "?");
        }
        return texts;
    }
    // Needs an open pop-up, like labels().
    eng::Node* option(int i) const {
        return giveOut()
            ->getChildByTag(RoomMillionGiveOutLayer::kBackgroundTag)
            ->getChildByTag(RoomMillionGiveOutLayer::kOptionTagBase + i);
    }
};

TEST_F(MillionTippingTest, TheWorkedExampleOffersItsFiveAmountsAndTheThirdTipsItsValue) {
    // The least tip is min(2000000 x 0.01, 500000 x 0.1) = 20000 and the greatest min(2000000 x
    // 0.1, 500000 x 0.5) = 200000. The result factors divide the 180000 between them: 0.25 gives
    // 65000, 0.5 gives 110000 and 0.75 gives 155000. The labels cut these to whole 万, hence 6 and
    // 15.
    seatedAfterAHand(2000000, 500000);
    table_->showGiveOutLayer();
    ASSERT_NE(giveOut(), nullptr);
    EXPECT_EQ(labels(),
              (std::vector<std::string>{"2万金币", "6万金币", "11万金币", "15万金币", "20万金币"}));
    driver().advance(0.4);
    tapNode(option(2));
    // The pop-up is still there while it closes, so further taps reach its buttons but must not
    // send another tip.
    tapNode(option(2));
    tapNode(option(4));
    const std::vector<Json::Value> tips = sent(1020);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]["reward_money"].asInt(), 110000);
    driver().advance(0.4);
    EXPECT_EQ(giveOut(), nullptr);
    // The balance comes from the answer, not from the press: 2000000 - 110000 = 1890000.
    feed(R"({"cmd":4040,"money":1890000})");
    EXPECT_EQ(model_->money, 1890000);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"撒钱成功，小伙伴正在心花怒放数钱呢！"}));
}

TEST_F(MillionTippingTest, TheLeastOptionMustReachTenThousandGold) {
    // The pop-up opens only when the smaller of 1% of his gold and 10% of the gold staked on him
    // is at least 10000. The rows sit just below and on that limit for each of the two.
    const struct {
        int gold, backed;
        bool opens;
    } cases[] = {
        {999900, 500000, false},  // g = min(9999, 50000)
        {1000000, 500000, true},  // g = min(10000, 50000)
        {2000000, 99999, false},  // g = min(20000, 9999)
        {2000000, 100000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gold) + ", " + std::to_string(c.backed));
        seatedAfterAHand(c.gold, c.backed);
        table_->showGiveOutLayer();
        EXPECT_EQ(giveOut() != nullptr, c.opens);
        // An open pop-up left here would be found by the next row and would also block a new one.
        if (giveOut()) {
            giveOut()->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(MillionTippingTest, OnePopupAtATimeAndNothingToGiveSendsNothing) {
    seatedAfterAHand(2000000, 500000);
    table_->showGiveOutLayer();
    table_->showGiveOutLayer();
    int popups = 0;
    // Counts every child of the type, since giveOut() stops at the first and could not show a
    // second.
    for (eng::Node* child : table_->getChildren()) {
        popups += dynamic_cast<RoomMillionGiveOutLayer*>(child) != nullptr;
    }
    EXPECT_EQ(popups, 1);
    // Factors below zero from the server give options of nothing.
    giveOut()->removeFromParentAndCleanup(true);
    // By the same sum the first option becomes 20000 - 180000 = -160000. The pop-up still opens,
    // as the limit looks at the least amount before the result factors, but the press must send
    // nothing.
    model_->result_factor_1 = -1;
    table_->showGiveOutLayer();
    ASSERT_NE(giveOut(), nullptr);
    driver().advance(0.4);
    tapNode(option(0));
    EXPECT_TRUE(sent(1020).empty());
}

TEST_F(MillionTippingTest, AnAudienceMemberIsNeverOffered) {
    seatedAfterAHand(2000000, 500000);
    tableState(-1, 0, seatEntry(1, 8001));
    // Gold and stakes are high enough for an offer, so only his not being seated is left to
    // prevent it.
    table_->backersTotal = 500000;
    table_->showGiveOutLayer();
    EXPECT_EQ(giveOut(), nullptr);
}

TEST_F(MillionTippingTest, TheTitleTellsAWinnerFromALoser) {
    for (int winner : {0, 1}) {
        SCOPED_TRACE(winner);
        // The winner's seat is compared with his own seat 0: 0 gives the winner's title and 1 the
        // loser's.
        seatedAfterAHand(2000000, 500000, winner);
        table_->showGiveOutLayer();
        ASSERT_NE(giveOut(), nullptr);
        auto* title = dynamic_cast<eng::LabelTTF*>(
            giveOut()
                ->getChildByTag(RoomMillionGiveOutLayer::kBackgroundTag)
                ->getChildByTag(RoomMillionGiveOutLayer::kTitleTag));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), winner == 0 ? "恭喜您赢了，打赏金币给支持你的他们"
                                                  : "输牌不输人，必须感谢支持我的兄弟姐妹们");
        giveOut()->removeFromParentAndCleanup(true);
    }
}

TEST_F(MillionTippingTest, ThePopupRunsOutInElevenSecondsWithoutATip) {
    seatedAfterAHand(2000000, 500000);
    table_->showGiveOutLayer();
    ASSERT_NE(giveOut(), nullptr);
    auto* count =
        dynamic_cast<eng::LabelTTF*>(giveOut()
                                         ->getChildByTag(RoomMillionGiveOutLayer::kBackgroundTag)
                                         ->getChildByTag(RoomMillionGiveOutLayer::kCountTag));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "10");
    // A touch inside the box but off the buttons keeps it.
    eng::Node* box = giveOut()->getChildByTag(RoomMillionGiveOutLayer::kBackgroundTag);
    driver().advance(0.4);
    // A point near the corner of the box, clear of its buttons.
    const eng::Point inside = box->convertToWorldSpace(eng::Point(20, 20));
    driver().tap(inside.x, inside.y);
    // About 10.1 s after opening the count has reached 0, but the pop-up stays for this last
    // second.
    driver().advance(9.7);
    ASSERT_NE(giveOut(), nullptr);
    EXPECT_EQ(count->getString(), "0");
    // Brings the total to about 11.6 s, past the eleventh second at which it closes by itself.
    driver().advance(1.5);
    EXPECT_EQ(giveOut(), nullptr) << driver().dump();
    EXPECT_TRUE(sent(1020).empty());
}

TEST_F(MillionTippingTest, CloseBackKeyAndATouchOutsideTipNothing) {
    // 0 is the close button, 1 the back key and 2 a touch in the corner of the screen, outside the
    // box.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        seatedAfterAHand(2000000, 500000);
        table_->showGiveOutLayer();
        ASSERT_NE(giveOut(), nullptr);
        driver().advance(0.4);
        eng::Node* box = giveOut()->getChildByTag(RoomMillionGiveOutLayer::kBackgroundTag);
        if (way == 0) {
            tapNode(box->getChildByTag(RoomMillionGiveOutLayer::kCloseTag));
        } else if (way == 1) {
            driver().pressBack();
        } else {
            driver().tap(5, 5);
        }
        driver().advance(0.4);
        EXPECT_EQ(giveOut(), nullptr);
    }
    // Checked once after the three ways, which is enough because sent() covers the whole test.
    EXPECT_TRUE(sent(1020).empty());
}

TEST_F(MillionTippingTest, ATippedBackerHearsWhoAndHowMuch) {
    audienceBetting();
    // As with a won bet, "money" is the whole new balance, while "prize" and the tipper's name
    // only go into the toast.
    feed(R"({"cmd":4039,"money":1050000,"prize":50000,"target_name":"老王"})");
    EXPECT_EQ(model_->money, 1050000);
    EXPECT_EQ(toasts(),
              (std::vector<std::string>{"老王豪气盖天，特此打赏你50000金，以感谢你对他的支持"}));
}

}  // namespace
