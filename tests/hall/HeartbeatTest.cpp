// The heartbeat through the real HTTP client and the loopback API server: its
// period, the balances it takes, its delay, the red-packet announcements and
// the 505 re-login prompt.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Scene/Bonus/BigWheelScene.h"
#include "Scene/Bonus/RedPacket.h"
#include "Scene/Shop/RMBFastBuy.h"
#include "engine/base/Clock.h"
#include "tests/hall/HallFixture.h"
#include "utils/TextFormat.h"
#include "widgets/AlertDialog.h"
#include "widgets/MyButton.h"

namespace {

using namespace halltest;
using testsupport::hallapi::HeartBeat;
namespace hallapi = testsupport::hallapi;

// The time the dialog needs to slide, plus two frames so that what follows the end of the slide
// has run as well.
constexpr double kSlide = AlertDialog::kSlideSeconds + 2 * kFrame;

// Tests script their answers with different totalBoard values and use that number to tell which
// answer the model has taken. answered() relies on this, and on the test having set a period of
// one second and started the heartbeat before the call.
class HeartbeatTest : public HallTest {
protected:
    // Runs the heartbeat once a second until the answer with this hand count
    // has been handled. Once a beat is out the clock stands still (frames of
    // no length) until its answer is in: on a slow machine a second beat sent
    // meanwhile could be answered first.
    ::testing::AssertionResult answered(int totalBoard) {
        // The heartbeat's packet slot. Its status stays 0 while the answer is outstanding, which
        // is what the second wait below watches.
        HttpPacket& beat = slot(1009);
        // One limit of five seconds for the whole call, however many beats it takes.
        const auto until = std::chrono::steady_clock::now() + 5s;
        auto late = [&] { return std::chrono::steady_clock::now() > until; };
        // Goes round once per beat, so answers that leave total_board alone, such as a refusal or
        // a failed transfer, are passed over and the next beat is awaited.
        while (model_->total_board != totalBoard) {
            const int64_t sent = model_->heartbeatSentMs;
            // Lets the stepped clock run until a new beat changes heartbeatSentMs. It also ends
            // when the wanted count turns up, which happens when the beat went out before this
            // call, as with an answer held back by the server.
            while (model_->heartbeatSentMs == sent && model_->total_board != totalBoard) {
                if (late()) {
                    return ::testing::AssertionFailure() << "no beat for " << totalBoard;
                }
                live(kFrame);
                std::this_thread::sleep_for(1ms);
            }
            if (model_->total_board == totalBoard) {
                break;
            }
            while (beat.status == 0) {
                if (late()) {
                    return ::testing::AssertionFailure() << "no answer for " << totalBoard;
                }
                // A frame of zero length handles what has arrived without bringing the next beat
                // any closer.
                eng::Director::getInstance()->mainLoop(0);
                std::this_thread::sleep_for(1ms);
            }
            eng::Director::getInstance()->mainLoop(0);  // the answer is taken
        }
        return ::testing::AssertionSuccess();
    }
    // Null when no dialog is open, so it serves both for waiting for one and for checking that
    // there is none.
    AlertDialog* openDialog() const {
        return dynamic_cast<AlertDialog*>(driver().find(std::to_string(AlertDialog::kTag)));
    }
    eng::Node* hallLayer() const { return driver().find("100000"); }
};

TEST_F(HeartbeatTest, TheFirstBeatComesOnePeriodAfterTheStartAndNoPeriodMeans180s) {
    // A positive setting is used as it stands; zero and negative ones fall back to 180 seconds.
    const struct {
        int configured;
        double period;
    } cases[] = {{2, 2}, {0, 180}, {-5, 180}, {7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        model_->heartBeat = c.configured;
        // Cleared for each case, so that a value other than 0 can only come from a beat sent in
        // this one.
        model_->heartbeatSentMs = 0;
        // Started again part-way through a period: the new one counts from now.
        model_->startHeartBeat();
        // Stops one frame short of the period. For a period of 2 that is 2 - kFrame seconds
        // without a beat, and the single frame after it completes the 2 seconds and must send one.
        live(c.period - kFrame);
        EXPECT_EQ(model_->heartbeatSentMs, 0) << "too early";
        live(kFrame);
        EXPECT_EQ(model_->heartbeatSentMs, eng::Clock::nowMillis());
        EXPECT_TRUE(scheduled(&KazModel::upate));
        EXPECT_TRUE(scheduled(&KazModel::getData));
    }
    // One beat for each of the four cases. The requests arrive through the real client's threads,
    // so they are waited for and not expected at once.
    ASSERT_TRUE(pump([&] { return api_.requestsFor("HeartBeat").size() == 4; }));
    for (const ApiServer::Request& request : api_.requestsFor("HeartBeat")) {
        EXPECT_TRUE(request.signatureOk);
        EXPECT_EQ(request.value("param"), "{}");
        EXPECT_EQ(request.value("uid"), std::to_string(kUid));
    }
}

TEST_F(HeartbeatTest, AnUnchangedValueKeepsTheLocalBalanceAChangedOneReplacesIt) {
    // Each balance is compared with the one in the previous answer, not with the local one. Gold
    // comes as 10000, 10000, 9000: the second leaves the local 8000 alone, the third replaces it.
    // Diamonds come as 50, 60, 60, so the second answer already replaces the local 40, while the
    // coins stay at 3 and the local 1 survives.
    HeartBeat first;
    first.money = 10000;
    first.rmb = 50;
    first.coin = 3;
    first.curTime = 1700000100;
    first.totalCount = 1234;
    first.exp = 300;
    first.totalWin = 12;
    first.totalBoard = 40;
    first.hasNewMsg = 1;
    HeartBeat second = first;  // the gold as before, more diamonds
    second.rmb = 60;
    second.totalBoard = 41;
    HeartBeat third = second;  // now the gold moved on the server
    third.money = 9000;
    third.totalBoard = 42;
    api_.script("HeartBeat",
                {hallapi::heartBeat(first), hallapi::heartBeat(second), hallapi::heartBeat(third)});

    model_->heartBeat = 1;
    model_->startHeartBeat();
    ASSERT_TRUE(answered(40));
    EXPECT_EQ(model_->money, 10000);
    EXPECT_EQ(model_->rmb, 50);
    EXPECT_EQ(model_->coin, 3);
    EXPECT_EQ(model_->cur_time, 1700000100);
    EXPECT_EQ(model_->totalCount, 1234);
    EXPECT_EQ(model_->exp, 300);
    EXPECT_EQ(model_->total_win, 12);
    EXPECT_EQ(model_->hasNewMsg, 1);

    // The player spends at a table in between.
    model_->money = 8000;
    model_->rmb = 40;
    model_->coin = 1;
    ASSERT_TRUE(answered(41));
    EXPECT_EQ(model_->money, 8000) << "an unchanged heartbeat keeps the lower local balance";
    EXPECT_EQ(model_->rmb, 60);
    EXPECT_EQ(model_->coin, 1);
    ASSERT_TRUE(answered(42));
    EXPECT_EQ(model_->money, 9000);
    // The server's latest figure is kept as the base for the next comparison.
    EXPECT_EQ(model_->lastMoney, 9000);
}

TEST_F(HeartbeatTest, TheAnswersLevelIsCheckedAgainstTheLevelTasks) {
    // Task 27 of the task table: level 10, from 1403 experience on.
    hallapi::HallConfig config;
    // The two arrays run side by side: idss[0] is the completion flag of the task in ids[0], and 0
    // means not yet completed.
    config.achievement["ids"].append(27);
    config.achievement["idss"].append(0);
    api_.script("QxConfig", {hallapi::qxConfig(config)});
    HttpAgent::getInstance()->doGameConfig();
    // The configuration has to be in before the first beat, since the level check works on the
    // task list it brings.
    ASSERT_TRUE(pump([] { return slot(1034).status == 3; }));
    // A reference and not a copy: the check sets the flag inside the stored answer, and the reads
    // further down must see that change.
    const Json::Value& flags = slot(1034).response["data"]["achievement"]["idss"];

    HeartBeat below;
    // One point short of the 1403 that level 10 needs; the second answer gives exactly 1403, so
    // the limit itself counts as reached.
    below.exp = 1402;
    below.totalBoard = 1;
    HeartBeat reached = below;
    reached.exp = 1403;
    reached.totalBoard = 2;
    api_.script("HeartBeat", {hallapi::heartBeat(below), hallapi::heartBeat(reached)});
    model_->heartBeat = 1;
    model_->startHeartBeat();
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(flags[0].asInt(), 0) << "level 9 completes nothing";
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(flags[0].asInt(), 1) << "announced at level 10";
    EXPECT_NE(driver().findByText(model_->getAchievementName(27)), nullptr) << driver().dump();
}

TEST_F(HeartbeatTest, TheDelayIsCountedIn64BitMilliseconds) {
    HeartBeat late;
    late.totalBoard = 7;
    // The server keeps this answer until release(), which leaves time to move the clock while the
    // beat is still out.
    api_.script("HeartBeat", {hallapi::heartBeat(late).heldBack()});
    model_->heartBeat = 1;
    model_->startHeartBeat();
    ASSERT_TRUE(pump([&] { return model_->heartbeatSentMs != 0; }));
    const int64_t sent = model_->heartbeatSentMs;
    // pump() stops right after the frame that sent the beat, so the clock still shows the moment
    // of sending.
    EXPECT_EQ(sent, eng::Clock::nowMillis());
    // Thirty days pass before the answer: more milliseconds than 32 bits hold.
    now_ += 30.0 * 86400;
    api_.release();
    ASSERT_TRUE(answered(7));
    EXPECT_EQ(model_->heartbeatDelay, eng::Clock::nowMillis() - sent);
    // 30 * 86400 * 1000 is 2,592,000,000, beyond the signed 32-bit maximum of 2,147,483,647. The
    // int64_t factor comes first so that the expected product is itself computed in 64 bits.
    EXPECT_GT(model_->heartbeatDelay, int64_t{30} * 86400 * 1000);
    EXPECT_EQ(model_->getCurDelay(), "差");

    // The values lie on both sides of each limit: up to 2999 ms is the best word, 3000 to 4999 the
    // middle one, and 5000 or more the worst.
    const struct {
        int64_t delay;
        const char* word;
    } words[] = {{0, "优"}, {2999, "优"}, {3000, "良"}, {4999, "良"}, {5000, "差"}};
    for (const auto& w : words) {
        model_->heartbeatDelay = w.delay;
        EXPECT_EQ(model_->getCurDelay(), w.word) << w.delay;
    }
}

TEST_F(HeartbeatTest, SignedInElsewhereStopsTheSchedulesAndItsOkStartsAgainFromLoading) {
    api_.script("HeartBeat", {hallapi::heartBeatSignedElsewhere()});
    model_->tel = "400-800-1234";
    // A marker value: if the refused answer were read for balances, it would not stay 777.
    model_->money = 777;
    // Starts the beat at one second and waits for the hall login as well, so the refusal reaches a
    // player who is fully signed in.
    ASSERT_TRUE(loggedIntoHall(1));
    ASSERT_TRUE(pump([&] { return openDialog() != nullptr; })) << driver().dump();

    EXPECT_FALSE(scheduled(&KazModel::doHeartbeat));
    EXPECT_FALSE(scheduled(&KazModel::upate));
    EXPECT_FALSE(scheduled(&KazModel::getData));
    EXPECT_EQ(model_->money, 777) << "a refused answer changes no balance";
    AlertDialog* dialog = openDialog();
    EXPECT_EQ(dialog->getKind(), 2);
    eng::Node* panel = dialog->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(driver().findByText(KazModel::getStr("kazmodel_relogin_title"), panel), nullptr)
        << driver().dump(panel);
    const std::string body =
        TextFormat::format(KazModel::getStr("kazmodel_relogin_content"), {model_->tel});
    EXPECT_NE(body.find("400-800-1234"), std::string::npos);
    EXPECT_NE(driver().findByText(body, panel), nullptr) << driver().dump(panel);

    const int64_t sent = model_->heartbeatSentMs;
    // Three periods of one second, in which a schedule still running would have sent further
    // beats.
    live(3);
    EXPECT_EQ(model_->heartbeatSentMs, sent) << "no heartbeat after the refusal";
    EXPECT_TRUE(showsHall());

    // The button is tapped at its own centre, through the same touch path a player uses, not by
    // calling its handler.
    eng::Node* ok = panel->getChildByTag(20);
    ASSERT_NE(ok, nullptr);
    const eng::Size size = ok->getContentSize();
    const eng::Point at = ok->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
    driver().tap(at.x, at.y);
    live(kSlide);
    ASSERT_TRUE(pump([&] { return showsLoadingScene(); })) << driver().dump();
    // Still the single refused beat: neither the open dialog nor the way back to loading has sent
    // another.
    EXPECT_EQ(api_.requestsFor("HeartBeat").size(), 1u);
}

TEST_F(HeartbeatTest, OtherRefusalsAndFailedTransfersAreIgnoredAndTheBeatGoesOn) {
    HeartBeat fine;
    fine.money = 4321;
    fine.totalBoard = 3;
    // The replies are used in this order, one per beat. The first two leave total_board as it was,
    // so answered(3) moves on to the third beat, and the three requests counted below show that
    // neither failure stopped the schedule.
    api_.script("HeartBeat", {hallapi::refused(1, "busy"), ApiServer::Reply::withStatus(500),
                              hallapi::heartBeat(fine)});
    model_->money = 100;
    model_->heartBeat = 1;
    model_->startHeartBeat();
    ASSERT_TRUE(answered(3));
    EXPECT_EQ(model_->money, 4321);
    EXPECT_EQ(api_.requestsFor("HeartBeat").size(), 3u);
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(HeartbeatTest, AnnouncedPacketsAreCountedAndNoneAnnouncedRemovesThePacketsFromTheHall) {
    eng::Node* hall = hallLayer();
    ASSERT_NE(hall, nullptr);
    // A fixed draw makes the packets' places the same on every run.
    model_->setRandomSource([] { return 0.5; });
    model_->addRedPackets(hall, 103);
    model_->addRedPackets(hall, 105);
    // Shares the packets' tag but is of another type, while the RedPacket below is of the right
    // type under another tag. Removal must match both, so each of these has to stay.
    eng::Node* notAPacket = MyButton::create(eng::Size(80, 80));
    hall->addChild(notAPacket, 100, KazModel::kRedPacketTag);
    RedPacket* otherTag = RedPacket::createWithSize(eng::Size(80, 80));
    hall->addChild(otherTag, 100, 77);

    // An address from 101 to 107 adds one to the count at address - 101, so two answers of 103
    // bring index 2 to 2. 108 and -1 fall outside and change nothing. 0 clears all seven counts
    // and removes the two packets the model added, leaving only the one under tag 77.
    const struct {
        int address;
        std::vector<int> counts;  // of 101..107 after the answer
        size_t packetsLeft;       // RedPacket children of the hall
    } answers[] = {
        {103, {0, 0, 1, 0, 0, 0, 0}, 3}, {103, {0, 0, 2, 0, 0, 0, 0}, 3},
        {107, {0, 0, 2, 0, 0, 0, 1}, 3}, {108, {0, 0, 2, 0, 0, 0, 1}, 3},
        {-1, {0, 0, 2, 0, 0, 0, 1}, 3},  {0, {0, 0, 0, 0, 0, 0, 0}, 1},
    };
    std::vector<ApiServer::Reply> replies;
    for (size_t i = 0; i < std::size(answers); ++i) {
        HeartBeat beat;
        // Numbered from 1 so that every answer has its own count for answered() to wait for.
        beat.totalBoard = static_cast<int>(i) + 1;
        beat.redPacketAddress = answers[i].address;
        replies.push_back(hallapi::heartBeat(beat));
    }
    api_.script("HeartBeat", replies);
    model_->heartBeat = 1;
    model_->startHeartBeat();
    for (size_t i = 0; i < std::size(answers); ++i) {
        SCOPED_TRACE(answers[i].address);
        ASSERT_TRUE(answered(static_cast<int>(i) + 1));
        EXPECT_EQ(model_->redPacketAddress, answers[i].address);
        EXPECT_EQ(std::vector<int>(model_->redPacketCounts, model_->redPacketCounts + 7),
                  answers[i].counts);
        EXPECT_EQ(driver().findAllByType("RedPacket", hall).size(), answers[i].packetsLeft);
    }
    EXPECT_EQ(notAPacket->getParent(), hall) << "only red packets are removed";
    EXPECT_EQ(otherTag->getParent(), hall) << "only those under the packets' tag";
}

TEST_F(HeartbeatTest, PacketsAreRemovedOnlyFromAHall) {
    // The big wheel keeps its layer under the hall's tag; a child 223 is the
    // quick purchase here, not a profile page.
    eng::Director::getInstance()->replaceScene(BigWheelScene::scene());
    driver().frames(1);
    eng::Node* wheel = driver().find("100000");
    ASSERT_NE(wheel, nullptr);
    // Gives the scene the child that could be mistaken for a page of the hall, so both places
    // where removal might look hold a packet.
    RMBFastBuy* fastBuy = RMBFastBuy::startFastBuy(50, 0);
    ASSERT_NE(fastBuy, nullptr);
    model_->addRedPackets(wheel, 101);
    model_->addRedPackets(fastBuy, 101);
    // Called without a node. One packet lies on the wheel's layer and one on the purchase, and
    // both must still be there.
    model_->removeRedPackets(nullptr);
    EXPECT_EQ(driver().findAllByType("RedPacket").size(), 2u) << driver().dump();
}

}  // namespace
