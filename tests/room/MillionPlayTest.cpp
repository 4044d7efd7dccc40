// Seated play at the million table: the table state, the antes and the deal,
// the turn rules, the own actions as the loopback frame server reads them,
// automatic calling and the steps after a hand. The table's client talks to
// a real frame server; the tests hand the server's messages to the table's
// dispatch and step the frames.
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Scene/Room/RoomCompare.h"
#include "Scene/RoomMillion/RoomMillionBalance.h"
#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionCardLayer.h"
#include "Scene/RoomMillion/RoomMillionChipLayer.h"
#include "Scene/RoomMillion/RoomMillionInfoLayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionPlayer.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "Scene/RoomMillion/RoomMillionTipLayer.h"
#include "engine/base/Clock.h"
#include "engine/platform/Plist.h"
#include "engine/scene/LabelTTF.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "net/RoomMillionTcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/room/MillionFixture.h"
#include "tests/room/ReceivedBefore.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "widgets/MyButton.h"

namespace {

using namespace std::chrono_literals;
using Buttons = RoomMillionButtonLayer;

// The fixture logs in as this uid, so a seat entry or sit message carrying it is the player's own.
// The other seats get 100 plus their seat id, which cannot collide with it.
constexpr int kOwnUid = 7001;
// The player sits on seat 2: seat 3 is position 1, seat 4 position 2, seat 0
// position 3, seat 1 position 4.
constexpr int kOwnSeat = 2;
// Tests count throws and multiply by this, so they don't depend on how many coins one throw draws.
constexpr int kCoinsPerThrow = RoomMillionChipLayer::kCoinsPerThrow;

// Malformed text is reported with EXPECT, because gtest's fatal assertions work only in functions
// returning void. The test is marked failed but carries on with whatever value was parsed.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) << text;
    return value;
}

// A seat entry of the server's messages.
Json::Value seatEntry(int seatid, int uid, int money, int betting = 1) {
    // `betting` fills both "ready" and "betting", so a seat made with the default takes part in
    // the hand. "bet" is fixed at 20000, and tests that need other fields add them to the returned
    // value.
    Json::Value entry;
    entry["seatid"] = seatid;
    entry["uid"] = uid;
    entry["name"] = "p" + std::to_string(seatid);
    entry["sex"] = 1;
    entry["money"] = money;
    entry["vlevel"] = 1;
    entry["ready"] = betting;
    entry["betting"] = betting;
    entry["bet"] = 20000;
    return entry;
}

