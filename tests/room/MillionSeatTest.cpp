// The million table's seats and pot coins on a test scene: rank badges from
// the game configuration and avatar downloads against the loopback API
// server, the turn ring's sounds and the phone's vibration from the Java
// stand-in's record, taps that open the seat's player card, and the coins.

#include <string>
#include <vector>

#include "Scene/RoomMillion/RoomMillionChipLayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionPlayer.h"
#include "Scene/RoomMillion/RoomMillionUserInfo.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "tests/http/ApiTestSupport.h"
#include "tests/support/JvmFixture.h"
#include "tests/support/JvmSupport.h"
#include "widgets/Level.h"

namespace roomtest {
namespace {

using apitest::agent;
using testsupport::ApiServer;
using Reply = ApiServer::Reply;
constexpr double kFrame = testsupport::HeadlessDriver::kFrame;
// Played as separate one-shot sounds, while the warning below is a looped effect, so played() has
// to match the loop flag as well as the file.
const char* const kTick = "Sound/sound_miaozhen.ogg";
const char* const kWarning = "Sound/sound_tishichupai.ogg";

// The table's points of the screen positions.
const eng::Point kSeatPoints[] = {{125, 54}, {734, 215}, {734, 352}, {75, 352}, {75, 215}};

// Records the time-out callback of a seat.
class TimeoutRecorder : public eng::Ref {
public:
    void onTimeout(int position) { positions.push_back(position); }
    // Keeps every position in order, so comparing with a one-element list catches a wrong position
    // and a repeated callback alike.
    std::vector<int> positions;
};

// Runs seats on a live layer with the scripted API server and the Java call record. The game and
// table models are singletons that outlive a test, so SetUp resets both, and TearDown resets the
// table again after tests that change mySeatId or bettingOpen.
class MillionSeatTest : public apitest::ApiFixture<testsupport::JvmFixture> {
protected:
    void SetUp() override {
        ApiFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        model_ = KazModel::getInstance();
        model_->init();
        table_ = RoomMillionModel::getInstance();
        table_->init();
        layer_ = eng::Layer::create();
        engine().runLayer(layer_);
        // One frame lets the layer enter the scene before the sound and Java records are emptied,
        // so the tests count only what they cause themselves.
        engine().frames(1);
        engine().audio().clear();
        testsupport::clearJavaCalls();
    }
    void TearDown() override {
        RoomMillionChipLayer::setRandomSource(nullptr);
        table_->init();
        ApiFixture::TearDown();
    }

    // The position indexes kSeatPoints, so it must be 0 to 4. The frame at the end lets the seat
    // settle in the running scene before it is used.
    RoomMillionPlayer* addSeat(int position) {
        RoomMillionPlayer* seat = RoomMillionPlayer::create();
        seat->setId(position);
        seat->setPosition(kSeatPoints[position]);
        layer_->addChild(seat);
        engine().frames(1);
        return seat;
    }
    // The seat id is separate from the screen position given to addSeat: the turn test puts seat
    // id 2 at positions 0 and 1.
    static void occupy(RoomMillionPlayer* seat, int uid, int seatid, const std::string& avatar) {
        seat->setUid(uid);
        seat->setSeatid(seatid);
        seat->setAvatar(avatar, 1);
        seat->setName("player");
        seat->setMoney(1000);
    }
    // The answer is scripted before the request goes out. True means that request 1034 was
    // answered and its slot reached status 3, which the malformed rank lists are expected to reach
    // too.
    bool config(const std::string& answer) {
        server.script("QxConfig", {Reply::json(answer)});
        agent()->doGameConfig();
        return answered(1034) && apitest::slot(1034).status == 3;
    }
    // The shown rank badges as "frame x,y".
    static std::vector<std::string> badges(RoomMillionPlayer* seat) {
        // The order must follow the badge tags, because the list index picks both the tag
        // kBadgeTag + list and the frame name.
        static const char* const kNames[] = {"room-money", "room-rmb", "room-win"};
        std::vector<std::string> out;
        for (int list = 0; list < 3; ++list) {
            auto* badge = dynamic_cast<eng::Sprite*>(
                seat->getChildByTag(RoomMillionPlayer::kBadgeTag + list));
            if (!badge || !badge->isVisible()) {
                continue;
            }
            // Stays "?" when a visible badge shows none of the three known frames, so the
            // comparison fails instead of the badge being dropped.
            std::string frame = "?";
            for (int place = 1; place <= 3; ++place) {
                const std::string name = kNames[list] + std::to_string(place) + ".png";
                if (badge->isFrameDisplayed(
                        eng::SpriteFrameCache::getInstance().spriteFrameByName(name))) {
                    frame = name;
                }
            }
            // The casts cut fractions toward zero, so the expected texts hold whole points.
            out.push_back(frame + " " + std::to_string(static_cast<int>(badge->getPositionX())) +
                          "," + std::to_string(static_cast<int>(badge->getPositionY())));
        }
        return out;
    }
    int played(const char* file, bool loop) {
        int n = 0;
        for (const auto& call : engine().audio().callsOf("playEffect")) {
            n += call.name == file && call.loop == loop ? 1 : 0;
        }
        return n;
    }
    static std::string avatarFile(RoomMillionPlayer* seat) {
        auto* avatar =
            dynamic_cast<eng::Sprite*>(seat->getChildByTag(RoomMillionPlayer::kAvatarTag));
        return avatar && avatar->getTexture() ? avatar->getTexture()->getPath() : "";
    }

