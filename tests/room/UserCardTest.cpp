// The player card of a seat, its big faces and its achievements page, on a
// scene with seats filled in the central model: big faces go out on the real
// table client to the loopback frame server, the achievements and the game
// configuration come from the loopback API server through the real HTTP
// client, and toasts reach the Java stand-in.

#include <json/json.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scene/Room/RoomUserAchievement.h"
#include "Scene/Room/RoomUserInfo.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "net/TcpClient.h"
#include "tests/login/LoginFixture.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/TouchRecorder.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace roomtest {
namespace {

using logintest::ApiServer;
using logintest::kFrame;
using Reply = ApiServer::Reply;

constexpr int kOwnSeat = 1;
constexpr int kOtherSeat = 3;
constexpr int kOtherUid = 7003;
constexpr const char* kFailed = "信息获取失败！";
// Prices of the configuration: the fifth as text, the sixth missing.
constexpr const char* kConfig =
    R"({"ret":0,"desc":"","data":{"price_face":[100,200,300,400,"500"]}})";
// The prices a throw is expected to carry, indexed by type - 1: the text "500" has to arrive as
// the number 500 and the missing sixth as 0.
constexpr int kPrices[RoomUserInfo::kFaceCount] = {100, 200, 300, 400, 500, 0};
// 2023-11-30 23:59:58 UTC: two seconds before a new month.
constexpr double kMonthEnd = 1701388798.0;

Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// The least experience at `level`.
int expOfLevel(int level) {
    // Binary search over experience, which relies on getLevel() never falling as experience grows.
    // The answer stays within low..high: a mid that reaches the level becomes high, any other
    // moves low past it, so the loop ends on the first value at the level. If none below 2^30
    // reaches it, 2^30 comes back.
    int low = 0;
    int high = 1 << 30;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (KazModel::getLevel(mid) >= level) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

// One achievement as the server reports it: its id and the progress so far, which for level
// achievements is experience.
struct Entry {
    int id;
    int curNum;
};

std::string listAnswer(const std::vector<Entry>& entries) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = 0;
    // The array is set explicitly so that an empty list is sent as [] and not as a null.
    answer["data"] = Json::Value(Json::arrayValue);
    for (const Entry& e : entries) {
        Json::Value entry(Json::objectValue);
        entry["id"] = e.id;
        entry["cur_num"] = e.curNum;
        answer["data"].append(entry);
    }
    return Json::FastWriter().write(answer);
}

// Adds a table connection to the login fixture: big faces are read back from frames_, while
// achievements and the configuration are scripted on api_. Two seats are filled, the own one and
// another, and the configuration is loaded before any card opens. Time is moved by live() and
// now_, so the waits between throws cost no real seconds.
class UserCardTest : public logintest::FormTest {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) {
            // The text is copied because setenv() may overwrite the memory getenv() points to. An
            // empty optional records that the variable was not set at all.
            savedTz_ = tz;
        }
        setenv("TZ", "UTC", 1);
        // The C library rereads TZ here. Local time must be UTC for kMonthEnd to fall two seconds
        // before a month ends.
        tzset();
        FormTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        frames_ = std::make_unique<testsupport::FrameServer>(nettest::useBuildSettings());
        ASSERT_TRUE(frames_->start());
        TcpClient* client = TcpClient::getInstance();
        client->setTimings(testsupport::fastTimings());
        ASSERT_EQ(client->init(), 1);
        ASSERT_TRUE(nettest::connectTo(*client, *frames_));

