// The table chat on a test scene: what each send puts on the real table
// client (read by the loopback frame server's own codec), the pacing of chats
// and faces on the engine's clock, the tabs and their slide, the chat record
// overlay and the input line; refusals are the Java part's toasts.

#include <json/json.h>
#include <stdlib.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Room/ChatRecord.h"
#include "Scene/Room/RoomChat.h"
#include "engine/base/Clock.h"
#include "engine/platform/Plist.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "net/MyTcpClient.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/TouchRecorder.h"
#include "utils/Utils.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace roomtest {
namespace {

using nettest::connectTo;
using testsupport::FrameServer;
using testsupport::JavaCall;

// Drives the pop-up the way a player would and judges it by what leaves the device: taps and typed
// text go in through the driver, and JSON messages, Java toast calls and the model's stored send
// time come out. The set-up replaces the engine's clock with `now_`, fixes the time zone, and
// connects the singleton table client to a loopback server, so the pace depends only on numbers a
// test sets. The helpers build on one another: `open` shows the pop-up, `typeAndSend` and
// `throwFace` send from it, `sent` and `toasts` collect the outcome. A send closes the pop-up, so
// a test opens it again before sending more.
constexpr double kMidMonth = 1797336000;             // 2026-12-15 12:00:00 UTC
constexpr double kLastSecondOfJanuary = 1801439998;  // 2027-01-31 23:59:58 UTC
// Comes back as "seatid" in the expected table messages, so the literals below have to change with
// it.
constexpr int kSeat = 3;
const char* const kTimeTip = "说话太快了，请稍后再发";

// Both phrase sets, told apart: "男声1".."男声8" and "女声1".."女声8".
std::string phraseTable() {
    // Male phrases use keys 1 to 8 and female ones 21 to 28: n = 3 gives roomChat_3 "男声3" and
    // roomChat_23 "女声3". The set and the number can both be read from the text, so a mix-up shows
    // in the failure.
    std::string body;
    for (int n = 1; n <= 8; ++n) {
        body += "<key>roomChat_" + std::to_string(n) + "</key><string>男声" + std::to_string(n) +
                "</string>\n";
        body += "<key>roomChat_" + std::to_string(n + 20) + "</key><string>女声" +
                std::to_string(n) + "</string>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Messages are compared as JSON values, so key order and spacing don't matter. A text that doesn't
// parse fails the test here but still returns a value, and the caller goes on.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// Screen points of the chat as built: the panel spans the bottom 240 points.
const eng::Point kInput(417.5f, 212);
// Like the input line and tab points, this holds only while the pop-up sits at its opening height;
// after a slide the caller adds the offset.
const eng::Point kSend(715, 212);
// Indexed by RoomChat's tab constants; entry 0 is a filler that keeps the index equal to the
// constant.
const eng::Point kTabs[4] = {{0, 0}, {40, 211.5f}, {100, 211.5f}, {160, 211.5f}};
// On the loudspeaker tab the pop-up sits this far lower: the input line's centre goes from 212 to
// 6, still on the screen and within reach of a tap.
constexpr float kLoudspeakerDrop = 206;

// The centre of face cell t (0..34) while the grid shows its top rows.
eng::Point faceCell(int t) {
    // Seven columns of 113 points and rows of 78, counted down from y = 199. Cell 8 is column 1 of
    // row 1, centred at (171.5, 82). The third row's centre is at y = 4 and the fourth's at -74,
    // so without scrolling only faces 1 to 21 can be tapped.
    return eng::Point(2 + 113.0f * (t % 7) + 56.5f, 199 - 78.0f * (t / 7) - 39);
}

// Holds what must be put back after a test, since the clock source, TZ and both clients are
// process-wide.
class RoomChatTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // checked before going on.
        if (HasFatalFailure()) {
            return;
        }
        const char* tz = getenv("TZ");
        savedTz_ = tz ? tz : "";
        // Kept apart from the saved text because an unset TZ and an empty one are both stored as
        // "".
        hadTz_ = tz != nullptr;
        // The stored send time is built from the calendar day and time of day, so the expected
        // values need a fixed zone.
        setenv("TZ", "UTC0", 1);
        tzset();
        now_ = kMidMonth;
        // The lambda reads `now_` through `this`, so assigning `now_` moves the engine's clock at
        // once, and the source must not outlive the fixture.
        eng::Clock::setSource([this] { return now_; });

        model_ = KazModel::getInstance();
        model_->init();
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        // The made-up phrases take the place of the real configuration, which keeps the expected
        // texts independent of it.
        model_->configTable.load(eng::parsePlistDictionary(phraseTable()));
        model_->seatid = kSeat;
        model_->sex = 1;
        // Far enough from any mid-month time that the first send of a test is accepted.
        model_->lastFaceTime = 0;
        // Selects the tab the pop-up opens on: 0 shows the phrases, 1 the faces.
        model_->chatFlag = 0;

        // Client and server have to scramble with the same key, or neither could read the other's
        // frames.
        key_ = nettest::useBuildSettings();
        server_ = std::make_unique<FrameServer>(key_);
        ASSERT_TRUE(server_->start());
        TcpClient* client = TcpClient::getInstance();
        client->setTimings(testsupport::fastTimings());
        ASSERT_EQ(client->init(), 1);
        ASSERT_TRUE(connectTo(*client, *server_));

        scene_ = driver().runScene(eng::Scene::create());
        driver().frames(1);
    }
    // The clients outlive the test, so they are disconnected and their queues emptied; otherwise
    // the next test would find this one's events.
    void TearDown() override {
        TcpClient::getInstance()->disconnect(1);
        TcpClient::getInstance()->reset_response_queue();
        server_.reset();
        // Only the loudspeaker test starts a hall server, so the hall client is left alone in the
        // others.
        if (hallServer_) {
            MyTcpClient::getInstance()->disconnect(1);
            MyTcpClient::getInstance()->reset_response_queue();
            hallServer_.reset();
        }
        // `toasts` empties the record as it reads, so a test that expects a refusal has to collect
        // it first; anything left over fails here.
        EXPECT_EQ(toasts(), std::vector<JavaCall>{}) << "a toast nobody checked";
        JvmFixture::TearDown();
        // Drops the lambda before the fixture that it points into is destroyed.
        eng::Clock::setSource({});
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library takes up a changed TZ only when told to.
        tzset();
    }

    // Returns null if the start handed back some other node, as it does when another pop-up holds
    // the chat's tag.
    RoomChat* open() {
        eng::Node* node = RoomChat::startRoomChat(50, 0);
        driver().frames(1);
        return dynamic_cast<RoomChat*>(node);
    }
    // Looks the pop-up up afresh, so it is the way to ask whether a pointer from `open` still
    // stands for something on the scene.
    RoomChat* chat() const {
        return dynamic_cast<RoomChat*>(scene_->getChildByTag(RoomChat::kTag));
    }
    // The record is a child of the scene, not of the pop-up, so a test of closing has to check
    // both.
    bool recordShown() const { return scene_->getChildByTag(ChatRecord::kTag) != nullptr; }
    void tap(const eng::Point& at) { driver().tap(at.x, at.y); }
    // `dy`: how far the pop-up has moved.
    void typeAndSend(const std::string& text, float dy = 0) {
        // The tap on the input line comes first because typed text goes to the field being edited.
        tap(eng::Point(kInput.x, kInput.y + dy));
        driver().type(text);
        tap(eng::Point(kSend.x, kSend.y + dy));
    }
    // Faces count from 1, cells from 0.
    void tapFace(int n) { tap(faceCell(n - 1)); }
    // Opens on the faces and throws face n.
    void throwFace(int n) {
        // A failed assertion leaves only this helper; the test that called it goes on.
        model_->chatFlag = 1;
        ASSERT_NE(open(), nullptr);
        tapFace(n);
    }
    // Every chat and face the table server received, once `count` came.
    std::vector<Json::Value> sent(size_t count) {
        // The server's list covers the whole test and may hold more than `count`, which is why
        // callers check the size or compare the entire list.
        EXPECT_TRUE(server_->waitForMessages(count)) << "fewer than " << count << " messages";
        std::vector<Json::Value> out;
        for (const FrameServer::Message& m : server_->messages()) {
            out.push_back(parsed(m.text));
        }
        return out;
    }
    static std::vector<JavaCall> toasts() {
        // Clears all recorded Java calls, not just the toasts, so a second call reports only what
        // came after the first.
        std::vector<JavaCall> calls = testsupport::javaCallsNamed("showToast");
        testsupport::clearJavaCalls();
        return calls;
    }
    static std::vector<JavaCall> timeTip() { return {{"showToast", {kTimeTip, "1"}}}; }

    double now_ = 0;
    KazModel* model_ = nullptr;
    eng::Scene* scene_ = nullptr;
    unsigned char key_ = 0;
    std::unique_ptr<FrameServer> server_;
    std::unique_ptr<FrameServer> hallServer_;
    std::string savedTz_;
    bool hadTz_ = false;
};

// A text equal to a phrase of the player's own set travels as its number, with "abc" in the text
// field; any other text travels as itself with "faceid" 0. The match is exact: a trailing space is
// enough to make it free text.
TEST_F(RoomChatTest, ATypedTextGoesOutAsItsOwnSetsPhraseOrAsFilteredFreeText) {
    const struct {
        const char* what;
        int sex;
        std::string typed;
        const char* expected;
    } cases[] = {
        {"own male phrase", 1, "男声3",
         R"({"cmd": 1005, "seatid": 3, "text": "abc", "chatid": 3})"},
        {"own female phrase", 2, "女声8",
         R"({"cmd": 1005, "seatid": 3, "text": "abc", "chatid": 8})"},
        {"the other set's phrase", 1, "女声5",
         R"({"cmd": 1005, "seatid": 3, "text": "女声5", "faceid": 0})"},
        {"a phrase with more after it", 2, "女声5 ",
         R"({"cmd": 1005, "seatid": 3, "text": "女声5 ", "faceid": 0})"},
        {"a banned word", 1, "你个傻逼，快来",
         R"({"cmd": 1005, "seatid": 3, "text": "你个*，快来", "faceid": 0})"},
    };
    size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Ten seconds between sends keeps the five-second pace out of this test.
        now_ += 10;
        model_->sex = c.sex;
        ASSERT_NE(open(), nullptr);
        EXPECT_TRUE(recordShown());
        typeAndSend(c.typed);
        EXPECT_EQ(chat(), nullptr) << "a send closes the pop-up";
        EXPECT_FALSE(recordShown());
        // The count grows with the loop because the server keeps the earlier cases' messages; the
        // newest is at the back.
        std::vector<Json::Value> messages = sent(++count);
        ASSERT_EQ(messages.size(), count);
        EXPECT_EQ(messages.back(), parsed(c.expected));
        EXPECT_EQ(model_->lastFaceTime, Utils::getCurrentTime());
    }
}

