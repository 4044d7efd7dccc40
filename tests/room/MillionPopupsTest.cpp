// The million table's info strip, leave pop-up, rules and go-up queue on a
// test scene; the queue's requests reach the loopback frame server through the
// real million table client.

#include <json/json.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Scene/RoomMillion/RoomMillionBackLayer.h"
#include "Scene/RoomMillion/RoomMillionHelp.h"
#include "Scene/RoomMillion/RoomMillionInfoLayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "Scene/RoomMillion/RoomMillionUpList.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "net/JPacket.h"
#include "net/RoomMillionTcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/room/PopupFixture.h"
#include "tests/support/FastNetTimings.h"
#include "utils/Utils.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace roomtest {
namespace {

using testsupport::FrameServer;

// Builds the string table that the info strip takes its tips from, with one "roomTip_n" key for
// each n from 1 to kTipCount. The texts all differ and carry their number, so a shown line can be
// matched to its tip: tip 7 reads "提示7".
std::string tipTable() {
    std::string body;
    for (int n = 1; n <= RoomMillionInfoLayer::kTipCount; ++n) {
        body += "<key>roomTip_" + std::to_string(n) + "</key><string>提示" + std::to_string(n) +
                "</string>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Turns JSON text into a value, so that messages compare by content and neither key order nor
// spacing matters. Bad text fails the running test through EXPECT_TRUE without ending it, because
// an ASSERT cannot be used in a function that returns a value.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// Every label text under `node`.
void collectTexts(eng::Node* node, std::vector<std::string>& out) {
    // The node itself is tested before its children, and the walk goes on below a label too, so
    // the texts come out in depth-first order with the parent's text first.
    if (auto* label = dynamic_cast<eng::LabelTTF*>(node)) {
        out.push_back(label->getString());
    }
    for (eng::Node* child : node->getChildren()) {
        collectTexts(child, out);
    }
}

// Looks for a label whose whole text equals `text`; a label that merely contains it does not
// count. Visibility is not looked at, so a hidden label matches too. A null node shows nothing and
// gives false.
bool showsText(eng::Node* node, const std::string& text) {
    std::vector<std::string> texts;
    if (node) {
        collectTexts(node, texts);
    }
    for (const std::string& t : texts) {
        if (t == text) {
            return true;
        }
    }
    return false;
}

// Fixture for the table's pop-ups on the test scene that PopupTest provides. The table model and
// the client are singletons that outlive a test, so SetUp and TearDown both put shared state back.
// The frame server is optional: a test that expects messages calls connect() first, the others
// leave server_ null.
class MillionPopupsTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the code below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        million_ = RoomMillionModel::getInstance();
        million_->init();
        // -1 means no seat, so a test starts as a spectator unless it sets a seat itself.
        million_->mySeatId = -1;
        model_->configTable.load(eng::parsePlistDictionary(tipTable()));
        // The room's record starts out missing, because the queue list behaves differently with
        // and without it. A test that needs the record creates it through rooms[kRoomId].
        model_->rooms.erase(RoomMillionModel::kRoomId);
    }
    void TearDown() override {
        // A server exists only if the test called connect(). The client is disconnected and its
        // queue emptied before the server goes, so that no event of this connection waits in the
        // singleton client for the next test.
        if (server_) {
            RoomMillionTcpClient::getInstance()->disconnect(1);
            RoomMillionTcpClient::getInstance()->reset_response_queue();
            server_.reset();
        }
        model_->rooms.erase(RoomMillionModel::kRoomId);
        testsupport::clearJavaCalls();
        PopupTest::TearDown();
    }
    // Joins the real client to a fresh loopback server. The ASSERTs in here return from this
    // helper alone, so a test has to wrap the call in ASSERT_NO_FATAL_FAILURE to stop when the
    // connection fails.
    void connect() {
        // The key is fetched first because the frame server is constructed with it.
        key_ = nettest::useBuildSettings();
        server_ = std::make_unique<FrameServer>(key_);
        ASSERT_TRUE(server_->start());
        RoomMillionTcpClient* client = RoomMillionTcpClient::getInstance();
        // The short timings go in before init and the connection, so that both already run with
        // them.
        client->setTimings(testsupport::fastTimings());
        ASSERT_EQ(client->init(), 1);
        // An earlier table's exit may have left the listener's events behind.
        client->reset_response_queue();
        ASSERT_TRUE(nettest::connectTo(*client, *server_));
    }
    // Waits for at least `count` messages, then returns all that have arrived, which may be more.
    // Comparing the result with a complete list therefore also catches an extra message that is
    // already in. It reads server_, so connect() must have run.
    std::vector<Json::Value> sent(size_t count) {
        EXPECT_TRUE(server_->waitForMessages(count)) << "fewer than " << count << " messages";
        std::vector<Json::Value> out;
        for (const FrameServer::Message& m : server_->messages()) {
            out.push_back(parsed(m.text));
        }
        return out;
    }

    // Opens the leave pop-up and points its callback at reports_, which collects the ids it
    // reports. Returns null when startRoomBack refuses, and then no callback is set.
    RoomMillionBackLayer* openBack() {
        RoomMillionBackLayer* popup = RoomMillionBackLayer::startRoomBack(50, 0);
        if (popup) {
            popup->setSelector(&reports_, eng::selector(&Reports::take));
        }
        return popup;
    }
    // Looks the pop-up up afresh on each call, because it removes itself and a kept pointer would
    // dangle. The cast gives null both when the tag is free and when a node of another class holds
    // it.
    static RoomMillionBackLayer* back() {
        return dynamic_cast<RoomMillionBackLayer*>(onScene(RoomMillionBackLayer::kTag));
    }

    // Opens the queue list as the scene does, from the kept queue message.
    RoomMillionUpList* openQueue(const std::string& message) {
        // The message goes into the global that the list is then initialised from, and a test can
        // read the same global afterwards to compare the figures.
        up_table_Info_million.tojson() = parsed(message);
        RoomMillionUpList* list = RoomMillionUpList::create();
        if (list) {
            // The list gets its content before it joins the scene, and one frame passes before the
            // caller touches it.
            list->myInit(up_table_Info_million);
            scene()->addChild(list, RoomMillionUpList::kZOrder, RoomMillionUpList::kTag);
            driver().frames(1);
        }
        return list;
    }
    // Gives null once the list has left the scene, which is how the tests see that a touch or the
    // back key closed it.
    static RoomMillionUpList* queue() {
        return dynamic_cast<RoomMillionUpList*>(onScene(RoomMillionUpList::kTag));
    }

    RoomMillionModel* million_ = nullptr;
    unsigned char key_ = 0;
    // Null until connect() runs; TearDown uses that to tell whether there is a connection to undo.
    std::unique_ptr<FrameServer> server_;
};

// tipIndex() is the place within the cycle, from 0 to 23, while currentTip() is the number of the
// tip shown there, from 1 to 24. Two cycles are run so that the step from the last tip to a new
// cycle is covered as well.
TEST_F(MillionPopupsTest, TipsShowEachOfTheTwentyFourOncePerCycleTheLastOneLast) {
    RoomMillionInfoLayer* info = RoomMillionInfoLayer::create();
    ASSERT_NE(info, nullptr);
    scene()->addChild(info);
    auto* line = dynamic_cast<eng::LabelTTF*>(info->getChildByTag(RoomMillionInfoLayer::kTipTag));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());