        // This makes seat 1 the own seat, the one whose card must refuse to throw and the sender
        // named in each big face.
        model_->seatid = kOwnSeat;
        PlayerModel& own = model_->players[kOwnSeat];
        own.uid = 7001;
        own.name = "自己";
        own.sex = 1;
        PlayerModel& other = model_->players[kOtherSeat];
        other.uid = kOtherUid;
        other.name = "小红";
        other.sex = 2;
        other.ps = "一起来玩";
        // The least experience of level 12, so the card has to show LV12; one point less would
        // show a lower level.
        other.exp = expOfLevel(12);
        other.money = 12345;
        other.rmb = 67;
        // Ten boards with four wins: the card is expected to show 4 won and 6 lost.
        other.total_board = 10;
        other.total_win = 4;
        other.vlevel = 2;

        api_.script("QxConfig", {Reply::json(kConfig)});
        HttpAgent::getInstance()->doGameConfig();
        // A status other than 0 means the request has ended, well or badly; 3 is then required as
        // the good end, since the prices in the throws come from this answer.
        ASSERT_TRUE(pump([] { return slot(RoomUserInfo::kConfigAction).status != 0; }));
        ASSERT_EQ(slot(RoomUserInfo::kConfigAction).status, 3);
        show(eng::Scene::create());
    }
    void TearDown() override {
        // The connection is closed before its server goes, and the queue is emptied because the
        // client outlives the test.
        TcpClient::getInstance()->disconnect(1);
        TcpClient::getInstance()->reset_response_queue();
        frames_.reset();
        FormTest::TearDown();
        // The zone is put back exactly as found, unset if it was unset, and tzset() makes later
        // tests see it.
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // Opens the card and lets it slide in.
    RoomUserInfo* openCard(int seat) {
        // The two extra frames let the slide end before the card is returned. The result is null
        // when no card came up, so callers check it.
        RoomUserInfo::startRoomUserInfo(seat);
        live(RoomUserInfo::kSlideSeconds + 2 * kFrame);
        return card();
    }
    RoomUserInfo* card() const {
        // The tag alone does not prove that this is a card: another pop-up can hold it, and the
        // cast then gives null.
        return scene() ? dynamic_cast<RoomUserInfo*>(scene()->getChildByTag(RoomUserInfo::kTag))
                       : nullptr;
    }
    RoomUserAchievement* page() const {
        return scene() ? dynamic_cast<RoomUserAchievement*>(
                             scene()->getChildByTag(RoomUserAchievement::kTag))
                       : nullptr;
    }
    // Taps the middle of the node through the driver, so the touch takes the normal path through
    // the layers. A null node fails the test but only leaves this helper; the caller goes on.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size& size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    static MyListView* listOf(eng::Node* panel, int tag) {
        return panel ? dynamic_cast<MyListView*>(panel->getChildByTag(tag)) : nullptr;
    }
    void tapFace(int cell) {
        // Cells count from 0 and types from 1, so cell 1 throws type 2. With no card open the
        // lookup yields null, which tapNode() reports.
        MyListView* faces = listOf(card() ? card()->getPanel() : nullptr, RoomUserInfo::kFacesTag);
        tapNode(faces ? faces->getItem(cell) : nullptr);
    }
    static Tab* tabsOf(eng::Node* panel, int tag) {
        return panel ? dynamic_cast<Tab*>(panel->getChildByTag(tag)) : nullptr;
    }
    void tapTab(eng::Node* panel, int barTag, int tab) {
        Tab* bar = tabsOf(panel, barTag);
        // The tabs are children of the bar, tagged with their own numbers.
        tapNode(bar ? bar->getChildByTag(tab) : nullptr);
    }
    // Every label's text on the node and below it.
    std::vector<std::string> texts(eng::Node* from) const {
        std::vector<std::string> out;
        for (eng::Node* node : driver().findAllByType("LabelTTF", from)) {
            // The downcast needs no check because the search already matched the type name.
            out.push_back(static_cast<eng::LabelTTF*>(node)->getString());
        }
        return out;
    }
    static bool has(const std::vector<std::string>& all, const std::string& text) {
        for (const std::string& one : all) {
            if (one == text) {
                return true;
            }
        }
        return false;
    }
    // The big faces the frame server has read, in order.
    std::vector<Json::Value> bigFaces() const {
        std::vector<Json::Value> out;
        for (const auto& message : frames_->messages()) {
            // Only command 1011 is a big face; other traffic on the connection is left out.
            if (message.cmd == 1011) {
                out.push_back(parsed(message.text));
            }
        }
        return out;
    }
    // The whole message a throw from the own seat to the other must send. Objects are compared
    // entire, so an extra or missing field fails as well. Type 5 gives price 500 and type 6 gives
    // price 0.
    static Json::Value bigFace(int type) {
        Json::Value expected(Json::objectValue);
        expected["cmd"] = 1011;
        expected["seatid"] = kOwnSeat;
        expected["target_seatid"] = kOtherSeat;
        expected["type"] = type;
        expected["price"] = kPrices[type - 1];
        return expected;
    }

    // Opens the achievements page of the other seat and waits for its poll to
    // end.
    RoomUserAchievement* openPage(const Reply& reply) {
        api_.script("AchievementUpdate", {reply});
        // Counted before the page opens, so the wait below needs a new request and is not
        // satisfied by one from an earlier page of the same test.
        const size_t asked = api_.requestsFor("AchievementUpdate").size();
        RoomUserAchievement::startRoomUserAchievement(kOtherSeat);
        EXPECT_TRUE(pump([&] { return api_.requestsFor("AchievementUpdate").size() > asked; }));
        EXPECT_TRUE(pump([] { return slot(RoomUserAchievement::kListAction).status != 0; }));
        // The poll runs every 0.3 s.
        live(RoomUserAchievement::kPoll + 2 * kFrame);
        // Asks the scheduler whether the page's update is still registered after one more poll
        // interval. If the page is gone the check passes, so callers test the returned pointer.
        EXPECT_FALSE(page() && eng::Director::getInstance()->getScheduler()->isScheduled(
                                   eng::selector(&RoomUserAchievement::update), page()))
            << "the poll never ended";
        return page();
    }
    // Each cell of the shown grid: "" when empty, else the badge's id and
    // "grey" or "done".
    std::vector<std::string> cells() const {
        std::vector<std::string> out;
        MyListView* grid =
            listOf(page() ? page()->getPanel() : nullptr, RoomUserAchievement::kGridTag);
        // No page or no grid gives an empty result, the same as a grid without cells. Tests that
        // need to tell them apart look the grid up themselves.
        for (int i = 0; grid && i < grid->getCount(); ++i) {
            std::string look;
            for (eng::Node* child : grid->getItem(i)->getChildren()) {
                auto* badge = dynamic_cast<eng::Sprite*>(child);
                // Of a cell's children only a sprite at depth -2 with a texture is the badge; the
                // rest are skipped.
                if (!badge || child->getZOrder() != -2 || !badge->getTexture()) {
                    continue;
                }
                const std::string& path = badge->getTexture()->getPath();
                const size_t at = path.rfind('_');
                // The id is the text between the last underscore and the last dot: a path ending
                // in _27.png gives "27". The node's type then tells a grey badge from a finished
                // one.
                look = path.substr(at + 1, path.rfind('.') - at - 1) +
                       (std::string(child->typeName()) == "GraySprite" ? " grey" : " done");
            }
            out.push_back(look);
        }
        return out;
    }
    bool spinnerTurning() const {
        eng::Node* spinner =
            page() ? page()->getPanel()->getChildByTag(RoomUserAchievement::kSpinnerTag) : nullptr;
        // A missing spinner and one at rest both count as not turning.
        return spinner && spinner->numberOfRunningActions() > 0;
    }

    std::unique_ptr<testsupport::FrameServer> frames_;
    std::optional<std::string> savedTz_;
};