// Joins a real client to a loopback frame server, but only the sending half runs by itself. Server
// messages go straight into the table's dispatch through feed(), so their immediate effects can be
// checked on the next line. Effects on a timer need driver().advance(). What the table sends does
// cross the socket and is read back with sent() or newActions(). The models and the client are
// singletons, so SetUp and TearDown both reset them to keep tests apart.
class MillionPlayTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        RoomMillionTcpClient::getInstance()->setTimings(testsupport::fastTimings());
        JvmFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before anything is built on it.
        if (HasFatalFailure()) {
            return;
        }
        // The clock reads now_, which stays put while frames are stepped. The lambda captures this
        // fixture, so TearDown must remove the source before the object goes away.
        eng::Clock::setSource([this] { return now_; });
        model_ = KazModel::getInstance();
        model_->init();
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        model_->uid = kOwnUid;
        model_->skey = "million-key";
        model_->money = 10000000;
        server_ = std::make_unique<testsupport::FrameServer>(nettest::useBuildSettings());
        // The server must be running before the room is filled in, because the room entry takes
        // its port from it.
        ASSERT_TRUE(server_->start());
        model_->roomId = RoomMillionModel::kRoomId;
        RoomModel& room = model_->rooms[RoomMillionModel::kRoomId];
        room.id = RoomMillionModel::kRoomId;
        room.ip = "127.0.0.1";
        room.port = server_->port();
        million_ = RoomMillionModel::getInstance();
        // The million model is a singleton too. Resetting it before the table is created keeps the
        // seats and pot of an earlier test out of this table.
        million_->init();
        RoomMillionTcpClient* client = RoomMillionTcpClient::getInstance();
        ASSERT_EQ(client->init(), 1);
        // What the last test's connection left behind is not this test's.
        client->reset_response_queue();
        ASSERT_TRUE(nettest::connectTo(*client, *server_));
        table_ = RoomMillionScene::create();
        ASSERT_NE(table_, nullptr);
        driver().runLayer(table_);
        driver().frames(1);
        // The tests hand the server's messages to the dispatch themselves.
        table_->unschedule(&RoomMillionScene::updateGame);
        // Done last, so that Java calls made while the table was entered don't count towards the
        // test.
        testsupport::clearJavaCalls();
    }
    void TearDown() override {
        // The client disconnects while its server still exists, and the queue is emptied after
        // that, so that nothing received up to the end stays for the next test.
        RoomMillionTcpClient::getInstance()->disconnect(1);
        server_.reset();
        RoomMillionTcpClient::getInstance()->reset_response_queue();
        eng::Clock::setSource(nullptr);
        JvmFixture::TearDown();
        million_->setTVState(0);
        // Resets the shared model again after the base teardown, so a later test in the same
        // process doesn't start with this one's seats.
        million_->init();
    }

    // Bypasses the client's queue and calls the dispatch directly. No frame passes between the
    // message and its handling, so two feeds in a row reach the table at the same moment of
    // animation time.
    void feed(const Json::Value& message) {
        JPacket packet;
        packet.tojson() = message;
        table_->handler_cmd(packet);
    }
    // Needed beside the other two overloads: a literal converts equally well to Json::Value and to
    // std::string, so without this one the call would be ambiguous.
    void feed(const char* text) { feed(parsed(text)); }
    // Without this overload a std::string would turn into a JSON string value and reach the
    // dispatch unparsed.
    void feed(const std::string& text) { feed(parsed(text)); }

    // A table state with the player on kOwnSeat (or -1 for audience).
    Json::Value tableState(int state, int round, int currentSeat, int bet,
                           const std::vector<Json::Value>& players, int seatid = kOwnSeat) {
        Json::Value message;
        // 4006 is the full table state. Tests here pass state 3 for a hand under way, 2 ahead of a
        // hand's start and 1 for the audience's betting. max_bet is 100000, the cap on raises and
        // the top chip. total_bet is 0, so no pot is drawn unless a test overwrites it.
        message["cmd"] = 4006;
        message["seatid"] = seatid;
        message["state"] = state;
        message["cur_round"] = round;
        message["cur_seat"] = currentSeat;
        message["cur_bet"] = bet;
        message["max_bet"] = 100000;
        message["total_bet"] = 0;
        // Set explicitly so that a table without players sends an empty array instead of null.
        message["players"] = Json::arrayValue;
        for (const Json::Value& player : players) {
            message["players"].append(player);
        }
        return message;
    }
    // The own seat and the seats of `others` (seat id, gold) in a hand, at
    // the own turn of `round` with a current bet of `bet`.
    void ownTurn(int round, int bet, const std::vector<std::pair<int, int>>& others,
                 int ownMoney = 10000000, int forbidden = 0) {
        // The own entry goes first and never gets `forbidden`, which applies to every other seat
        // alike. Since the state has a total_bet of 0, coins counted afterwards come only from the
        // actions that follow. Calling this again in a loop also gives each case a fresh hand.
        std::vector<Json::Value> players = {seatEntry(kOwnSeat, kOwnUid, ownMoney)};
        for (const auto& [seatid, money] : others) {
            Json::Value entry = seatEntry(seatid, 100 + seatid, money);
            entry["is_forbidden"] = forbidden;
            players.push_back(entry);
        }
        feed(tableState(3, round, kOwnSeat, bet, players));
    }

    // What the server got with this "cmd", once a refresh request (1009) sent
    // last has arrived: everything sent before it is in.
    std::vector<Json::Value> sent(int cmd) {
        // The refresh request serves as a marker: messages on one connection arrive in order, so
        // once it is in, the absence of an action is proven without waiting for a timeout.
        return tabletest::receivedBefore(
            *server_, [this] { table_->updateFromBuyMoney(0); }, cmd);
    }
    // The betting actions the server got since the last call.
    std::vector<Json::Value> newActions() {
        // sent() returns the complete list each time, so the part already handed out is skipped by
        // its length. With two actions seen and three received, only the third is returned. The
        // server's record must not be cleared during a test, or the offset would point past its
        // end.
        std::vector<Json::Value> all = sent(1004);
        std::vector<Json::Value> fresh(all.begin() + static_cast<long>(actionsSeen_), all.end());
        actionsSeen_ = all.size();
        return fresh;
    }
    static std::vector<std::string> toasts() { return testsupport::takeToasts(); }

    MyButton* button(int tag) const {
        // Gives nullptr when the tag is missing or belongs to a node that isn't a MyButton.
        return dynamic_cast<MyButton*>(table_->buttons()->getChildByTag(tag));
    }
    bool enabled(int tag) const {
        MyButton* b = button(tag);
        // A button counts only if it is both enabled and shown. A missing one gives false as well,
        // so a false result alone doesn't prove that the button exists.
        return b && b->isEnabled() && b->isVisible();
    }
    // A tap on the bar's button, where the player sees it.
    void press(int tag) {
        eng::Node* node = table_->buttons()->getChildByTag(tag);
        ASSERT_NE(node, nullptr) << tag;
        // The node's position is relative to its parent, so it is converted to the world
        // coordinates the tap expects. Going through a real tap means that a disabled or covered
        // button doesn't react, unlike a direct call of the action.
        const eng::Point at = node->getParent()->convertToWorldSpace(node->getPosition());
        driver().tap(at.x, at.y);
    }
    int coins() const { return table_->chips()->chipCount(); }
    // The hand's start with these seats in it.
    void handStart(int bet, int firstCharge, const std::vector<int>& seats) {
        // 4009 starts the hand. The card arrays stay empty, since the own cards arrive separately
        // in 4075. total_bet is multiplied as an int, so bet times the number of seats has to fit
        // in one.
        Json::Value message;
        message["cmd"] = 4009;
        message["cur_round"] = 1;
        message["cur_bet"] = bet;
        message["total_bet"] = bet * static_cast<int>(seats.size());
        message["first_charge"] = firstCharge;
        message["seatids"] = Json::arrayValue;
        message["players"] = Json::arrayValue;
        for (int seatid : seats) {
            message["seatids"].append(seatid);
            Json::Value entry;
            entry["seatid"] = seatid;
            entry["cards"] = Json::arrayValue;
            message["players"].append(entry);
        }
        feed(message);
    }

    double now_ = 1700000000.0;
    KazModel* model_ = nullptr;
    RoomMillionModel* million_ = nullptr;
    std::unique_ptr<testsupport::FrameServer> server_;
    RoomMillionScene* table_ = nullptr;
    // How many 1004 requests newActions() has already returned.
    size_t actionsSeen_ = 0;
};

