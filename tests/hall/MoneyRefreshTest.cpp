// The money refresh sent to the two table servers, the broke subsidy and the
// red-packet reward, through the real clients and the loopback servers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Bonus/RedPacket.h"
#include "tests/hall/HallFixture.h"
#include "utils/TextFormat.h"

namespace {

using namespace halltest;
namespace hall = testsupport::hall;
namespace hallapi = testsupport::hallapi;

// Adds the two table servers to the hall: TcpClient is connected to classic_ and
// RoomMillionTcpClient to million_. Tests then count the refreshes that arrive at each. The counts
// run on through a whole test, so expected numbers are totals and not steps.
class MoneyRefreshTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, and hallServer_ may
        // then be null.
        if (HasFatalFailure()) {
            return;
        }
        // The table servers take the hall server's key, which the base read from the build's
        // settings file.
        const unsigned char key = hallServer_->key();
        classic_ = std::make_unique<FrameServer>(key);
        million_ = std::make_unique<FrameServer>(key);
        ASSERT_TRUE(classic_->start());
        ASSERT_TRUE(million_->start());
        const std::pair<TcpChannel*, FrameServer*> tables[] = {
            {TcpClient::getInstance(), classic_.get()},
            {RoomMillionTcpClient::getInstance(), million_.get()}};
        for (const auto& [client, server] : tables) {
            client->set_host_port("127.0.0.1", server->port());
            client->connect();
            // Waits for both ends, the server's view and the client's own, so that a refresh sent
            // by a test finds the connection up.
            ASSERT_TRUE(server->waitForConnections(1));
            // The init-capture makes a plain copy, because before C++20 a lambda cannot capture a
            // structured binding by its name.
            ASSERT_TRUE(waitFor([c = client] { return c->isConnect(); }));
        }
    }
    void TearDown() override {
        // The table servers go first; the base tear-down then disconnects all three clients.
        classic_.reset();
        million_.reset();
        HallTest::TearDown();
    }

    // The money refreshes each table server has received.
    size_t refreshesAt(const FrameServer& server) const {
        return hall::received(server, 1009).size();
    }
    ::testing::AssertionResult refreshesArrive(size_t classic, size_t million) {
        // Needs exactly these totals at the same moment; one refresh too many fails just as one
        // too few does, after the five seconds of waitFor. No frames run meanwhile, since the
        // client's threads send on their own.
        if (!waitFor([&] {
                return refreshesAt(*classic_) == classic && refreshesAt(*million_) == million;
            })) {
            return ::testing::AssertionFailure()
                   << "refreshes " << refreshesAt(*classic_) << " and " << refreshesAt(*million_)
                   << ", not " << classic << " and " << million;
        }
        return ::testing::AssertionSuccess();
    }
    // The gain is shown as a label with a colon before the amount, such as ":2000".
    bool gainShown(int amount) const {
        return driver().findByText(":" + std::to_string(amount)) != nullptr;
    }

    std::unique_ptr<FrameServer> classic_, million_;
};