TEST_F(UserCardTest, TheCardShowsTheSeatAndItsOwnSeatThrowsNothing) {
    RoomUserInfo* other = openCard(kOtherSeat);
    ASSERT_NE(other, nullptr) << driver().dump();
    EXPECT_EQ(other->getUid(), kOtherUid);
    const std::vector<std::string> shown = texts(other);
    const PlayerModel& seat = model_->players[kOtherSeat];
    for (const std::string& text :
         {seat.name, seat.ps, std::string("LV12"), std::string("12345"), std::string("67"),
          std::to_string(seat.total_win), std::to_string(seat.total_board - seat.total_win),
          std::string(KazModel::getStr("roomuserinfo_flower")),
          std::string(KazModel::getStr("roomuserinfo_bomb"))}) {
        EXPECT_TRUE(has(shown, text)) << text << "\n" << driver().dump();
    }
    RoomUserInfo::stopRoomUserInfo();
    // Closing slides too, so the card is gone from the scene only after this time.
    live(RoomUserInfo::kSlideSeconds + 2 * kFrame);
    ASSERT_EQ(card(), nullptr);

    ASSERT_NE(openCard(kOwnSeat), nullptr);
    tapFace(0);
    live(kFrame);
    EXPECT_NE(card(), nullptr) << "the own card stays open";
    // A throw stores its time here, so 0 shows that the tap on the own card was dropped before
    // that point.
    EXPECT_EQ(model_->lastUserInfoAction, 0);
    RoomUserInfo::stopRoomUserInfo();
    live(RoomUserInfo::kSlideSeconds + 2 * kFrame);

    // The next throw is the first message the server reads.
    openCard(kOtherSeat);
    tapFace(1);
    ASSERT_TRUE(frames_->waitForMessages(1));
    // The earlier tap on the own card would have sent type 1 ahead of this one. Finding type 2
    // alone proves it sent nothing, without waiting for a message that never comes.
    EXPECT_EQ(bigFaces(), std::vector<Json::Value>{bigFace(2)});
    EXPECT_EQ(card(), nullptr) << "a throw closes the card at once";
}

