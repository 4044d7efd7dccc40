// One visit to the million table through the real clients: from the hall's
// item as audience, a bet in a betting phase, the queue and going up, a hand
// to its settlement and a tip, a dropped connection, going down and leaving,
// and a result heard in the hall.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/RoomMillion/RoomMillionBackLayer.h"
#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionGiveOutLayer.h"
#include "Scene/RoomMillion/RoomMillionUpList.h"
#include "tests/room/MillionFixture.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using namespace milliontest;

class MillionEndToEndTest : public MillionTest {
protected:
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    eng::Node* bar(int tag) const { return table()->buttons()->getChildByTag(tag); }
    RoomMillionUpList* queue() const {
        return dynamic_cast<RoomMillionUpList*>(table()->getChildByTag(RoomMillionUpList::kTag));
    }
    RoomMillionGiveOutLayer* giveOut() const {
        for (eng::Node* child : table()->getChildren()) {
            if (auto* popup = dynamic_cast<RoomMillionGiveOutLayer*>(child)) {
                return popup;
            }
        }
        return nullptr;
    }
    // The bar's queue-list button.
    void tapQueue() {
        driver().tap(740, 450);
        driver().frames(2);
    }
};

TEST_F(MillionEndToEndTest, WatchBetGoUpPlayTipSurviveADropGoDownLeaveAndHearTheResult) {
    ASSERT_TRUE(loadConfig());
    model_->broadcast_room = 1;
    eng::Director::getInstance()->replaceScene(GameHall::scene());
    driver().frames(2);
    auto* list =
        dynamic_cast<MyListView*>(driver().find("100000/" + std::to_string(GameHall::kListTag)));
    ASSERT_NE(list, nullptr) << driver().dump();
    tapNode(list->getItemByTag(GameHall::kMillionItem));

    // In as audience.
    ASSERT_TRUE(reachTable(0));
    ASSERT_EQ(api_.requestsFor("GamePort").size(), 1u);
    EXPECT_EQ(api_.requestsFor("GamePort")[0].param()["id"].asInt(), 301);
    EXPECT_EQ(sent(1001).at(0)["zid"].asInt(), 0);
    EXPECT_EQ(million()->mySeatId, -1);

    // A betting phase and a bet on seat 1.
    const std::vector<int> others(std::begin(MillionScript::kOtherSeats),
                                  std::end(MillionScript::kOtherSeats));
    eng::Node* bet = bar(RoomMillionButtonLayer::kBetTagBase + 1);
    ASSERT_NE(bet, nullptr);
    ASSERT_TRUE(push({MillionScript::betStart(others, 0)}, [&] { return bet->isVisible(); }));
    tapNode(bet);
    ASSERT_TRUE(waitSent(1015, 1));
    EXPECT_EQ(sent(1015)[0]["seatid"].asInt(), 1);
    ASSERT_TRUE(pump([&] { return million()->players[1].millionVal2 == 1; }));
    ASSERT_TRUE(push({MillionScript::betStop({{1, 20000}}, 20000)},
                     [&] { return million()->tableState == 2; }));
    EXPECT_FALSE(bet->isVisible());

    // The queue, and up to the table.
    tapQueue();
    ASSERT_TRUE(waitSent(1016, 1));
    ASSERT_TRUE(pump([&] { return queue() != nullptr; }));
    tapNode(queue()->getUpButton());
    ASSERT_TRUE(waitSent(1017, 1));
    ASSERT_TRUE(waitSent(1010, 1));
    ASSERT_TRUE(pump(
        [&] { return million()->mySeatId == MillionScript::kUpSeat && !table()->resyncMode; }));
    EXPECT_EQ(queue(), nullptr);

    // A hand to its settlement, backed with 500000 on the own seat.
    const int own = MillionScript::kUpSeat;
    std::vector<int> inHand = others;
    inHand.push_back(own);
    ASSERT_TRUE(push({MillionScript::darkCards(own, {0x1a, 0x2b, 0x3c}),
                      MillionScript::gameStart(inHand, 20000)},
                     [&] { return million()->currentRound == 1; }));
    ASSERT_TRUE(pump([&] { return !table()->dealing; }));
    auto* call = dynamic_cast<MyButton*>(bar(RoomMillionButtonLayer::kCallTag));
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(push({MillionScript::nextBet(own, 1)},
                     [&] { return call->isVisible() && call->isEnabled(); }));
    tapNode(call);
    ASSERT_TRUE(waitSent(1004, 1));
    EXPECT_EQ(sent(1004)[0]["action"].asInt(), 2001);
    ASSERT_TRUE(push({MillionScript::betTaken(own, 2001, 20000, 100000, 1980000, 40000),
                      MillionScript::allBets({{own, 500000}}, 520000)},
                     [&] { return million()->players[own].millionVal1 == 500000; }));
    // The player wins; his gold after the hand is 2,000,000.
    ASSERT_TRUE(push({MillionScript::gameEnd(own, inHand, 1300000, 100000)},
                     [&] { return driver().findByType("RoomMillionBalance") != nullptr; }));
    EXPECT_EQ(table()->backersTotal, 500000);
    // The settlement closes by itself and the tipping follows.
    ASSERT_TRUE(pump([&] { return giveOut() != nullptr; })) << driver().dump();
    EXPECT_EQ(model_->money, 2000000);
    driver().advance(0.4);
    eng::Node* box = giveOut()->getChildByTag(RoomMillionGiveOutLayer::kBackgroundTag);
    tapNode(box->getChildByTag(RoomMillionGiveOutLayer::kOptionTagBase + 2));
    ASSERT_TRUE(waitSent(1020, 1));
    EXPECT_EQ(sent(1020)[0]["reward_money"].asInt(), 110000);
    takeJavaCalls();
    ASSERT_TRUE(pump([&] { return !toastTexts().empty() || model_->money != 2000000; }));
    // The pop-up slides away before the table is touched again.
    ASSERT_TRUE(pump([&] { return giveOut() == nullptr; }));

    // The server drops the connection; the table comes back seated.
    ASSERT_TRUE(server_->closeConnection());
    ASSERT_TRUE(pump([&] { return sent(1001).size() == 2; }));
    EXPECT_EQ(sent(1001)[1]["zid"].asInt(), 0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(million()->mySeatId, own);

    // Down again through the queue list.
    tapQueue();
    ASSERT_TRUE(waitSent(1016, 2));
    ASSERT_TRUE(pump([&] { return queue() != nullptr; }));
    tapNode(queue()->getDownButton());
    ASSERT_TRUE(waitSent(1019, 1));
    ASSERT_TRUE(pump([&] { return million()->mySeatId == -1; }));
    EXPECT_EQ(million()->prevSeatId, own);
    EXPECT_EQ(queue(), nullptr);

    // Out through the leave pop-up; a result reaches the hall.
    driver().pressBack();
    driver().advance(0.5);
    leaveAndHearAResult();
}

}  // namespace