TEST_F(RoomChatTest, APickedPhraseFillsTheInputLineAndSendsOnlyOnSend) {
    model_->sex = 2;
    RoomChat* shown = open();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->getShown(), RoomChat::kPhrases);
    // The cells are 397 wide in two columns, so x = 597.5 is the right-hand cell of the top row,
    // phrase 2.
    tap(eng::Point(2 + 198.5f + 397, 171));  // the second cell
    EXPECT_EQ(shown->getInput()->getText(), "女声2");
    // Picking only fills the line; the player can still edit the text or give up.
    EXPECT_EQ(chat(), shown);
    tap(kSend);
    std::vector<Json::Value> messages = sent(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], parsed(R"({"cmd": 1005, "seatid": 3, "text": "abc", "chatid": 2})"));
}

TEST_F(RoomChatTest, BlanksOnlyCloseWithoutAMessageAndLeaveTheStoredTime) {
    for (const char* blanks : {"", " ", "     "}) {
        SCOPED_TRACE(std::string("\"") + blanks + "\"");
        // A value the clock can't produce, so any store by the send would show.
        model_->lastFaceTime = -7;
        ASSERT_NE(open(), nullptr);
        typeAndSend(blanks);
        EXPECT_EQ(chat(), nullptr);
        EXPECT_FALSE(recordShown());
        EXPECT_EQ(model_->lastFaceTime, -7);
    }
    // Whatever the blanks sent has arrived before this.
    throwFace(1);
    // One connection keeps its order, so a message sent for blanks would stand before the face and
    // fail the comparison.
    std::vector<Json::Value> messages = sent(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], parsed(R"({"cmd": 1006, "seatid": 3, "faceid": 1})"));
}