    KazModel* model_ = nullptr;
    RoomMillionModel* table_ = nullptr;
    eng::Layer* layer_ = nullptr;
};

// User 21 is second in rank_money (place 2), fourth in rank_rmb (no badge beyond place 3) and
// first in rank_win (place 1). The win badge moves up to y 60, directly under the money badge at
// 90, so a skipped list leaves no gap. Position 3 has its badges at x -12 instead of 92.
TEST_F(MillionSeatTest, RankBadgesStackOnTheOtherSeatsAndOddListsPlaceNone) {
    ASSERT_TRUE(config(R"({"ret":0,"data":{"rankList":{"rank_money":[9,21,30],)"
                       R"("rank_rmb":[1,2,3,21],"rank_win":[21,5]}}})"));
    RoomMillionPlayer* seats[5];
    for (int p = 0; p < 5; ++p) {
        seats[p] = addSeat(p);
    }
    const struct {
        int position;
        std::vector<std::string> shown;
    } cases[] = {
        {1, {"room-money2.png 92,90", "room-win1.png 92,60"}},
        {2, {"room-money2.png 92,90", "room-win1.png 92,60"}},
        {3, {"room-money2.png -12,90", "room-win1.png -12,60"}},
        {0, {}},  // the own seat
    };
    for (const auto& c : cases) {
        // The badges are read with no frame in between, so setUid itself must place them from the
        // configuration loaded beforehand.
        seats[c.position]->setUid(21);
        EXPECT_EQ(badges(seats[c.position]), c.shown) << "at " << c.position;
    }

    // No rank list, an array in place of the object, and a string, an object and a number in place
    // of the three arrays. Most still contain 21, so a lenient reading would show a badge.
    const char* const odd[] = {
        R"({"ret":0,"data":{}})",
        R"({"ret":0,"data":{"rankList":[21]}})",
        R"({"ret":0,"data":{"rankList":{"rank_money":"21","rank_rmb":{"0":21},"rank_win":7}}})",
    };
    for (const char* answer : odd) {
        ASSERT_TRUE(config(answer)) << answer;
        // The seat already has user 21 and still shows badges from the first configuration, so
        // setting the same id again must look the lists up afresh and hide the old ones.
        seats[1]->setUid(21);
        EXPECT_TRUE(badges(seats[1]).empty()) << answer;
    }
}

TEST_F(MillionSeatTest, AStakeShowsOnlyOnAnOccupiedOrResetSeat) {
    RoomMillionPlayer* seat = addSeat(2);
    auto* bet = dynamic_cast<eng::LabelTTF*>(seat->getChildByTag(RoomMillionPlayer::kBetTag));
    eng::Node* back = seat->getChildByTag(RoomMillionPlayer::kBetBackTag);
    ASSERT_NE(bet, nullptr);
    ASSERT_NE(back, nullptr);
    seat->setBet(700);  // an empty seat (user id 0)
    EXPECT_FALSE(bet->isVisible());
    EXPECT_FALSE(back->isVisible());

    const struct {
        const char* name;
        void (*prepare)(RoomMillionPlayer*);
    } cases[] = {
        {"occupied", [](RoomMillionPlayer* s) { s->setUid(40); }},
        {"reset", [](RoomMillionPlayer* s) { s->reset(); }},  // leaves user id -1
    };
    // Rises from 300 to 400 between the cases, so a text left over from the first cannot satisfy
    // the second.
    int stake = 300;
    for (const auto& c : cases) {
        c.prepare(seat);
        // Hidden first, so that the visibility checked below can only come from the setBet that
        // follows.
        seat->hideBet();
        seat->setBet(stake);
        EXPECT_TRUE(bet->isVisible()) << c.name;
        EXPECT_TRUE(back->isVisible()) << c.name;
        EXPECT_EQ(bet->getString(), std::to_string(stake)) << c.name;
        stake += 100;
    }
    seat->resetBet();
    EXPECT_EQ(bet->getString(), "0");
}

// The 14th tick and the looped warning are due 14 s after startTimer(20). The checks stand two
// frames either side of that moment: 13 ticks and no warning before, 14 ticks and one warning
// after. Position 0 sounds even for an audience member, but vibration also needs a mySeatId other
// than -1 and the switch on.
TEST_F(MillionSeatTest, TheOwnTurnTicksThenWarnsAndVibratesOnlyOnTheOwnSeatWithTheSwitchOn) {
    const struct {
        const char* name;
        int position;
        int mySeat;
        int vibrate;
        int ticks;
        int warnings;
        size_t vibrations;
    } cases[] = {
        {"own seat, switch on", 0, 2, 1, 14, 1, 1},
        {"own seat, switch off", 0, 2, 0, 14, 1, 0},
        {"audience at position 0", 0, -1, 1, 14, 1, 0},
        {"another seat", 1, 2, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model_->soundon = 1;
        model_->vibrate = c.vibrate;
        table_->mySeatId = c.mySeat;
        // In the last case seat id 2 equals mySeatId while the position is 1, so the expected
        // silence shows that the screen position decides.
        RoomMillionPlayer* seat = addSeat(c.position);
        occupy(seat, 50, 2, "gg.png");
        // The seat holds a plain pointer to this local, so the seat must leave the scene before
        // the iteration ends.
        TimeoutRecorder recorder;
        seat->setSelector(&recorder, eng::selector(&TimeoutRecorder::onTimeout));
        engine().audio().clear();

        seat->startTimer(20);
        engine().advance(14 - 2 * kFrame);
        EXPECT_EQ(played(kTick, false), c.ticks > 0 ? c.ticks - 1 : 0);
        EXPECT_EQ(played(kWarning, true), 0);
        engine().advance(4 * kFrame);
        EXPECT_EQ(played(kTick, false), c.ticks);
        EXPECT_EQ(played(kWarning, true), c.warnings);
        EXPECT_EQ(testsupport::javaCallsNamed("setVibrate").size(), c.vibrations);
        EXPECT_TRUE(recorder.positions.empty());

        // The ring runs out after 19 s: the callback, and the warning stops.
        engine().advance(5 + 4 * kFrame);
        EXPECT_EQ(played(kTick, false), c.ticks);
        EXPECT_EQ(recorder.positions, std::vector<int>{c.position});
        auto* ring =
            dynamic_cast<eng::ProgressTimer*>(seat->getChildByTag(RoomMillionPlayer::kRingTag));
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->getPercentage(), 0);
        seat->removeFromParent();
        // The Java record builds up across cases, and the vibration count is checked per case.
        testsupport::clearJavaCalls();
    }
}

TEST_F(MillionSeatTest, AFailedDownloadKeepsTheDefaultAndStopsWatching) {
    // Written before occupy, because setting the avatar is what starts the download.
    testsupport::writeDeviceProperties(engine().writablePath(), "isWiFiActive=1\n");
    server.picture("avatar/31.png", Reply::withStatus(500));
    RoomMillionPlayer* seat = addSeat(1);
    occupy(seat, 31, 4, "31.png");
    // Waits for any final status, so a wrong one fails at the next assertion. The two frames
    // afterwards give the seat time to notice the result.
    ASSERT_TRUE(apitest::pump(engine(), [] { return agent()->imagePackets[1].status != 0; }));
    ASSERT_EQ(agent()->imagePackets[1].status, 1);
    engine().frames(2);
    EXPECT_TRUE(testsupport::endsWith(avatarFile(seat), "Common/gg.png")) << avatarFile(seat);
    EXPECT_FALSE(eng::Director::getInstance()->getScheduler()->isScheduled(
        eng::selector(&RoomMillionPlayer::updateImage), seat));
}

// Seat 1 is reused for all cases. In the empty case only the user id is 0, while name, money and
// seat id are still set, so the id alone marks a seat as empty.
TEST_F(MillionSeatTest, ATapOpensTheSeatsCardOnlyWhenOccupiedOutsideTheBettingAndUncovered) {
    RoomMillionPlayer* seat = addSeat(1);
    const struct {
        const char* name;
        int uid;
        int bettingOpen;
        bool leavePopup;
        bool opens;
    } cases[] = {
        {"occupied", 60, 0, false, true},
        {"empty", 0, 0, false, false},
        {"during the betting", 60, 1, false, false},
        {"under the leave pop-up", 60, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table_->bettingOpen = c.bettingOpen;
        occupy(seat, c.uid, 3, "gg.png");
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        eng::Layer* leave = nullptr;
        if (c.leavePopup) {
            leave = eng::Layer::create();
            // The pop-up carries the same tag as the player card, so the lookup below finds this
            // plain layer and the dynamic_cast turns it into null.
            scene->addChild(leave, 0, RoomMillionUserInfo::kTag);
        }
        // Restored once the card and the pop-up are gone, so that every case taps at the same
        // level.
        const int level = Level::getInstance()->getLevel();
        engine().tap(kSeatPoints[1].x, kSeatPoints[1].y);
        engine().frames(1);
        auto* card =
            dynamic_cast<RoomMillionUserInfo*>(scene->getChildByTag(RoomMillionUserInfo::kTag));
        EXPECT_EQ(card != nullptr, c.opens);
        if (card) {
            // The card must carry seat id 3 from occupy, not screen position 1.
            EXPECT_EQ(card->getSeatId(), 3);
            card->removeFromParent();
        }
        if (leave) {
            leave->removeFromParent();
        }
        Level::getInstance()->setLevel(level);
        engine().frames(1);
    }
}

// Left alone, the flash lasts 1.5 s: still visible one frame before and hidden one frame after.
// The stopped case ends it at 0.5 s.
TEST_F(MillionSeatTest, TheWinFlashEndsByItselfOrWhenStopped) {
    const struct {
        int position;
        bool stopped;
    } cases[] = {{0, false}, {3, false}, {1, true}};
    for (const auto& c : cases) {
        RoomMillionPlayer* seat = addSeat(c.position);
        eng::Node* flash = seat->getChildByTag(RoomMillionPlayer::kWinFlashTag);
        ASSERT_NE(flash, nullptr);
        seat->showWinEffect();
        EXPECT_TRUE(flash->isVisible()) << c.position;
        if (c.stopped) {
            engine().advance(0.5);
            seat->stopWinEffect();
        } else {
            engine().advance(1.5 - kFrame);
            EXPECT_TRUE(flash->isVisible()) << c.position;
            engine().advance(2 * kFrame);
        }
        EXPECT_FALSE(flash->isVisible()) << c.position;
        // Hiding the node is not enough, since an action left running could still change it later.
        EXPECT_EQ(flash->numberOfRunningActions(), 0u) << c.position;
        seat->removeFromParent();
    }
}

class MillionChipTest : public ::testing::Test {
protected:
    void SetUp() override {
        KazModel::getInstance()->init();
        KazModel::getInstance()->soundon = 1;
        chips_ = RoomMillionChipLayer::create();
        ASSERT_NE(chips_, nullptr);
        driver_.runLayer(chips_);
        driver_.frames(1);
        driver_.audio().clear();
    }
    // The random source is static, so a lambda set by one test would otherwise stay in place for
    // the next.
    void TearDown() override { RoomMillionChipLayer::setRandomSource(nullptr); }
    std::vector<eng::Point> coins() const {
        std::vector<eng::Point> out;
        for (eng::Node* coin : chips_->getChildren()) {
            out.push_back(coin->getPosition());
        }
        return out;
    }
    size_t coinSounds() {
        size_t n = 0;
        for (const auto& call : driver_.audio().callsOf("playEffect")) {
            n += call.name == "Sound/sound_jinbi.ogg" ? 1 : 0;
        }
        return n;
    }

    testsupport::HeadlessDriver driver_;
    RoomMillionChipLayer* chips_ = nullptr;
};

// Draws of 0 and 0.9999 land on opposite corners of the pot, (330, 270) and (470, 320), so other
// draws should fall between them. The second round leaves six coins, which sendWinBet then
// collects.
TEST_F(MillionChipTest, ThrowsLandThreeCoinsInsideThePotAndTheWinnerTakesThem) {
    const struct {
        double random;
        eng::Point lands;
    } cases[] = {{0.0, {330, 270}}, {0.9999, {470, 320}}};
    for (const auto& c : cases) {
        const double u = c.random;
        RoomMillionChipLayer::setRandomSource([u] { return u; });
        // The second round starts with six coins from the first, and the counts below assume an
        // empty pot.
        chips_->removeAllChips();
        chips_->sendBet(1, 0, 0);
        EXPECT_EQ(chips_->chipCount(), 0) << "a value of 0 throws nothing";

        // The coins already wait at the thrower's point, fully transparent, until the 0.5 s delay
        // is over. The flight takes another 0.2 s, hence the sum in the advance below.
        chips_->sendBet(1, 20000, 0.5f);
        ASSERT_EQ(chips_->chipCount(), 3);
        for (eng::Node* coin : chips_->getChildren()) {
            EXPECT_EQ(coin->getPosition(), eng::Point(712, 163));
            EXPECT_EQ(coin->getOpacity(), 0);
        }
        driver_.advance(0.5 + 0.2 + 2 * kFrame);
        EXPECT_EQ(coins(), std::vector<eng::Point>(3, c.lands));
        for (eng::Node* coin : chips_->getChildren()) {
            EXPECT_EQ(coin->getOpacity(), 255);
        }
        // A table state lays the pot again at once.
        chips_->sendBet(-1, 20000, 0.5f);
        // Checked without advancing time: position -1 puts three more coins straight on their
        // places despite the 0.5 s delay passed in, making six.
        EXPECT_EQ(coins(), std::vector<eng::Point>(6, c.lands));
    }

    driver_.audio().clear();
    chips_->sendWinBet(3);
    EXPECT_EQ(coinSounds(), 1u);
    // With six coins one step is 0.5 / 6, about 0.083 s, and a flight takes 0.5 s. At about 0.583
    // s plus two frames the coin tagged kCoinTag + 5 is gone and the first is still there; half a
    // second later none remain.
    driver_.advance(0.5 / 6 + 0.5 + 2 * kFrame);
    EXPECT_EQ(chips_->getChildByTag(RoomMillionChipLayer::kCoinTag + 5), nullptr)
        << "the last thrown leaves first";
    EXPECT_NE(chips_->getChildByTag(RoomMillionChipLayer::kCoinTag), nullptr);
    driver_.advance(0.5);
    EXPECT_EQ(chips_->chipCount(), 0);
    EXPECT_TRUE(chips_->getChildren().empty());

    // Nothing on the table: only the sound.
    chips_->sendWinBet(2);
    // The record was not cleared after the first win, so this is the second sound in total.
    EXPECT_EQ(coinSounds(), 2u);
    EXPECT_TRUE(chips_->getChildren().empty());
}

}  // namespace
}  // namespace roomtest
