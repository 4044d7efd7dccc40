// The million table's scene against the loopback million-table server and
// API server, through the real clients: its set-up, the action routing, the
// poll and its reconnection, the small table messages, the refused login, the
// shake to bet, and the listener that keeps the audience's results coming in
// the hall.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/RoomMillion/MsgData.h"
#include "Scene/RoomMillion/RoomMillionBackLayer.h"
#include "Scene/RoomMillion/RoomMillionButtonLayer.h"
#include "Scene/RoomMillion/RoomMillionCardLayer.h"
#include "Scene/RoomMillion/RoomMillionChatLayer.h"
#include "Scene/RoomMillion/RoomMillionChipLayer.h"
#include "Scene/RoomMillion/RoomMillionInfoLayer.h"
#include "Scene/RoomMillion/RoomMillionPlayer.h"
#include "Scene/RoomMillion/RoomMillionTipLayer.h"
#include "engine/core/Accelerometer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Transition.h"
#include "globally/GlobalInstance.h"
#include "tests/room/MillionFixture.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/Marquee.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using namespace milliontest;

using SceneTest = MillionTest;

// Local times in UTC for the test's length (the shake's time value).
class LocalZone {
public:
    // Saves the current zone and switches to UTC. The value is copied into a string because the
    // pointer from getenv may turn invalid once setenv runs.
    LocalZone() {
        if (const char* zone = std::getenv("TZ")) {
            saved_ = zone;
            had_ = true;
        }
        setenv("TZ", "UTC", 1);
        // The C library takes over the changed variable here; without the call, local time could
        // still use the old zone.
        tzset();
    }
    // Restores the zone at the end of the scope, also when an ASSERT leaves the test early.
    ~LocalZone() {
        if (had_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string saved_;
    // Tells a variable that was not set from one set to an empty text, since the first has to be
    // removed again and the second written back.
    bool had_ = false;
};

eng::Scheduler* scheduler() {
    return eng::Director::getInstance()->getScheduler();
}

// Asks the scheduler itself whether the model's poll is running. tvState() is the model's own
// flag, so the tests check both to see that flag and poll agree.
bool listening() {
    return scheduler()->isScheduled(eng::selector(&RoomMillionModel::getData_tv),
                                    RoomMillionModel::getInstance());
}

// --- set-up ---

TEST_F(SceneTest, SetUpPlacesTheLayersAndWidgetsWithTheirTagsAndZOrders) {
    // The switch is set before the table is entered because the scene starts its music during
    // set-up.
    model_->musicon = 1;
    ASSERT_TRUE(enterTable());
    const auto music = audio().callsOf("playMusic");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().name, "Sound/game_bgm.mp3");
    RoomMillionScene* room = table();
    // Pairs of tag and z-order. The two do not run in step: the layer with tag 14 has z 15 and so
    // lies between tags 10 and 11, below the seats, chips and top layers that follow.
    const struct {
        int tag;
        int z;
    } layers[] = {{10, 10}, {11, 20}, {12, 30}, {13, 40}, {14, 15}, {15, 60}, {16, 70}};
    for (const auto& layer : layers) {
        eng::Node* node = room->getChildByTag(layer.tag);
        ASSERT_NE(node, nullptr) << layer.tag;
        EXPECT_EQ(node->getZOrder(), layer.z) << layer.tag;
    }
    eng::Node* seats = room->getChildByTag(RoomMillionScene::kSeatsLayerTag);
    const std::vector<eng::Node*> widgets = driver().findAllByType("RoomMillionPlayer", seats);
    ASSERT_EQ(widgets.size(), 7u);
    // Each of the seven seat widgets is a child of the seats layer and stands at the point that
    // getPlayerPos gives for its position. Their z of 0 keeps them under the cards, which share
    // the parent with z 1.
    for (int position = 0; position < 7; ++position) {
        RoomMillionPlayer* seat = room->seat(position);
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(seat->getParent(), seats);
        EXPECT_EQ(seat->getZOrder(), 0);
        EXPECT_EQ(seat->getPosition().x, RoomMillionScene::getPlayerPos(position).x) << position;
        EXPECT_EQ(seat->getPosition().y, RoomMillionScene::getPlayerPos(position).y) << position;
    }
    ASSERT_NE(room->cards(), nullptr);
    EXPECT_EQ(room->cards()->getParent(), seats);
    // Tags 15, 10 and 16 are used again here for children although the scene's own layers have
    // them too. That works because getChildByTag looks among direct children, so each lookup must
    // start from the right parent.
    EXPECT_EQ(room->cards()->getTag(), 15);
    EXPECT_EQ(room->cards()->getZOrder(), 1);
    ASSERT_NE(room->chips(), nullptr);
    EXPECT_EQ(room->chips()->getParent(), room->getChildByTag(12));
    EXPECT_EQ(room->chips()->getTag(), 10);
    ASSERT_NE(room->info(), nullptr);
    EXPECT_EQ(room->info()->getParent(), room->getChildByTag(14));
    eng::Node* top = room->getChildByTag(16);
    ASSERT_NE(room->buttons(), nullptr);
    EXPECT_EQ(room->buttons()->getParent(), top);
    ASSERT_NE(room->tips(), nullptr);
    EXPECT_EQ(room->tips()->getParent(), top);
    EXPECT_EQ(room->tips()->getTag(), 16);
    EXPECT_EQ(room->tips()->getZOrder(), 0);
    eng::Node* bar = top->getChildByTag(1000);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getZOrder(), 80);
    EXPECT_EQ(model_->marqueeMode, 2);

