// The seat and room records.
#include <gtest/gtest.h>

#include <string>

#include "model/PlayerModel.h"
#include "model/RoomModel.h"

namespace {

// Gives each field it sets a value that differs from that of an empty seat, so a field that
// reset() or prepra() leaves alone can be told from one that was cleared.
PlayerModel filledSeat() {
    PlayerModel p;
    p.seatid = 3;
    p.ready = p.betting = p.see = p.role = p.status = 1;
    p.bet = 500;
    p.uid = 1234;
    p.name = "小明";
    p.sex = 1;
    p.avatar = "a.png";
    p.birthday = "1990-01-01";
    p.zone = "上海";
    p.ps = "签名";
    p.exp = p.rmb = p.money = p.coin = 9;
    p.match_stake = 77;
    p.total_board = p.total_win = p.pcount = p.vtime = p.vlevel = 9;
    p.is_forbidden = p.is_double = 1;
    // These two get values of their own, 2 and 3, because reset() keeps them and the test must see
    // that each still holds its own.
    p.is_double2 = 2;
    p.is_change = 3;
    p.forbidden_card = p.double_card = p.change_card = 4;
    p.cards[0] = 0x11;
    p.cards[1] = 0x22;
    p.cards[2] = 0x33;
    p.millionVal1 = p.millionVal2 = 5;
    return p;
}

// An empty seat is marked by uid -1, not 0, while seatid starts at 0.
TEST(SeatAndRoomTest, AFreshSeatIsEmpty) {
    PlayerModel p;
    EXPECT_EQ(p.uid, -1);
    EXPECT_EQ(p.seatid, 0);
    EXPECT_TRUE(p.name.empty());
    EXPECT_TRUE(p.avatar.empty());
    EXPECT_TRUE(p.ps.empty());
    EXPECT_EQ(p.match_stake, 0);
    EXPECT_EQ(p.is_double2, 0);
    EXPECT_EQ(p.is_change, 0);
    // The OR of the three cards is 0 only when each of them is 0, so one check covers the hand.
    EXPECT_EQ(p.cards[0] | p.cards[1] | p.cards[2], 0);
}

// A reset seat is not the same as a fresh one: seatid, ps, match_stake, is_double2 and is_change
// stay. Code that reuses the record for another player carries these five on until it writes them
// again.
TEST(SeatAndRoomTest, ResetEmptiesTheSeatButKeepsItsIdSignatureAndCarriedValues) {
    PlayerModel p = filledSeat();
    p.reset();
    EXPECT_EQ(p.uid, -1);
    EXPECT_EQ(p.seatid, 3);
    EXPECT_EQ(p.ps, "签名");
    EXPECT_EQ(p.match_stake, 77);
    EXPECT_EQ(p.is_double2, 2);
    EXPECT_EQ(p.is_change, 3);
    // A failure prints the index in this list, so "value 5" means p.bet. The braces also refuse
    // narrowing: a field changed to a type wider than int would stop this from compiling.
    const int cleared[] = {p.ready,
                           p.betting,
                           p.see,
                           p.role,
                           p.status,
                           p.bet,
                           p.sex,
                           p.exp,
                           p.rmb,
                           p.money,
                           p.coin,
                           p.total_board,
                           p.total_win,
                           p.pcount,
                           p.vtime,
                           p.vlevel,
                           p.is_forbidden,
                           p.is_double,
                           p.forbidden_card,
                           p.double_card,
                           p.change_card,
                           p.cards[0],
                           p.cards[1],
                           p.cards[2],
                           p.millionVal1,
                           p.millionVal2};
    for (size_t i = 0; i < sizeof cleared / sizeof cleared[0]; ++i) {
        EXPECT_EQ(cleared[i], 0) << "value " << i;
    }
    // Pointers keep the strings from being copied into the list. The signature ps is left out
    // because reset() keeps it.
    for (const std::string* text : {&p.name, &p.avatar, &p.birthday, &p.zone}) {
        EXPECT_TRUE(text->empty());
    }
}

// prepra() clears the betting flag and the cards but not the bet, the see flag or the million
// values. The 5 checked before prepra2() runs shows that the zeros after it are the work of
// prepra2().
TEST(SeatAndRoomTest, ANewHandClearsTheCardsButKeepsTheStake) {
    PlayerModel p = filledSeat();
    p.prepra();
    EXPECT_EQ(p.betting, 0);
    EXPECT_EQ(p.cards[0] | p.cards[1] | p.cards[2], 0);
    EXPECT_EQ(p.bet, 500);
    EXPECT_EQ(p.see, 1);
    EXPECT_EQ(p.millionVal1, 5);

    p.prepra2();
    EXPECT_EQ(p.millionVal1, 0);
    EXPECT_EQ(p.millionVal2, 0);
    EXPECT_EQ(p.bet, 500);
}

// Three of the fields checked do not start at 0: status is 1 and both times are -1. Code that
// looks for a missing time window must compare with -1.
TEST(SeatAndRoomTest, AFreshRoomIsOpenWithoutATimeWindowAndEverythingElseZero) {
    RoomModel r;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.start_time, -1);
    EXPECT_EQ(r.end_time, -1);
    EXPECT_EQ(r.id, 0);
    EXPECT_TRUE(r.name.empty());
    EXPECT_TRUE(r.ip.empty());
    for (int chip : r.info) {
        EXPECT_EQ(chip, 0);
    }
    EXPECT_EQ(r.recharge_money, 0);
    EXPECT_EQ(r.recharge_open, 0);
    EXPECT_EQ(r.recharge_show, 0);
    EXPECT_EQ(r.suggest_limit, 0);
}