TEST_F(UserCardTest, BigFacesStandFiveSecondsApartAcrossAMonthToo) {
    // The gap is the time from the first tap to the second, and second tells whether the second
    // throw is expected to go out.
    const struct {
        const char* name;
        double start;
        double gap;
        bool second;
    } cases[] = {
        {"4 s apart", kStart, 4, false},
        {"5 s apart", kStart, 5, true},
        // The time within the month starts again; the earlier throw has passed.
        {"5 s apart over a new month", kMonthEnd, 5, true},
    };
    std::vector<Json::Value> expected;
    int cell = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the first throw of a case is never held back by the previous case.
        model_->lastUserInfoAction = 0;
        now_ = c.start;
        openCard(kOtherSeat);
        tapFace(cell);
        expected.push_back(bigFace(cell + 1));
        // The cell moves on after refused throws too, so each message can be told from the others:
        // the cases tap cells 0 and 1, 2 and 3, 4 and 5, and the server sees types 1, 3, 4, 5 and
        // 6.
        cell = (cell + 1) % RoomUserInfo::kFaceCount;
        ASSERT_TRUE(frames_->waitForMessages(expected.size()));
        EXPECT_GT(model_->lastUserInfoAction, 0);

        // openCard() itself takes the slide and two frames, so they are taken off here. In the
        // last case five seconds after 23:59:58 on the 30th is 00:00:03 on the 1st: the seconds
        // within the month drop from 2591998 to 3, and the throw must still go out.
        live(c.gap - RoomUserInfo::kSlideSeconds - 2 * kFrame);
        openCard(kOtherSeat);
        tapFace(cell);
        EXPECT_EQ(card(), nullptr) << "the card closes either way";
        if (c.second) {
            expected.push_back(bigFace(cell + 1));
            EXPECT_TRUE(toasts().empty());
        } else {
            EXPECT_EQ(toasts(), textOf("roomuserinfo_tip"));
        }
        cell = (cell + 1) % RoomUserInfo::kFaceCount;
        // After a refusal the count has not grown and this returns at once; the full comparison
        // then shows that nothing extra was sent.
        ASSERT_TRUE(frames_->waitForMessages(expected.size()));
        EXPECT_EQ(bigFaces(), expected);
    }
    // A refused throw stored nothing: one more second lets the next one go.
    model_->lastUserInfoAction = 0;
    now_ = kStart;
    openCard(kOtherSeat);
    tapFace(4);
    live(4 - RoomUserInfo::kSlideSeconds - 2 * kFrame);
    openCard(kOtherSeat);
    tapFace(5);
    EXPECT_EQ(toasts(), textOf("roomuserinfo_tip"));
    // The second tap was refused at about 4 s. Had it stored its time, this try little more than a
    // second later would be refused as well; measured from the first throw it is past 5 s and goes
    // out.
    live(1);
    openCard(kOtherSeat);
    tapFace(5);
    expected.push_back(bigFace(5));
    expected.push_back(bigFace(6));
    ASSERT_TRUE(frames_->waitForMessages(expected.size()));
    EXPECT_EQ(bigFaces(), expected);
}

