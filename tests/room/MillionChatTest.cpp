// The million table's chat pop-up on a test scene: what a send puts on the
// real million table client (read by the loopback frame server), the pacing
// shared with the classic table on the engine's clock, the history list and
// how the pop-up closes; refusals are the Java part's toasts.

#include <json/json.h>
#include <stdlib.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Room/ChatRecord.h"
#include "Scene/RoomMillion/RoomMillionChatLayer.h"
#include "Scene/RoomMillion/RoomMillionChatRecordItem.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "engine/base/Clock.h"
#include "engine/platform/Plist.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "net/RoomMillionTcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/JvmFixture.h"
#include "utils/Utils.h"
#include "widgets/MyListView.h"

namespace roomtest {
namespace {

using testsupport::FrameServer;
using testsupport::JavaCall;

// Noon in mid-month keeps the small clock steps of these tests inside one month. The time value
// counts seconds from the day of the month, here 15 * 86400 + 43200 = 1339200.
constexpr double kMidMonth = 1797336000;             // 2026-12-15 12:00:00 UTC
// Two seconds before midnight UTC, so adding 3 lands on 1 February at 00:00:01, where the time
// value falls back.
constexpr double kLastSecondOfJanuary = 1801439998;  // 2027-01-31 23:59:58 UTC
constexpr int kUid = 7001;
const char* const kTimeTip = "说话太快了，请稍后再发";

// Both phrase sets, told apart: "男声1".."男声15" and "女声1".."女声15".
std::string phraseTable() {
    // Keys 1 to 15 hold the male set and 16 to 30 the female one. "女声7" therefore sits under
    // roomChat_22, yet the send test expects it to go out as chatid 7, its place within its own
    // set.
    std::string body;
    for (int n = 1; n <= 15; ++n) {
        body += "<key>roomChat_" + std::to_string(n) + "</key><string>男声" + std::to_string(n) +
                "</string>\n";
        body += "<key>roomChat_" + std::to_string(n + 15) + "</key><string>女声" +
                std::to_string(n) + "</string>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Messages are compared as parsed values, so key order and spacing in the sent text don't matter.
// A parse failure is recorded without stopping the test.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// Screen points of the pop-up as built: a 585 x 400 panel at the centre.
const eng::Point kInput(325, 72);
// Fixed coordinates, not read from the nodes: if the layout moves, the taps miss and these points
// must move with it.
const eng::Point kSend(607.5f, 70);
const eng::Point kClose(677.5f, 428);

// The uid is what makes a line the player's own (kUid) or another's; the sex is the same for both.
MsgData line(int uid, const std::string& text) {
    MsgData data;
    data.name = "玩家" + std::to_string(uid);
    data.sex = 1;
    data.text = text;
    data.uid = uid;
    return data;
}

// Runs the real client against a loopback server, with time taken from now_. A test opens the
// pop-up, sends through typeAndSend(), then reads what arrived with sent() and what was refused
// with toasts().
class MillionChatTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this one has to
        // check and stop by itself.
        if (HasFatalFailure()) {
            return;
        }
        const char* tz = getenv("TZ");
        // Copied before setenv, which may invalidate the pointer from getenv. hadTz_ tells an
        // unset variable from an empty one, so TearDown can restore either.
        savedTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        // Time values depend on the local day and hour, so the zone is pinned; otherwise the
        // expected numbers would change with the machine.
        setenv("TZ", "UTC0", 1);
        tzset();
        now_ = kMidMonth;
        // The clock reads now_ through the captured fixture at each call, so a test moves time by
        // assigning now_. TearDown must remove this source before the fixture is gone.
        eng::Clock::setSource([this] { return now_; });

        // The models are singletons that outlive a test, so the values the tests rely on are set
        // again here, above all lastFaceTime, which would otherwise pace the first send.
        model_ = KazModel::getInstance();
        model_->init();
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        model_->configTable.load(eng::parsePlistDictionary(phraseTable()));
        model_->uid = kUid;
        model_->sex = 1;
        model_->lastFaceTime = 0;
        million_ = RoomMillionModel::getInstance();
        million_->init();
        million_->mySeatId = 2;

        // Client and server must use the same key, so the one from the build settings is handed to
        // the server. The server has to be started before the client connects to it.
        key_ = nettest::useBuildSettings();
        server_ = std::make_unique<FrameServer>(key_);
        ASSERT_TRUE(server_->start());
        RoomMillionTcpClient* client = RoomMillionTcpClient::getInstance();
        client->setTimings(testsupport::fastTimings());
        ASSERT_EQ(client->init(), 1);
        // An earlier table's exit may have left the listener's events behind.
        client->reset_response_queue();
        ASSERT_TRUE(nettest::connectTo(*client, *server_));

        scene_ = driver().runScene(eng::Scene::create());
        driver().frames(1);
    }
    void TearDown() override {
        // Disconnecting comes before the queue reset, so events left by the closing are dropped
        // too and don't reach the next test.
        RoomMillionTcpClient::getInstance()->disconnect(1);
        RoomMillionTcpClient::getInstance()->reset_response_queue();
        server_.reset();
        // toasts() empties the record as it reads, so what remains here is a toast the test didn't
        // expect. A test that provokes one must read it itself.
        EXPECT_EQ(toasts(), std::vector<JavaCall>{}) << "a toast nobody checked";
        JvmFixture::TearDown();
        eng::Clock::setSource({});
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    RoomMillionChatLayer* open() {
        eng::Node* node = RoomMillionChatLayer::startRoomChat(50, 0);
        driver().frames(1);
        return dynamic_cast<RoomMillionChatLayer*>(node);
    }
    // Looked up by tag on each call instead of being kept, so a null result means the pop-up is
    // closed and no stale pointer is used.
    RoomMillionChatLayer* chat() const {
        return dynamic_cast<RoomMillionChatLayer*>(
            scene_->getChildByTag(RoomMillionChatLayer::kTag));
    }
    void tap(const eng::Point& at) { driver().tap(at.x, at.y); }
    // Needs an open pop-up. The input is emptied first because a sent phrase or a refused text
    // stays in it and would mix with the new one.
    void typeAndSend(const std::string& text) {
        chat()->getInput()->setText("");
        tap(kInput);
        driver().type(text);
        tap(kSend);
    }
    // The count is cumulative: the result holds the messages since the server started, not just
    // the new ones. It may hold more than asked for, so callers compare the size to catch an extra
    // send.
    std::vector<Json::Value> sent(size_t count) {
        EXPECT_TRUE(server_->waitForMessages(count)) << "fewer than " << count << " messages";
        std::vector<Json::Value> out;
        for (const FrameServer::Message& m : server_->messages()) {
            out.push_back(parsed(m.text));
        }
        return out;
    }
    static std::vector<JavaCall> toasts() {
        std::vector<JavaCall> calls = testsupport::javaCallsNamed("showToast");
        testsupport::clearJavaCalls();
        return calls;
    }

    double now_ = 0;
    KazModel* model_ = nullptr;
    RoomMillionModel* million_ = nullptr;
    eng::Scene* scene_ = nullptr;
    unsigned char key_ = 0;
    std::unique_ptr<FrameServer> server_;
    std::string savedTz_;
    bool hadTz_ = false;
};

// A text from the player's own set goes out as its number with the fixed text "abc" and stays in
// the input. Other text goes out filtered with chatid -1 and clears the input; the banned word
// becomes a single "*".
TEST_F(MillionChatTest, ATypedTextGoesOutAsItsOwnSetsPhraseOrAsFilteredFreeText) {
    const struct {
        const char* what;
        int sex, seat;
        std::string typed;
        const char* expected;
        std::string inputAfter;
    } cases[] = {
        {"own male phrase", 1, 2, "男声7", R"({"cmd":1005,"seatid":2,"text":"abc","chatid":7})",
         "男声7"},
        {"own female phrase", 2, -1, "女声7", R"({"cmd":1005,"seatid":-1,"text":"abc","chatid":7})",
         "女声7"},
        {"the other set's phrase", 1, 2, "女声7",
         R"({"cmd":1005,"seatid":2,"text":"女声7","chatid":-1})", ""},
        {"a banned word", 2, -1, "你个傻逼，快来",
         R"({"cmd":1005,"seatid":-1,"text":"你个*，快来","chatid":-1})", ""},
    };
    ASSERT_NE(open(), nullptr);
    size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Ten seconds is just enough to pass the pacing, since the previous case stored its own
        // send time.
        now_ += 10;
        // Changed while the pop-up stays open, so the phrase set must be chosen at the moment of
        // sending, not when the pop-up was built.
        model_->sex = c.sex;
        million_->mySeatId = c.seat;
        typeAndSend(c.typed);
        ASSERT_NE(chat(), nullptr) << "a send keeps the pop-up open";
        std::vector<Json::Value> messages = sent(++count);
        ASSERT_EQ(messages.size(), count);
        EXPECT_EQ(messages.back(), parsed(c.expected));
        EXPECT_EQ(chat()->getInput()->getText(), c.inputAfter);
        EXPECT_EQ(model_->lastFaceTime, Utils::getCurrentTime());
    }
}

TEST_F(MillionChatTest, ASendPassesMoreThanNineSecondsAfterTheLastChatOrFace) {
    // The clock stands still in this test and the stored time varies. An elapsed 9 is refused and
    // 10 passes; a stored time 3600 ahead gives -3600, which counts as a month change and passes.
    const int now = 15 * 86400 + 12 * 3600;  // kMidMonth as a time value
    const struct {
        const char* what;
        int stored;
        bool passes;
    } cases[] = {
        {"none yet", 0, true},
        {"9 s after a face at the classic table", now - 9, false},
        {"10 s after", now - 10, true},
        {"stored before a month change", now + 3600, true},
    };
    ASSERT_NE(open(), nullptr);
    std::vector<Json::Value> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_->lastFaceTime = c.stored;
        typeAndSend("再来");
        if (c.passes) {
            EXPECT_EQ(toasts(), std::vector<JavaCall>{});
            EXPECT_EQ(model_->lastFaceTime, now);
            EXPECT_EQ(chat()->getInput()->getText(), "");
            expected.push_back(parsed(R"({"cmd":1005,"seatid":2,"text":"再来","chatid":-1})"));
        } else {
            EXPECT_EQ(toasts(), (std::vector<JavaCall>{{"showToast", {kTimeTip, "1"}}}));
            EXPECT_EQ(model_->lastFaceTime, c.stored) << "a refusal stores nothing";
            EXPECT_EQ(chat()->getInput()->getText(), "再来") << "a refusal keeps the text";
        }
    }
    // The refused send lies between accepted ones on the same connection, so had it gone out it
    // would show up here among the expected messages.
    EXPECT_EQ(sent(expected.size()), expected);
}

// The first send stores 31 * 86400 + 86398 = 2764798 and the second comes at 86401. The difference
// is negative although just 3 seconds passed, and the send must still go through.
TEST_F(MillionChatTest, AMonthChangeDoesNotBlock) {
    now_ = kLastSecondOfJanuary;
    ASSERT_NE(open(), nullptr);
    typeAndSend("一月");
    now_ = kLastSecondOfJanuary + 3;  // 1 February, 00:00:01
    typeAndSend("二月");
    EXPECT_EQ(toasts(), std::vector<JavaCall>{});
    ASSERT_EQ(sent(2).size(), 2u);
    EXPECT_EQ(model_->lastFaceTime, 1 * 86400 + 1);
}

TEST_F(MillionChatTest, BlanksSendNothingAndLeaveTheStoredTime) {
    ASSERT_NE(open(), nullptr);
    for (const char* blanks : {"", " ", "    "}) {
        SCOPED_TRACE(std::string("\"") + blanks + "\"");
        // A value the clock can't produce, so any store would show. It also lies far enough back
        // that pacing can't be what stops the blanks.
        model_->lastFaceTime = -7;
        typeAndSend(blanks);
        EXPECT_NE(chat(), nullptr);
        EXPECT_EQ(model_->lastFaceTime, -7);
    }
    // A real send serves as the marker: a blank that had gone out would have arrived before it and
    // taken its place as the first message.
    typeAndSend("好");
    const std::vector<Json::Value> messages = sent(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], "好");
}