    // The pools: captions from the text table, amounts written by "%d".
    for (const char* key : {"roomInfo_cur_jiangchi", "roomInfo_pre_jiangchi"}) {
        EXPECT_NE(driver().findByText(KazModel::getStr(key), room), nullptr) << key;
    }
    // The first number is the current pool and the second the previous one. The next call changes
    // the first alone, passing -1 for the second.
    room->setMillionRoomInfo(120000, 45000);
    EXPECT_NE(driver().findByText("120000", room), nullptr);
    EXPECT_NE(driver().findByText("45000", room), nullptr);
    room->setMillionRoomInfo(130000, -1);
    EXPECT_NE(driver().findByText("130000", room), nullptr);
    EXPECT_NE(driver().findByText("45000", room), nullptr) << "-1 keeps the previous pool";

    // On entry the table registers itself for the purchase result and marks the player as inside;
    // the listener that serves the hall has to be off, or two polls would share one event queue.
    EXPECT_EQ(model_->selectorTarget, room);
    EXPECT_EQ(model_->inTable, 1);
    EXPECT_EQ(Level::getInstance()->getLevel(), 0);
    EXPECT_EQ(room->audienceCountdown, 30);
    EXPECT_FALSE(room->callAll);
    EXPECT_FALSE(room->goingAway);
    EXPECT_EQ(million()->tvState(), 0);
    EXPECT_FALSE(listening());
    const std::vector<Json::Value> logins = sent(1001);
    ASSERT_EQ(logins.size(), 1u);
    // The table logs in with "zid" 0, while the listener outside it uses 1.
    EXPECT_EQ(logins[0]["zid"].asInt(), 0);
    takeJavaCalls();
}

// Three conditions must hold together: no own seat, table state 0, and at least one free place
// among seats 0 to 4. Each further case breaks one of them.
TEST_F(SceneTest, TheGoUpButtonShowsOnlyToTheAudienceOfAnIdleTableWithAFreeSeat) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    eng::Node* up = room->buttons()->getChildByTag(RoomMillionButtonLayer::kUpTag);
    ASSERT_NE(up, nullptr);
    const struct {
        const char* what;
        int state;
        int ownSeat;
        bool full;
        bool shown;
    } cases[] = {
        {"audience, idle, a free seat", 0, -1, false, true},
        {"audience, idle, all taken", 0, -1, true, false},
        {"audience, betting", 1, -1, false, false},
        {"audience, hand ended", 4, -1, false, false},
        {"seated, idle", 0, 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        million()->tableState = c.state;
        million()->mySeatId = c.ownSeat;
        for (int seatid = 0; seatid < 5; ++seatid) {
            // A uid of 0 marks a free seat. Unless the table is full, the odd seats are taken and
            // the even ones free: seats 1 and 3 get 90001 and 90003, seats 0, 2 and 4 get 0.
            million()->players[seatid].uid = c.full || seatid % 2 == 1 ? 90000 + seatid : 0;
        }
        // The button is first put into the opposite state, so the check has to change it and
        // cannot pass by leaving it alone.
        up->setVisible(!c.shown);
        room->checkShowUpTableBtn();
        EXPECT_EQ(up->isVisible(), c.shown);
    }
    takeJavaCalls();
}

TEST_F(SceneTest, TheTablesHelpersSyncTheOwnRecordStopTheClocksAndCloseThePicker) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    // The own record's balances reach the central model only when it is his.
    const struct {
        const char* what;
        int uid;
        bool synced;
    } cases[] = {{"somebody else's", kUid + 1, false}, {"his record", kUid, true}};
    // The other player's record comes first. After the matching case the tips show 345678, and the
    // check that the amount is absent would then find it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 1 is a mark that differs from the amounts in the record, so an unwanted copy would show.
        model_->money = 1;
        model_->rmb = 1;
        million()->mySeatId = 2;
        PlayerModel& own = million()->players[2];
        own.uid = c.uid;
        own.money = 345678;
        own.rmb = 12;
        own.coin = 5;
        own.forbidden_card = 1;
        own.double_card = 2;
        own.change_card = 3;
        room->syncPlayerInfo();
        EXPECT_EQ(model_->money, c.synced ? 345678 : 1);
        EXPECT_EQ(model_->rmb, c.synced ? 12 : 1);
        EXPECT_EQ(model_->change_card, c.synced ? 3 : model_->change_card);
        EXPECT_EQ(driver().findByText("345678", room->tips()) != nullptr, c.synced);
    }

    // The chips layer moves; the clocks stop.
    room->changeCoinLayer(100);
    EXPECT_EQ(room->chipsLayer()->getZOrder(), 100);
    room->tips()->showTime(-1, 10);
    room->seat(1)->startTimer(20);
    // The ring runs for two seconds before the stop, so the 0 below is the work of stopAllTimer
    // and not just the starting value.
    live(2);
    room->stopAllTimer();
    EXPECT_FALSE(room->tips()->getChildByTag(RoomMillionTipLayer::kClockPictureTag)->isVisible());
    auto* ring = dynamic_cast<eng::ProgressTimer*>(
        room->seat(1)->getChildByTag(RoomMillionPlayer::kRingTag));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getPercentage(), 0);
    live(2);
    EXPECT_EQ(ring->getPercentage(), 0) << "the ring no longer runs";

    // The own turn ring running out closes the compare picker.
    eng::Node* top = room->getChildByTag(RoomMillionScene::kTopLayerTag);
    // An empty node under the picker's tag is enough here, as the closing goes by tag.
    top->addChild(eng::Node::create(), 0, RoomMillionScene::kCompareTag);
    room->seat(0)->startTimer(2);
    live(0.5);
    EXPECT_NE(top->getChildByTag(RoomMillionScene::kCompareTag), nullptr);
    // About 1.5 of the ring's two seconds have passed by now, so the picker is taken away shortly
    // before the ring is full, while it was still there at 0.5.
    live(1.0);
    EXPECT_EQ(top->getChildByTag(RoomMillionScene::kCompareTag), nullptr);

    // After a purchase the result callback asks for fresh balances.
    ASSERT_EQ(model_->selectorTarget, room);
    // Checks which method is registered before it is called by hand, so that the direct call below
    // stands for what the purchase result would do.
    ASSERT_TRUE(model_->selectorFunc == eng::selector(&RoomMillionScene::updateFromBuyMoney));
    room->updateFromBuyMoney(0);
    ASSERT_TRUE(waitSent(1009, 1));
    const Json::Value refresh = sent(1009)[0];
    EXPECT_EQ(refresh["uid"].asInt(), kUid);
    EXPECT_EQ(refresh["vid"].asInt(), 101);
    EXPECT_EQ(refresh["skey"].asString(), kSkey);
    takeJavaCalls();
}