TEST_F(UserCardTest, TheTabsSwitchPagesAtOnceAndBackToTheProfile) {
    // Scripted before the tab is tapped, because the page asks for its list when it opens.
    api_.script("AchievementUpdate", {Reply::json(listAnswer({{1, 0}}))});
    openCard(kOtherSeat);
    tapTab(card()->getPanel(), RoomUserInfo::kTabTag, RoomUserInfo::kAchievementsTab);
    EXPECT_EQ(card(), nullptr);
    ASSERT_NE(page(), nullptr) << driver().dump();
    const eng::Point centre(400, 240);
    // No time has been let pass since the tap, so standing at the centre means the page did not
    // slide in.
    EXPECT_EQ(page()->getPanel()->getPosition(), centre) << "no slide";
    EXPECT_EQ(tabsOf(page()->getPanel(), RoomUserAchievement::kHeadTabTag)->getCur(),
              RoomUserInfo::kAchievementsTab);
    ASSERT_TRUE(pump([this] { return !api_.requestsFor("AchievementUpdate").empty(); }));
    // The request must carry the uid of the seat whose card was open, which shows that the seat
    // went along with the switch.
    EXPECT_EQ(api_.requestsFor("AchievementUpdate")[0].param()["uid"], kOtherUid);

    tapTab(page()->getPanel(), RoomUserAchievement::kHeadTabTag, RoomUserInfo::kProfileTab);
    EXPECT_EQ(page(), nullptr);
    ASSERT_NE(card(), nullptr) << driver().dump();
    EXPECT_FALSE(card()->isSliding());
    EXPECT_EQ(card()->getPanel()->getPosition(), centre);
    EXPECT_EQ(tabsOf(card()->getPanel(), RoomUserInfo::kTabTag)->getCur(),
              RoomUserInfo::kProfileTab);
    // The seat has survived both switches, from card to page and back.
    EXPECT_EQ(card()->getSeatId(), kOtherSeat);
}

TEST_F(UserCardTest, TheMillionRoomsPageShowsThatTablesSeat) {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    million->init();
    million->players[kOtherSeat].uid = 8003;
    million->players[kOtherSeat].name = "百人场";
    // The room id decides which model the page reads. Seat 3 is filled in both, as 7003 in the
    // central one and 8003 here, so the name and uid below show which was used.
    model_->roomId = RoomMillionModel::kRoomId;
    openPage(Reply::json(listAnswer({})));
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(has(texts(page()), "百人场"));
    ASSERT_EQ(api_.requestsFor("AchievementUpdate").size(), 1u);
    EXPECT_EQ(api_.requestsFor("AchievementUpdate")[0].param()["uid"], 8003);
    // Run once more because this singleton outlives the test and would keep the seat.
    million->init();
}