// The expected throws match the stake divided by the bet, or by 20000 if the bet is lower. 30000 +
// 30000 is 60000, two coins of 30000; 50000 alone is one coin of 50000; 10000 is less than one
// coin of 20000, so nothing is thrown although the money is still taken.
TEST_F(MillionPlayTest, AntesThrowTheStakeInCoinsOfTheBetOr20000) {
    const struct {
        int bet, firstCharge, throwsPerSeat;
    } cases[] = {{20000, 20000, 2}, {50000, 0, 1}, {30000, 30000, 2}, {10000, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bet);
        // Sending a new table state in each round clears the coins of the case before, which the
        // next assertion relies on.
        feed(tableState(2, 0, -1, 0,
                        {seatEntry(kOwnSeat, kOwnUid, 1000000), seatEntry(0, 100, 500000),
                         seatEntry(3, 103, 500000)}));
        ASSERT_EQ(coins(), 0);
        handStart(c.bet, c.firstCharge, {0, kOwnSeat, 3});
        EXPECT_EQ(coins(), 3 * c.throwsPerSeat * kCoinsPerThrow);
        const int stake = c.bet + c.firstCharge;
        // Seat 0 had 500000, so the first case leaves 500000 - 40000 = 460000. The bet checked
        // below is the stake alone, not added to the 20000 the table state gave.
        EXPECT_EQ(million_->players[0].money, 500000 - stake);
        EXPECT_EQ(million_->players[kOwnSeat].bet, stake);
        EXPECT_EQ(million_->players[3].betting, 1);
    }
}

// The stake is 1500000000 twice, or 3000000000, beyond the int maximum of 2147483647, so the bet
// stops there. The gold starts 5 above the int minimum and must stop at the minimum instead of
// wrapping to a positive amount. One seat is used, so that handStart's own total still fits in an
// int.
TEST_F(MillionPlayTest, AnAnteBeyondWhatAnIntHoldsStopsAtItsLimits) {
    feed(tableState(2, 0, -1, 0, {seatEntry(0, 100, 500000)}));
    million_->players[0].money = std::numeric_limits<int>::min() + 5;
    handStart(1500000000, 1500000000, {0});
    EXPECT_EQ(million_->players[0].bet, std::numeric_limits<int>::max());
    EXPECT_EQ(million_->players[0].money, std::numeric_limits<int>::min());
}

TEST_F(MillionPlayTest, EachOwnActionSendsItsRequestAndThrowsItsCoins) {
    struct Case {
        const char* name;
        int bet;
        bool looked;
        int tag;
        const char* request;
        int throws;
    };
    // A looked hand throws twice the coins for the same request. raise_bet is the new bet, limited
    // by the table's max_bet: from 20000 it is 70000, while from 80000 it stops at 100000. Folding
    // and comparing throw nothing.
    const Case cases[] = {
        {"call", 20000, false, Buttons::kCallTag, R"({"cmd":1004,"action":2001})", 1},
        {"looked call", 20000, true, Buttons::kCallTag, R"({"cmd":1004,"action":2001})", 2},
        {"raise to the cap", 80000, false, Buttons::kRaiseTag,
         R"({"cmd":1004,"action":2002,"raise_bet":100000})", 1},
        {"raise", 20000, true, Buttons::kRaiseTag,
         R"({"cmd":1004,"action":2002,"raise_bet":70000})", 2},
        {"fold", 20000, false, Buttons::kFoldTag, R"({"cmd":1004,"action":2005})", 0},
        {"compare with the one other seat", 20000, false, Buttons::kCompareTag,
         R"({"cmd":1004,"action":2003,"seatid":2,"target_seatid":4})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ownTurn(3, c.bet, {{4, 3000000}, {0, 3000000}});
        // Seat 0 is out of this hand: one candidate for the compare.
        million_->players[0].betting = 0;
        if (c.looked) {
            // 4012 shows the own cards. cardValue takes a position and a place counted from 0, so
            // (0, 2) is the third card of the own seat.
            feed(R"({"cmd":4012,"seatid":2,"action":2004,"holes":[1,2,3],"card_type":1})");
            EXPECT_EQ(table_->cards()->cardValue(0, 2), 3);
        }
        ASSERT_TRUE(enabled(c.tag));
        press(c.tag);
        const auto actions = newActions();
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0], parsed(c.request));
        EXPECT_EQ(coins(), c.throws * kCoinsPerThrow);
        // Acting ends the turn at once on the client, without waiting for the server's reply.
        EXPECT_FALSE(table_->ownTurnPending);
    }
}

TEST_F(MillionPlayTest, ARaiseAtTheMaximumBetToastsAndSendsNothing) {
    ownTurn(3, 100000, {{4, 3000000}});
    EXPECT_FALSE(enabled(Buttons::kRaiseTag)) << "the top chip is reached";
    // The disabled button can't be tapped, so the action is called directly to reach its own check
    // of the cap. The refused raise must not use up the turn: call is still enabled afterwards.
    table_->actionCallBack(RoomMillionScene::kRaiseAction);
    EXPECT_EQ(toasts(), std::vector<std::string>{"底注已达上限"});
    EXPECT_TRUE(newActions().empty());
    EXPECT_TRUE(enabled(Buttons::kCallTag));
}