// The chips outlive reset(), and parseInfo() leaves alone those it has no value for. A reused
// record given "10,20" after this reset would therefore still hold 30, 40 and 50 in its last three
// places.
TEST(SeatAndRoomTest, RoomResetKeepsTheChipsAndTheRechargeSuggestion) {
    RoomModel r;
    r.id = 3;
    r.name = "高级场";
    r.base_money = r.min_money = r.max_money = r.port = r.vid = 100;
    r.reward_money = r.reward_coin = 8;
    r.ip = "10.0.0.1";
    r.start_time = 600;
    r.end_time = 700;
    r.status = 2;
    r.parseInfo("10,20,30,40,50");
    r.recharge_money = 6;
    r.recharge_open = r.recharge_show = 1;
    r.suggest_limit = 9;
    r.reset();
    EXPECT_EQ(r.id, 0);
    EXPECT_TRUE(r.name.empty());
    EXPECT_TRUE(r.ip.empty());
    // The fields were all set to 100, so one that reset() missed would show up as 100 in the sum.
    EXPECT_EQ(r.base_money + r.min_money + r.max_money + r.port + r.vid, 0);
    EXPECT_EQ(r.reward_money + r.reward_coin, 0);
    EXPECT_EQ(r.start_time, -1);
    EXPECT_EQ(r.end_time, -1);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.info[4], 50);
    EXPECT_EQ(r.recharge_money, 6);
    EXPECT_EQ(r.recharge_open, 1);
    EXPECT_EQ(r.recharge_show, 1);
    EXPECT_EQ(r.suggest_limit, 9);
}

// The values in before make an untouched element differ from one that was set to 0. With "5k,x,-3"
// over nines, element 1 becomes 0 because x was read as a number, while elements 3 and 4 stay 9.
struct InfoCase {
    const char* text;
    int before[5];
    int after[5];
    const char* why;
};

// An empty piece takes no place, so "10,,20" puts 20 in element 1 and not in element 2. A piece
// without leading digits does take a place and stores 0. Values after the fifth are dropped.
TEST(SeatAndRoomTest, InfoFillsTheChipValuesInOrder) {
    const InfoCase cases[] = {
        {"1,2,3,4,5,6,7", {0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, "seven values: the first five"},
        {"100,200,300", {9, 9, 9, 9, 9}, {100, 200, 300, 9, 9}, "three values keep the rest"},
        {"100,200,300", {0, 0, 0, 0, 0}, {100, 200, 300, 0, 0}, "a new record keeps zeros"},
        {"10,,20", {0, 0, 0, 0, 0}, {10, 20, 0, 0, 0}, "empty pieces are skipped"},
        {",5,", {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, "leading and trailing commas"},
        {"5k,x,-3", {9, 9, 9, 9, 9}, {5, 0, -3, 9, 9}, "leading digits; none gives 0"},
        {"", {9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}, "an empty text changes nothing"},
    };
    for (const InfoCase& c : cases) {
        RoomModel r;
        // The chips are set before parsing, since parseInfo() writes just as many elements as the
        // text has usable pieces.
        for (int i = 0; i < 5; ++i) {
            r.info[i] = c.before[i];
        }
        r.parseInfo(c.text);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(r.info[i], c.after[i]) << c.why << ", element " << i;
        }
    }
}

}  // namespace