    info->startTip();
    EXPECT_TRUE(line->isVisible());
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        std::vector<int> shown;
        for (int i = 0; i < RoomMillionInfoLayer::kTipCount; ++i) {
            EXPECT_EQ(info->tipIndex(), i);
            shown.push_back(info->currentTip());
            EXPECT_EQ(line->getString(), "提示" + std::to_string(info->currentTip()));
            // Each step goes just past one ten-second change. The extra 0.05 seconds add up to 2.4
            // over the 48 steps, well under one interval, so no change is skipped or counted
            // twice.
            driver().advance(10.05);
        }
        // 24 different numbers in 24 steps mean that no tip was repeated or left out. Their order
        // is left open except for the last place, which tip 24 must take.
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), 24u);
        EXPECT_EQ(shown.back(), 24);
        EXPECT_EQ(info->tipIndex(), 0) << "a new cycle";
    }
    // 25 seconds cover two changes, at 10 and 20, which leaves the index at 2. The restart below
    // thus has a running cycle to throw away.
    driver().advance(25);
    EXPECT_EQ(info->tipIndex(), 2);
    info->startTip();
    EXPECT_EQ(info->tipIndex(), 0) << "a restart begins a fresh cycle";

    info->stopTip();
    EXPECT_FALSE(line->isVisible());
    // Three changes would fall into these 30 seconds if the timer still ran, so an index of 0
    // shows that stopTip ended it and did not just hide the line.
    driver().advance(30);
    EXPECT_EQ(info->tipIndex(), 0);
}