// --- actions ---

TEST_F(SceneTest, TheTablesOwnActionsOpenTheirPopUpsAndTheReadyObeysTheTimeWindow) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    room->actionCallBack(RoomMillionScene::kChatAction);
    driver().frames(1);
    EXPECT_NE(scene()->getChildByTag(RoomMillionChatLayer::kTag), nullptr) << driver().dump();
    RoomMillionChatLayer::stopRoomChat();
    live(0.5);
    // -2 is this test's own mark for the device's back key. Both ways, the action and the key,
    // have to open the same pop-up.
    for (int id : {RoomMillionScene::kLeaveAction, -2}) {
        SCOPED_TRACE(id);
        if (id == -2) {
            driver().pressBack();
        } else {
            room->actionCallBack(id);
        }
        driver().frames(1);
        EXPECT_NE(scene()->getChildByTag(RoomMillionBackLayer::kTag), nullptr);
        room->actionCallBack(RoomMillionScene::kCancelAction);
        RoomMillionBackLayer::stopRoomBack();
        // The pop-up slides out before it frees its tag, so the next round waits for that.
        live(0.7);
    }

    // The settlement panel's ready sends nothing; seated and after the
    // server's pre-ready it disables the hand buttons, unless the room's time
    // window is over.
    RoomModel& record = model_->rooms[MillionScript::kRoom];
    eng::Node* call = room->buttons()->getChildByTag(RoomMillionButtonLayer::kCallTag);
    ASSERT_NE(call, nullptr);
    const struct {
        const char* what;
        int ownSeat;
        bool preReady;
        bool windowOver;
        bool disables;
        bool toast;
    } cases[] = {
        {"seated after pre-ready", 3, true, false, true, false},
        {"seated before pre-ready", 3, false, false, false, false},
        {"audience", -1, true, false, false, false},
        {"seated, the window is over", 3, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        million()->mySeatId = c.ownSeat;
        room->preReadySeen = c.preReady;
        // A start of -1 sets no time limit here, while a window from 0 to 0 ended long ago. In the
        // second case the ready is refused with a toast and the buttons stay enabled.
        record.start_time = c.windowOver ? 0 : -1;
        record.end_time = 0;
        // The buttons are enabled again before each case, so that a disabled one can be put down
        // to this ready action.
        room->buttons()->setBetEnable(true);
        room->actionCallBack(RoomMillionScene::kReadyAction);
        auto* button = dynamic_cast<MyButton*>(call);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(!button->isEnabled(), c.disables);
        EXPECT_EQ(toastTexts(), c.toast
                                    ? std::vector<std::string>{KazModel::getStr("room_match_over")}
                                    : std::vector<std::string>{});
    }
    // Waits for the traffic to come to rest first, so that an unwanted message would have arrived
    // before the list is searched.
    ASSERT_TRUE(settled());
    for (const FrameServer::Message& message : server_->messages()) {
        EXPECT_EQ(message.cmd, 1001) << "nothing but the login was sent: " << message.text;
    }
}

// Leaving depends on the seat. With one, the action gives a toast and changes nothing; without
// one, the table says goodbye with 1021, switches the listener on and goes to the hall.
TEST_F(SceneTest, LeavingAsAudienceSends1021AndListensFromTheHallWhileASeatedPlayerStays) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    million()->mySeatId = 3;
    room->actionCallBack(RoomMillionScene::kHallAction);
    driver().frames(2);
    EXPECT_EQ(table(), room) << "a seated player must go down first";
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"您已上桌，需要下桌才可以退出房间哦～"});
    EXPECT_FALSE(room->goingAway);

    million()->mySeatId = -1;
    room->actionCallBack(RoomMillionScene::kHallAction);
    // Both flags are set within the action itself, before any further frame. From then on the
    // leaving table takes no events and leaves them to the listener.
    EXPECT_TRUE(room->goingAway);
    EXPECT_TRUE(room->stopPolling);
    // The change of scene takes several frames, so the test runs them until the hall shows.
    ASSERT_TRUE(pump([&] { return showsHall(); }));
    ASSERT_TRUE(waitSent(1021, 1));
    ASSERT_TRUE(waitSent(1014, 1));
    EXPECT_EQ(sent(1014)[0]["active"].asInt(), 0);
    EXPECT_EQ(million()->tvState(), 1);
    EXPECT_TRUE(listening());
    EXPECT_EQ(model_->inTable, 0);
    // If the target stayed set, a later purchase result would be delivered to a scene that no
    // longer exists.
    EXPECT_EQ(model_->selectorTarget, nullptr) << "the gone table is no result callback";
    // One switch-on for the leave and the exit: one 1014.
    EXPECT_EQ(sent(1014).size(), 1u);
    takeJavaCalls();
}