TEST_F(UserCardTest, TouchesOutsideThePanelAreSwallowedWhileItSlides) {
    testsupport::TouchRecorder* below = testsupport::TouchRecorder::make();
    // Placed below the card, so it records a touch only if the card lets one through.
    scene()->addChild(below, -1);
    driver().frames(1);
    RoomUserInfo::startRoomUserInfo(kOtherSeat);
    // Enough to start the slide but not to end it, so the tap hits a moving card. The point 20, 20
    // lies outside the panel and would close a card at rest.
    live(0.1);
    driver().tap(20, 20);
    live(RoomUserInfo::kSlideSeconds + 2 * kFrame);
    ASSERT_NE(card(), nullptr) << "the slide-in ignores the touch";
    EXPECT_FALSE(card()->isSliding());

    driver().tap(20, 20);
    driver().frames(1);
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(card()->isSliding()) << "closing";
    // The back key and another tap during the closing slide must neither restart it nor reach the
    // layer below.
    driver().pressBack();
    driver().tap(20, 20);
    live(RoomUserInfo::kSlideSeconds + 2 * kFrame);
    EXPECT_EQ(card(), nullptr);
    // Three taps were made, during the slide in, at rest and during the slide out, and none may
    // have passed through.
    EXPECT_TRUE(below->began.empty()) << "the card took every touch";

    // The back key closes a card at rest.
    openCard(kOtherSeat);
    driver().pressBack();
    live(RoomUserInfo::kSlideSeconds + 2 * kFrame);
    EXPECT_EQ(card(), nullptr);
}

TEST_F(UserCardTest, AnotherPopupOfTheTagKeepsTheCardClosed) {
    eng::Layer* chat = eng::Layer::create();
    // A plain layer takes the card's tag, as another pop-up of the room would. Opening a card must
    // then return that layer and add nothing.
    scene()->addChild(chat, 0, RoomUserInfo::kTag);
    EXPECT_EQ(RoomUserInfo::startRoomUserInfo(kOtherSeat), chat);
    EXPECT_EQ(driver().findByType("RoomUserInfo", scene()), nullptr);
    chat->removeFromParentAndCleanup(true);

    eng::Layer* first = RoomUserInfo::startRoomUserInfo(kOtherSeat);
    ASSERT_NE(first, nullptr);
    // The second call asks for another seat and still gets the first card: an open card is neither
    // replaced nor doubled.
    EXPECT_EQ(RoomUserInfo::startRoomUserInfo(kOwnSeat), first);
    EXPECT_EQ(driver().findAllByType("RoomUserInfo", scene()).size(), 1u);
}

TEST_F(UserCardTest, TheGroupsShowTheirBadgesAndTheCountTakesEveryReachedEntry) {
    const int need1 = model_->getAchievementNeedNums(1);
    const int need2 = model_->getAchievementNeedNums(2);
    const int levelNeed27 = model_->getAchievementNeedNums(27);
    const int levelNeed28 = model_->getAchievementNeedNums(28);
    // The experience values below make sense only if 27 is measured by level, so the test stops
    // here if the table says otherwise.
    ASSERT_EQ(model_->getAchievementType(27), RoomUserAchievement::kLevelType);
    // Entry 1 is sent with one less than it needs, which must not become negative.
    ASSERT_GT(need1, 0);
    // Reached: 2, 27 (by its level), 60 and 53 (beyond the task table).
    openPage(Reply::json(listAnswer({{2, need2},
                                     {60, 0},
                                     {1, need1 - 1},
                                     {28, expOfLevel(levelNeed28) - 1},
                                     {27, expOfLevel(levelNeed27)},
                                     {53, 0},
                                     {9, levelNeed27}})));
    ASSERT_NE(page(), nullptr);
    EXPECT_FALSE(spinnerTurning());
    // Entries 2, 27, 60 and 53 make four. Entry 1 is one short, 28 is one experience point below
    // its level, and 9 has too little progress. The count includes 60 and 53 although no group
    // shows them.
    EXPECT_TRUE(has(texts(page()), "已达成4个成就")) << driver().dump();
    // What each group must show: badges in order of id although the answer was mixed, filled up
    // with blanks to six, and no cells at all for a group without entries. The last row returns to
    // group 1 to check that switching back rebuilds the same grid.
    const struct {
        int group;
        std::vector<std::string> cells;
    } groups[] = {
        {1, {"1 grey", "2 done", "", "", "", ""}},
        {2, {"9 grey", "27 done", "28 grey", "", "", ""}},
        {3, {}},
        {1, {"1 grey", "2 done", "", "", "", ""}},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.group);
        // The first row is checked without a tap, so it also proves that the page opens on group
        // 1.
        if (page()->getGroup() != g.group) {
            tapTab(page()->getPanel(), RoomUserAchievement::kGroupTabTag, g.group);
        }
        EXPECT_EQ(page()->getGroup(), g.group);
        EXPECT_EQ(cells(), g.cells);
    }
}