TEST_F(MillionPopupsTest, TheStripShowsTheFiguresAndTheRoundOffTheScreen) {
    // The limit is set before the strip is built and the round written, because the round label
    // shows both numbers: round 3 of 15 reads "3/15".
    million_->maxRounds = 15;
    RoomMillionInfoLayer* info = RoomMillionInfoLayer::create();
    ASSERT_NE(info, nullptr);
    scene()->addChild(info);
    info->setCurBet(4000);
    info->setTotalBet(123456);
    info->setCurRound(3);
    auto* bet =
        dynamic_cast<eng::LabelAtlas*>(info->getChildByTag(RoomMillionInfoLayer::kCurBetTag));
    auto* pot = dynamic_cast<eng::LabelTTF*>(info->getChildByTag(RoomMillionInfoLayer::kPotTag));
    auto* round =
        dynamic_cast<eng::LabelTTF*>(info->getChildByTag(RoomMillionInfoLayer::kRoundTag));
    auto* clock =
        dynamic_cast<eng::LabelTTF*>(info->getChildByTag(RoomMillionInfoLayer::kClockTag));
    // A cast gives null for a missing child and for one of the wrong class alike; the dump of the
    // scene in the message tells the two apart.
    ASSERT_TRUE(bet && pot && round && clock) << driver().dump();
    EXPECT_EQ(bet->getString(), "4000");
    EXPECT_EQ(pot->getString(), "123456");
    EXPECT_EQ(round->getString(), "3/15");
    // The screen is 480 high, with its centre at y 240, so a label above 480 keeps its text up to
    // date without being seen.
    EXPECT_GT(round->getPosition().y, 480) << "placed off the screen";
    EXPECT_EQ(clock->getString(), Utils::getCurTimeHM());
    EXPECT_FALSE(info->isWeedOut());

    eng::Node* potBack = info->getChildByTag(RoomMillionInfoLayer::kPotBackTag);
    ASSERT_NE(potBack, nullptr);
    // Hiding comes first and showing second, so the second pass proves that a hidden pot can come
    // back. The label and its background have to change together.
    for (bool visible : {false, true}) {
        info->setTotalBetVisible(visible);
        EXPECT_EQ(pot->isVisible(), visible);
        EXPECT_EQ(potBack->isVisible(), visible);
    }
}

TEST_F(MillionPopupsTest, TheBackKeyWaitsForTheSlideInThenClosesWithTheSlide) {
    table_->onBack = [this] { openBack(); };
    driver().pressBack();
    ASSERT_NE(back(), nullptr);
    driver().pressBack();
    EXPECT_EQ(table_->backs, 1) << "the pop-up holds the back key";
    // The extra 0.1 seconds carry the clock safely past the end of the slide. The pop-up must
    // still be there, which shows that the early press was dropped and not kept for later.
    driver().advance(RoomMillionBackLayer::kSlideSeconds + 0.1);
    ASSERT_NE(back(), nullptr) << "the press during the slide-in closed it";
    EXPECT_EQ(back()->getChildByTag(RoomMillionBackLayer::kContainerTag)->getPosition(),
              eng::Point(400, 240));
    driver().pressBack();
    // The press after the slide-in starts the slide out, so the node stays on the scene until that
    // has run.
    ASSERT_NE(back(), nullptr) << "removed before its slide";
    driver().advance(RoomMillionBackLayer::kSlideSeconds + 0.1);
    EXPECT_EQ(back(), nullptr);
    // Closing with the back key reports no id, unlike the leave and cancel buttons.
    EXPECT_TRUE(reports_.ids.empty());
}