TEST_F(MillionChatTest, ALongHistoryOpensAtItsNewestEndAShortOneAtItsTop) {
    const struct {
        const char* what;
        int lines;
        bool atNewest;
    } cases[] = {{"the welcome line only", 0, false}, {"thirty lines", 30, true}};
    // The history grows from case to case, so the short one has to come first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.lines; ++i) {
            MsgData added = line(100 + i, "第" + std::to_string(i) + "句");
            million_->recordChatMillion(added);
        }
        RoomMillionChatLayer* shown = open();
        ASSERT_NE(shown, nullptr);
        MyListView* list = shown->getList();
        EXPECT_EQ(list->getCount(), static_cast<int>(million_->chatHistory.size()));
        const float height = list->getContentLayer()->getContentSize().height;
        EXPECT_EQ(height > RoomMillionChatLayer::kListHeight, c.atNewest);
        // Percent 0 puts the content's bottom (the newest line) at the view's.
        const float newest = 0;
        // The position is that of the content's bottom edge, so this value lines up the two top
        // edges. It is positive for a list shorter than the view and negative for a longer one.
        const float top = RoomMillionChatLayer::kListHeight - height;
        EXPECT_EQ(list->getCurPositionY(), c.atNewest ? newest : top);
        // Closed between cases because a start with the pop-up open returns the existing one,
        // whose list was built from the shorter history.
        RoomMillionChatLayer::stopRoomChat();
        ASSERT_EQ(chat(), nullptr);
    }
}