// --- the poll ---

TEST_F(SceneTest, ThePollTakesOneEventAFrameAndNoneWhileStopped) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    // The lines are counted from here, since entering the table may already have added some.
    const size_t lines = million()->chatHistory.size();
    room->stopPolling = true;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(server_->sendFrame(
            MillionScript::chat(-1, "guest", 1, 5000 + i, "line " + std::to_string(i))));
    }
    // Exactly three waiting events mean that all have arrived and none was taken, so the frame
    // count below starts from a known queue.
    ASSERT_TRUE(waitFor([&] { return client()->pendingEvents() == 3; }));
    driver().frames(3);
    EXPECT_EQ(million()->chatHistory.size(), lines) << "held while stopped";
    room->stopPolling = false;
    // One frame, one line: the history must grow by exactly one each time, which spreads a burst
    // of messages over several frames.
    for (size_t i = 1; i <= 3; ++i) {
        driver().frames(1);
        EXPECT_EQ(million()->chatHistory.size(), lines + i);
    }
    EXPECT_EQ(million()->chatHistory.back().text, "line 2") << "none lost, in order";
    takeJavaCalls();
}

TEST_F(SceneTest, ResyncDropsEverythingButTheTableState) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    const size_t lines = million()->chatHistory.size();
    // In this mode the table throws messages away until a full table state arrives, because
    // changes applied to an outdated table would leave it wrong.
    room->resyncMode = true;
    feed(MillionScript::chat(-1, "guest", 1, 5000, "dropped"));
    EXPECT_EQ(million()->chatHistory.size(), lines);
    seatAs(-1);
    EXPECT_FALSE(room->resyncMode);
    feed(MillionScript::chat(-1, "guest", 1, 5000, "taken"));
    // The count rises by one and not by two, so the line sent during the wait was dropped for good
    // and not kept for later.
    EXPECT_EQ(million()->chatHistory.size(), lines + 1);
    takeJavaCalls();
}

TEST_F(SceneTest, ALongStayAwayLogsInAgainInResyncMode) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    // The two sides of the limit: 15 seconds away is still treated as a short break, 16 leads to a
    // new login.
    for (int seconds : {15, 16}) {
        SCOPED_TRACE(seconds);
        room->resyncMode = false;
        const size_t relogins = sent(1010).size();
        model_->backFromBackground = 1;
        // The stored time is in whole seconds, so the clock is rounded down before subtracting: at
        // 1000.7 with 16 seconds away, 1000 - 16 = 984 is stored.
        model_->backgroundTime = static_cast<int>(std::floor(now_)) - seconds;
        // After the return the table waits 60 frames before it acts. 59 leave the flag standing
        // and the next one clears it, which pins the exact frame.
        driver().frames(59);
        EXPECT_EQ(model_->backFromBackground, 1) << "60 frames without polling";
        driver().frames(1);
        EXPECT_EQ(model_->backFromBackground, 0);
        EXPECT_EQ(room->resyncMode, seconds > 15);
        if (seconds > 15) {
            ASSERT_TRUE(waitSent(1010, relogins + 1));
            const Json::Value relogin = sent(1010).back();
            EXPECT_EQ(relogin["uid"].asInt(), kUid);
            EXPECT_EQ(relogin["vid"].asInt(), 101);
            EXPECT_EQ(relogin["skey"].asString(), kSkey);
            // The script answers with the table state, which ends the wait.
            ASSERT_TRUE(pump([&] { return !room->resyncMode; }));
        } else {
            // To show that no login was sent, the test first waits for the traffic to rest and
            // then compares the count.
            ASSERT_TRUE(settled());
            EXPECT_EQ(sent(1010).size(), relogins);
        }
    }
    takeJavaCalls();
}

TEST_F(SceneTest, ADropReconnectsAtOnceWithTheTablesLoginAndCountsTowardsToastAndAlert) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    // The drop raises the count before it is judged: 59 becomes 60 and brings the toast, 300
    // becomes 301 and brings the alert in place of both toast and reconnection.
    const struct {
        const char* what;
        int before;  // drops in a row already
        bool toast;
        bool alert;
    } cases[] = {
        {"the first drop", 0, false, false},
        {"the 60th drop", 59, true, false},
        {"the 301st drop", 300, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t logins = sent(1001).size();
        const size_t connections = server_->connectionCount();
        million()->disconnectCount = c.before;
        ASSERT_TRUE(server_->closeConnection());
        if (c.alert) {
            ASSERT_TRUE(pump([&] { return driver().findByType("AlertDialog", scene()); }));
            // The alert sets the count back, so a reconnection after the answer starts again from
            // nothing.
            EXPECT_EQ(million()->disconnectCount, 0);
            EXPECT_NE(driver().findByText(KazModel::getStr("room_net_error"), scene()), nullptr);
            EXPECT_EQ(server_->connectionCount(), connections) << "no reconnect before the answer";
            // OK reconnects.
            room->netError(1);
            scene()->removeChildByTag(AlertDialog::kTag, true);
        }
        // A further login is the proof of a new connection, as the table sends one each time it
        // connects.
        ASSERT_TRUE(pump([&] { return sent(1001).size() > logins; }));
        EXPECT_EQ(sent(1001).back()["zid"].asInt(), 0);
        ASSERT_TRUE(settled());
        EXPECT_EQ(million()->disconnectCount, 0) << "a message ends the count";
        // The toasts are compared as a whole list, so a second toast for the same drop would fail.
        EXPECT_EQ(toastTexts(), c.toast
                                    ? std::vector<std::string>{KazModel::getStr("room_reconnet")}
                                    : std::vector<std::string>{});
        EXPECT_EQ(table(), room);
    }
    takeJavaCalls();
}

