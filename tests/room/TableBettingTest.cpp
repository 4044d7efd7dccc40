// What the classic table shows of the betting rounds, and what the player's
// buttons send: the bull declaration, hints, the ready, the bankrupt answer
// and the shake to bet.

#include <cstdlib>
#include <ctime>

#include "Scene/Room/RoomInfo.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "engine/core/Accelerometer.h"
#include "engine/scene/Scene.h"
#include "globally/GlobalInstance.h"
#include "tests/room/TableFixture.h"
#include "utils/Utils.h"
#include "widgets/MyButton.h"

namespace tabletest {
namespace {

// Three players at the table, the own one at seat 0, all marked as still betting. The marks are
// written straight into the model, so the tests can send betting messages without playing a deal
// first.
class TableBettingTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it has to be asked for
        // here before the table is used.
        if (HasFatalFailure()) {
            return;
        }
        seatPlayers(0, player(0, kOwnUid, 1) + "," + player(1, 8002, 1, 900000) + "," +
                           player(2, 8003, 2, 900000));
        for (int seat = 0; seat < 3; ++seat) {
            model_->players[seat].betting = 1;
        }
    }
    // Feeds one betting message (4011). The stake goes out as both cur_bet and bet, while money is
    // a fixed 1000 that tests can look for in the model. The extra text is pasted in before the
    // closing brace, so it must start with a comma.
    void bet(int seatid, int action, int stake, int ratio, const std::string& extra = "") {
        feed(R"({"cmd":4011,"seatid":)" + std::to_string(seatid) + R"(,"action":)" +
             std::to_string(action) + R"(,"cur_bet":)" + std::to_string(stake) +
             R"(,"total_bet":90000,"money":1000,"bet":)" + std::to_string(stake) +
             R"(,"bet_ratio":)" + std::to_string(ratio) + extra + "}");
    }
};

// Of five calls in a row the fourth has the second voice, and the fifth is back at the first.
TEST_F(TableBettingTest, CallVoicesFollowTheCountOfCallsSinceAnotherAction) {
    bet(1, 2002, 100, 1);
    // Called to drop the sounds of the action before, so that the list below holds those of the
    // calls alone.
    effects();
    std::vector<std::string> voices;
    for (int i = 0; i < 5; ++i) {
        bet(1, 2001, 100, 1);
        for (const std::string& name : effects()) {
            // True when the name starts with the prefix; other sounds that go with a call are
            // passed over.
            if (name.rfind("Sound/m_", 0) == 0) {
                voices.push_back(name);
            }
        }
    }
    const std::string first = "Sound/m_follow1.ogg", second = "Sound/m_follow2.ogg";
    EXPECT_EQ(voices, (std::vector<std::string>{first, first, first, second, first}));
}