TEST_F(MillionPlayTest, TheTurnRulesFollowTheRoundAndTheSeatsInTheHand) {
    // In these cases call and raise are offered in rounds 2 to 19 and gone in round 20. Compare is
    // there from round 3, and all-in in rounds 3 and 19 if just one other seat is left. Forbidden
    // seats switch compare off in round 3 but not in round 20.
    const struct {
        int round;
        int others;
        bool othersForbidden;
        bool call, raise, compare, allIn;
    } cases[] = {
        {2, 2, false, true, true, false, false},   {3, 2, false, true, true, true, false},
        {3, 1, false, true, true, true, true},     {19, 2, false, true, true, true, false},
        {19, 1, false, true, true, true, true},    {20, 2, false, false, false, true, false},
        {20, 1, false, false, false, true, false}, {3, 1, true, true, true, false, true},
        {20, 1, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << c.round << ", others " << c.others
                                        << (c.othersForbidden ? ", forbidden" : ""));
        std::vector<std::pair<int, int>> others = {{4, 3000000}, {0, 3000000}};
        // Keeps the first `others` seats, so one opponent means seat 4.
        others.resize(static_cast<size_t>(c.others));
        // The value 25 lies beyond the highest round tested, 20, so the other seats remain
        // forbidden in each of these cases.
        ownTurn(c.round, 20000, others, 10000000, c.othersForbidden ? 25 : 0);
        EXPECT_EQ(enabled(Buttons::kCallTag), c.call);
        EXPECT_EQ(enabled(Buttons::kRaiseTag), c.raise);
        EXPECT_EQ(enabled(Buttons::kCompareTag), c.compare);
        EXPECT_EQ(enabled(Buttons::kAllInTag), c.allIn);
        EXPECT_TRUE(enabled(Buttons::kFoldTag));
        EXPECT_TRUE(table_->ownTurnPending);
        if (c.othersForbidden && c.compare) {
            // Facing only forbidden seats, compare finds nobody to compare with.
            press(Buttons::kCompareTag);
            EXPECT_TRUE(newActions().empty());
        }
    }
    // Another seat's turn: the player may only fold.
    ownTurn(3, 20000, {{4, 3000000}, {0, 3000000}});
    feed(R"({"cmd":4010,"seatid":4,"cur_round":3})");
    EXPECT_FALSE(enabled(Buttons::kCallTag));
    EXPECT_FALSE(enabled(Buttons::kCompareTag));
    EXPECT_TRUE(enabled(Buttons::kFoldTag));
    EXPECT_FALSE(table_->ownTurnPending);
}

// Forty top chips are 40 * 100000 = 4000000, the own gold is 5000000 and the opponent's 3000000,
// so 3000000 is the limit. The coins stand for all of it, 3000000 / 100000 = 30 throws, while the
// request carries half, 1500000.
TEST_F(MillionPlayTest, AnAllInStakesTheSmallestOfFortyTopChipsAndBothGolds) {
    // The central model's gold is set to the same amount as the seat's, so the result doesn't
    // depend on which of the two is read.
    model_->money = 5000000;
    ownTurn(3, 20000, {{3, 3000000}}, 5000000);
    ASSERT_TRUE(enabled(Buttons::kAllInTag));
    press(Buttons::kAllInTag);
    const auto actions = newActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], parsed(R"({"cmd":1004,"action":2006,"allin_bet":1500000})"));
    EXPECT_EQ(coins(), 30 * kCoinsPerThrow);
    for (int tag : {Buttons::kCallTag, Buttons::kRaiseTag, Buttons::kCompareTag, Buttons::kAllInTag,
                    Buttons::kFoldTag}) {
        // An all-in ends the player's choices for the hand: even fold, which stays available in
        // other seats' turns, is disabled.
        EXPECT_FALSE(enabled(tag)) << tag;
    }
}