TEST_F(SceneTest, AFailedConnectCountsAsADropAndADropWhileGoingAwayIsIgnored) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    FrameServer refusing(server_->key());
    ASSERT_TRUE(refusing.startRefusing());
    RoomModel& record = model_->rooms[MillionScript::kRoom];
    // The table takes the port from the room's record when it connects. Changing the record is
    // therefore enough to send the next attempts to the server that refuses them.
    record.port = refusing.port();
    million()->disconnectCount = 57;
    // The test closes the connection itself and empties the queue, so that this close is not
    // counted as one of the drops.
    client()->disconnect(1);
    client()->reset_response_queue();
    // From 57 the failed attempts count 58, 59, 60 and 61. The first two pass silently and the
    // last two each show the toast, which gives the two toasts expected below.
    room->netError(1);
    // Each failed connect is one more drop, reconnected at once; from the
    // 60th the toast.
    ASSERT_TRUE(pump([&] { return million()->disconnectCount >= 61; }));
    const std::vector<std::string> shown = toastTexts();
    ASSERT_GE(shown.size(), 2u);
    for (const std::string& text : shown) {
        EXPECT_EQ(text, KazModel::getStr("room_reconnet"));
    }

    // Back to the server; then a drop while going away is left alone.
    record.port = server_->port();
    const size_t logins = sent(1001).size();
    ASSERT_TRUE(pump([&] { return sent(1001).size() > logins; }));
    ASSERT_TRUE(settled());
    // Reading the toasts also clears them, so the check at the end sees just those of the last
    // part.
    toastTexts();
    room->goingAway = true;
    const size_t connections = server_->connectionCount();
    ASSERT_TRUE(server_->closeConnection());
    // Waits until the client has noticed the drop and the table has taken the event. Without that,
    // the unchanged count below could mean no more than that nothing had happened yet.
    ASSERT_TRUE(pump([&] { return !client()->isConnect() && client()->pendingEvents() == 0; }));
    // A few more frames give an unwanted reconnection the chance to show itself.
    driver().frames(5);
    EXPECT_EQ(million()->disconnectCount, 0);
    EXPECT_EQ(server_->connectionCount(), connections);
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(SceneTest, AfterGoingDownADroppedConnectionIsStillReconnected) {
    ASSERT_TRUE(enterTable(2));
    RoomMillionScene* room = table();
    ASSERT_EQ(million()->mySeatId, 2);
    // This message carries his own seat number, so the table makes him a spectator again and his
    // seat becomes -1.
    feed(R"({"cmd":4033,"seatid":2})");
    ASSERT_EQ(million()->mySeatId, -1);
    const size_t logins = sent(1001).size();
    ASSERT_TRUE(server_->closeConnection());
    // A spectator who has just stood up must be treated like one who never sat: the drop brings a
    // new login, with "zid" 0, and the same scene stays.
    ASSERT_TRUE(pump([&] { return sent(1001).size() > logins; }));
    EXPECT_EQ(sent(1001).back()["zid"].asInt(), 0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(table(), room);
    EXPECT_TRUE(client()->isConnect());
}

TEST_F(SceneTest, AReconnectWithoutARoomRecordAndTheAlertsCancelGoToTheHall) {
    for (const char* how : {"no record", "cancel"}) {
        SCOPED_TRACE(how);
        // The first round erases the record, so it is built again at the start of each round;
        // without it the table could not be entered a second time.
        model_->rooms[MillionScript::kRoom].id = MillionScript::kRoom;
        model_->rooms[MillionScript::kRoom].ip = "127.0.0.1";
        ASSERT_TRUE(enterTable());
        if (std::string(how) == "no record") {
            model_->rooms.erase(MillionScript::kRoom);
            // 1 asks for a reconnection, but without the record there is no address to connect to,
            // so the table goes to the hall instead.
            table()->netError(1);
        } else {
            // 0 is the cancel of the alert.
            table()->netError(0);
        }
        ASSERT_TRUE(pump([&] { return showsHall(); }));
        EXPECT_EQ(million()->tvState(), 1) << "the hall listens";
        // Leaving switched the listener on. It is turned off so that the next round enters the
        // table from the same state as the first.
        RoomMillionModel::getInstance()->setTVState(0);
        takeJavaCalls();
    }
}

TEST_F(SceneTest, ALoginTakenOverElsewhereStopsThePollSends1002AndAsksThroughTheAlert) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    // Set before the message arrives, because the alert's text is made with this number.
    model_->tel = "400-800-1234";
    feed(R"({"cmd":4002,"code":7})");
    EXPECT_EQ(driver().findByType("AlertDialog", scene()), nullptr) << "other codes do nothing";
    feed(R"({"cmd":4002,"code":505})");
    // The poll is taken off the scheduler altogether, which goes further than the stopPolling
    // flag: the table handles no more messages while the question is open.
    EXPECT_FALSE(room->isScheduled(eng::selector(&RoomMillionScene::updateGame)));
    ASSERT_TRUE(waitSent(1002, 1));
    auto* dialog = dynamic_cast<AlertDialog*>(driver().findByType("AlertDialog", scene()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(driver().findByText(KazModel::getStr("room_saft_title"), scene()), nullptr);
    EXPECT_NE(
        driver().findByText(
            TextFormat::format(KazModel::getStr("room_saft_content"), {model_->tel}), scene()),
        nullptr);
    takeJavaCalls();
}

// --- small table messages ---

TEST_F(SceneTest, ChatLinesGoToTheHistoryAndShowAsBubbleLineOrInTheOpenPopUp) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    million()->mySeatId = -1;
    million()->players[1].uid = MillionScript::kUids[0];
    const struct {
        const char* what;
        int seatid;
        bool popUp;
        bool bubble;  // a speech bubble with the text on the tips
        bool line;    // the audience line box
    } cases[] = {
        {"a seated player", 1, false, true, false},
        {"an audience member", -1, false, false, true},
        {"an audience member, the pop-up open", -1, true, false, false},
        {"a seated player, the pop-up open", 2, true, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The box of an earlier case may still be there and would be taken for the one of this
        // case.
        room->tips()->removeChildByTag(RoomMillionTipLayer::kLineBoxTag, true);
        if (c.popUp) {
            RoomMillionChatLayer::startRoomChat(50, 0);
            driver().frames(1);
        }
        // Each case says something new, so a search by text cannot find a bubble left over from an
        // earlier one.
        const std::string said = "said " + std::to_string(++n);
        const size_t lines = million()->chatHistory.size();
        feed(MillionScript::chat(c.seatid, "guest", 2, 6000, said));
        // The history holds 30 lines at most. With 29 it grows to 30, and with 30 it stays at 30,
        // while the newest line is still the last.
        EXPECT_EQ(million()->chatHistory.size(), std::min<size_t>(lines + 1, 30));
        EXPECT_EQ(million()->chatHistory.back().text, said);
        EXPECT_EQ(million()->chatHistory.back().name, "guest");
        eng::Node* onTips = driver().findByText(said, room->tips());
        const bool lineShown = room->tips()->getChildByTag(RoomMillionTipLayer::kLineBoxTag);
        // The line box lies on the tips layer too, so text found there counts as a bubble only
        // when no box is present.
        EXPECT_EQ(onTips != nullptr && !lineShown, c.bubble);
        EXPECT_EQ(lineShown, c.line);
        if (c.popUp) {
            eng::Node* popUp = scene()->getChildByTag(RoomMillionChatLayer::kTag);
            ASSERT_NE(popUp, nullptr);
            EXPECT_NE(driver().findByText(said, popUp), nullptr) << "the open list takes it";
            RoomMillionChatLayer::stopRoomChat();
            live(0.5);
        }
    }
    takeJavaCalls();
}

TEST_F(SceneTest, FacesBigFacesAndBoxesShowWhereTheirRulesAllow) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* room = table();
    million()->mySeatId = -1;
    // A uid of 0 makes seat 0 empty and the one below fills seat 1; the big-face cases depend on
    // this difference between the senders.
    million()->players[0].uid = 0;
    million()->players[1].uid = MillionScript::kUids[0];
    const struct {
        const char* what;
        std::string message;
        bool shows;
    } cases[] = {
        {"a face", MillionScript::face(2, 3), true},
        {"a face of a bad seat", MillionScript::face(9, 3), false},
        {"a big face from a seated player", MillionScript::bigFace(1, 2, 4), true},
        {"a big face from an empty seat", MillionScript::bigFace(0, 2, 4), false},
        {"a box at position 1", MillionScript::box(1, 1, 500), true},
        {"no box at position 0", MillionScript::box(0, 1, 500), false},
        {"a bet refusal changes nothing", R"({"cmd":4013})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An effect shows as an additional child of the tips layer, so a comparison of the counts
        // is enough and the test need not know what each effect is made of.
        const size_t before = room->tips()->getChildrenCount();
        feed(c.message);
        EXPECT_EQ(room->tips()->getChildrenCount() > before, c.shows);
        // The wait also matters for the next case: an old effect that ended during its check would
        // lower the count and hide a new one.
        live(5);  // every effect has gone
    }
    // The table state turned it on; a hand start would have cleared it.
    room->preReadySeen = false;
    feed(R"({"cmd":4015})");
    EXPECT_TRUE(room->preReadySeen);
    takeJavaCalls();
}

// --- shake ---

TEST_F(SceneTest, AShakeBetsOnTheLotteryWhenArmedOnAndRichEnough) {
    // Lives until the test ends, so that every time value the shake works out is in the same zone.
    LocalZone utc;
    ASSERT_TRUE(enterTable());
    model_->lotteryOpen = 1;
    model_->lottery_shake_buy = 1;
    GlobalInstance* lottery = GlobalInstance::getInstance();
    // The cases are written in m/s² while the sensor reports in units of g, so the values are
    // divided by 9.81: 16 becomes about 1.63. One frame then passes for the scene to react.
    auto reading = [&](double x, double y) {
        driver().accelerate(static_cast<float>(x / 9.81), static_cast<float>(y / 9.81), 0);
        driver().frames(1);
    };
    // A shake needs a strong reading on both axes: (20, 3) fails although 20 is more than 16. It
    // also has to be armed, come at least two seconds after the last one, and find more than 70000
    // gold. Each case changes one of these.
    const struct {
        const char* what;
        double x, y;  // the reading, in m/s^2
        bool armed;   // before the reading
        int money;
        double gap;  // seconds since the last acting shake
        // The stored time then lies a day ahead, as after the device's clock was set back. The
        // shake must still bet, or it would be blocked until the clock caught up.
        bool ahead;  // the stored time lies after now
        bool bets;
        const char* toast;
    } cases[] = {
        {"(20, 3) is no shake", 20, 3, true, 100000, 5, false, false, nullptr},
        {"(16, -16) bets", 16, -16, true, 100000, 5, false, true, nullptr},
        {"not armed", 16, -16, false, 100000, 5, false, false, nullptr},
        {"one second later", 16, -16, true, 100000, 1, false, false, nullptr},
        {"two seconds later", 16, -16, true, 100000, 2, false, true, nullptr},
        {"a stored time after now", 16, -16, true, 100000, 0, true, true, nullptr},
        {"70000 gold", 16, -16, true, 70000, 5, false, false, "lottery_noGold"},
        {"70001 gold", 16, -16, true, 70001, 5, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_->shakeReady = c.armed ? 1 : 0;
        model_->money = c.money;
        lottery->lstate = 1;
        // A bet closes its field, so the flags are cleared before each case and a 1 in the first
        // one afterwards belongs to this shake.
        for (int& closed : lottery->bet_closed) {
            closed = 0;
        }
        const int now = Utils::getCurrentTime();
        model_->lastShakeTime = c.ahead ? now + 86400 : now - static_cast<int>(c.gap);
        // Clears the recorded calls, so that the vibration counted below comes from this reading.
        takeJavaCalls();
        reading(c.x, c.y);
        EXPECT_EQ(testsupport::javaCallsNamed("setVibrate").size(), c.bets ? 1u : 0u);
        EXPECT_EQ(lottery->bet_closed[0], c.bets ? 1 : 0);
        EXPECT_EQ(toastTexts(), c.toast ? std::vector<std::string>{KazModel::getStr(c.toast)}
                                        : std::vector<std::string>{});
    }
    // (20, 3) does not arm; a reading at rest does.
    model_->shakeReady = 0;
    reading(20, 3);
    EXPECT_EQ(model_->shakeReady, 0);
    // A reading close to zero on both axes arms the shake again, so a device that keeps moving
    // does not bet over and over.
    reading(0.005, -0.005);
    EXPECT_EQ(model_->shakeReady, 1);
    takeJavaCalls();
}

// --- the listener outside the table ---

TEST_F(SceneTest, TheListenerInTheHallTakesResultsAndNothingElse) {
    ASSERT_TRUE(enterTable());
    million()->mySeatId = -1;
    table()->actionCallBack(RoomMillionScene::kHallAction);
    ASSERT_TRUE(pump([&] { return showsHall(); }));
    // The request to listen must have reached the server before the test plays out results as the
    // table would send them.
    ASSERT_TRUE(waitSent(1014, 1));
    takeJavaCalls();

    // Backed seat 1 and seat 2 won: one toast, and the reset silences the
    // next hand's end. A result (4036, 4039) marks that a push was taken.
    auto backSeat1 = [&] {
        million()->players[1].uid = MillionScript::kUids[0];
        million()->players[1].millionVal2 = 2;
        million()->players[2].uid = MillionScript::kUids[1];
    };
    int gold = 2000000;
    // Sends the messages followed by one result that sets the gold to a new amount. Events are
    // taken in order, so once the model shows that amount, everything before it has been handled.
    // With `reset` the marker is a win, which clears the bets; otherwise it is a tip, which leaves
    // them.
    auto marked = [&](std::vector<std::string> messages, bool reset) {
        // A new amount for each call, or the wait would be over at once on the amount of the
        // previous one.
        ++gold;
        messages.push_back(reset ? MillionScript::win(gold, 1)
                                 : MillionScript::tipped(gold, 1, "east"));
        return push(messages, [&] { return model_->money == gold; });
    };
    const std::string won = "恭喜你，本场比赛压中1";
    const std::string tip = "east豪气盖天，特此打赏你1金，以感谢你对他的支持";
    backSeat1();
    // Seat 2 wins while he backed seat 1, so the "lost" toast comes first and then that of the
    // marker.
    ASSERT_TRUE(marked({MillionScript::gameEnd(2, {1, 2}, 2000, 1000)}, false));
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"很遗憾，你万人场押注没有中", tip}));
    EXPECT_EQ(million()->players[1].millionVal2, 0) << "the hand's end resets the model";
    ASSERT_TRUE(marked({MillionScript::gameEnd(2, {1, 2}, 2000, 1000)}, false));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{tip}) << "nothing backed any more";
    // The backed seat winning gives no "lost" toast.
    backSeat1();
    ASSERT_TRUE(marked({MillionScript::gameEnd(1, {1, 2}, 2000, 1000)}, false));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{tip});

    // Others are ignored: a chat line is not recorded; a tip resets nothing.
    backSeat1();
    const size_t lines = million()->chatHistory.size();
    // The three ignored messages are sent ahead of the marker, so they have been taken by the time
    // the history and the bet are compared.
    ASSERT_TRUE(marked({MillionScript::chat(-1, "guest", 1, 1, "ignored"),
                        MillionScript::face(1, 2), R"({"cmd":4006,"seatid":2})"},
                       false));
    EXPECT_EQ(million()->chatHistory.size(), lines);
    EXPECT_EQ(million()->players[1].millionVal2, 2);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{tip});

    // His backing won: gold, the toast, the reset.
    ASSERT_TRUE(marked({}, true));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{won});
    EXPECT_EQ(million()->players[1].millionVal2, 0);

    // A new connection logs the listener in with "zid" 1; the login's answer
    // switches it on again.
    const size_t listens = sent(1014).size();
    // The connection is made by hand, as no table is there to do it. The listener has to notice it
    // and log in without help.
    client()->disconnect(1);
    client()->reset_response_queue();
    client()->set_host_port("127.0.0.1", server_->port());
    client()->connect();
    ASSERT_TRUE(waitSent(1001, 2));
    EXPECT_EQ(sent(1001).back()["zid"].asInt(), 1);
    EXPECT_EQ(sent(1001).back()["vid"].asInt(), 101);
    ASSERT_TRUE(waitSent(1014, listens + 1));
    EXPECT_TRUE(listening());
    takeJavaCalls();
}

