// Going to the background and coming back: the return check, the 600 s rule
// and the music-resume timer.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/PauseTimer.h"
#include "engine/platform/AudioEngine.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/app/StartupFixture.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using apptest::StartupTest;
using testsupport::FrameServer;
using testsupport::JavaCall;
using Calls = std::vector<JavaCall>;

// The toasts since the last look; the loading scene's own requests (channel
// look-ups, its failure dialog) are forgotten with them.
Calls toastsTaken() {
    // The toasts are copied out before the record is cleared; the other way round they would be
    // lost.
    Calls toasts = testsupport::javaCallsNamed("showToast");
    testsupport::clearJavaCalls();
    return toasts;
}

// A table client (the classic table's unless told) connected to a local
// server for one test.
class ConnectedTable {
public:
    explicit ConnectedTable(TcpChannel* client = TcpClient::getInstance())
        : client_(client), server_(static_cast<unsigned char>(keyOrZero())) {}
    // The client is a singleton that outlives this object, so its connection and its queued events
    // are dropped here, before the server stops. Otherwise the next test or loop round would find
    // them.
    ~ConnectedTable() {
        client_->reset_connect();
        client_->reset_response_queue();
        server_.stop();
    }
    ::testing::AssertionResult connect() {
        if (!server_.start()) {
            return ::testing::AssertionFailure() << "the server did not start";
        }
        TcpChannel* client = client_;
        client->set_host_port("127.0.0.1", server_.port());
        client->connect();
        // The server can accept before the client has noticed its own connection, so both sides
        // are waited for, the client's with a deadline.
        if (!server_.waitForConnections(1)) {
            return ::testing::AssertionFailure() << "the client did not connect";
        }
        const auto until = std::chrono::steady_clock::now() + FrameServer::kWait;
        while (!client->isConnect()) {
            if (std::chrono::steady_clock::now() > until) {
                return ::testing::AssertionFailure() << "the client never saw its connection";
            }
            std::this_thread::yield();
        }
        return ::testing::AssertionSuccess();
    }
    TcpChannel* client() { return client_; }
    FrameServer& server() { return server_; }

private:
    static int keyOrZero() {
        // Static, since the constructor calls it before server_ exists. A negative result becomes
        // 0, because the cast to unsigned char would turn -1 into 255.
        int key = FrameServer::keyFromSettingsFile(FrameServer::settingsPath());
        return key < 0 ? 0 : key;
    }
    TcpChannel* client_;
    FrameServer server_;
};

TEST_F(StartupTest, GoingToTheBackgroundPausesTheEngineAndTheSoundAndNotesTheTime) {
    app_->enterBackground();
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    EXPECT_EQ(callsOf("pauseMusic"), 1u);
    EXPECT_EQ(callsOf("stopAllEffects"), 1u);
    // The clock is kept as a double, the model notes whole seconds.
    EXPECT_EQ(model_->backgroundTime, static_cast<int>(kStart));
    now_ += 30;
    app_->enterForeground();
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
}

TEST_F(StartupTest, TheReturnCheckRunsOneSecondAfterTheReturn) {
    eng::Scene* before = scene();
    away(5000);
    // The clock and the frames are moved separately here, to stop one frame short: at 30 frames a
    // second, 29 frames are not yet one second and the 30th is. The clock goes first, so the check
    // sees its full second.
    now_ += 1;
    driver().frames(29);
    EXPECT_EQ(scene(), before) << "checked before one second had passed";
    EXPECT_EQ(takeJavaCalls(), Calls{});
    driver().frames(1);
    EXPECT_NE(scene(), before);
    EXPECT_TRUE(showsLoadingScene()) << driver().dump();
    EXPECT_EQ(toastsTaken(), Calls{toast("kazmodel_relogin_over_time")});
}

struct AbsenceCase {
    double away;  // seconds between going to the background and coming back
    bool startsAgain;
};

// The check runs one second after the return and compares whole seconds: 599 s
// away is a check at 600 s, which keeps the player; 600 s away, a check at 601 s,
// starts again.
TEST_F(StartupTest, OnlyACheckMoreThan600SecondsAfterTheBackgroundEntryStartsAgain) {
    const AbsenceCase cases[] = {{0, false},  {30, false}, {598, false}, {599, false},
                                 {600, true}, {601, true}, {86400, true}};
    for (const AbsenceCase& c : cases) {
        eng::Scene* before = scene();
        model_->inTable = 0;
        away(c.away);
        live(1.0);
        // The loading scene is showing in both outcomes, so its type tells nothing; a different
        // scene pointer is what shows a new start.
        EXPECT_EQ(scene() != before, c.startsAgain) << c.away << " s away";
        EXPECT_TRUE(showsLoadingScene());
        EXPECT_EQ(toastsTaken(),
                  c.startsAgain ? Calls{toast("kazmodel_relogin_over_time")} : Calls{})
            << c.away << " s away";
        live(6.0);  // let the music timer finish
    }
}