TEST_F(MillionChatTest, AnArrivingLineIsFollowedUnlessTheReaderScrolledAway) {
    for (int i = 0; i < 30; ++i) {
        MsgData added = line(100 + i, "旧话");
        million_->recordChatMillion(added);
    }
    RoomMillionChatLayer* shown = open();
    ASSERT_NE(shown, nullptr);
    MyListView* list = shown->getList();
    const int before = list->getCount();
    shown->addChat(line(200, "新来的"));
    EXPECT_EQ(list->getCount(), before + 1);
    EXPECT_EQ(list->getCurPositionY(), 0) << "the newest line in view";

    // Percent 1 is the top end. The added line makes the content taller, so the position has to be
    // worked out again from the new height to keep the oldest line in view.
    list->setScollPercent(1);  // the reader goes to the oldest lines
    shown->addChat(line(201, "又一句"));
    const float height = list->getContentLayer()->getContentSize().height;
    EXPECT_EQ(list->getCurPositionY(), RoomMillionChatLayer::kListHeight - height);
}

TEST_F(MillionChatTest, AWideLineWrapsAndOwnLinesStandOnTheRight) {
    const std::string wide(60, 'W');
    const struct {
        const char* what;
        int uid;
        std::string text;
        bool wraps;
        eng::Point bubbleAnchor;
        float bubbleX;
    } cases[] = {
        {"own short line", kUid, "你好", false, {1, 1}, 507},
        {"another's wide line", 9, wide, true, {0, 1}, 80},
    };
    // A one-line item gives the height to compare with: a text has wrapped when its item is taller
    // than this one.
    const RoomMillionChatRecordItem* shortItem = RoomMillionChatRecordItem::create(line(9, "短"));
    ASSERT_NE(shortItem, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoomMillionChatRecordItem* item = RoomMillionChatRecordItem::create(line(c.uid, c.text));
        ASSERT_NE(item, nullptr);
        eng::Node* bubble = item->getChildByTag(RoomMillionChatRecordItem::kBubbleTag);
        ASSERT_NE(bubble, nullptr);
        auto* text = dynamic_cast<eng::LabelTTF*>(
            bubble->getChildByTag(RoomMillionChatRecordItem::kTextTag));
        ASSERT_NE(text, nullptr);
        EXPECT_LE(text->getContentSize().width, RoomMillionChatRecordItem::kTextWidth);
        EXPECT_EQ(item->getContentSize().height > shortItem->getContentSize().height, c.wraps);
        // An own bubble hangs from its top right corner at x 507 and another's from its top left
        // at x 80, so each grows inwards as the text widens.
        EXPECT_EQ(bubble->getAnchorPoint(), c.bubbleAnchor);
        EXPECT_EQ(bubble->getPosition().x, c.bubbleX);
        // The bubble follows the measured text with 20 units of width to spare, while the item
        // keeps a height of at least 80 even for one short line.
        EXPECT_EQ(bubble->getContentSize().width, text->getContentSize().width + 20);
        EXPECT_GE(item->getContentSize().height, 80);
    }
}

TEST_F(MillionChatTest, ItClosesWithTheRecordOnTheCloseButtonABackPressOrATouchOutside) {
    const struct {
        const char* what;
        bool back;
        eng::Point at;
        bool closes;
    } cases[] = {
        {"the list", false, {400, 240}, false},
        {"the close button", false, kClose, true},
        {"the back key", true, {}, true},
        {"beside the panel", false, {50, 240}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The classic record is opened as well, since closing the chat must take it along, and a
        // touch on the list must leave both standing.
        ChatRecord::startRoomChat(0, 0);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(RoomMillionChatLayer::startRoomChat(50, 0), chat()) << "one at a time";
        if (c.back) {
            driver().pressBack();
        } else {
            tap(c.at);
        }
        EXPECT_EQ(chat() == nullptr, c.closes);
        EXPECT_EQ(scene_->getChildByTag(ChatRecord::kTag) == nullptr, c.closes);
        // Clears the pop-up after the case that leaves it open. In the other cases it runs with
        // the pop-up already closed.
        RoomMillionChatLayer::stopRoomChat();
    }
}

}  // namespace
}  // namespace roomtest