// Chips are counted as pieces times the ratio. The call with ratio 2 flies 2. The all-in of 20,000
// makes 4 chips of 5,000, times 2 is 8. The compare of 10,000 is above the largest chip, so it
// makes 2 of 5,000, times 1 is 2. The compare of 1,000 stays one chip, times 3 is 3.
TEST_F(TableBettingTest, ChipsOfEachActionFlyToThePot) {
    const struct {
        const char* what;
        int seatid, action, stake, ratio;
        int chips;
    } cases[] = {
        {"a call of another seat", 1, 2001, 1000, 2, 2},
        {"the own call flies nothing here", 0, 2001, 1000, 2, 0},
        {"an all-in of 20,000 in chips of 5,000", 1, 2006, 20000, 2, 8},
        {"a compare above the largest chip", 2, 2003, 10000, 1, 2},
        {"a compare within the chips", 2, 2003, 1000, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the chips of the case before would be counted again.
        room_->chips()->removeAllChips();
        bet(c.seatid, c.action, c.stake, c.ratio, R"(,"target_seatid":1,"target_status":2)");
        EXPECT_EQ(room_->chips()->chipCount(), c.chips);
        // The 1000 is the money field that bet() sends, so it must have replaced the amount the
        // player sat down with.
        EXPECT_EQ(model_->players[c.seatid].money, 1000);
        // A compare runs for about five seconds and a second one meanwhile is not shown, so the
        // two compare cases in a row need this wait.
        driver().advance(6);
    }
}

// With the largest chip at 0 there is nothing to split a stake by. The all-in must still be noted
// as seen though it flies nothing, and the compare flies its stake whole, one chip for a ratio of
// 1.
TEST_F(TableBettingTest, WithALargestChipOfNothingTheAllInFliesNoChipsAndACompareTheStakes) {
    // By reference, so that the model's own chips become 0 and not copies.
    for (int& chip : model_->raiseChips) {
        chip = 0;
    }
    bet(1, 2006, 20000, 2);
    EXPECT_EQ(room_->chips()->chipCount(), 0);
    EXPECT_TRUE(room_->allInSeen);
    bet(2, 2003, 200, 1, R"(,"target_seatid":1,"target_status":2)");
    EXPECT_EQ(room_->chips()->chipCount(), 1) << "a compare flies the stake's chip per ratio";
}

// The target's status decides who lost: 2 means the target, seat 1, and 1 means the seat that
// asked for the compare, seat 2. The model takes the result at once, but the loser's mark waits
// until the show is over.
TEST_F(TableBettingTest, TheLoserOfACompareIsMarkedAfterItAndASecondCompareShowsNothing) {
    const struct {
        int targetStatus;
        int loserSeat;
    } cases[] = {{2, 1}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targetStatus);
        for (int seat = 0; seat < 3; ++seat) {
            // The first case leaves its loser out of the betting and marked, so both are put back
            // before the second.
            model_->players[seat].betting = 1;
            room_->cards()->showFlag(room_->getPosBySeatid(seat), 0);
        }
        bet(2, 2003, 100, 1,
            R"(,"target_seatid":1,"target_status":)" + std::to_string(c.targetStatus));
        const int loser = room_->getPosBySeatid(c.loserSeat);
        EXPECT_TRUE(room_->cards()->isComparing());
        EXPECT_EQ(model_->players[c.loserSeat].status, 2);
        EXPECT_EQ(model_->players[c.loserSeat].betting, 0);
        // Another compare meanwhile keeps the running one.
        feed(R"({"cmd":4011,"seatid":0,"action":2003,"cur_bet":100,"total_bet":1,"money":77,)"
             R"("bet":100,"bet_ratio":1,"target_seatid":2,"target_status":2})");
        // The second compare's money is stored although its show is left out: the message still
        // counts for the model.
        EXPECT_EQ(model_->players[0].money, 77);
        EXPECT_EQ(room_->cards()->compareLoser(), loser);
        // 4.9 and then 0.2 seconds lie on either side of the compare's end at about five, so a
        // mark set too early fails as well as one set too late.
        driver().advance(4.9);
        EXPECT_NE(room_->cards()->markKind(loser), 2);
        driver().advance(0.2);
        EXPECT_FALSE(room_->cards()->isComparing());
        EXPECT_EQ(room_->cards()->markKind(loser), 2);
    }
}

// While the cards are being dealt a turn goes into the model, but the table does not show it: the
// chips' layer keeps its lower order. After the deal the next turn raises the layer and, being the
// own seat's, plays its sound.
TEST_F(TableBettingTest, ATurnDuringADealOnlyStoresTheRoundAndTheSeat) {
    feed(R"({"cmd":4009,"cur_round":1,"cur_bet":100,"total_bet":300,"seatids":[0,1,2],)"
         R"("cards":[1,2,3,4,5]})");
    // Makes sure the next message really arrives during the deal; otherwise the checks after it
    // would say nothing about that.
    ASSERT_TRUE(room_->dealing);
    feed(R"({"cmd":4010,"cur_round":2,"seatid":1,"cur_bet":100})");
    EXPECT_EQ(model_->cur_round, 2);
    EXPECT_EQ(model_->cur_seat, 1);
    EXPECT_EQ(room_->chipsLayer()->getZOrder(), Room::kChipsUnder);
    // Long enough for the deal to end, so the next turn is shown.
    driver().advance(4);
    feed(R"({"cmd":4010,"cur_round":3,"seatid":0,"cur_bet":100})");
    EXPECT_EQ(room_->chipsLayer()->getZOrder(), Room::kChipsOver);
    // The deal and the earlier messages may have left sounds as well, so the turn's sound is
    // searched for instead of expected alone.
    const auto played = effects();
    EXPECT_NE(std::find(played.begin(), played.end(), "Sound/sound_lundaoziji.ogg"), played.end());
}

// --- the player's buttons ---

using TableActionTest = TableTest;