TEST_F(MillionPlayTest, AfterAnAllInTheOwnTurnOffersFoldAndAllInAgainstTheFirstBettingSeat) {
    // Seats are searched by position, seat 3 first, then 4, then 0. Folding 3 moves the target to
    // 4, and folding both moves it to 0. In each case the seat that goes all-in is also the first
    // one still betting.
    const struct {
        std::vector<int> folded;
        int target;
    } cases[] = {{{}, 3}, {{3}, 4}, {{3, 4}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ownTurn(3, 20000, {{3, 3000000}, {4, 3000000}, {0, 3000000}});
        for (int seatid : c.folded) {
            feed(R"({"cmd":4011,"action":2005,"seatid":)" + std::to_string(seatid) + "}");
        }
        feed(R"({"cmd":4011,"action":2006,"seatid":)" + std::to_string(c.target) +
             R"(,"cur_bet":20000,"total_bet":200000,"money":100,"bet":60000,"bet_ratio":1})");
        // The all-in changes which buttons the next own turn offers, so the turn is announced
        // again after it.
        feed(R"({"cmd":4010,"seatid":2,"cur_round":3})");
        EXPECT_FALSE(enabled(Buttons::kCallTag));
        EXPECT_FALSE(enabled(Buttons::kRaiseTag));
        EXPECT_FALSE(enabled(Buttons::kCompareTag));
        EXPECT_TRUE(enabled(Buttons::kFoldTag));
        ASSERT_TRUE(enabled(Buttons::kAllInTag));
        press(Buttons::kAllInTag);
        const auto actions = newActions();
        ASSERT_EQ(actions.size(), 1u);
        // Answering an all-in is action 2007 with a target seat and no amount, unlike the opening
        // all-in, which is 2006 with allin_bet.
        Json::Value expected = parsed(R"({"cmd":1004,"action":2007,"seatid":2})");
        expected["target_seatid"] = c.target;
        EXPECT_EQ(actions[0], expected);
    }
}

TEST_F(MillionPlayTest, AForbiddenSeatIsNoCandidateBeforeItsRound) {
    RoomMillionCardLayer* cards = table_->cards();
    // Seat 3 (position 1) may be compared from round 4; seat 0 (position 3)
    // at any time.
    auto seat = [](int seatid, int forbidden) {
        Json::Value entry = seatEntry(seatid, 100 + seatid, 3000000);
        entry["is_forbidden"] = forbidden;
        return entry;
    };
    // In round 3 seat 3 is forbidden until round 4, so its badge shows the difference, 4 - 3 = 1.
    // Only seat 0 is left to compare with, and the request goes out without asking.
    feed(tableState(3, 3, kOwnSeat, 20000,
                    {seatEntry(kOwnSeat, kOwnUid, 3000000), seat(3, 4), seat(0, 0)}));
    eng::Node* badge = cards->getChildByTag(RoomMillionCardLayer::kForbidTag + 1);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    auto* label = dynamic_cast<eng::LabelTTF*>(
        cards->getChildByTag(RoomMillionCardLayer::kForbidLabelTag + 1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "1");
    press(Buttons::kCompareTag);
    auto actions = newActions();
    ASSERT_EQ(actions.size(), 1u) << "one candidate: compared at once";
    EXPECT_EQ(actions[0]["target_seatid"], 0);

    // is_forbidden is still 4, but the round has reached it, so the seat counts again. The badge
    // node found earlier is read once more below, which needs the card layer to keep it across
    // table states.
    feed(tableState(3, 4, kOwnSeat, 20000,
                    {seatEntry(kOwnSeat, kOwnUid, 3000000), seat(3, 4), seat(0, 0)}));
    EXPECT_FALSE(badge->isVisible());
    press(Buttons::kCompareTag);
    // With two candidates the press only opens the picker. The request waits for the choice.
    EXPECT_TRUE(newActions().empty());
    eng::Node* top = table_->getChildByTag(RoomMillionScene::kTopLayerTag);
    auto* picker = dynamic_cast<RoomCompare*>(top->getChildByTag(RoomCompare::kTag));
    ASSERT_NE(picker, nullptr);
    for (int position = 1; position <= 4; ++position) {
        eng::Node* choice = picker->getChildByTag(RoomCompare::kButtonTag + position);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->isVisible(), position == 1 || position == 3) << position;
    }
    const eng::Node* choice = picker->getChildByTag(RoomCompare::kButtonTag + 1);
    // The button's own position is used as the tap point without conversion, which works only
    // while the picker and its parents sit at the origin.
    driver().tap(choice->getPosition().x, choice->getPosition().y);
    actions = newActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], parsed(R"({"cmd":1004,"action":2003,"seatid":2,"target_seatid":3})"));
    EXPECT_EQ(top->getChildByTag(RoomCompare::kTag), nullptr);
    // The bar takes touches again once the picker has gone.
    feed(R"({"cmd":4010,"seatid":2,"cur_round":4})");
    press(Buttons::kFoldTag);
    actions = newActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]["action"], 2005);
}

TEST_F(MillionPlayTest, ATurnDuringTheDealStartsWhenTheLastCardHasLanded) {
    // The own cards come before the hand's start, and the turn comes while cards are still flying.
    // The turn must be remembered, not dropped: fold and call stay off until the deal ends and
    // then appear without another 4010.
    feed(tableState(2, 0, -1, 0,
                    {seatEntry(kOwnSeat, kOwnUid, 1000000), seatEntry(0, 100, 500000),
                     seatEntry(3, 103, 500000)}));
    feed(R"({"cmd":4075,"seatid":2,"cards":[33,34,35]})");
    handStart(20000, 0, {0, kOwnSeat, 3});
    feed(R"({"cmd":4010,"seatid":2,"cur_round":1})");
    EXPECT_TRUE(table_->dealing);
    EXPECT_FALSE(enabled(Buttons::kFoldTag));
    EXPECT_FALSE(table_->ownTurnPending);
    // Three seconds cover the whole deal of three seats, which the dealing flag and the running
    // count below confirm.
    driver().advance(3);
    EXPECT_FALSE(table_->dealing);
    EXPECT_EQ(table_->cards()->runningDeals(), 0);
    EXPECT_EQ(table_->cards()->cardValue(0, 0), 33) << "the own cards came from 4075";
    EXPECT_TRUE(enabled(Buttons::kFoldTag));
    EXPECT_TRUE(enabled(Buttons::kCallTag));
    EXPECT_TRUE(table_->ownTurnPending);
}

TEST_F(MillionPlayTest, CallAllCallsHalfASecondIntoTheOwnTurnOrAtOnceDuringIt) {
    for (bool duringTurn : {false, true}) {
        SCOPED_TRACE(duringTurn ? "switched on during the turn" : "switched on before");
        ownTurn(3, 20000, {{4, 3000000}, {0, 3000000}});
        if (!duringTurn) {
            // Passes the turn to seat 4, so that the switch is pressed while the player has
            // nothing to answer.
            feed(R"({"cmd":4010,"seatid":4,"cur_round":3})");
        }
        press(Buttons::kCallAllTag);
        EXPECT_TRUE(table_->callAll);
        if (duringTurn) {
            EXPECT_EQ(newActions().size(), 1u);
        } else {
            EXPECT_TRUE(newActions().empty());
            feed(R"({"cmd":4010,"seatid":2,"cur_round":4})");
            driver().advance(0.4);
            EXPECT_TRUE(newActions().empty());
            driver().advance(0.2);
            const auto actions = newActions();
            ASSERT_EQ(actions.size(), 1u);
            EXPECT_EQ(actions[0]["action"], 2001);
        }
        // A further second would let a call that was still scheduled fire twice.
        driver().advance(1);
        EXPECT_TRUE(newActions().empty()) << "one call a turn";
        // The button is a toggle, and turning it off here also gives the next pass of the loop a
        // known start.
        press(Buttons::kCallAllTag);
        EXPECT_FALSE(table_->callAll);
    }
}