// The pace runs from the last accepted send. The face at 4 s is refused and stores nothing, so the
// one at 5 s is measured from 0 and passes; the chat at 9 s is then only 4 s late and is refused,
// and the one at 10 s passes.
TEST_F(RoomChatTest, ChatsAndFacesShareOnePaceOfFiveSeconds) {
    const struct {
        double after;  // seconds after the run's first send
        bool face;
        bool passes;
    } steps[] = {
        {0, true, true},    // the first send of the run
        {4, true, false},   // a face 4 s after an accepted send
        {5, true, true},    // 5 s after it
        {9, false, false},  // a chat 4 s after
        {10, false, true},
    };
    std::vector<Json::Value> expected;
    int face = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.after);
        now_ = kMidMonth + s.after;
        // Read before the attempt, to show below that a refusal leaves it alone.
        const int stored = model_->lastFaceTime;
        if (s.face) {
            // The number rises on refused throws too, so the accepted faces are 1 and 3, and a
            // refused face 2 would stand out.
            throwFace(++face);
        } else {
            ASSERT_NE(open(), nullptr);
            typeAndSend("再来");
        }
        EXPECT_EQ(chat(), nullptr) << "closed either way";
        if (s.passes) {
            EXPECT_EQ(toasts(), std::vector<JavaCall>{});
            EXPECT_EQ(model_->lastFaceTime, Utils::getCurrentTime());
            expected.push_back(s.face ? parsed("{\"cmd\": 1006, \"seatid\": 3, \"faceid\": " +
                                               std::to_string(face) + "}")
                                      : parsed(R"({"cmd": 1005, "seatid": 3, "text": "再来",
                                                   "faceid": 0})"));
        } else {
            EXPECT_EQ(toasts(), timeTip());
            EXPECT_EQ(model_->lastFaceTime, stored) << "a refusal stores nothing";
        }
    }
    // Compares the whole list: a refused message that went out anyway would sit between the
    // accepted ones.
    EXPECT_EQ(sent(expected.size()), expected);
}