TEST_F(StartupTest, AfterALongAbsenceATablePlayerStartsAgainFromTheLoadingScene) {
    ConnectedTable table;
    ASSERT_TRUE(table.connect());
    driver().runScene(eng::Scene::create());  // stands for the table scene
    model_->inTable = 1;
    model_->roomId = 3;
    away(601);
    // The flag is already set on the return, one second before the check decides what becomes of
    // the table.
    EXPECT_EQ(model_->backFromBackground, 1);
    live(1.0);
    EXPECT_TRUE(showsLoadingScene()) << driver().dump();
    EXPECT_EQ(model_->inTable, 0);
    EXPECT_EQ(model_->backFromBackground, 0) << "no table is left to clear it";
    // The check notes the time anew: 601 s away plus the one second of live() gives 602.
    EXPECT_EQ(model_->backgroundTime, static_cast<int>(kStart + 602));
    EXPECT_FALSE(TcpClient::getInstance()->isConnect());
    EXPECT_TRUE(table.server().waitForPeerClose(0)) << "the table connection stayed open";
    EXPECT_EQ(takeJavaCalls(), Calls{toast("kazmodel_relogin_over_time")});
}

TEST_F(StartupTest, TheMillionTableStartsAgainAfterALongAbsenceToo) {
    driver().runScene(eng::Scene::create());
    model_->inTable = 1;
    model_->roomId = 301;
    away(1200);
    live(1.0);
    EXPECT_TRUE(showsLoadingScene()) << driver().dump();
    EXPECT_EQ(model_->inTable, 0);
    EXPECT_EQ(model_->backFromBackground, 0);
    EXPECT_EQ(takeJavaCalls(), Calls{toast("kazmodel_relogin_over_time")});
}

// A long absence closes both table clients, whichever table the player sat
// at, and drops what they had queued; a short one leaves both connected for
// the million table to resynchronise.
TEST_F(StartupTest, ALongAbsenceAtTheMillionTableClosesBothTableClients) {
    // One case on either side of the limit: 599 s is checked at 600 s and keeps the table, 601 s
    // is checked at 602 s and leaves it.
    const AbsenceCase cases[] = {{599, false}, {601, true}};
    for (const AbsenceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.away << " s away");
        // Made inside the loop, so that their destructors disconnect both clients before the next
        // round connects them again.
        ConnectedTable classic(TcpClient::getInstance());
        ConnectedTable million(RoomMillionTcpClient::getInstance());
        ASSERT_TRUE(classic.connect());
        ASSERT_TRUE(million.connect());
        eng::Scene* table = driver().runScene(eng::Scene::create());
        model_->inTable = 1;
        model_->roomId = 301;
        away(c.away);
        live(1.0);
        EXPECT_EQ(scene() != table, c.startsAgain) << driver().dump();
        EXPECT_EQ(toastsTaken(),
                  c.startsAgain ? Calls{toast("kazmodel_relogin_over_time")} : Calls{});
        for (ConnectedTable* t : {&classic, &million}) {
            const char* which = t == &classic ? "classic" : "million";
            EXPECT_EQ(t->client()->isConnect(), !c.startsAgain) << which;
            // Nobody polled: the connect event waits until a reset drops it.
            EXPECT_EQ(t->client()->pendingEvents(), c.startsAgain ? 0 : 1) << which;
            // Asked just after a new start; with the connection kept, there would be no close to
            // wait for.
            if (c.startsAgain) {
                EXPECT_TRUE(t->server().waitForPeerClose(0)) << which << " connection stayed open";
            }
        }
        live(6.0);  // let the music timer finish
    }
}

TEST_F(StartupTest, AfterAShortAbsenceTheMillionTableIsLeftAloneEvenWithoutConnection) {
    eng::Scene* table = driver().runScene(eng::Scene::create());
    // Room 301 is what makes the difference: with the same absence and no connection either, room
    // 300 in the next test is sent to the hall.
    model_->inTable = 1;
    model_->roomId = 301;
    ASSERT_FALSE(TcpClient::getInstance()->isConnect());
    away(120);
    live(1.0);
    EXPECT_EQ(scene(), table);
    EXPECT_EQ(model_->inTable, 1);
    EXPECT_EQ(model_->backFromBackground, 1) << "the table resynchronises by itself";
}

TEST_F(StartupTest, AfterAShortAbsenceAClassicTableWithoutConnectionGoesToTheHall) {
    driver().runScene(eng::Scene::create());
    model_->inTable = 1;
    model_->roomId = 300;  // the highest classic room id the check knows
    ASSERT_FALSE(TcpClient::getInstance()->isConnect());
    away(120);
    live(1.0);
    // 120 s is well within the limit, so it is the missing connection and not the absence that
    // ends the table, and the toast names that reason.
    EXPECT_TRUE(showsHall()) << driver().dump();
    EXPECT_EQ(model_->backFromBackground, 0) << "else every effect stays silent in the hall";
    EXPECT_EQ(takeJavaCalls(), Calls{toast("kazmodel_relogin_room_link_out")});
}