// The advances add up from the 4014 message: 0.9, 1.1, 2.0, 4.0 and 4.5 s. Each check sits just
// after a step or between two, so a step that moves or changes places with another fails here.
TEST_F(MillionPlayTest, TheEndOfAHandStepsToTheCoinsTheHandsTheSettlementAndTheReset) {
    Json::Value backed = seatEntry(3, 103, 3000000);
    backed["bet_money"] = 100000;
    Json::Value state =
        tableState(3, 3, 3, 100000, {seatEntry(kOwnSeat, kOwnUid, 3000000), backed});
    state["total_bet"] = 200000;
    feed(state);
    // The pot of 200000 is redrawn in chips of max_bet: 200000 / 100000 = 2 throws.
    EXPECT_EQ(coins(), 2 * kCoinsPerThrow) << "the pot drawn again in top chips";
    ASSERT_GT(coins(), 0);
    // The total is shown because seat 3 has bet_money. Seat 3 is position 1, hence the tag offset.
    eng::Node* backedTotal = table_->tips()->getChildByTag(RoomMillionTipLayer::kTotalTagBase + 1);
    ASSERT_NE(backedTotal, nullptr);
    ASSERT_TRUE(backedTotal->isVisible());
    feed(R"({"cmd":4014,"win_seatid":3,"total_bet":40000,"ratio":1,"players":[
        {"seatid":2,"win":0,"bet":20000,"holes":[1,2,3],"money":2980000,"name":"p2"},
        {"seatid":3,"win":1,"bet":20000,"holes":[4,5,6],"money":3020000,"name":"p3"}]})");
    // Polling stops while the end of the hand plays, so that a message of the next hand can't
    // change the table under the animations. It resumes with the settlement, before the reset.
    EXPECT_TRUE(table_->stopPolling);
    eng::Node* cardsParent = table_->cards()->getParent();
    auto balance = [&] { return driver().findByType("RoomMillionBalance"); };
    driver().advance(0.9);
    EXPECT_TRUE(backedTotal->isVisible());
    driver().advance(0.2);
    EXPECT_FALSE(backedTotal->isVisible()) << "the audience's coins fly at 1 s";
    EXPECT_EQ(table_->cards()->getZOrder(), 1);
    driver().advance(0.9);
    EXPECT_EQ(table_->cards()->getZOrder(), -1) << "the hands show at 2 s";
    EXPECT_EQ(million_->players[3].money, 3020000);
    EXPECT_EQ(balance(), nullptr);
    driver().advance(2);
    ASSERT_NE(balance(), nullptr) << "the settlement at 4 s";
    EXPECT_FALSE(table_->stopPolling);
    EXPECT_EQ(million_->players[3].total_win, 1);
    // The pot still has the table state's 200000, although the end message named 40000. Only the
    // reset empties it.
    EXPECT_EQ(million_->pot, 200000);
    driver().advance(0.5);
    EXPECT_EQ(million_->pot, 0) << "the reset at 4.5 s";
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(table_->cards()->getZOrder(), 1);
    // The card layer is reordered within its parent and not moved to another one.
    EXPECT_EQ(cardsParent, table_->cards()->getParent());
    toasts();
}

// The last chip level follows max_bet, so it is 0 here and an amount can't be counted in top
// chips. The pot of 50000 and the all-in must then draw nothing, while a compare still throws
// once.
TEST_F(MillionPlayTest, WithoutATopChipThePotDrawsNothingAndACompareThrowsOneCoin) {
    Json::Value message = tableState(3, 3, 0, 20000,
                                     {seatEntry(kOwnSeat, kOwnUid, 3000000),
                                      seatEntry(0, 100, 3000000), seatEntry(3, 103, 3000000)});
    message["max_bet"] = 0;
    message["total_bet"] = 50000;
    feed(message);
    EXPECT_EQ(million_->chipLevels[4], 0);
    EXPECT_EQ(coins(), 0);
    feed(R"({"cmd":4011,"action":2006,"seatid":0,"cur_bet":20000,"total_bet":90000,
             "money":100,"bet":40000,"bet_ratio":2})");
    EXPECT_EQ(coins(), 0);
    feed(R"({"cmd":4011,"action":2003,"seatid":3,"target_seatid":0,"target_status":2,
             "cur_bet":20000,"total_bet":110000,"money":100,"bet":40000,"bet_ratio":1})");
    EXPECT_EQ(coins(), kCoinsPerThrow);
    // The loser's state comes from target_status and is stored on the target seat, not on seat 3,
    // which acted.
    EXPECT_EQ(million_->players[0].status, 2);
}

