// The million table's player card: the seats come from the million model,
// big faces go out on the real million-table client to a loopback frame
// server (the classic table's on its own client and server, for the shared
// pacing), the game configuration and the achievements come from the
// loopback API server, and toasts reach the Java stand-in.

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
#include "Scene/RoomMillion/RoomMillionUserInfo.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/login/LoginFixture.h"
#include "tests/net/NetTestHelpers.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace roomtest {
namespace {

using logintest::kFrame;
using testsupport::ApiServer;
using Reply = ApiServer::Reply;

// The million seats are 2 and 4, while the classic table uses 1 and 3, so the seat numbers in a
// message tell which model they were taken from.
constexpr int kOwnSeat = 2;
constexpr int kOtherSeat = 4;
// The prices: the third is no number, the list stops after the fourth.
constexpr const char* kConfig = R"({"ret":0,"desc":"","data":{"price_face":[100,200,null,400]}})";
// These are the prices expected in a throw, indexed by type - 1. The null entry and the two beyond
// the end of the list count as 0.
constexpr int kPrices[RoomUserInfo::kFaceCount] = {100, 200, 0, 400, 0, 0};

// Both tables are live at once, each with its own client, server and seated players, so a card
// that read the wrong model or used the wrong connection would be noticed.
class MillionUserCardTest : public logintest::FormTest {
protected:
    void SetUp() override {
        // The value is copied before setenv() runs, because the pointer from getenv() may not stay
        // valid after the environment changes.
        const char* tz = std::getenv("TZ");
        if (tz) {
            savedTz_ = tz;
        }
        setenv("TZ", "UTC", 1);
        // tzset() makes the C library take up the new zone. This is done ahead of the base SetUp
        // so that everything started there already runs in UTC.
        tzset();
        FormTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        const unsigned char key = nettest::useBuildSettings();
        million_ = std::make_unique<testsupport::FrameServer>(key);
        classic_ = std::make_unique<testsupport::FrameServer>(key);
        ASSERT_TRUE(million_->start());
        ASSERT_TRUE(classic_->start());
        RoomMillionTcpClient* client = RoomMillionTcpClient::getInstance();
        client->setTimings(testsupport::fastTimings());
        ASSERT_EQ(client->init(), 1);
        ASSERT_TRUE(nettest::connectTo(*client, *million_));
        TcpClient* table = TcpClient::getInstance();
        table->setTimings(testsupport::fastTimings());
        ASSERT_EQ(table->init(), 1);
        ASSERT_TRUE(nettest::connectTo(*table, *classic_));

        table_ = RoomMillionModel::getInstance();
        // The model is initialised first and the seats are filled in afterwards, so each test
        // starts from the same two players.
        table_->init();
        table_->mySeatId = kOwnSeat;
        table_->players[kOwnSeat].uid = 9002;
        PlayerModel& other = table_->players[kOtherSeat];
        other.uid = 9004;
        other.name = "百人场";
        other.money = 54321;
        model_->roomId = RoomMillionModel::kRoomId;
        // The classic table's seats hold someone else.
        model_->seatid = 1;
        model_->players[3].uid = 7003;
        model_->players[3].name = "经典场";

        // The reply has to be scripted before the request goes out. The card's prices come from
        // this configuration, so it must have arrived before any card is opened.
        api_.script("QxConfig", {Reply::json(kConfig)});
        HttpAgent::getInstance()->doGameConfig();
        // Waiting for any status other than 0 and then requiring 3 keeps a request that never
        // finished apart from one that ended badly.
        ASSERT_TRUE(pump([] { return slot(RoomUserInfo::kConfigAction).status != 0; }));
        ASSERT_EQ(slot(RoomUserInfo::kConfigAction).status, 3);
        show(eng::Scene::create());
    }
    void TearDown() override {
        // The casts give both clients their common base type, which the braced list needs. Both
        // are single instances that outlive the test, so they are disconnected and emptied before
        // their servers are destroyed.
        for (TcpChannel* client : {static_cast<TcpChannel*>(RoomMillionTcpClient::getInstance()),
                                   static_cast<TcpChannel*>(TcpClient::getInstance())}) {
            client->disconnect(1);
            client->reset_response_queue();
        }
        million_.reset();
        classic_.reset();
        table_->init();
        FormTest::TearDown();
        // An empty optional means TZ was not set at all, which is different from an empty value,
        // so the variable is removed in that case. The tzset() afterwards makes the restored zone
        // take effect.
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // Both tables open their card under the same tag, so card() finds either kind. The wait covers
    // the slide and two more frames, so that the panel is at rest before a test taps on it.
    RoomUserInfo* openCard(bool million, int seat) {
        if (million) {
            RoomMillionUserInfo::startRoomUserInfo(seat);
        } else {
            RoomUserInfo::startRoomUserInfo(seat);
        }
        live(RoomUserInfo::kSlideSeconds + 2 * kFrame);
        return card();
    }
    // The result is null without a scene, without a node under the tag, or if that node is no
    // card; the leave popup stands under the same tag.
    RoomUserInfo* card() const {
        return scene() ? dynamic_cast<RoomUserInfo*>(scene()->getChildByTag(RoomUserInfo::kTag))
                       : nullptr;
    }
    // The tap goes to the node's centre in world coordinates, through normal touch handling, and
    // one more frame is run for its effects. A null node fails here, so the tap helpers below can
    // pass on a failed look-up.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size& size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    void tapFace(int cell) {
        auto* faces = card() ? dynamic_cast<MyListView*>(
                                   card()->getPanel()->getChildByTag(RoomUserInfo::kFacesTag))
                             : nullptr;
        tapNode(faces ? faces->getItem(cell) : nullptr);
    }
    void tapTab(eng::Node* panel, int barTag, int tab) {
        auto* bar = panel ? dynamic_cast<Tab*>(panel->getChildByTag(barTag)) : nullptr;
        tapNode(bar ? bar->getChildByTag(tab) : nullptr);
    }
    // Only command 1011, the big face, is kept, so other requests on the same connection do not
    // disturb the comparison.
    static std::vector<Json::Value> bigFaces(const testsupport::FrameServer& server) {
        std::vector<Json::Value> out;
        for (const auto& message : server.messages()) {
            if (message.cmd == 1011) {
                Json::Value value;
                Json::Reader().parse(message.text, value);
                out.push_back(value);
            }
        }
        return out;
    }
    // Types count from 1 and prices from 0: type 4 gives kPrices[3], which is 400, and type 3
    // gives 0.
    static Json::Value bigFace(int seat, int target, int type) {
        Json::Value expected(Json::objectValue);
        expected["cmd"] = 1011;
        expected["seatid"] = seat;
        expected["target_seatid"] = target;
        expected["type"] = type;
        expected["price"] = kPrices[type - 1];
        return expected;
    }
    // The text must match a whole label, and only labels under the card are searched, so the same
    // words elsewhere in the scene do not count.
    bool hasText(const std::string& text) const {
        for (eng::Node* node : driver().findAllByType("LabelTTF", card())) {
            if (static_cast<eng::LabelTTF*>(node)->getString() == text) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<testsupport::FrameServer> million_;
    std::unique_ptr<testsupport::FrameServer> classic_;
    RoomMillionModel* table_ = nullptr;
    std::optional<std::string> savedTz_;
};

TEST_F(MillionUserCardTest, TheCardShowsTheMillionSeatAndTheAudienceThrowsNothing) {
    // Seat -1 makes the player part of the audience. A tapped face then does nothing at all: the
    // card stays, no toast appears and the time of the last throw remains 0, so no pacing starts.
    table_->mySeatId = -1;
    RoomUserInfo* shown = openCard(true, kOtherSeat);
    ASSERT_NE(dynamic_cast<RoomMillionUserInfo*>(shown), nullptr) << driver().dump();
    EXPECT_EQ(shown->getUid(), 9004);
    EXPECT_TRUE(hasText("百人场"));
    EXPECT_TRUE(hasText("54321"));
    tapFace(0);
    live(kFrame);
    EXPECT_EQ(card(), shown) << "the card stays open";
    EXPECT_EQ(model_->lastUserInfoAction, 0);
    EXPECT_TRUE(toasts().empty());

    // A seat the model lacks is shown empty and not made.
    RoomMillionUserInfo::stopRoomUserInfo();
    // The old card has to slide out first, because a node still standing under the card's tag
    // keeps a new one from opening.
    live(RoomUserInfo::kSlideSeconds + 2 * kFrame);
    const size_t seats = table_->players.size();
    openCard(true, 9);
    // The look-up for seat 9 must not add a record to the model.
    EXPECT_EQ(table_->players.size(), seats);
}

TEST_F(MillionUserCardTest, ASeatedThrowGoesOnTheMillionClientAndPacingSpansBothTables) {
    // In each pair the first throw is sent and the second refused. The refusal must come whichever
    // table was used first, since both cards share the time of the last throw kept in model_.
    const struct {
        const char* name;
        bool firstAtMillion;
        bool secondAtMillion;
    } cases[] = {
        {"million, then million", true, true},
        {"classic, then million", false, true},
        {"million, then classic", true, false},
    };
    std::vector<Json::Value> atMillion;
    std::vector<Json::Value> atClassic;
    int type = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the previous case's throw would still count and could get the first
        // throw of this case refused.
        model_->lastUserInfoAction = 0;
        openCard(c.firstAtMillion, c.firstAtMillion ? kOtherSeat : 3);
        tapFace(type - 1);
        EXPECT_EQ(card(), nullptr) << "a throw closes the card at once";
        if (c.firstAtMillion) {
            atMillion.push_back(bigFace(kOwnSeat, kOtherSeat, type));
            ASSERT_TRUE(million_->waitForMessages(atMillion.size()));
        } else {
            atClassic.push_back(bigFace(1, 3, type));
            ASSERT_TRUE(classic_->waitForMessages(atClassic.size()));
        }
        // The type runs from 1 to 6 and wraps around, as 6 % 6 + 1 is 1. The cases throw types 1,
        // 3 and 5, and the refused ones are 2, 4 and 6.
        type = type % RoomUserInfo::kFaceCount + 1;

        // Four seconds on, at either table: refused, and the card goes.
        live(4 - RoomUserInfo::kSlideSeconds - 2 * kFrame);
        // openCard() itself takes the slide time and two frames, which the wait above left out, so
        // the tap falls four seconds after the throw.
        openCard(c.secondAtMillion, c.secondAtMillion ? kOtherSeat : 3);
        tapFace(type - 1);
        EXPECT_EQ(card(), nullptr);
        EXPECT_EQ(toasts(), textOf("roomuserinfo_tip"));
        type = type % RoomUserInfo::kFaceCount + 1;
        live(kFrame);
        // Both servers are compared with everything sent so far, so a refused throw that went out
        // at either table would show up.
        EXPECT_EQ(bigFaces(*million_), atMillion);
        EXPECT_EQ(bigFaces(*classic_), atClassic);
    }
    // Prices missing or not numbers go as 0.
    for (int face : {3, 5}) {
        // The pacing is cleared for each face, so both throws go out. Type 3 meets the null price
        // and type 5 lies beyond the end of the list.
        model_->lastUserInfoAction = 0;
        openCard(true, kOtherSeat);
        tapFace(face - 1);
        atMillion.push_back(bigFace(kOwnSeat, kOtherSeat, face));
        ASSERT_TRUE(million_->waitForMessages(atMillion.size()));
    }
    EXPECT_EQ(bigFaces(*million_), atMillion);
}

// The popup is placed under the card's own tag. Opening the card must return that node unchanged
// and add no card to the scene.
TEST_F(MillionUserCardTest, TheLeavePopupKeepsTheCardClosed) {
    eng::Layer* leave = eng::Layer::create();
    scene()->addChild(leave, 0, RoomMillionUserInfo::kTag);
    EXPECT_EQ(RoomMillionUserInfo::startRoomUserInfo(kOtherSeat), leave);
    EXPECT_EQ(driver().findByType("RoomMillionUserInfo", scene()), nullptr);
}

TEST_F(MillionUserCardTest, AchievementsThenTheProfileTabBringTheCardBackAtOnce) {
    // The reply is scripted before the tab is tapped, because the page sends its request as it
    // opens.
    api_.script("AchievementUpdate", {Reply::json(R"({"ret":0,"data":[]})")});
    openCard(true, kOtherSeat);
    tapTab(card()->getPanel(), RoomUserInfo::kTabTag, RoomUserInfo::kAchievementsTab);
    auto* page =
        dynamic_cast<RoomUserAchievement*>(scene()->getChildByTag(RoomUserAchievement::kTag));
    ASSERT_NE(page, nullptr) << driver().dump();
    ASSERT_TRUE(pump([this] { return !api_.requestsFor("AchievementUpdate").empty(); }));
    // The request must name the player on the million seat, 9004, and not the classic table's
    // 7003.
    EXPECT_EQ(api_.requestsFor("AchievementUpdate")[0].param()["uid"], 9004);

    tapTab(page->getPanel(), RoomUserAchievement::kHeadTabTag, RoomUserInfo::kProfileTab);
    // The cast checks that the million version of the card returns and not the classic one, which
    // would read its seats from the other model.
    auto* back = dynamic_cast<RoomMillionUserInfo*>(card());
    ASSERT_NE(back, nullptr) << driver().dump();
    // No slide time is run here: after the single frame of the tap the panel must already be at
    // its resting place, still on the same seat.
    EXPECT_FALSE(back->isSliding());
    EXPECT_EQ(back->getPanel()->getPosition(), eng::Point(400, 240));
    EXPECT_EQ(back->getSeatId(), kOtherSeat);
    EXPECT_TRUE(hasText("百人场"));
}

}  // namespace
}  // namespace roomtest