TEST_F(MillionPopupsTest, LeaveAndCancelReportAndGoAtOnceATouchOutsideClosesSilently) {
    const struct {
        const char* what;
        // Points inside the box are written as its corner plus an offset: "leave" is 106 + 147 =
        // 253 by 158 + 88 = 246. The box is centred on the screen, as (106 + 694) / 2 = 400 and
        // (158 + 322) / 2 = 240.
        float x, y;  // screen points; the box spans 106..694 by 158..322
        std::vector<int> reports;
        // goesAtOnce is checked straight after the tap with no time passed, closes after one
        // slide's length. A tap beside the box has false and true, because the pop-up slides out
        // first.
        bool goesAtOnce, closes;
    } cases[] = {
        {"leave", 106 + 147, 158 + 88, {22}, true, true},
        {"cancel", 106 + 441, 158 + 88, {23}, true, true},
        {"the tip line", 106 + 300, 158 + 30, {}, false, false},
        {"beside the box", 50, 240, {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.ids.clear();
        ASSERT_NE(openBack(), nullptr);
        // The pop-up ignores input while it slides in, so the tap has to wait for the end of the
        // slide.
        driver().advance(RoomMillionBackLayer::kSlideSeconds + 0.1);
        driver().tap(c.x, c.y);
        EXPECT_EQ(reports_.ids, c.reports);
        EXPECT_EQ(back() == nullptr, c.goesAtOnce);
        driver().advance(RoomMillionBackLayer::kSlideSeconds + 0.1);
        EXPECT_EQ(back() == nullptr, c.closes);
        // None of the taps may reach the table below, not even the one beside the box.
        EXPECT_EQ(table_->touches, 0);
        // The tap on the tip line leaves the pop-up open. It is closed here because the next case
        // could not open one while the tag is still held.
        RoomMillionBackLayer::stopRoomBack();
        driver().advance(RoomMillionBackLayer::kSlideSeconds + 0.1);
        ASSERT_EQ(back(), nullptr);
    }
}

// The tag acts as the lock: any node that holds it, here a plain layer, makes startRoomBack return
// null, and the node that was there stays untouched.
TEST_F(MillionPopupsTest, NoLeavePopUpWhileAnotherPopUpHoldsItsTag) {
    eng::Layer* card = eng::Layer::create();
    scene()->addChild(card, 0, RoomMillionBackLayer::kTag);
    EXPECT_EQ(openBack(), nullptr);
    EXPECT_EQ(onScene(RoomMillionBackLayer::kTag), card);
}

TEST_F(MillionPopupsTest, HelpSwallowsTouchesWhileSlidingInThenAnyTouchClosesIt) {
    eng::Node* help = RoomMillionHelp::startGameHelp();
    ASSERT_NE(help, nullptr);
    // A repeated call returns the node already on the scene, so the pointer stays the same.
    EXPECT_EQ(RoomMillionHelp::startGameHelp(), help) << "a second press opens no second one";
    driver().frames(1);
    tap(eng::Point(400, 240));
    EXPECT_EQ(onScene(RoomMillionHelp::kTag), help) << "closed during the slide-in";
    driver().advance(RoomMillionHelp::kSlideSeconds + 0.1);
    EXPECT_EQ(help->getChildByTag(RoomMillionHelp::kPanelTag)->getPosition(), eng::Point(400, 240));
    // Unlike the leave pop-up, whose box keeps it open, the help closes on a touch of its own
    // picture.
    tap(eng::Point(400, 240));  // on the picture
    EXPECT_EQ(onScene(RoomMillionHelp::kTag), help) << "it slides out first";
    driver().advance(RoomMillionHelp::kSlideSeconds + 0.1);
    EXPECT_EQ(onScene(RoomMillionHelp::kTag), nullptr);
    EXPECT_EQ(table_->touches, 0);
}

TEST_F(MillionPopupsTest, NoHelpWhileTheSettingsHoldTheTag) {
    eng::Layer* settings = eng::Layer::create();
    scene()->addChild(settings, 0, RoomMillionHelp::kTag);
    // startGameHelp returns whatever node holds the tag, so a non-null result alone does not prove
    // that a help was opened. The search by type below settles that.
    EXPECT_EQ(RoomMillionHelp::startGameHelp(), settings);
    EXPECT_TRUE(driver().findAllByType("RoomMillionHelp").empty());
}

// The down button shows when he has a seat or a place in the queue. The up button shows for a
// spectator who is not queued, and also for a seated player who is. A down_tag of 1 disables the
// down button and takes the status line; otherwise the line gives the place of a queued spectator.
TEST_F(MillionPopupsTest, TheQueueShowsTheButtonAndStatusOfRankSeatAndDownTag) {
    const struct {
        const char* what;
        int rank, seat, downTag;
        bool up, down, downEnabled;
        const char* status;
    } cases[] = {
        {"spectator, not queued", -1, -1, 0, true, false, true, ""},
        {"seated, asked to go down", -1, 2, 1, false, true, false, "已申请下桌，本局结束自动下桌"},
        {"seated", -1, 2, 0, false, true, true, ""},
        {"spectator at place 3", 3, -1, 0, false, true, true, "当前排在: 3"},
        {"queued while seated", 1, 4, 0, true, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The seat comes from the table model and not from the message, so it has to be set before
        // the list is built.
        million_->mySeatId = c.seat;
        RoomMillionUpList* list =
            openQueue(R"({"number": 0, "players": [], "rank": )" + std::to_string(c.rank) +
                      R"(, "down_tag": )" + std::to_string(c.downTag) +
                      R"(, "limit_money": 0, "stand_money": 0, "base_money": 0})");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getUpButton()->isVisible(), c.up);
        EXPECT_EQ(list->getDownButton()->isVisible(), c.down);
        EXPECT_EQ(list->getDownButton()->isEnabled(), c.downEnabled);
        EXPECT_EQ(list->getStatus()->getString(), c.status);
        // The list is taken off before the next case, or two lists would share the tag.
        list->removeFromParentAndCleanup(true);
    }
}

// Limits are shown in whole ten thousands, rounded down: 500000 gives "50 万", while 5000 and 9999
// both give "0 万". The base amount stays as it is, so 1000 reads "1000".
TEST_F(MillionPopupsTest, TheQueueListsThePlayersAndTheConditionsInTenThousands) {
    // With the room's record present the list also writes the message's limits into it, which the
    // end of each case checks.
    model_->rooms[RoomMillionModel::kRoomId].id = RoomMillionModel::kRoomId;
    const struct {
        const char* what;
        const char* message;
        std::vector<std::string> texts;
        // -1 means that no list view exists at all, as with an empty queue, which shows a line of
        // text in its place. The last case has a count of 3 but one player, and the rows follow
        // the players.
        int rows;
    } cases[] = {
        {"two queued",
         R"({"number": 2, "players": [{"name": "一二三四五六七八", "money": 600000},
             {"name": "乙", "money": 520000}], "rank": -1, "limit_money": 500000,
             "stand_money": 200000, "base_money": 1000})",
         {"1、" + Utils::parseName(6, "一二三四五六七八"), "600000", "2、乙", "520000", "50 万",
          "20 万", "1000", " 下桌"},
         2},
        {"empty queue",
         R"({"number": 0, "rank": -1, "limit_money": 5000, "stand_money": 9999,
             "base_money": 50})",
         {"还没有人申请哦～", "0 万", "50"},
         -1},
        {"fewer players than the count",
         R"({"number": 3, "players": [{"name": "甲", "money": 1}],
             "rank": -1, "limit_money": 0, "stand_money": 0, "base_money": 0})",
         {"1、甲"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoomMillionUpList* list = openQueue(c.message);
        ASSERT_NE(list, nullptr);
        for (const std::string& text : c.texts) {
            EXPECT_TRUE(showsText(list, text)) << text << "\n" << driver().dump();
        }
        // The list view sits inside the panel, so the lookup takes two steps. With no list there
        // the cast gives null, which becomes -1 below.
        auto* rows = dynamic_cast<MyListView*>(list->getChildByTag(RoomMillionUpList::kPanelTag)
                                                   ->getChildByTag(RoomMillionUpList::kListTag));
        EXPECT_EQ(rows ? rows->getCount() : -1, c.rows);
        const Json::Value& m = up_table_Info_million.tojson();
        // The names differ between the two sides: limit_money goes to min_money and stand_money to
        // suggest_limit.
        const RoomModel& room = model_->rooms[RoomMillionModel::kRoomId];
        EXPECT_EQ(room.min_money, m["limit_money"].asInt());
        EXPECT_EQ(room.base_money, m["base_money"].asInt());
        EXPECT_EQ(room.suggest_limit, m["stand_money"].asInt());
        list->removeFromParentAndCleanup(true);
    }
}