TEST_F(UserCardTest, AFailedListShowsTheLineKeepsTheSpinnerAndEmptyGrids) {
    // A good answer first: the slot keeps it when a later request fails.
    openPage(Reply::json(listAnswer({{40, 0}, {41, 0}})));
    EXPECT_EQ(cells(), (std::vector<std::string>{}));
    tapTab(page()->getPanel(), RoomUserAchievement::kGroupTabTag, 3);
    // Two entries fill one row of six, which shows that group 3 is where 40 and 41 belong. The
    // faults below look there for leftovers.
    ASSERT_EQ(cells().size(), 6u);
    page()->removeSelf();

    // Two transport failures and two refusals. The refusals carry data on purpose, once as a list
    // and once as an object, and neither may be shown.
    const struct {
        const char* name;
        Reply reply;
    } faults[] = {
        {"status 500", Reply::withStatus(500)},
        {"a broken answer", Reply::broken()},
        {"a refusal", Reply::json(R"({"ret":1,"desc":"no","data":[{"id":40,"cur_num":0}]})")},
        {"a refusal with an object", Reply::json(R"({"ret":2,"data":{"id":40}})")},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(openPage(f.reply), nullptr);
        auto* line =
            dynamic_cast<eng::LabelTTF*>(page()->getChildByTag(RoomUserAchievement::kFailedTag));
        ASSERT_NE(line, nullptr) << driver().dump();
        EXPECT_EQ(line->getString(), kFailed);
        // After a failure the spinner keeps turning beside the message, with no count and no grid
        // until a group is chosen.
        EXPECT_TRUE(spinnerTurning());
        EXPECT_EQ(page()->getPanel()->getChildByTag(RoomUserAchievement::kCountTag), nullptr);
        EXPECT_EQ(listOf(page()->getPanel(), RoomUserAchievement::kGridTag), nullptr);
        // The page opens on group 1, so going to 3 first makes both taps real switches. Group 3 is
        // also the one that entries of the earlier good answer would fill.
        for (int group : {3, 1}) {
            tapTab(page()->getPanel(), RoomUserAchievement::kGroupTabTag, group);
            EXPECT_EQ(page()->getGroup(), group);
            // The grid must exist and be empty; cells() alone would also be empty with no grid.
            ASSERT_NE(listOf(page()->getPanel(), RoomUserAchievement::kGridTag), nullptr);
            EXPECT_TRUE(cells().empty());
        }
        // Still usable: the close button.
        tapNode(page()->getPanel()->getChildByTag(RoomUserInfo::kCloseTag));
        live(RoomUserInfo::kSlideSeconds + 2 * kFrame);
        EXPECT_EQ(page(), nullptr);
    }
}

}  // namespace
}  // namespace roomtest