TEST_F(MoneyRefreshTest, TheRefreshGoesToTheTablesOfTheRoomAndNowhereOutsideATable) {
    // The last two columns are running totals. Room 2 at a table adds one to both servers, room
    // 301 only to the million server, and room 100 again to both, which gives 1 and 1, then 1 and
    // 2, then 2 and 3.
    const struct {
        const char* where;
        unsigned char inTable;
        int roomId;
        size_t classic, million;  // refreshes received so far
    } cases[] = {
        // Outside first: the next case's arrival proves nothing came before it.
        {"outside a table", 0, 2, 0, 0},
        {"at a classic table", 1, 2, 1, 1},
        {"outside, last in the million room", 0, 301, 1, 1},
        {"at the million table", 1, 301, 1, 2},
        {"at a match table", 1, 100, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        model_->inTable = c.inTable;
        model_->roomId = c.roomId;
        model_->updateMoneyInRoom();
        // With inTable at 0 nothing is sent, so there is no arrival to wait for; a stray refresh
        // would spoil the exact totals of a later case.
        if (c.inTable == 1) {
            ASSERT_TRUE(refreshesArrive(c.classic, c.million));
        }
    }
    EXPECT_EQ(refreshesAt(*classic_), 2u);
    EXPECT_EQ(refreshesAt(*million_), 3u);
    for (const FrameServer* server : {classic_.get(), million_.get()}) {
        for (const Json::Value& refresh : hall::received(*server, 1009)) {
            // The whole object is compared, so an additional field fails the test. The vid is 101
            // for each of the rooms 2, 301 and 100.
            Json::Value expected(Json::objectValue);
            expected["cmd"] = 1009;
            expected["uid"] = kUid;
            expected["vid"] = 101;
            EXPECT_EQ(refresh, expected) << "no login key in the refresh";
        }
    }
}

TEST_F(MoneyRefreshTest, TheSubsidyIsClaimedOnlyByABrokePlayerWithClaimsLeft) {
    // A claim needs money at or below brokeMoney and a brokeNum above 0. 1000 of 1000 still claims
    // and 1001 does not; with 0 or -1 claims left even an empty purse gets nothing.
    const struct {
        int money, brokeMoney, brokeNum;
        bool claims;
    } cases[] = {
        {1001, 1000, 3, false}, {500, 1000, 0, false}, {0, 0, -1, false},
        {1000, 1000, 1, true},  {0, 1000, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + " of " + std::to_string(c.brokeMoney) + ", " +
                     std::to_string(c.brokeNum) + " left");
        model_->money = c.money;
        model_->brokeMoney = c.brokeMoney;
        model_->broke_num = c.brokeNum;
        model_->checkAddMoney();
        // The listener that waits for the answer is scheduled only when a claim was sent, so it
        // shows the decision at once, without the network.
        EXPECT_EQ(scheduled(&KazModel::listenerAddMoney), c.claims);
        // Taken off again by hand, as otherwise a claiming case would leave its listener for the
        // next one to find.
        eng::Director::getInstance()->getScheduler()->unscheduleSelector(
            eng::selector(&KazModel::listenerAddMoney), model_);
    }
    // One request for each of the two claiming cases; stopping the listener does not call back a
    // request already made.
    EXPECT_TRUE(pump([&] { return api_.requestsFor("BrokeGet").size() == 2; }));
}

TEST_F(MoneyRefreshTest, TheSubsidyAnswerIsTakenToastedShownAndToldToTheTable) {
    // The new balance, the claims left and the amount given: 500 gold and 2000 more make 2500, and
    // the claims go from 3 to 2.
    api_.script("BrokeGet", {hallapi::brokeGet(2500, 2, 2000)});
    model_->inTable = 1;
    model_->roomId = 3;
    model_->money = 500;
    model_->brokeMoney = 1000;
    model_->broke_num = 3;
    model_->checkAddMoney();
    ASSERT_TRUE(pump([&] { return model_->money == 2500; }));
    EXPECT_FALSE(scheduled(&KazModel::listenerAddMoney));
    EXPECT_EQ(model_->broke_num, 2);
    EXPECT_TRUE(gainShown(2000)) << driver().dump();
    // Formatted from the same string resource with the amount and the claims left, so the test
    // does not depend on its wording.
    const std::string text =
        TextFormat::format(KazModel::getStr("kazmodel_broke_content"), {2000, 2});
    EXPECT_NE(text.find("2000"), std::string::npos) << text;
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{toastOf(text, 0)});
    // The new balance is passed on by itself: the test never calls updateMoneyInRoom() here, yet
    // each table server receives one refresh.
    EXPECT_TRUE(refreshesArrive(1, 1));
}