TEST_F(MillionPopupsTest, WithoutTheRoomsRecordTheQueueWritesNothingAndUpNeedsNoGold) {
    ASSERT_NO_FATAL_FAILURE(connect());
    // With no gold and a limit of 500000 the request still goes out below, since the limit is
    // checked against the room's record and there is none.
    model_->money = 0;
    RoomMillionUpList* list = openQueue(
        R"({"number": 0, "rank": -1, "limit_money": 500000, "stand_money": 1, "base_money": 1})");
    ASSERT_NE(list, nullptr);
    // count() is used because reading through operator[] would itself create the record that must
    // not exist.
    EXPECT_EQ(model_->rooms.count(RoomMillionModel::kRoomId), 0u);
    tap(screenPoint(list->getUpButton(), 42, 21));
    // The whole list is compared, so both a wrong field and a second message would fail here.
    EXPECT_EQ(sent(1), std::vector<Json::Value>{parsed(R"({"cmd": 1017})")});
    EXPECT_TRUE(testsupport::javaCallsNamed("requestPay").empty());
    EXPECT_EQ(model_->rooms.count(RoomMillionModel::kRoomId), 0u);
}

TEST_F(MillionPopupsTest, UpChecksTheGoldDownLeavesTheQueueEachOnce) {
    ASSERT_NO_FATAL_FAILURE(connect());
    model_->rooms[RoomMillionModel::kRoomId].id = RoomMillionModel::kRoomId;
    const std::string spectator =
        R"({"number": 0, "rank": -1, "limit_money": 500000, "stand_money": 1, "base_money": 1})";

    // Short of gold: the recharge offer, the button stays enabled, nothing sent.
    model_->money = 499999;
    RoomMillionUpList* list = openQueue(spectator);
    ASSERT_NE(list, nullptr);
    tap(screenPoint(list->getUpButton(), 42, 21));
    EXPECT_EQ(model_->paySource, RoomMillionUpList::kPaySource);
    EXPECT_FALSE(testsupport::javaCallsNamed("requestPay").empty());
    testsupport::clearJavaCalls();
    EXPECT_TRUE(list->getUpButton()->isEnabled());
    list->removeFromParentAndCleanup(true);

    // Enough: 1017, the button waits disabled for the answer.
    model_->money = 500000;
    // The balance now equals the limit of 500000, which is enough; the 499999 above was one short.
    // Together they pin the edge of the check.
    list = openQueue(spectator);
    ASSERT_NE(list, nullptr);
    tap(screenPoint(list->getUpButton(), 42, 21));
    EXPECT_FALSE(list->getUpButton()->isEnabled());
    // The second tap falls on a disabled button. That it sends nothing shows further down, where
    // the full list holds a single 1017.
    tap(screenPoint(list->getUpButton(), 42, 21));
    list->removeFromParentAndCleanup(true);

    // Queued at place 3: the down button sends 1019.
    list = openQueue(R"({"number": 1, "players": [{"name": "甲", "money": 1}], "rank": 3,
                         "limit_money": 500000, "stand_money": 1, "base_money": 1})");
    ASSERT_NE(list, nullptr);
    tap(screenPoint(list->getDownButton(), 42, 21));
    EXPECT_FALSE(list->getDownButton()->isEnabled());
    tap(screenPoint(list->getDownButton(), 42, 21));
    // Both requests are compared in order and in full. The repeated taps on each disabled button
    // would have made the list longer.
    EXPECT_EQ(sent(2),
              (std::vector<Json::Value>{parsed(R"({"cmd": 1017})"), parsed(R"({"cmd": 1019})")}));
    EXPECT_EQ(queue(), list) << "a touch on the panel keeps it";

    tap(eng::Point(100, 100));
    EXPECT_EQ(queue(), nullptr) << "a touch outside removes it";
    EXPECT_EQ(table_->touches, 0);

    // Queued while seated: both buttons at one point, the up button takes it.
    million_->mySeatId = 4;
    list = openQueue(R"({"number": 0, "rank": 1, "limit_money": 500000, "stand_money": 1,
                         "base_money": 1})");
    ASSERT_NE(list, nullptr);
    // The down button is visible at the same spot, so its still being enabled below shows that the
    // tap reached just one of the two.
    tap(screenPoint(list->getUpButton(), 42, 21));
    EXPECT_FALSE(list->getUpButton()->isEnabled());
    EXPECT_TRUE(list->getDownButton()->isEnabled());
    EXPECT_EQ(sent(3).back(), parsed(R"({"cmd": 1017})"));
    driver().pressBack();
    EXPECT_EQ(queue(), nullptr) << "the back key removes it";
}

}  // namespace
}  // namespace roomtest