TEST_F(MillionPlayTest, ATableStateDuringADealLeavesLaterTurnsWorking) {
    feed(tableState(2, 0, -1, 0,
                    {seatEntry(kOwnSeat, kOwnUid, 1000000), seatEntry(0, 100, 500000),
                     seatEntry(3, 103, 500000)}));
    handStart(20000, 0, {0, kOwnSeat, 3});
    // After 0.6 s some cards are still in flight, which the assertion confirms. Otherwise the
    // table state would have no deal to interrupt.
    driver().advance(0.6);
    ASSERT_GT(table_->cards()->runningDeals(), 0);
    feed(tableState(3, 1, 0, 20000,
                    {seatEntry(kOwnSeat, kOwnUid, 1000000), seatEntry(0, 100, 500000),
                     seatEntry(3, 103, 500000)}));
    // The table state has to end the deal itself, since the landing that normally clears the flag
    // won't come. If dealing stayed set, the next turn would wait for it forever.
    EXPECT_FALSE(table_->dealing);
    EXPECT_EQ(table_->cards()->runningDeals(), 0);
    feed(R"({"cmd":4010,"seatid":2,"cur_round":2})");
    EXPECT_TRUE(enabled(Buttons::kCallTag));
    EXPECT_TRUE(table_->ownTurnPending);
    // Lets the time of the interrupted deal run out, to show that none of its callbacks touches
    // the turn now under way.
    driver().advance(3);
    EXPECT_TRUE(enabled(Buttons::kCallTag));
}

