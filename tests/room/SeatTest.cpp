// The classic table's seats on a test scene: touches, rank badges from the
// game configuration and avatar downloads against the loopback API server,
// the Wi-Fi state from the Java stand-in's device settings, and the floating
// result of a hand.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Scene/Room/RoomPlayer.h"
#include "Scene/Room/RoomUserInfo.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "tests/http/ApiTestSupport.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/JvmSupport.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

namespace roomtest {
namespace {

namespace fs = std::filesystem;
using apitest::agent;
using testsupport::ApiServer;
using Reply = ApiServer::Reply;
// Places seats on an empty layer, gives them a player, and compares what they show with tables of
// cases. A seat's position picks its point on the table and its download slot; its seatid is what
// the player card reports. Setting an avatar weighs the Wi-Fi setting and the cached file, may
// start a download, and the seat takes the picture from the slot in a later frame. Settings,
// cached files and server replies must therefore be in place before the player is seated.
constexpr double kFrame = testsupport::HeadlessDriver::kFrame;

// The table's points of the screen positions.
const eng::Point kSeatPoints[] = {{125, 54}, {734, 215}, {734, 352}, {75, 352}, {75, 215}};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which the caller has to check for.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SeatTest : public apitest::ApiFixture<testsupport::JvmFixture> {
protected:
    void SetUp() override {
        ApiFixture::SetUp();
        // A fatal failure in the base setup returns only from the base, so it is checked here
        // before the engine is used.
        if (HasFatalFailure()) {
            return;
        }
        model_ = KazModel::getInstance();
        model_->init();
        table_ = eng::Layer::create();
        engine().runLayer(table_);
        engine().frames(1);
        testsupport::clearJavaCalls();
        // A real picture of its own size (20 x 20), unlike the defaults.
        picture_ =
            fileBytes(fs::path(testsupport::HeadlessDriver::assetDir()) / "Room/room_gold.png");
        ASSERT_FALSE(picture_.empty());
    }

    // The position must be 0 to 4, as it indexes kSeatPoints. It is set before the seat joins the
    // table, and one frame runs before a test touches the seat.
    RoomPlayer* addSeat(int position) {
        RoomPlayer* seat = RoomPlayer::create();
        seat->setId(position);
        seat->setPosition(kSeatPoints[position]);
        table_->addChild(seat);
        engine().frames(1);
        return seat;
    }
    // The uid goes first, so that setAvatar(), which may ask for a download at once, already finds
    // the new player in place.
    static void occupy(RoomPlayer* seat, int uid, int seatid, const std::string& avatar, int sex) {
        seat->setUid(uid);
        seat->setSeatid(seatid);
        seat->setAvatar(avatar, sex);
        seat->setName("player");
        seat->setMoney(1000);
    }
    void wifi(bool on) {
        testsupport::writeDeviceProperties(engine().writablePath(),
                                           on ? "isWiFiActive=1\n" : "isWiFiActive=0\n");
    }
    // Puts a picture where a seat looks for a downloaded one, for uid 21 in avatar/21.bin. The
    // stream is a temporary, closed at the end of its statement, so the file is complete when the
    // path is returned.
    std::string cache(int uid) {
        const std::string path = engine().writablePath() + "avatar/" + std::to_string(uid) + ".bin";
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << picture_;
        return path;
    }
    // The picture file the seat's avatar shows, "" for none.
    static std::string avatarFile(RoomPlayer* seat) {
        auto* avatar = dynamic_cast<eng::Sprite*>(seat->getChildByTag(RoomPlayer::kAvatarTag));
        return avatar && avatar->getTexture() ? avatar->getTexture()->getPath() : "";
    }
    // The shown rank badges as "frame x,y".
    static std::vector<std::string> badges(RoomPlayer* seat) {
        static const char* const kNames[] = {"room-money", "room-rmb", "room-win"};
        std::vector<std::string> out;
        for (int list = 0; list < 3; ++list) {
            auto* badge =
                dynamic_cast<eng::Sprite*>(seat->getChildByTag(RoomPlayer::kBadgeTag + list));
            if (!badge || !badge->isVisible()) {
                continue;
            }
            // Stays "?" when a badge is visible with none of its list's three frames, so a wrong
            // frame fails the comparison instead of dropping out.
            std::string frame = "?";
            for (int place = 1; place <= 3; ++place) {
                const std::string name = kNames[list] + std::to_string(place) + ".png";
                if (badge->isFrameDisplayed(
                        eng::SpriteFrameCache::getInstance().spriteFrameByName(name))) {
                    frame = name;
                }
            }
            std::ostringstream text;
            text << frame << " " << badge->getPositionX() << "," << badge->getPositionY();
            out.push_back(text.str());
        }
        return out;
    }
    // Tap in the seat's middle; whether its player card was asked for.
    // A tap on the seat opens the player card of its seat, which is closed
    // again for the next look.
    bool tapOpensCard(const eng::Point& at, int seatid) {
        const int level = Level::getInstance()->getLevel();
        engine().tap(at.x, at.y);
        engine().frames(1);
        auto* card = dynamic_cast<RoomUserInfo*>(engine().find(std::to_string(RoomUserInfo::kTag)));
        if (!card) {
            return false;
        }
        // Read before the card is removed, since that may destroy it. A card for another seat also
        // counts as not opened.
        const bool thatSeat = card->getSeatId() == seatid;
        card->removeFromParent();
        Level::getInstance()->setLevel(level);  // the table's level for the next look
        engine().frames(1);
        return thatSeat;
    }
    // Sends a real request against one scripted answer. The status is looked at only once the
    // answer is in; 3 is what a successful request ends with here.
    bool config(const std::string& answer) {
        server.script("QxConfig", {Reply::json(answer)});
        agent()->doGameConfig();
        return answered(RoomPlayer::kConfigAction) &&
               apitest::slot(RoomPlayer::kConfigAction).status == 3;
    }
    // Waits for the slot to leave 0, which a failure does as well: a failed download ends with
    // status 1, a ready picture with 3. Tests that care must check which.
    bool downloaded(int slot) {
        return apitest::pump(engine(), [slot] { return agent()->imagePackets[slot].status != 0; });
    }

    KazModel* model_ = nullptr;
    eng::Layer* table_ = nullptr;
    std::string picture_;
};

// Each case taps the seat while it is still empty, then seats a player and applies its way of
// leaving. Both ways make the uid negative and keep the card closed, but only reset() is required
// to leave nothing drawn.
TEST_F(SeatTest, OnlyAnOccupiedSeatOpensThePlayerCardAndALeftSeatShowsNothing) {
    const int level = Level::getInstance()->getLevel();
    const struct {
        const char* name;
        void (*leave)(RoomPlayer*);
        bool opens;
        bool blank;  // nothing of the seat is drawn
    } cases[] = {
        {"occupied", [](RoomPlayer*) {}, true, false},
        {"reset", [](RoomPlayer* seat) { seat->reset(); }, false, true},
        {"left", [](RoomPlayer* seat) { seat->hideAvatar(); }, false, false},
    };
    for (const auto& c : cases) {
        table_->removeAllChildren();
        RoomPlayer* seat = addSeat(1);
        EXPECT_EQ(Level::getInstance()->getLevel(), level) << "the seat keeps the modal level";
        EXPECT_EQ(seat->button()->getModalLevel(), level) << c.name;
        EXPECT_FALSE(tapOpensCard(kSeatPoints[1], 3)) << c.name << ": an empty seat";
        occupy(seat, 7, 3, "gg.png", 1);
        c.leave(seat);
        EXPECT_EQ(tapOpensCard(kSeatPoints[1], 3), c.opens) << c.name;
        if (!c.opens) {
            EXPECT_LT(seat->getUid(), 0) << c.name;
        }
        if (c.blank) {
            // The draw commands are those of the last frame, so one is run after the seat has
            // changed. The table holds just this seat, so no other seat can add to them.
            engine().frames(1);
            EXPECT_TRUE(testsupport::lastFrameCommandsOf(eng::DrawCommand::Kind::Picture).empty())
                << c.name << "\n"
                << engine().dump(seat);
            EXPECT_TRUE(testsupport::lastFrameCommandsOf(eng::DrawCommand::Kind::Text).empty())
                << c.name;
        }
    }
}

// A badge stands for one of the first three places of a list, and badges fill rows from y 90 down
// by 30. Uid 12 is first by money and second by rmb, where the entry is a string, so it shows
// room-money1 at 90 and room-rmb2 at 60. Uid 3 has no place by money, so its rmb badge takes the
// row at 90.
TEST_F(SeatTest, RankBadgesStackByListAndNoneStayFromAnEarlierPlayer) {
    ASSERT_TRUE(config(R"({"ret":0,"data":{"rankList":{"rank_money":[12,5,30,44],)"
                       R"("rank_rmb":["8","12",3],"rank_win":[1,2,3,12]}}})"));
    RoomPlayer* seats[5];
    for (int p = 0; p < 5; ++p) {
        seats[p] = addSeat(p);
    }
    const struct {
        int position;
        int uid;
        std::vector<std::string> shown;
    } cases[] = {
        {1, 12, {"room-money1.png 92,90", "room-rmb2.png 92,60"}},  // fourth of the wins
        {1, 5, {"room-money2.png 92,90"}},
        {2, 3, {"room-rmb3.png 92,90", "room-win3.png 92,60"}},
        {3, 8, {"room-rmb1.png -12,90"}},
        {4, 44, {}},
        {0, 12, {}},  // the own seat shows none
        {3, 0, {}},
    };
    // Seats 1 and 3 get two players in turn, so a badge left from the first would show up in the
    // second result.
    for (const auto& c : cases) {
        seats[c.position]->setUid(c.uid);
        EXPECT_EQ(badges(seats[c.position]), c.shown) << "uid " << c.uid << " at " << c.position;
    }
    seats[2]->reset();
    EXPECT_TRUE(badges(seats[2]).empty());

    // Lists of another shape place nothing.
    ASSERT_TRUE(config(R"({"ret":0,"data":{"rankList":{"rank_money":"12",)"
                       R"("rank_rmb":{"0":12},"rank_win":null}}})"));
    // Uid 12 had two badges under the earlier lists. A string "12", an object holding 12 and a
    // null are not arrays, so they place nobody, although the configuration itself was accepted.
    seats[1]->setUid(12);
    EXPECT_TRUE(badges(seats[1]).empty());
}

// The slash is the font's first glyph and each glyph is 40 wide, so digit d starts at 40 * (d +
// 1): 2500 gives 0, then 120, 240, 40, 40. The sign picks the font and is not drawn. The own seat
// shows its result in the window's middle at full scale, the other seat at its own point at half
// scale.
TEST_F(SeatTest, AResultFloatsAsSlashAndDigitsInTheWinOrLoseFont) {
    model_->seatid = 3;
    const struct {
        int position;
        int seatid;
        int amount;
        const char* font;
        std::vector<float> cells;  // the glyphs' left edges in the font
        eng::Point at;             // where it shows, in the window
        float scale;
    } cases[] = {
        {1, 2, -2500, "Room/douniu/lose-num.png", {0, 120, 240, 40, 40}, {734, 215}, 0.5f},
        {0, 3, 30000, "Room/douniu/win-num.png", {0, 160, 40, 40, 40, 40}, {400, 240}, 1},
    };
    for (const auto& c : cases) {
        table_->removeAllChildren();
        RoomPlayer* seat = addSeat(c.position);
        seat->setSeatid(c.seatid);
        seat->showWinMoney(c.amount, 0.5f);
        seat->showWinMoney(0, 0);
        std::vector<eng::Node*> shown = engine().findAllByType("LabelAtlas", seat);
        ASSERT_EQ(shown.size(), 1u) << "nothing for 0";
        eng::Node* result = shown[0];
        EXPECT_EQ(result->describe(), "/" + std::to_string(std::abs(c.amount)));
        const eng::Point world = seat->convertToWorldSpace(result->getPosition());
        EXPECT_NEAR(world.x, c.at.x, 0.01) << c.amount;
        EXPECT_NEAR(world.y, c.at.y, 0.01) << c.amount;
        EXPECT_EQ(result->getScale(), c.scale);

        // One frame short of the 0.5 s delay the label is still hidden. After a further 0.2 s and
        // two frames it has risen 35 points, and 1.6 s later it is removed.
        engine().advance(0.5 - kFrame);
        EXPECT_FALSE(result->isVisible()) << "waits for its delay";
        engine().advance(0.2 + 2 * kFrame);
        EXPECT_TRUE(result->isVisible());
        EXPECT_NEAR(seat->convertToWorldSpace(result->getPosition()).y - c.at.y, 35, 0.01);
        std::vector<float> cells;
        for (const eng::DrawCommand& cmd :
             testsupport::lastFrameCommandsOf(eng::DrawCommand::Kind::Picture)) {
            if (testsupport::endsWith(cmd.picture(), c.font)) {
                cells.push_back(cmd.sourceRect.origin.x);
            }
        }
        EXPECT_EQ(cells, c.cells) << c.font;

        engine().advance(1.6);
        EXPECT_TRUE(engine().findAllByType("LabelAtlas", seat).empty()) << "gone after fading";
    }
}

// Off Wi-Fi a cached picture is used as it is, and a missing one is fetched. On Wi-Fi the download
// is asked for even with a cached file, yet the host sees no request and the cached file is shown.
// The default gg.png comes from Common without asking.
TEST_F(SeatTest, AvatarsDownloadOnWifiAndOffItOnlyWhenNothingIsCached) {
    const struct {
        const char* name;
        bool wifi;
        bool cached;
        const char* avatar;
        bool asks;       // the short path is asked for a download
        bool requested;  // the picture host is asked
        const char* shows;
    } cases[] = {
        {"off Wi-Fi, cached", false, true, "21.png", false, false, "avatar/21.bin"},
        {"off Wi-Fi, nothing cached", false, false, "22.png", true, true, "avatar/22.bin"},
        {"on Wi-Fi, cached", true, true, "23.png", true, false, "avatar/23.bin"},
        {"on Wi-Fi, a default", true, false, "gg.png", false, false, "Common/gg.png"},
    };
    // Counts up with each case, so that no case finds a file cached by an earlier one; 21.png to
    // 23.png in the table follow it.
    int uid = 21;
    for (const auto& c : cases) {
        table_->removeAllChildren();
        wifi(c.wifi);
        if (c.cached) {
            cache(uid);
        }
        // Offered in every case, so a request that should not happen would succeed and show in the
        // count.
        server.picture("avatar/" + std::to_string(uid) + ".png", Reply::bytes(picture_));
        const size_t before = server.requestCount();
        testsupport::clearJavaCalls();
        RoomPlayer* seat = addSeat(2);

        occupy(seat, uid, 1, c.avatar, 1);
        EXPECT_EQ(testsupport::javaCallsNamed("geAvatarShortPath").size(), c.asks ? 1u : 0u)
            << c.name;
        if (c.asks) {
            ASSERT_TRUE(downloaded(2)) << c.name;
        }
        engine().frames(2);
        EXPECT_EQ(server.requestCount() - before, c.requested ? 1u : 0u) << c.name;
        EXPECT_TRUE(testsupport::endsWith(avatarFile(seat), c.shows))
            << c.name << ": " << avatarFile(seat);
        auto* avatar = seat->getChildByTag(RoomPlayer::kAvatarTag);
        ASSERT_NE(avatar, nullptr) << c.name;
        // The avatar is stretched to 82 by 80 whatever the size of its picture: one of 20 by 20 is
        // scaled by 4.1 and 4.
        EXPECT_FLOAT_EQ(avatar->getContentSize().width * avatar->getScaleX(), 82) << c.name;
        EXPECT_FLOAT_EQ(avatar->getContentSize().height * avatar->getScaleY(), 80) << c.name;
        ++uid;
    }
}

// The 500 reply ends the slot with status 1, and the seat goes on showing mm.png, the default for
// sex 0.
TEST_F(SeatTest, AFailedDownloadKeepsTheDefaultAndStopsWatchingTheSlot) {
    wifi(true);
    server.picture("avatar/31.png", Reply::withStatus(500));
    RoomPlayer* seat = addSeat(1);
    occupy(seat, 31, 4, "31.png", 0);
    ASSERT_TRUE(downloaded(1));
    ASSERT_EQ(agent()->imagePackets[1].status, 1);
    engine().frames(2);
    EXPECT_TRUE(testsupport::endsWith(avatarFile(seat), "Common/mm.png")) << avatarFile(seat);

    // The slot is ready later for the same player: the seat no longer looks.
    cache(31);
    // The host still answers 500, so a status of 3, reached without pumping the engine, comes from
    // the file just cached.
    agent()->doGetImageByUri(1, 31, "avatar/31.png");
    ASSERT_EQ(agent()->imagePackets[1].status, 3);
    engine().frames(2);
    EXPECT_TRUE(testsupport::endsWith(avatarFile(seat), "Common/mm.png")) << avatarFile(seat);
}

// The path stays the same while the content changes, so a texture kept under that path would still
// be 20 x 20; 90 x 90 shows that the new file was read. With Wi-Fi off, the second download
// happens only because the file was removed.
TEST_F(SeatTest, ADownloadedPictureReplacesTheOneShownBeforeUnderItsName) {
    wifi(false);
    const std::string path = cache(51);  // 20 x 20
    RoomPlayer* seat = addSeat(1);
    occupy(seat, 51, 1, "51.png", 1);
    ASSERT_EQ(avatarFile(seat), path);
    ASSERT_EQ(seat->getChildByTag(RoomPlayer::kAvatarTag)->getContentSize(), eng::Size(20, 20));

    // The file is gone and comes back, larger, from the picture host.
    fs::remove(path);
    const std::string larger =
        fileBytes(fs::path(testsupport::HeadlessDriver::assetDir()) / "Common/system.png");
    server.picture("avatar/51.png", Reply::bytes(larger));
    occupy(seat, 51, 1, "51.png", 1);
    ASSERT_TRUE(downloaded(1));
    engine().frames(2);
    EXPECT_EQ(avatarFile(seat), path);
    EXPECT_EQ(seat->getChildByTag(RoomPlayer::kAvatarTag)->getContentSize(), eng::Size(90, 90))
        << "not the picture cached before";
}

// The reply is held until the seat is reset, so the slot gets its answer with no player there.
// Waiting for the slot matters: without it the check could pass merely because nothing had arrived
// yet.
TEST_F(SeatTest, APictureArrivingAfterThePlayerLeftIsNotShown) {
    wifi(true);
    server.picture("avatar/41.png", Reply::bytes(picture_).heldBack());
    RoomPlayer* seat = addSeat(3);
    occupy(seat, 41, 2, "41.png", 1);
    seat->reset();
    server.release();
    ASSERT_TRUE(downloaded(3));
    engine().frames(2);
    EXPECT_EQ(seat->getChildByTag(RoomPlayer::kAvatarTag), nullptr) << engine().dump(seat);
}

// Seats given 1 and 2 begin on opposite pictures and swap after 0.2 s. Stopping has to end the
// running action as well as hide the sprite.
TEST_F(SeatTest, TheBankerRollAlternatesNeighboursAndTheWinFlashEnds) {
    RoomPlayer* right = addSeat(1);
    RoomPlayer* upper = addSeat(2);
    auto shows = [](RoomPlayer* seat, int tag, const char* frame) {
        auto* sprite = dynamic_cast<eng::Sprite*>(seat->getChildByTag(tag));
        return sprite && sprite->isVisible() &&
               sprite->isFrameDisplayed(
                   eng::SpriteFrameCache::getInstance().spriteFrameByName(frame));
    };
    right->bankerShow(1);
    upper->bankerShow(2);
    engine().frames(1);
    EXPECT_TRUE(shows(right, RoomPlayer::kBankerTag, "player2.png"));
    EXPECT_TRUE(shows(upper, RoomPlayer::kBankerTag, "player1.png"));
    engine().advance(0.2);
    EXPECT_TRUE(shows(right, RoomPlayer::kBankerTag, "player1.png"));
    EXPECT_TRUE(shows(upper, RoomPlayer::kBankerTag, "player2.png"));
    right->bankerStop();
    EXPECT_FALSE(right->getChildByTag(RoomPlayer::kBankerTag)->isVisible());
    EXPECT_EQ(right->getChildByTag(RoomPlayer::kBankerTag)->numberOfRunningActions(), 0u);

    right->showWinEffect();
    eng::Node* flash = right->getChildByTag(RoomPlayer::kWinFlashTag);
    // Frames of 1/30 s: 0.1 s a picture, 1.5 s in all.
    engine().frames(1);
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(flash->describe(), "game_win01.png");
    engine().frames(3);
    EXPECT_EQ(flash->describe(), "game_win02.png");
    // Counted from the start of the flash, 44 frames are 1.47 s, still within its 1.5 s, and the
    // 46 reached below are 1.53 s, past it.
    engine().frames(40);
    EXPECT_TRUE(flash->isVisible()) << "shows for 1.5 s";
    engine().frames(2);
    EXPECT_FALSE(flash->isVisible());
}

// The raised diamond climbs from y 10 to 30 in 0.3 s; the extra half frame keeps rounding from
// leaving it a step short. Once faded, its node is still there with opacity 0, and the line has
// its usual icon back.
TEST_F(SeatTest, APaidHintRaisesADiamondWhileTheLineShowsTheBlueOne) {
    RoomPlayer* own = addSeat(0);
    own->setRmb(12);
    eng::Node* line = own->getChildByTag(RoomPlayer::kDiamondBackTag);
    ASSERT_NE(line, nullptr);
    eng::Node* icon = line->getChildByTag(RoomPlayer::kDiamondIconTag);
    eng::Node* blue = line->getChildByTag(RoomPlayer::kBlueDiamondTag);
    EXPECT_EQ(own->getChildByTag(RoomPlayer::kDiamondLabelTag)->describe(), "12");

    own->tipAnimation();
    eng::Node* diamond = own->getChildByTag(RoomPlayer::kTipDiamondTag);
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->getPosition(), eng::Point(178, 10));
    EXPECT_TRUE(blue->isVisible());
    EXPECT_FALSE(icon->isVisible());
    engine().advance(0.3 + kFrame / 2);
    EXPECT_NEAR(diamond->getPositionY(), 30, 0.01);
    engine().advance(1.5);
    EXPECT_EQ(diamond->getOpacity(), 0);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(blue->isVisible());
}

// Level 0 changes nothing, so vip3.png from the call before stays; hideVipLevel() is what takes
// the badge away. Weeding out tints the avatar and can be undone: weedOut(0) hides the mark and
// restores white.
TEST_F(SeatTest, AWeededOutPlayerIsGreyAndAVipLevelOfZeroKeepsTheBadge) {
    RoomPlayer* seat = addSeat(4);
    occupy(seat, 9, 0, "mm.png", 0);
    seat->setVipLevel(3);
    seat->setVipLevel(0);
    eng::Node* badge = seat->getChildByTag(RoomPlayer::kVipTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->describe(), "vip3.png");
    EXPECT_TRUE(badge->isVisible());
    seat->hideVipLevel();
    EXPECT_FALSE(seat->getChildByTag(RoomPlayer::kVipTag)->isVisible());

    seat->weedOut(1);
    EXPECT_TRUE(seat->getChildByTag(RoomPlayer::kWeedOutTag)->isVisible());
    EXPECT_EQ(seat->getChildByTag(RoomPlayer::kAvatarTag)->getColor(), eng::Color3B(50, 50, 50));
    seat->weedOut(0);
    EXPECT_FALSE(seat->getChildByTag(RoomPlayer::kWeedOutTag)->isVisible());
    EXPECT_EQ(seat->getChildByTag(RoomPlayer::kAvatarTag)->getColor(), eng::Color3B::white());
}

}  // namespace
}  // namespace roomtest