// The stored time is day of month × 86400 + seconds of the day. It falls from 31 × 86400 + 86398 =
// 2764798 to 86401 across the month's end, so a plain "less than five seconds later" test would
// see a negative gap and refuse.
TEST_F(RoomChatTest, AMonthChangeDoesNotBlock) {
    now_ = kLastSecondOfJanuary;
    throwFace(2);
    ASSERT_EQ(sent(1).size(), 1u);
    now_ = kLastSecondOfJanuary + 3;  // 1 February, 00:00:01
    throwFace(3);
    EXPECT_EQ(toasts(), std::vector<JavaCall>{});
    std::vector<Json::Value> messages = sent(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], parsed(R"({"cmd": 1006, "seatid": 3, "faceid": 3})"));
    EXPECT_EQ(model_->lastFaceTime, 1 * 86400 + 1);
}

// The grid has 35 cells for 33 faces, which leaves the last two of the fifth row empty.
TEST_F(RoomChatTest, TheEmptyFaceCellsKeepThePopUpOpen) {
    model_->chatFlag = 1;
    RoomChat* shown = open();
    ASSERT_NE(shown, nullptr);
    auto* list = dynamic_cast<MyListView*>(driver().find("223/10/1/100"));
    ASSERT_NE(list, nullptr) << driver().dump();
    // Without scrolling, the fifth row's centre would be at y = -152, out of reach of a tap.
    list->setScollPercent(0);  // the last row in view, along the bottom
    driver().frames(1);
    // Scrolled to the end, the row's lower edge is at -6; half a cell height above it is y = 33.
    const float lastRow = -6 + 39;
    for (int column : {5, 6}) {  // cells 34 and 35
        tap(eng::Point(2 + 113.0f * column + 56.5f, lastRow));
        EXPECT_EQ(chat(), shown);
        EXPECT_TRUE(recordShown());
    }
    // Column 4 of the fifth row is cell 32 counted from 0. It shows that the row does respond, so
    // the two taps above were ignored because their cells are empty.
    tap(eng::Point(2 + 113.0f * 4 + 56.5f, lastRow));  // face 33
    EXPECT_EQ(chat(), nullptr);
    std::vector<Json::Value> messages = sent(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], parsed(R"({"cmd": 1006, "seatid": 3, "faceid": 33})"));
}