// Local times in UTC for the test's length.
class LocalZone {
public:
    // The old value is copied into a string, because the pointer from getenv need not survive the
    // setenv that follows.
    LocalZone() {
        if (const char* zone = std::getenv("TZ")) {
            saved_ = zone;
            had_ = true;
        }
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed variable; the destructor does the same after
        // putting the old one back.
        tzset();
    }
    ~LocalZone() {
        // A variable that was not set is removed again, which differs from leaving it set but
        // empty.
        if (had_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

// The picks are slots of the hand, whose ranks are 4, 3, 3, 2 and 13. Slots 0, 1 and 2 add up to
// 10 and are declared with their cards. Slots 0, 1 and 3 add up to 9, and two picks are too few,
// so each of these gives its toast and sends nothing. No bull and the special hand need no picks.
TEST_F(TableActionTest, TheHasBullButtonDeclaresByHandTypeAndPick) {
    seatPlayers(0, player(0, kOwnUid, 1) + "," + player(1, 8002, 2));
    // Values: rank in the low four bits.
    const int hand[5] = {0x14, 0x23, 0x33, 0x42, 0x1d};
    const struct {
        const char* what;
        int type;
        std::vector<int> picks;
        const char* toast;       // "" none
        int hasResult;           // -1 nothing sent
        std::vector<int> cards;  // sent as "cards"
    } cases[] = {
        {"no bull", 0, {}, "", 0, {}},
        {"a special hand", 12, {}, "", 1, {}},
        {"4 + 3 + 3", 5, {0, 1, 2}, "", 1, {0x14, 0x23, 0x33}},
        {"4 + 3 + 2", 5, {0, 1, 3}, "“有牛”需要是10的倍数", -1, {}},
        {"two picks", 5, {0, 4}, "有牛的哦，请拼好牛再来！", -1, {}},
    };
    // Counts over the whole loop, as sent() still returns the declarations of earlier cases.
    size_t declared = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        feed(R"({"cmd":4061,"seatids":[0,1],"card_type":)" + std::to_string(c.type) +
             R"(,"cards":[)" + std::to_string(hand[0]) + "," + std::to_string(hand[1]) + "," +
             std::to_string(hand[2]) + "," + std::to_string(hand[3]) + "," +
             std::to_string(hand[4]) + "]}");
        // The hand is dealt first; a button pressed while the table is busy would not test the
        // declaration.
        driver().advance(3.5);
        ASSERT_FALSE(room_->busy);
        for (int slot : c.picks) {
            // The card buttons have consecutive action numbers, so the slot is added to the first.
            room_->actionCallBack(Room::kCardAction + slot);
        }
        room_->actionCallBack(Room::kHasBullAction);
        const auto declarations = sent(1027);
        EXPECT_EQ(toasts(),
                  c.toast[0] ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        if (c.hasResult < 0) {
            EXPECT_EQ(declarations.size(), declared);
        } else {
            ASSERT_EQ(declarations.size(), ++declared);
            const Json::Value& last = declarations.back();
            EXPECT_EQ(last["has_result"].asInt(), c.hasResult);
            // The picked cards go along only when there are picks; the special hand is declared
            // without the field.
            EXPECT_EQ(last.isMember("cards"), !c.cards.empty());
            for (size_t i = 0; i < c.cards.size(); ++i) {
                EXPECT_EQ(last["cards"][static_cast<int>(i)].asInt(), c.cards[i]);
            }
        }
        // Clears the hand and its picks, so that the next case starts from a fresh deal.
        room_->resetGame();
    }
}

// A paid hint costs 10 here: 50 diamonds are enough, 1 is not. With free hints left the purse may
// be empty, and a hand of type 0 asks without looking at either.
TEST_F(TableActionTest, AHintIsAskedForFreeOrPaidAndOnlyAShortPurseOffersARecharge) {
    const struct {
        const char* what;
        int type, freeHints, diamonds;
        bool sent;
    } cases[] = {
        {"free hints left", 5, 2, 0, true},
        {"paid, enough diamonds", 5, 0, 50, true},
        {"paid, too few diamonds", 5, 0, 1, false},
        {"no bull asks nothing of the purse", 0, 0, 0, true},
    };
    size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_->card_type = c.type;
        model_->tips = c.freeHints;
        model_->rmb = c.diamonds;
        model_->tip_single_money = 10;
        room_->actionCallBack(Room::kHintAction);
        const size_t hints = sent(1028).size();
        asked += c.sent ? 1 : 0;
        EXPECT_EQ(hints, asked);
        auto* hint = dynamic_cast<MyButton*>(actionChild(RoomAction::kTipTag));
        ASSERT_NE(hint, nullptr);
        // A sent request disables the button, and a refused one leaves it usable.
        EXPECT_EQ(hint->isEnabled(), !c.sent);
        // Nothing answers the request here, so the button is enabled by hand for the next case.
        hint->setEnabled(true);
        testsupport::clearJavaCalls();
        driver().advance(1);
        for (eng::Node* dialog : driver().findAllByType(
                 "AlertDialog", eng::Director::getInstance()->getRunningScene())) {
            // A dialog left on the scene would otherwise stay over the cases that follow.
            dialog->removeFromParentAndCleanup(true);
        }
    }
}

// The room's times are minutes of the day and cur_time is in seconds. 12:00 is minute 720, so an
// end of 800 still lets the ready through, while 700 and 720 itself refuse it. A start of -1 means
// no hours are set, whatever the end says.
TEST_F(TableActionTest, AReadyAfterTheClosingTimeIsRefused) {
    // cur_time is turned into a local time of day, so the zone has to be fixed for 12 * 3600 to
    // mean noon.
    LocalZone utc;
    model_->cur_time = 12 * 3600;  // 12:00
    const struct {
        int start, end;
        bool sent;
    } cases[] = {{-1, 0, true}, {600, 800, true}, {600, 720, false}, {600, 700, false}};
    size_t readies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        model_->rooms[kRoom].start_time = c.start;
        model_->rooms[kRoom].end_time = c.end;
        room_->actionCallBack(Room::kReadyAction);
        readies += c.sent ? 1 : 0;
        EXPECT_EQ(sent(1003).size(), readies);
        EXPECT_EQ(toasts(), c.sent ? std::vector<std::string>{}
                                   : std::vector<std::string>{KazModel::getStr("room_match_over")});
    }
}

// Rooms 4 and 5 stay as they are. In the first three the diamonds decide: 4 in room 1 and 19 in
// room 3 open the quick purchase, while 10 in room 2 lead to the shop.
TEST_F(TableActionTest, TheBankruptAnswerBuysDiamondsOrOpensTheShopInTheFirstThreeRooms) {
    const struct {
        int room, diamonds;
        const char* opened;  // "" nothing
    } cases[] = {
        {4, 0, ""}, {5, 0, ""}, {1, 4, "RMBFastBuy"}, {3, 19, "RMBFastBuy"}, {2, 10, "Shop"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        // A case may leave the table for another scene, so each one builds and runs a table of its
        // own.
        room_ = Room::create();
        driver().runLayer(room_);
        // Stops the table's regular update, which would otherwise run during the wait below.
        room_->unschedule(eng::selector(&Room::updateGame));
        model_->roomId = c.room;
        model_->rmb = c.diamonds;
        room_->bankruptTip(0);
        // Time for the purchase to open or the scene to change before either is looked for.
        driver().advance(0.5);
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        if (c.opened[0] == 0) {
            EXPECT_EQ(driver().findByType("Room", running), room_);
            EXPECT_EQ(RMBFastBuy::find(), nullptr);
        } else {
            EXPECT_NE(driver().findByType(c.opened, running), nullptr) << driver().dump();
        }
    }
}

// Bets are counted by their vibrations. Two things must hold for a second one: a reading near rest
// in between, and more than 1.5 seconds since the last. A gap of 1.2 gives one bet and a gap of 2
// gives two; the tilt case waits 3 seconds, so there it is the missing rest that stops it.
TEST_F(TableActionTest, AShakeBetsOnceAtMostEveryOneAndAHalfSecondsAndOnlyWhenRearmed) {
    LocalZone utc;
    model_->lotteryOpen = 1;
    model_->lottery_shake_buy = 1;
    model_->money = 100000;
    GlobalInstance* lottery = GlobalInstance::getInstance();
    // In g: the table multiplies by 9.81.
    eng::Acceleration shake{2, -2, 0, 0}, rest{0.0005, -0.0005, 0, 0}, tilt{0.5, 0.1, 0, 0},
        oneAxis{2, 0.5, 0, 0};
    const struct {
        const char* what;
        eng::Acceleration* second;  // the second shake
        eng::Acceleration* between;
        double gap;        // seconds between the two shakes
        bool storedAhead;  // the last shake time lies after now
        int bets;
    } cases[] = {
        {"rearmed, 1.2 s later", &shake, &rest, 1.2, false, 1},
        {"rearmed, 2 s later", &shake, &rest, 2, false, 2},
        {"not rearmed", &shake, &tilt, 3, false, 1},
        {"one axis only is no shake", &oneAxis, &rest, 3, false, 1},
        {"a stored time after now counts as elapsed", &shake, &rest, 0, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        now_ = 1700000000.0;
        // The first shake needs the table armed, and the case before may have left it disarmed.
        model_->shakeReady = 1;
        // The 0 lies far in the past, so the first shake is free to bet. A time ahead of the clock
        // gives a negative difference, which must not block betting until the clock catches up.
        model_->lastShakeTime = c.storedAhead ? Utils::getCurrentTime() + 86400 : 0;
        lottery->lstate = 1;
        testsupport::clearJavaCalls();
        for (int& closed : lottery->bet_closed) {
            closed = 0;
        }
        room_->didAccelerate(&shake);
        room_->didAccelerate(c.between);
        // Moves the test's clock on without waiting, which is what the gap is measured by.
        now_ += c.gap;
        room_->didAccelerate(c.second);
        EXPECT_EQ(static_cast<int>(testsupport::javaCallsNamed("setVibrate").size()), c.bets);
        testsupport::clearJavaCalls();
    }
}

}  // namespace
}  // namespace tabletest