// The counterpart of the test above: the same kind of room, but with its connection alive, so the
// scene and the resync flag both stay.
TEST_F(StartupTest, AfterAShortAbsenceAConnectedClassicTableIsLeftToResynchronise) {
    ConnectedTable table;
    ASSERT_TRUE(table.connect());
    eng::Scene* tableScene = driver().runScene(eng::Scene::create());
    model_->inTable = 1;
    model_->roomId = 2;
    away(300);
    live(1.0);
    EXPECT_EQ(scene(), tableScene);
    EXPECT_EQ(model_->backFromBackground, 1);
    EXPECT_TRUE(TcpClient::getInstance()->isConnect());
}

TEST_F(StartupTest, OutsideATableGoingToTheBackgroundLeavesTheResyncFlagAlone) {
    // Both values are tried, since starting from one alone could not tell a flag left alone from
    // one set or cleared.
    for (unsigned char flag : {0, 1}) {
        model_->inTable = 0;
        model_->backFromBackground = flag;
        app_->enterBackground();
        EXPECT_EQ(model_->backFromBackground, flag);
        app_->enterForeground();
        live(1.0);
        EXPECT_EQ(model_->backFromBackground, flag);
        live(6.0);
    }
}

// The five seconds count from the check, not from the return. The timer starts at 1 s; after 4.9 s
// more it is still waiting, and 0.2 s later, at 5.1 s, it has fired.
TEST_F(StartupTest, TheMusicResumesFiveSecondsAfterTheCheckWhenItsSwitchIsOn) {
    model_->musicon = 1;
    away(10);
    EXPECT_EQ(model_->musicPaused, 0);
    live(1.0);  // the check
    EXPECT_EQ(model_->musicPaused, 1);
    live(4.9);
    EXPECT_EQ(callsOf("resumeMusic"), 0u) << "resumed early";
    EXPECT_EQ(model_->musicPaused, 1);
    live(0.2);
    EXPECT_EQ(callsOf("resumeMusic"), 1u);
    EXPECT_EQ(model_->musicPaused, 0);
    live(10.0);
    EXPECT_EQ(callsOf("resumeMusic"), 1u) << "the timer runs once";
}

TEST_F(StartupTest, WithTheMusicSwitchOffTheReturnNeverResumesTheMusic) {
    model_->musicon = 0;
    away(10);
    live(1.0);
    EXPECT_EQ(model_->musicPaused, 1);
    live(20.0);
    EXPECT_EQ(callsOf("resumeMusic"), 0u);
    // The timer still runs with the switch off: it clears its flag at the end and just leaves out
    // the resume.
    EXPECT_EQ(model_->musicPaused, 0);
}

TEST_F(StartupTest, GoingAwayAgainBeforeTheMusicResumesStopsTheTimer) {
    model_->musicon = 1;
    away(10);
    live(3.0);  // the check, then two seconds of the timer
    EXPECT_EQ(model_->musicPaused, 1);
    app_->enterBackground();
    EXPECT_EQ(model_->musicPaused, 0);
    now_ += 4;
    // The old timer had run for two seconds, so these four would carry it past five if it still
    // counted.
    driver().advance(4.0);  // paused: the frames run, the timers do not
    app_->enterForeground();
    // Half a second is too short for the new check, so a resume seen here could come from the old
    // timer alone.
    live(0.5);
    EXPECT_EQ(callsOf("resumeMusic"), 0u) << "the old timer fired after the app went away";
    // Now 6.5 s after the return: the check came at 1 s and its timer ended at 6 s.
    live(6.0);
    EXPECT_EQ(callsOf("resumeMusic"), 1u) << "the new return resumes it";
}

// Drives the timer directly, with a driver of its own and no launched app, so no return check
// takes part.
TEST(PauseTimerTest, StartAndStopFlagTheTimerAndOnlyTheTimerResumesTheMusic) {
    testsupport::HeadlessDriver driver;
    KazModel* model = KazModel::getInstance();
    model->musicon = 1;
    PauseTimer* timer = PauseTimer::getInstance();
    timer->startScheduler();
    EXPECT_EQ(model->musicPaused, 1);
    timer->stopScheduler();
    EXPECT_EQ(model->musicPaused, 0);
    // Longer than the timer's five seconds, so a timer that had survived the stop would show up as
    // a resume.
    driver.advance(6.0);
    EXPECT_EQ(driver.audio().callsOf("resumeMusic").size(), 0u);
    timer->startScheduler();
    driver.advance(5.1);
    EXPECT_EQ(driver.audio().callsOf("resumeMusic").size(), 1u);
    EXPECT_EQ(model->musicPaused, 0);
    // The model is shared by the whole process, so the switch is put back for the tests that
    // follow.
    model->musicon = 0;
}

}  // namespace