TEST_F(SceneTest, SwitchingTheListenerOnTwiceKeepsOnePollAndOffStopsIt) {
    ASSERT_TRUE(enterTable());
    RoomMillionModel* model = million();
    model->setTVState(1);
    model->setTVState(1);
    // Each call sends its own request, so two arrive, although the poll behind them must still be
    // a single one.
    ASSERT_TRUE(waitSent(1014, 2));
    EXPECT_TRUE(listening());
    table()->stopPolling = true;  // the table itself takes nothing meanwhile
    // What the client reported before (its sends) is taken first.
    ASSERT_TRUE(pump([&] { return client()->pendingEvents() == 0; }));
    // The one poll takes one event a frame.
    for (int i = 0; i < 2; ++i) {
        // The amounts 100 and 101 show which of the two results has been taken.
        ASSERT_TRUE(server_->sendFrame(MillionScript::win(100 + i, 1)));
    }
    ASSERT_TRUE(waitFor([&] { return client()->pendingEvents() >= 2; }));
    // After one frame the gold must be 100. A second poll on the scheduler would have taken both
    // results and shown 101.
    driver().frames(1);
    EXPECT_EQ(model_->money, 100);
    driver().frames(1);
    EXPECT_EQ(model_->money, 101);
    model->setTVState(0);
    EXPECT_FALSE(listening());
    takeJavaCalls();
}