TEST_F(RoomChatTest, FacesLoudspeakerPhrasesRestoresThePositionAndTheCloseButton) {
    RoomChat* shown = open();
    ASSERT_NE(shown, nullptr);
    eng::Node* panel = shown->getChildByTag(RoomChat::kPanelTag);
    ASSERT_NE(panel, nullptr);
    const eng::Point corner(800 - 30, 480 - 30);
    const struct {
        int tab;
        eng::Point popup;
        bool faces, phrases;
    } steps[] = {
        {RoomChat::kFaces, {0, 0}, true, false},
        {RoomChat::kLoudspeaker, {0, -kLoudspeakerDrop}, false, false},
        {RoomChat::kPhrases, {0, 0}, false, true},
    };
    // The pop-up's height after the previous step. The tabs move with it, so after the loudspeaker
    // step the phrases tab is tapped at 211.5 - 206 = 5.5.
    float y = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tab);
        tap(eng::Point(kTabs[s.tab].x, kTabs[s.tab].y + y));
        // Long enough for the slide to end before positions are read.
        driver().advance(0.3);
        y = s.popup.y;
        EXPECT_EQ(shown->getShown(), s.tab);
        EXPECT_EQ(shown->getPosition(), s.popup);
        MyButton* close = shown->getCloseButton();
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        // The button keeps its place on the screen while the pop-up drops, so inside the pop-up it
        // has to rise by the same 206, from 450 to 656.
        EXPECT_EQ(shown->convertToWorldSpace(close->getPosition()), corner);
        // A tab's list is taken out of the panel, not just hidden; on the loudspeaker tab neither
        // list is there.
        EXPECT_EQ(panel->getChildByTag(RoomChat::kFaces) != nullptr, s.faces);
        EXPECT_EQ(panel->getChildByTag(RoomChat::kPhrases) != nullptr, s.phrases);
    }
    tap(corner);
    EXPECT_EQ(chat(), nullptr);
    EXPECT_FALSE(recordShown());
}

TEST_F(RoomChatTest, TheLoudspeakerTabHandsTheTextToTheHallUnpaced) {
    hallServer_ = std::make_unique<FrameServer>(key_);
    ASSERT_TRUE(hallServer_->start());
    MyTcpClient* hall = MyTcpClient::getInstance();
    hall->setTimings(testsupport::fastTimings());
    hall->init();
    ASSERT_TRUE(connectTo(*hall, *hallServer_));
    // The player can afford the horn, so the price is no ground for a refusal.
    model_->hornPrice = 1000;
    model_->money = 5000;
    // On the table this would refuse any chat for the next five seconds, so a message that gets
    // through shows the loudspeaker is not paced.
    model_->lastFaceTime = Utils::getCurrentTime();  // a chat just now

    ASSERT_NE(open(), nullptr);
    tap(kTabs[RoomChat::kLoudspeaker]);
    driver().advance(0.3);
    // One of the player's own phrases, yet it must arrive as text: the phrase numbers belong to
    // the table's chat.
    typeAndSend("男声1", -kLoudspeakerDrop);
    EXPECT_EQ(chat(), nullptr);
    ASSERT_TRUE(hallServer_->waitForMessages(1));
    const std::vector<FrameServer::Message> heard = hallServer_->messages();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].cmd, 1002);
    EXPECT_EQ(parsed(heard[0].text)["str"].asString(), "男声1");
    EXPECT_TRUE(server_->messages().empty()) << "nothing on the table";
}