TEST_F(MoneyRefreshTest, ARefusedOrFailedClaimChangesNothingAndShowsNothing) {
    // Each claim meets one refusal in a proper answer and one failed transfer, since these reach
    // the listener in different ways.
    const struct {
        bool redPacket;  // else the subsidy
        ApiServer::Reply reply;
    } cases[] = {
        {false, hallapi::refused(1, "今日已领完")},
        {false, ApiServer::Reply::withStatus(500)},
        {true, hallapi::refused(2, "红包已被抢完")},
        {true, ApiServer::Reply::broken()},
    };
    model_->inTable = 1;
    model_->roomId = 2;
    for (const auto& c : cases) {
        const std::string action = c.redPacket ? "RedPacketAward" : "BrokeGet";
        SCOPED_TRACE(action + " answered " + std::to_string(c.reply.status));
        api_.script(action, {c.reply});
        // 100 of 1000 with one claim left qualifies for the subsidy, so the request really goes
        // out and it is the answer that changes nothing.
        model_->money = 100;
        model_->brokeMoney = 1000;
        model_->broke_num = 1;
        const size_t before = api_.requestsFor(action).size();
        if (c.redPacket) {
            model_->getRedPackets();
        } else {
            model_->checkAddMoney();
        }
        // The listener leaves the scheduler once it has dealt with its answer, good or bad. With
        // no visible result to wait for, this is the sign that the case is over.
        ASSERT_TRUE(pump([this] {
            return !scheduled(&KazModel::listenRedPackets) &&
                   !scheduled(&KazModel::listenerAddMoney);
        }));
        EXPECT_EQ(api_.requestsFor(action).size(), before + 1);
        EXPECT_EQ(model_->money, 100);
        EXPECT_EQ(model_->broke_num, 1);
    }
    // Read after all four cases, so a toast from any of them would show up here.
    EXPECT_EQ(takeJavaCalls().size(), 0u);
    // A refresh after them all is the first the tables receive.
    model_->updateMoneyInRoom();
    EXPECT_TRUE(refreshesArrive(1, 1));
}

TEST_F(MoneyRefreshTest, ATappedRedPacketClaimsTheRewardFromTheServer) {
    api_.script("RedPacketAward", {hallapi::redPacketAward(15000, 2000, "恭喜您抢到2000金币")});
    // The draws map to x = 85.5 + r1 * 629 and y = 132 + r2 * 216. Two draws of 0.5 give 400 and
    // 240, and an r2 of 0.25 gives 186.
    const struct {
        double r1, r2;
        float x, y;
    } places[] = {
        {0, 0, 85.5f, 132}, {0.5, 0.5, 400, 240}, {0.999, 0.25, 85.5f + 0.999f * 629, 186}};
    eng::Node* hall = driver().find("100000");
    ASSERT_NE(hall, nullptr);
    for (const auto& p : places) {
        std::vector<double> draws{p.r1, p.r2};
        // Hands out the two draws in turn, the first for x and the second for y; the counter lives
        // in the lambda, so each place starts again at r1.
        model_->setRandomSource([draws, n = size_t{0}]() mutable { return draws[n++ % 2]; });
        model_->addRedPackets(hall, 104);
        // The packet just added is the last child of the hall.
        RedPacket* packet = dynamic_cast<RedPacket*>(hall->getChildren().back());
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->getTag(), KazModel::kRedPacketTag);
        EXPECT_EQ(packet->getZOrder(), 100);
        EXPECT_EQ(packet->getContentSize(), eng::Size(80, 80));
        EXPECT_EQ(packet->getAddress(), 104);
        EXPECT_NEAR(packet->getPositionX(), p.x, 1e-3);
        EXPECT_NEAR(packet->getPositionY(), p.y, 1e-3);
        // Removed again so that the tap further down can meet only the packet added for it.
        packet->removeFromParent();
    }

    // Puts the packet at 400, 240, the very point tapped below.
    model_->setRandomSource([] { return 0.5; });
    model_->addRedPackets(hall, 104);
    // Index 3 belongs to address 104; the claim takes this one announced packet off the count.
    model_->redPacketCounts[3] = 1;
    model_->inTable = 0;
    model_->money = 100;
    driver().tap(400, 240);
    ASSERT_TRUE(pump([&] { return model_->money == 15000; }));
    EXPECT_EQ(model_->redPacketCounts[3], 0);
    EXPECT_TRUE(gainShown(2000)) << driver().dump();
    EXPECT_EQ(toasts(takeJavaCalls()), Calls{toastOf("恭喜您抢到2000金币", 0)});
    EXPECT_FALSE(scheduled(&KazModel::listenRedPackets));
    EXPECT_EQ(api_.requestsFor("RedPacketAward").size(), 1u);
    // Sends nothing, being outside a table, while the same call after inTable is set to 1 sends
    // one refresh to each server. A total of one therefore rules out a refresh from the reward
    // too.
    model_->updateMoneyInRoom();
    model_->inTable = 1;
    model_->updateMoneyInRoom();
    EXPECT_TRUE(refreshesArrive(1, 1)) << "outside a table the reward told no table";
}

}  // namespace