TEST_F(SceneTest, AForcedReEntryLeavesTheListenerOffForTheNewTable) {
    ASSERT_TRUE(enterTable());
    RoomMillionScene* old = table();
    // During the half-second fade the old and the new table exist side by side. The old one's exit
    // must therefore not switch the listener on or clear what the new one has registered.
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(0.5f, RoomMillionScene::scene()));
    ASSERT_TRUE(pump([&] { return table() != nullptr && table() != old; }));
    // Gives the fade time to finish, so that the old table is gone before the state is checked.
    live(1);
    EXPECT_EQ(million()->tvState(), 0);
    EXPECT_FALSE(listening());
    // The target must be the new table. An exit that cleared it without looking whose it was would
    // leave nullptr here.
    EXPECT_EQ(model_->selectorTarget, table());
    ASSERT_TRUE(settled()) << "the new table takes the events";
    EXPECT_TRUE(sent(1014).empty());
    takeJavaCalls();
}

// --- end to end ---

TEST_F(SceneTest, FromTheHallsItemIntoTheTableThroughADropAndBackToTheHallsResults) {
    model_->broadcast_room = 1;
    eng::Director::getInstance()->replaceScene(GameHall::scene());
    driver().frames(2);
    auto* list =
        dynamic_cast<MyListView*>(driver().find("100000/" + std::to_string(GameHall::kListTag)));
    ASSERT_NE(list, nullptr) << driver().dump();
    eng::Node* item = list->getItemByTag(GameHall::kMillionItem);
    ASSERT_NE(item, nullptr) << driver().dump();
    const eng::Size size = item->getContentSize();
    // The tap needs a screen point, so the middle of the item is worked out in its own coordinates
    // and then converted.
    const eng::Point at = item->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
    driver().tap(at.x, at.y);
    driver().frames(1);

    ASSERT_TRUE(reachTable(0));
    const std::vector<ApiServer::Request> ports = api_.requestsFor("GamePort");
    // Exactly one request for the port: a single tap must not start two entries.
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].param()["id"].asInt(), 301);
    const Json::Value login = sent(1001).at(0);
    EXPECT_EQ(login["uid"].asInt(), kUid);
    EXPECT_EQ(login["vid"].asInt(), 101);
    EXPECT_EQ(login["zid"].asInt(), 0);
    EXPECT_EQ(login["skey"].asString(), kSkey);
    EXPECT_EQ(million()->roomId, 301);
    EXPECT_EQ(million()->tvState(), 0);
    EXPECT_FALSE(table()->resyncMode);

    // The server drops the connection: the table logs in again and takes the
    // table state.
    ASSERT_TRUE(server_->closeConnection());
    // Two logins in all, the first from entering and the second after the drop, with a second
    // connection to match.
    ASSERT_TRUE(pump([&] { return sent(1001).size() == 2; }));
    EXPECT_EQ(sent(1001)[1]["zid"].asInt(), 0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(server_->connectionCount(), 2u);

    // Out through the leave pop-up's leave; a result reaches the hall.
    million()->mySeatId = -1;
    driver().pressBack();
    // The pop-up takes no touch while it slides in, so half a second passes before its leave
    // button is used.
    live(0.5);
    leaveAndHearAResult();
    EXPECT_TRUE(showsHall());
}

}  // namespace
