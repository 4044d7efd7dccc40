// The classic table's layers and the hand as its handlers run it: seats,
// the full rebuild, the deal, the end of both kinds of hand, chat.

#include <limits>

#include "Scene/Hall/GameHall.h"
#include "Scene/Room/RoomBalance.h"
#include "Scene/Room/RoomInfo.h"
#include "Scene/Room/RoomPlayer.h"
#include "Scene/Room/RoomTip.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Scene.h"
#include "tests/room/TableFixture.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyButton.h"

namespace tabletest {
namespace {

using TableHandTest = TableTest;

// Plays server messages into a live table and checks what the model and the scene tree hold
// afterwards. A test builds JSON text and hands it to feed, which runs the room's command handler
// at once. Handlers change the shared KazModel directly or leave timed steps behind, so tests step
// the driver's clock to just before and just after a step is due. Most hands start with
// seatPlayers, whose full table state gives later commands seats to act on. Model, room and driver
// last for the whole test, so looped cases clear or overwrite what the previous case left.
TEST_F(TableHandTest, TheTableHoldsItsLayersAndWidgetsAndLetsGoOfTheResultCallback) {
    const struct {
        const char* what;
        std::vector<int> path;
        int z;
    } layers[] = {
        {"seats", {Room::kSeatsLayerTag}, 20},
        {"cards", {Room::kSeatsLayerTag, Room::kCardsTag}, -1},
        {"chips", {Room::kChipsLayerTag}, 30},
        {"chip layer", {Room::kChipsLayerTag, Room::kChipTag}, 0},
        {"info", {Room::kInfoLayerTag}, 50},
        {"top", {Room::kTopLayerTag}, 70},
        {"tips", {Room::kTopLayerTag, Room::kTipsTag}, 10},
        {"broadcast bar", {Room::kTopLayerTag, Room::kMarqueeTag}, 80},
    };
    for (const auto& c : layers) {
        SCOPED_TRACE(c.what);
        eng::Node* node = room_;
        for (int tag : c.path) {
            // Once a tag is not found the node stays null for the rest of the path, so a missing
            // parent ends in the assertion below and not in a null call.
            node = node ? node->getChildByTag(tag) : nullptr;
        }
        ASSERT_NE(node, nullptr) << driver().dump();
        EXPECT_EQ(node->getZOrder(), c.z);
    }
    EXPECT_EQ(driver().findAllByType("RoomPlayer").size(), 7u);
    for (int position = 0; position < 5; ++position) {
        EXPECT_EQ(room_->seat(position)->getPosition(), Room::getPlayerPos(position));
    }
    EXPECT_EQ(model_->selectorTarget, room_);

    // Replacing the scene and running one frame lets the table go. The model outlives it, so its
    // raw callback target has to be null by then.
    driver().runScene(eng::Scene::create());
    driver().frames(1);
    EXPECT_EQ(model_->selectorTarget, nullptr) << "a later result would reach a freed table";
}

// The stake picks the chip the pot is laid from, and smaller chips take the remainder. Stake 1,000
// with pot 1,500 gives 1,000 + 500, two chips; stake 300 equals no chip, so the first one, 100, is
// used and 1,500 / 100 gives 15. Two billion in chips of 100 would be twenty million nodes, hence
// the limit of 100. A chip worth 0 must never be a divisor, so with five of them nothing is laid.
TEST_F(TableHandTest, TheRebuildCopiesAllFiveChipsAndLaysThePotLargestFirst) {
    const struct {
        const char* what;
        std::vector<int> chips;
        int stake, pot;
        int shown;
    } cases[] = {
        {"1,500 as 1,000 + 500", {100, 500, 1000, 2000, 5000}, 1000, 1500, 2},
        {"an unmatched stake uses the first chip", {100, 500, 1000, 2000, 5000}, 300, 1500, 15},
        {"a chip worth nothing is passed over", {0, 500, 1000, 2000, 5000}, 500, 1500, 3},
        {"only chips worth nothing", {0, 0, 0, 0, 0}, 0, 1500, 0},
        {"a pot of two billion shows the most chips",
         {100, 500, 1000, 2000, 5000},
         100,
         2000000000,
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The values go into the room entry, not into raiseChips, so the check below passes only
        // if the rebuild copies them across for each case.
        std::copy(c.chips.begin(), c.chips.end(), model_->rooms[kRoom].info);
        feed(R"({"cmd":4006,"seatid":0,"state":0,"cur_bet":)" + std::to_string(c.stake) +
             R"(,"total_bet":)" + std::to_string(c.pot) + "}");
        EXPECT_EQ(room_->chips()->chipCount(), c.shown);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(model_->raiseChips[i], c.chips[static_cast<size_t>(i)]) << i;
        }
    }
}

// Players are kept by seat number, and indexing such a map with a new key would add a record. The
// commands after the rebuild concern the own player, so each would be a chance to create a record
// under -1, 7, 9 or 1000.
TEST_F(TableHandTest, AnOwnSeatOutsideTheTableAddsNoSeatRecord) {
    for (int seatid : {-1, 7, 9, 1000}) {
        SCOPED_TRACE(seatid);
        feed(R"({"cmd":4006,"seatid":)" + std::to_string(seatid) + R"(,"state":0,"players":[)" +
             player(1, 8002, 2) + "]}");
        feed(R"({"cmd":4067,"tips":2,"rmb":9,"type":0})");
        feed(R"({"cmd":4012,"action":2004,"holes":[1,2,3]})");
        feed(R"({"cmd":4022,"prop_id":3001,"change_card":1,"holes":[4,5,6]})");
        toasts();
        // The balance belongs to the model and not to a seat, so it is still taken over when the
        // own seat number is unusable.
        EXPECT_EQ(model_->rmb, 9);
        for (const auto& [seat, record] : model_->players) {
            (void)record;
            EXPECT_TRUE(seat >= 0 && seat < Room::kSeats) << seat;
        }
    }
}

// Being in a hand is decided by the cards and not by the type: the first case has card_type 5 but
// null cards, and gets neither cards nor buttons. With cards present, type 5 lets the player pick
// cards, while type 12 shows the buttons with the card areas disabled.
TEST_F(TableHandTest, TheRebuildInAHandShowsTheOwnCardsOnlyWhenTheServerSendsThem) {
    const std::string seated = player(0, kOwnUid, 1);
    const struct {
        const char* what;
        std::string extra;  // own entry fields and table fields
        bool ownShown;
        bool buttons;
        bool cardAreas;
    } cases[] = {
        {"not in the hand: cards null", R"(,"cards":null,"card_type":5)", false, false, false},
        {"a bull to pick", R"(,"cards":[65,50,35,20,19],"card_type":5)", true, true, true},
        {"a special hand", R"(,"cards":[65,50,35,20,19],"card_type":12)", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The closing brace of the player entry is cut off so that betting can be added inside it;
        // the entry and the list are then closed, and the extra fields land on the table object.
        feed(R"({"cmd":4006,"seatid":0,"state":2,"remaining_time":9,"players":[)" +
             seated.substr(0, seated.size() - 1) + R"(,"betting":1}])" + c.extra + "}");
        EXPECT_EQ(room_->cards()->ownValue(0) != 0, c.ownShown);
        EXPECT_EQ(actionChild(RoomAction::kYesTag)->isVisible(), c.buttons);
        if (c.buttons) {
            auto* area = dynamic_cast<MyButton*>(actionChild(RoomAction::kCardTagBase));
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->isEnabled(), c.cardAreas);
        }
        // A rebuild must leave resync mode off, because the handler ignores ordinary commands
        // while it is on.
        EXPECT_FALSE(room_->resyncMode);
    }
}

// During the deal the table is busy and the chips lie at the lower z order; both are undone when
// it ends. Types 0 and 5 then enable the card areas and the hint, while 11 and 13 disable both and
// show the special flag. The yes button is enabled for all four.
TEST_F(TableHandTest, TheDealHoldsTheTableThenOffersTheBullButtonsByHandType) {
    seatPlayers(0, player(0, kOwnUid, 1) + "," + player(1, 8002, 2));
    const struct {
        int type;
        bool cardAreas, hint, special;
    } cases[] = {{5, true, true, false},
                 {0, true, true, false},
                 {11, false, false, true},
                 {13, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        feed(R"({"cmd":4061,"seatids":[0,1],"players":[{"seatid":1,"num":3}],"card_type":)" +
             std::to_string(c.type) + R"(,"cards":[65,50,35,20,19]})");
        EXPECT_TRUE(room_->busy);
        EXPECT_EQ(room_->chipsLayer()->getZOrder(), Room::kChipsUnder);
        // The wait is 0.33 + 1.7 + 1.0 = 3.03 s. Ten steps of 0.17 s match five cards for each of
        // the two seats, and the last second leaves room for the closing steps.
        driver().advance(0.33 + 0.17 * 10 + 1.0);
        EXPECT_FALSE(room_->busy);
        EXPECT_FALSE(room_->dealing);
        EXPECT_EQ(room_->chipsLayer()->getZOrder(), Room::kChipsOver);
        auto* area = dynamic_cast<MyButton*>(actionChild(RoomAction::kCardTagBase));
        auto* hint = dynamic_cast<MyButton*>(actionChild(RoomAction::kTipTag));
        auto* yes = dynamic_cast<MyButton*>(actionChild(RoomAction::kYesTag));
        ASSERT_TRUE(area && hint && yes);
        EXPECT_EQ(area->isEnabled(), c.cardAreas);
        EXPECT_EQ(hint->isEnabled(), c.hint);
        EXPECT_TRUE(yes->isEnabled());
        eng::Node* flag = room_->cards()->getChildByTag(RoomCard::kSpecialTypeTag);
        EXPECT_EQ(flag != nullptr && flag->isVisible(), c.special);
        EXPECT_EQ(room_->cards()->ownValue(0), 65);
        // All cases deal on the same table, so the cards, flag and buttons of this hand have to go
        // before the next deal.
        room_->resetGame();
    }
}

// The four players' hands open at 0.5, 2.0, 3.5 and 5.0 s, the banker's at 6.5 s, the results are
// applied at 8.0 s and the table is free at 10.8 s. The advances add up to 4.9, 5.1, 6.4, 6.6,
// 7.9, 8.1 and 11.0 s, so each checked step has a reading on both sides.
TEST_F(TableHandTest, ABankerHandShowsOneHandEveryOneAndAHalfSecondsThenTheResults) {
    seatPlayers(0, player(0, kOwnUid, 1) + "," + player(1, 8002, 2) + "," + player(2, 8003, 1) +
                       "," + player(3, 8004, 2) + "," + player(4, 8005, 1));
    // Uid 8005 sits in seat 4, the seat the message below gives as the banker's. That entry stands
    // outside the players list.
    model_->banker_uid = 8005;
    std::string players;
    for (int seat = 0; seat < 4; ++seat) {
        players += std::string(seat ? "," : "") + R"({"seatid":)" + std::to_string(seat) +
                   R"(,"cards":[65,50,35,20,19],"card_type":3,"win_money":)" +
                   (seat == 0 ? "400" : "0") + R"(,"lose_money":0,"money":)" +
                   std::to_string(60000 + seat) + R"(,"rmb":1,"coin":2})";
    }
    feed(R"({"cmd":4066,"players":[)" + players +
         R"(],"banker":{"seatid":4,"cards":[1,2,3,4,5],"card_type":0,"win_money":0,)"
         R"("lose_money":400,"money":70000,"rmb":1,"coin":2}})");
    EXPECT_TRUE(room_->busy);
    // What the cards layer shows of the hands, counted at each step.
    auto shown = [&] {
        size_t visible = 0;
        for (eng::Node* card : room_->cards()->shownCards()) {
            visible += card->isVisible() ? 1 : 0;
        }
        return visible;
    };
    driver().advance(4.9);
    const size_t threeHands = shown();
    driver().advance(0.2);
    const size_t fourHands = shown();
    EXPECT_GT(fourHands, threeHands) << "the fourth player at 5.0 s";
    driver().advance(1.3);
    EXPECT_EQ(shown(), fourHands) << "the banker not yet at 6.4 s";
    // 50,000 is the amount every seat was given at the start. The message already carries 70,000,
    // which must not show before the hands have been seen.
    EXPECT_EQ(model_->players[4].money, 50000);
    driver().advance(0.2);
    EXPECT_GT(shown(), fourHands) << "the banker at 6.5 s";
    driver().advance(1.3);
    EXPECT_EQ(model_->players[4].money, 50000) << "results at 8.0 s";
    driver().advance(0.2);
    EXPECT_EQ(model_->players[4].money, 70000);
    EXPECT_EQ(model_->players[0].money, 60000);
    EXPECT_TRUE(room_->busy);
    driver().advance(2.9);
    EXPECT_FALSE(room_->busy) << "cleared 2.8 s after the results";
}

// An ante of 100 leaves seat 2 with 49,900, and the pot of 200 lies as two chips of 100. After the
// end message the new money appears between 0.9 and 1.1 s, the result panel by 2.1 s, and the
// table is free by 2.4 s. A null win_card_type must not stop any of this.
TEST_F(TableHandTest, AHandWithAntesEndsWithTheWinnersCardsThePanelAndAClearTable) {
    seatPlayers(0, player(0, kOwnUid, 1) + "," + player(2, 8003, 2));
    feed(R"({"cmd":4009,"cur_round":1,"cur_bet":100,"total_bet":200,"seatids":[0,2],)"
         R"("cards":[65,50,35,20,19]})");
    EXPECT_EQ(model_->players[2].money, 50000 - 100);
    EXPECT_EQ(room_->chips()->chipCount(), 2);
    // The ante message also starts a deal. It has to finish first, or busy would be true for that
    // reason and say nothing about the end of the hand.
    driver().advance(3);
    ASSERT_FALSE(room_->busy);
    feed(R"({"cmd":4014,"win_seatid":2,"win_card_type":null,"holes":[1,2,3,4,5],)"
         R"("total_bet":200,"players":[{"seatid":0,"win":0,"bet":100,"money":49900},)"
         R"({"seatid":2,"win":1,"bet":100,"money":50100}]})");
    const struct {
        double at;
        int money;
        bool panel;
        bool busy;
    } steps[] = {{0.9, 49900, false, true},
                 {1.1, 50100, false, true},
                 {2.1, 50100, true, true},
                 {2.4, 50100, true, false}};
    double elapsed = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        // The times in the table count from the end message, so only the difference is advanced:
        // 0.9, 0.2, 1.0 and 0.3 s.
        driver().advance(s.at - elapsed);
        elapsed = s.at;
        EXPECT_EQ(model_->players[2].money, s.money);
        EXPECT_EQ(driver().findByType("RoomBalance") != nullptr, s.panel);
        EXPECT_EQ(room_->busy, s.busy);
    }
    EXPECT_EQ(model_->players[2].total_win, 1);
    EXPECT_EQ(model_->total_bet, 0);
}

// The delayed steps keep no copy of their message; they read the latest result when they run. The
// first message's money step is due at about 1.0 s and the second's at about 1.5 s, so at 1.1 s
// only the first has run, yet it writes 777 and not 50,100.
TEST_F(TableHandTest, ASecondEndOfHandBeforeTheClearIsWhatTheDelayedStepsRead) {
    seatPlayers(0, player(0, kOwnUid, 1) + "," + player(2, 8003, 2));
    auto end = [](int winner, int money) {
        return R"({"cmd":4014,"win_seatid":)" + std::to_string(winner) +
               R"(,"holes":[1,2,3,4,5],"total_bet":200,"players":[{"seatid":2,"win":1,)"
               R"("bet":100,"money":)" +
               std::to_string(money) + "}]}";
    };
    feed(end(2, 50100));
    driver().advance(0.5);
    feed(end(2, 777));
    driver().advance(0.6);
    EXPECT_EQ(model_->players[2].money, 777) << "the first message's step read the second";
}

// Type 2 moves the player to another table, 1 returns to the hall with a toast, 3 stays on the
// table scene with a dialog, and 0 returns to the hall without a word.
TEST_F(TableHandTest, TheOwnRemovalLeavesByItsType) {
    const struct {
        int type;
        const char* scene;  // a type on the running scene afterwards
        bool toast;
        bool dialog;
    } cases[] = {{2, "Room", false, false},
                 {1, "GameHall", true, false},
                 {3, "Room", false, true},
                 {0, "GameHall", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The previous case left its table, so each one needs a new room, and the new room needs
        // its update unscheduled again because the fixture did that only for its own.
        room_ = Room::create();
        driver().runLayer(room_);
        room_->unschedule(eng::selector(&Room::updateGame));
        // The own uid sits in seat 1, the seat the removal names. That match is what makes it the
        // player's own removal and sets leaving.
        seatPlayers(1, player(1, kOwnUid, 1));
        feed(R"({"cmd":4004,"seatid":1,"type":)" + std::to_string(c.type) + "}");
        EXPECT_TRUE(room_->leaving);
        driver().advance(1.0);
        eng::Scene* running = eng::Director::getInstance()->getRunningScene();
        EXPECT_NE(driver().findByType(c.scene, running), nullptr) << driver().dump();
        if (c.type == 2) {
            EXPECT_NE(driver().findByType("Room", running), room_) << "a fresh table";
        }
        EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{KazModel::getStr("room_be_logout")}
                                    : std::vector<std::string>{});
        auto* dialog = dynamic_cast<AlertDialog*>(driver().findByType("AlertDialog", running));
        EXPECT_EQ(dialog != nullptr, c.dialog);
        if (dialog) {
            EXPECT_EQ(dialog->getKind(), 26);
        }
    }
}

TEST_F(TableHandTest, ASeatLeftEmptyHidesItsBadgesAndAnUnseatedBankerGetsNoMark) {
    seatPlayers(0, player(0, kOwnUid, 1) + "," + player(2, 8003, 2));
    // Seats are drawn relative to the own one, so the server's seat number has to be turned into a
    // position before the widget is looked up.
    RoomPlayer* seat = room_->seat(room_->getPosBySeatid(2));
    eng::Node* vip = seat->getChildByTag(RoomPlayer::kVipTag);
    ASSERT_NE(vip, nullptr);
    // The badges are switched on by hand; otherwise they might be hidden already and the checks
    // after the removal would prove nothing.
    vip->setVisible(true);
    if (eng::Node* badge = seat->getChildByTag(RoomPlayer::kBadgeTag)) {
        badge->setVisible(true);
    }
    feed(R"({"cmd":4085,"banker_uid":8003,"banker_name":"p2","type":0})");
    eng::Node* dealer = room_->tips()->getChildByTag(RoomTip::kDealerTag);
    ASSERT_NE(dealer, nullptr);
    EXPECT_TRUE(dealer->isVisible());

    // Another player's removal empties the seat, whose uid becomes -1, and must not make the own
    // player leave.
    feed(R"({"cmd":4004,"seatid":2,"type":0})");
    EXPECT_FALSE(dealer->isVisible()) << "the banker left";
    EXPECT_FALSE(vip->isVisible());
    if (eng::Node* badge = seat->getChildByTag(RoomPlayer::kBadgeTag)) {
        EXPECT_FALSE(badge->isVisible());
    }
    EXPECT_EQ(model_->players[2].uid, -1);
    EXPECT_FALSE(room_->leaving);

    feed(R"({"cmd":4085,"banker_uid":9999,"banker_name":"away","type":0})");
    EXPECT_FALSE(dealer->isVisible()) << "a banker with no seat";
}

// The record is given leftovers of an earlier player first. The sit-down message carries none of
// these three fields, so they read 0 only if the whole record is replaced.
TEST_F(TableHandTest, ASitDownStartsFromAnEmptyRecord) {
    model_->players[3].is_change = 1;
    model_->players[3].is_double2 = 2;
    model_->players[3].bet = 900;
    feed(R"({"cmd":4001,"seatid":3,"uid":8004,"name":"new","money":1200,"sex":2})");
    EXPECT_EQ(model_->players[3].is_change, 0);
    EXPECT_EQ(model_->players[3].is_double2, 0);
    EXPECT_EQ(model_->players[3].bet, 0);
    EXPECT_EQ(room_->seat(3)->getUid(), 8004);
}

// Seat 2 holds 50 above the lowest int, so taking 100 would overflow, which is undefined for a
// signed int. The subtraction stops at the lowest value, while seat 0 pays normally and ends at
// 49,900.
TEST_F(TableHandTest, AnAnteTakesNoSeatsGoldPastWhatAnIntHolds) {
    seatPlayers(0, player(0, kOwnUid, 1) + "," + player(2, 8003, 2));
    model_->players[2].money = std::numeric_limits<int>::min() + 50;
    feed(R"({"cmd":4009,"cur_round":1,"cur_bet":100,"total_bet":200,"seatids":[0,2]})");
    EXPECT_EQ(model_->players[2].money, std::numeric_limits<int>::min());
    EXPECT_EQ(model_->players[0].money, 50000 - 100);
}

// The first three messages are valid and would seat a player, add a chat line and start a hand,
// but resync mode drops them. The last two arrive with the mode off: 4999 has no handler, and
// "4001" as text is not taken for the number.
TEST_F(TableHandTest, InResyncModeAndForUnknownCommandsNothingChanges) {
    room_->resyncMode = true;
    feed(R"({"cmd":4001,"seatid":2,"uid":8003,"name":"late"})");
    feed(R"({"cmd":4016,"seatid":2,"chatid":0,"text":"hi"})");
    feed(R"({"cmd":4009,"cur_round":1,"cur_bet":100,"total_bet":200,"seatids":[0,2]})");
    room_->resyncMode = false;
    feed(R"({"cmd":4999,"seatid":2,"uid":8003})");
    feed(R"({"cmd":"4001","seatid":2,"uid":8003})");
    EXPECT_EQ(model_->players[2].uid, -1);
    EXPECT_TRUE(model_->chatRecord.empty());
    EXPECT_EQ(model_->total_bet, 0);
    EXPECT_FALSE(room_->busy);
    EXPECT_EQ(room_->chips()->chipCount(), 0);
}

// Phrases 1 to 8 have the keys roomChat_1 to 8 for one wording and roomChat_21 to 28 for the
// other. Sex 1 gets the m line and voice, sex 2 the f ones, and sex 0 the m line with the f voice.
// Chatid 0 shows the message's own text without a voice; 9 is past the last phrase, so even its
// text is dropped.
TEST_F(TableHandTest, ChatPhrasesFollowTheSendersSexAndUnknownOnesAreDropped) {
    std::string phrases = "<plist><dict>";
    for (int n = 1; n <= 8; ++n) {
        phrases += "<key>roomChat_" + std::to_string(n) + "</key><string>m" + std::to_string(n) +
                   "</string><key>roomChat_" + std::to_string(n + 20) + "</key><string>f" +
                   std::to_string(n) + "</string>";
    }
    model_->configTable.load(eng::parsePlistDictionary(phrases + "</dict></plist>"));
    seatPlayers(0, player(1, 8002, 1) + "," + player(2, 8003, 2) + "," + player(3, 8004, 0));
    const struct {
        int seatid, chatid;
        const char* text;
        const char* line;  // "" none
        const char* voice;
    } cases[] = {
        {1, 3, "", "【p1】：m3", "Sound/m_chat3.ogg"},
        {2, 3, "", "【p2】：f3", "Sound/f_chat3.ogg"},
        {3, 4, "", "【p3】：m4", "Sound/f_chat4.ogg"},
        {1, 0, "free text", "【p1】：free text", ""},
        {1, 9, "dropped", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chatid);
        model_->chatRecord.clear();
        // Called for its side effect: it moves the mark past the effects already played, so the
        // later call returns only those of this message.
        effects();
        feed(R"({"cmd":4016,"seatid":)" + std::to_string(c.seatid) + R"(,"chatid":)" +
             std::to_string(c.chatid) + R"(,"text":")" + c.text + R"("})");
        EXPECT_EQ(model_->chatRecord.empty() ? "" : model_->chatRecord.back(), c.line);
        const auto played = effects();
        EXPECT_EQ(played.empty() ? "" : played.back(), c.voice);
    }
}

}  // namespace
}  // namespace tabletest