TEST_F(RoomChatTest, TheRecordOverlayShowsTheLastFourLines) {
    for (int n = 1; n <= 6; ++n) {
        // Two lines more than the overlay holds, so the first two have to drop out.
        model_->recordChat("【甲】：第" + std::to_string(n) + "句");
    }
    ASSERT_NE(open(), nullptr);
    eng::Node* record = scene_->getChildByTag(ChatRecord::kTag);
    ASSERT_NE(record, nullptr);
    std::vector<std::string> lines;
    // Starts above any label, so the first comparison passes and the later ones check the order
    // from top to bottom.
    float lastY = 1e9f;
    for (eng::Node* child : record->getChildren()) {
        auto* label = dynamic_cast<eng::LabelTTF*>(child);
        ASSERT_NE(label, nullptr);
        lines.push_back(label->getString());
        EXPECT_LT(label->getPositionY(), lastY) << "oldest on top";
        lastY = label->getPositionY();
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"【甲】：第3句", "【甲】：第4句", "【甲】：第5句",
                                               "【甲】：第6句"}));
    // The back key has to take the record away along with the pop-up.
    driver().pressBack();
    EXPECT_EQ(chat(), nullptr);
    EXPECT_FALSE(recordShown());
}

TEST_F(RoomChatTest, ThePopUpTakesEveryTouchAndSharesItsTag) {
    auto* behind = testsupport::TouchRecorder::make();
    // Lies below the chat in z-order, so it would record any touch the pop-up let through.
    scene_->addChild(behind, -1);
    RoomChat* shown = open();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->numberOfRunningActions(), 0u) << "shown at once, without a slide";
    eng::Node* panel = shown->getChildByTag(RoomChat::kPanelTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shown->convertToWorldSpace(panel->boundingBox().origin), eng::Point(0, 0));
    EXPECT_EQ(RoomChat::startRoomChat(50, 0), shown) << "a second start finds the first";
    tap(eng::Point(400, 400));  // above the panel
    EXPECT_EQ(chat(), shown) << "a touch outside the panel does not close it";
    EXPECT_TRUE(behind->began.empty());
    RoomChat::stopRoomChat();
    EXPECT_EQ(chat(), nullptr);
    EXPECT_FALSE(recordShown());

    // Another pop-up holding the tag keeps the chat, and its record, shut.
    eng::Layer* other = eng::Layer::create();
    scene_->addChild(other, 0, RoomChat::kTag);
    // The start returns whatever holds the tag, so its caller can't assume a RoomChat.
    EXPECT_EQ(RoomChat::startRoomChat(50, 0), other);
    EXPECT_EQ(chat(), nullptr);
    EXPECT_FALSE(recordShown());
}

TEST_F(RoomChatTest, TheInputLineKeepsFifteenChineseCharactersWhole) {
    ASSERT_NE(open(), nullptr);
    tap(kInput);
    for (const char* piece : {"一二三四五六七", "八九十甲乙丙丁", "戊己庚辛"}) {
        driver().type(piece);
    }
    // Eighteen characters are typed in pieces of 7, 7 and 4. The last piece is cut after its first
    // character, not rejected as a whole, and no character is split although each takes three
    // bytes in UTF-8.
    EXPECT_EQ(chat()->getInput()->getText(), "一二三四五六七八九十甲乙丙丁戊");
    tap(kSend);
    std::vector<Json::Value> messages = sent(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"].asString(), "一二三四五六七八九十甲乙丙丁戊");
}

}  // namespace
}  // namespace roomtest