// The player watches, so position and seat id are the same. With type 1 only seat 3, which has the
// player's own bets, keeps its button. With type 0 each occupied seat, 0, 1 and 3, has one, and
// the empty seats 2 and 4 have none.
TEST_F(MillionPlayTest, BettingTypeOneKeepsOnlyTheBackedSeatsBetButtonAfterATableState) {
    const struct {
        int type;
        std::vector<int> shown;
    } cases[] = {{1, {3}}, {0, {0, 1, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Json::Value backed = seatEntry(3, 103, 3000000);
        backed["my_count"] = 2;
        backed["bet_money"] = 40000;
        Json::Value message = tableState(
            1, 0, -1, 0, {seatEntry(0, 100, 3000000), seatEntry(1, 101, 3000000), backed}, -1);
        message["betting_type"] = c.type;
        message["betting_timer_stamp"] = 12;
        feed(message);
        for (int position = 0; position < Buttons::kPositions; ++position) {
            eng::Node* bet = table_->buttons()->getChildByTag(Buttons::kBetTagBase + position);
            ASSERT_NE(bet, nullptr);
            const bool shown = std::find(c.shown.begin(), c.shown.end(), position) != c.shown.end();
            EXPECT_EQ(bet->isVisible(), shown) << position;
        }
        EXPECT_EQ(table_->audienceCountdown, 12);
        EXPECT_FALSE(enabled(Buttons::kCallTag)) << "the audience has no hand buttons";
    }
}

TEST_F(MillionPlayTest, SeatChangesReachTheSeatsAndTheMappingTurnsOnTheOwnSeat) {
    feed(tableState(0, 0, -1, 0, {seatEntry(1, 101, 3000000)}, -1));
    // Audience: positions are seat ids.
    Json::Value sits = seatEntry(4, 104, 800000);
    sits["cmd"] = 4001;
    feed(sits);
    EXPECT_EQ(table_->seat(4)->getUid(), 104);
    EXPECT_EQ(million_->players[4].money, 800000);
    // The own uid sitting down turns the mapping: a position becomes (seat - own seat + 5) % 5.
    // Seat 4 gives (4 - 2 + 5) % 5 = 2 and seat 1 gives (1 - 2 + 5) % 5 = 4, so players already
    // seated must be drawn again elsewhere.
    sits = seatEntry(kOwnSeat, kOwnUid, 900000);
    sits["cmd"] = 4001;
    feed(sits);
    EXPECT_EQ(million_->mySeatId, kOwnSeat);
    // Seat 2 is now position 0, seat 4 position 2, seat 1 position 4.
    EXPECT_EQ(table_->seat(0)->getUid(), kOwnUid);
    EXPECT_EQ(table_->seat(2)->getUid(), 104);
    EXPECT_EQ(table_->seat(4)->getUid(), 101);
    EXPECT_TRUE(button(Buttons::kCallTag)->isVisible()) << "the hand buttons show";
    feed(R"({"cmd":4004,"seatid":4,"type":1})");
    EXPECT_EQ(million_->players[4].uid, -1);
    // The view must clear position 2, where seat 4 is drawn now, and not position 4, which still
    // holds seat 1.
    EXPECT_NE(table_->seat(2)->getUid(), 104);
    EXPECT_EQ(table_->seat(0)->getUid(), kOwnUid);
}

TEST_F(MillionPlayTest, ATableStateNamingAnOwnSeatTheTableDoesNotHaveLeavesThePlayerWatching) {
    // 7 and 27 both leave 2 when divided by 5, so wrapping them would put the player on a real
    // seat. -2 is negative without being the audience's -1, and the largest int would overflow in
    // any sum. All of them have to become -1.
    for (const int seatid : {7, 27, -2, std::numeric_limits<int>::max()}) {
        feed(tableState(0, 0, -1, 0, {seatEntry(1, 101, 3000000)}, seatid));
        EXPECT_EQ(million_->mySeatId, -1) << seatid;
        EXPECT_EQ(million_->prevSeatId, -1) << seatid;
        // Audience: positions are seat ids.
        EXPECT_EQ(table_->seat(1)->getUid(), 101) << seatid;
        EXPECT_FALSE(button(Buttons::kCallTag)->isVisible()) << seatid;
    }
}

TEST_F(MillionPlayTest, ExtraCardsHoldThePollUntilTheyHaveLanded) {
    // 4068 brings the fourth card and 4069 the fifth, at places 3 and 4 counted from 0. The first
    // number in a seat's list is the card, and the list may hold one number or two.
    const struct { int cmd, place; } cases[] = {{4068, 3}, {4069, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        ownTurn(3, 20000, {{3, 3000000}, {4, 3000000}});
        feed(R"({"cmd":)" + std::to_string(c.cmd) +
             R"(,"players":[{"seatid":3,"cards":[9,1]},{"seatid":4,"cards":[10]}]})");
        // Polling is held as well as the turn, so later messages wait until the cards have landed.
        // Both flags must clear together, or the table would stay deaf to the server.
        EXPECT_TRUE(table_->stopPolling);
        EXPECT_TRUE(table_->dealing);
        driver().advance(2);
        EXPECT_FALSE(table_->stopPolling);
        EXPECT_FALSE(table_->dealing);
        EXPECT_EQ(table_->cards()->cardValue(1, c.place), 9);
        EXPECT_EQ(table_->cards()->cardValue(2, c.place), 10);
        EXPECT_TRUE(enabled(Buttons::kCallTag)) << "the turn rules ran again";
    }
}

TEST_F(MillionPlayTest, PropsBalancesAndARefusedRaiseReachTheirSeats) {
    ownTurn(3, 20000, {{3, 3000000}, {4, 3000000}});
    // Forbidden until round 5 during round 3, so the badge is visible at once on position 1.
    feed(R"({"cmd":4023,"seatid":3,"prop_id":3002,"forbidden_card":2,"is_forbidden":5})");
    EXPECT_EQ(million_->players[3].is_forbidden, 5);
    EXPECT_TRUE(table_->cards()->getChildByTag(RoomMillionCardLayer::kForbidTag + 1)->isVisible());
    feed(R"({"cmd":4023,"seatid":4,"prop_id":3003,"double_card":1,"is_double":2})");
    EXPECT_EQ(million_->players[4].is_double, 2);
    EXPECT_TRUE(table_->cards()->getChildByTag(RoomMillionCardLayer::kDoubleTag + 2)->isVisible());
    feed(R"({"cmd":4020,"seatid":2,"uid":7001,"money":4321000,"rmb":5,"coin":6})");
    EXPECT_EQ(model_->money, 4321000) << "the own balance reaches the central model";
    // The uid 999 isn't the 103 sitting on seat 3, so the balance is ignored. A late message for
    // someone who has left must not change the next player's gold.
    feed(R"({"cmd":4020,"seatid":3,"uid":999,"money":1})");
    EXPECT_EQ(million_->players[3].money, 3000000) << "another user's balance is not this seat's";
    // The changed hand has to reach both the model and the card layer, so one card is checked in
    // each.
    feed(R"({"cmd":4022,"seatid":2,"prop_id":3001,"change_card":0,"is_change":1,
             "holes":[7,8,9],"card_type":2})");
    EXPECT_EQ(million_->players[kOwnSeat].cards[1], 8);
    EXPECT_EQ(table_->cards()->cardValue(0, 2), 9);
    press(Buttons::kCallTag);
    ASSERT_EQ(newActions().size(), 1u);
    EXPECT_FALSE(enabled(Buttons::kCallTag));
    // 4086 refuses the bet. The call had already ended the turn on the client, so the buttons must
    // come back, or the player could not act again. The toast names the table's max_bet.
    feed(R"({"cmd":4086,"type":2})");
    EXPECT_TRUE(enabled(Buttons::kCallTag));
    EXPECT_EQ(toasts(), std::vector<std::string>{"加注金额不得大于100000"});
}

// The same hand through the table's own poll: the frame server pushes it and
// the table answers on its client, from the own cards to the settlement.
class SeatedHandTest : public milliontest::MillionTest {};

TEST_F(SeatedHandTest, AHandPushedByTheServerIsPlayedToTheSettlement) {
    using testsupport::MillionScript;
    const int own = MillionScript::kUpSeat;
    // Entering the table here leaves its poll running, so each step below waits for a condition
    // instead of checking right after a message.
    ASSERT_TRUE(enterTable(own));
    RoomMillionScene* room = table();
    ASSERT_EQ(million()->mySeatId, own);
    const std::vector<int> seats = {1, 2, own, 4};
    // The three messages arrive together: cards, start and turn. The poll has to get through the
    // deal before ownTurnPending becomes true, which is what the push waits for.
    ASSERT_TRUE(push(
        {MillionScript::darkCards(own, {0x11, 0x12, 0x13}),
         MillionScript::gameStart(seats, MillionScript::kMaxBet), MillionScript::nextBet(own, 1)},
        [&] { return room->ownTurnPending; }));
    EXPECT_EQ(room->cards()->cardValue(0, 2), 0x13);
    MyButton* call = dynamic_cast<MyButton*>(room->buttons()->getChildByTag(Buttons::kCallTag));
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(call->isEnabled());
    const eng::Point at = call->getParent()->convertToWorldSpace(call->getPosition());
    driver().tap(at.x, at.y);
    // The settlement is pushed only after the call has reached the server, to keep the order of a
    // real hand.
    ASSERT_TRUE(waitSent(1004, 1));
    EXPECT_EQ(sent(1004).back(), milliontest::parsed(R"({"cmd":1004,"action":2001})"));
    const int pot = 5 * MillionScript::kMaxBet * 2;
    ASSERT_TRUE(
        push({MillionScript::betTaken(own, 2001, MillionScript::kMaxBet, pot, 790000, 15000),
              MillionScript::gameEnd(own, seats, pot, 15000)},
             [&] { return driver().findByType("RoomMillionBalance") != nullptr; }));
    // The 15000 must match the amount handed to gameEnd above, so change the two together.
    EXPECT_EQ(model_->money, 800000 + pot - 15000);
    EXPECT_EQ(million()->players[own].total_win, 1);
    EXPECT_FALSE(room->stopPolling);
    toastTexts();
}

}  // namespace
