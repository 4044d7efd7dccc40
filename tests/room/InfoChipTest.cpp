// The classic table's info strip (rotating tips, hidden figures) and its pot
// chips, on a test scene stepped frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Scene/Room/RoomChip.h"
#include "Scene/Room/RoomInfo.h"
#include "engine/base/Clock.h"
#include "engine/platform/Plist.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "model/KazModel.h"
#include "tests/support/HeadlessDriver.h"

namespace roomtest {
namespace {

using testsupport::HeadlessDriver;
// Puts a RoomInfo and a RoomChip on one layer and steps them with the headless driver, so delays
// and intervals pass in simulated time. The strip is read through the text of its tagged children,
// the chips through their tags, positions and opacity. Chips get rising tags as they are thrown,
// and sendWinBet sends them off in the reverse order.
constexpr double kFrame = HeadlessDriver::kFrame;

class TableLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        model_ = KazModel::getInstance();
        model_->init();
        // The tips are compared by their configured texts, so the tables must be filled before the
        // strip is created and read.
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        model_->configTable.load(eng::readPlistDictionary("gameconfig.xml"));
        table_ = eng::Layer::create();
        driver_->runLayer(table_);
        info_ = RoomInfo::create();
        ASSERT_NE(info_, nullptr);
        table_->addChild(info_);
        chips_ = RoomChip::create();
        ASSERT_NE(chips_, nullptr);
        table_->addChild(chips_, 1);
        driver_->frames(1);
    }
    void TearDown() override { driver_.reset(); }

    std::string textOf(int tag) const {
        eng::Node* node = info_->getChildByTag(tag);
        // A missing child gives a text that names its tag, so a failed comparison says what was
        // not there.
        return node ? node->describe() : "(no child " + std::to_string(tag) + ")";
    }
    // The tip number whose configured text the strip shows, 0 for none.
    int shownTip() const {
        const std::string shown = textOf(RoomInfo::kTipTag);
        for (int n = 1; n <= RoomInfo::kTipCount; ++n) {
            // The first tip with an equal text wins, so the number is only reliable while all the
            // texts differ.
            if (shown == model_->getRoomTipStr(n)) {
                return n;
            }
        }
        return 0;
    }
    std::vector<eng::Node*> chipSprites() const {
        std::vector<eng::Node*> out;
        for (eng::Node* child : chips_->getChildren()) {
            // Children with lower tags are not thrown chips and are left out.
            if (child->getTag() >= RoomChip::kChipTag) {
                out.push_back(child);
            }
        }
        return out;
    }
    // A chip may land anywhere in an area of 180 x 100 around (400, 320), so the tests check the
    // area and not a point.
    static bool onThePot(const eng::Point& p) {
        return p.x >= 310 && p.x <= 490 && p.y >= 270 && p.y <= 370;
    }

    std::unique_ptr<HeadlessDriver> driver_;
    KazModel* model_ = nullptr;
    eng::Layer* table_ = nullptr;
    RoomInfo* info_ = nullptr;
    RoomChip* chips_ = nullptr;
};

TEST_F(TableLayersTest, EveryTipCycleShowsTwentyFourDifferentTipsWithTheLastOneLast) {
    std::set<std::string> texts;
    for (int n = 1; n <= RoomInfo::kTipCount; ++n) {
        texts.insert(model_->getRoomTipStr(n));
    }
    ASSERT_EQ(texts.size(), 24u) << "the configuration needs 24 different tips";

    info_->startTip();
    EXPECT_TRUE(info_->getChildByTag(RoomInfo::kTipTag)->isVisible());
    // Sampled halfway between two changes.
    driver_->advance(RoomInfo::kTipInterval / 2);
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::vector<int> shown;
        for (int i = 0; i < RoomInfo::kTipCount; ++i) {
            shown.push_back(shownTip());
            driver_->advance(RoomInfo::kTipInterval);
        }
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), 24u)
            << "cycle " << cycle << ": " << ::testing::PrintToString(shown);
        // 24 different numbers could still include one 0 for an unknown text, so that is ruled out
        // separately.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 0) << "a tip without its text";
        EXPECT_EQ(shown.back(), 24) << "cycle " << cycle;
    }

    info_->stopTip();
    const std::string last = textOf(RoomInfo::kTipTag);
    driver_->advance(3 * RoomInfo::kTipInterval);
    EXPECT_FALSE(info_->getChildByTag(RoomInfo::kTipTag)->isVisible());
    EXPECT_EQ(textOf(RoomInfo::kTipTag), last) << "stopped tips do not turn";
}

TEST_F(TableLayersTest, TheFiguresAreWrittenButStayHidden) {
    // The second number of the round text: round 3 of 20 reads "3/20".
    model_->tableVal20 = 20;
    info_->setCurRound(3);
    info_->setTotalBet(12500);
    info_->setCurBet(400);
    const struct {
        int tag;
        const char* text;
    } cases[] = {
        {RoomInfo::kRoundTag, "3/20"}, {RoomInfo::kPotTag, "12500"}, {RoomInfo::kCurBetTag, "400"}};
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(c.tag), c.text) << "tag " << c.tag;
        EXPECT_FALSE(info_->getChildByTag(c.tag)->isVisible()) << "tag " << c.tag;
    }
    EXPECT_FALSE(info_->isWeedOut());
    EXPECT_GT(info_->getChildByTag(RoomInfo::kClockTag)->getPositionY(), 480)
        << "the clock lies outside the screen";
}

TEST_F(TableLayersTest, TheClockShowsTheLocalTimeAndIsRewrittenEveryHalfMinute) {
    // Kept as an optional, so that a zone that was not set is unset again at the end and not left
    // as an empty string.
    std::optional<std::string> savedZone;
    if (const char* zone = std::getenv("TZ")) {
        savedZone = zone;
    }
    setenv("TZ", "CST-8", 1);  // eight hours east of UTC all year round
    tzset();
    double now = 1700000000;  // 22:13:20 UTC
    // The lambda refers to the local `now`, so changing it moves the clock; the source must be
    // taken away again before this test returns.
    eng::Clock::setSource([&now] { return now; });

    // A second strip, created after the zone and the clock are set; the fixture's own strip was
    // made before them.
    RoomInfo* info = RoomInfo::create();
    table_->addChild(info);
    auto clock = [info] { return info->getChildByTag(RoomInfo::kClockTag)->describe(); };
    EXPECT_EQ(clock(), "06:13");
    // 06:13:20 plus 50 s is 06:14:10, yet the text keeps the old minute until the strip's timer
    // fires.
    now += 50;
    driver_->advance(RoomInfo::kClockInterval - 1);
    EXPECT_EQ(clock(), "06:13") << "not before the half minute";
    driver_->advance(1 + kFrame);
    EXPECT_EQ(clock(), "06:14");

    eng::Clock::setSource(nullptr);
    if (savedZone) {
        setenv("TZ", savedZone->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Has to follow the change of TZ, or the C library may go on using the test's zone.
    tzset();
}

TEST_F(TableLayersTest, TenWonChipsLeaveATwentiethOfASecondApartAndAreAllGoneAfterOneSecond) {
    model_->soundon = 1;
    // Chips without a seat or delay lie on the pot at once, and the ten of them take the tags 10
    // to 19.
    for (int i = 0; i < 10; ++i) {
        chips_->sendBet(-1, 100, 0);
    }
    ASSERT_EQ(chips_->chipCount(), 10);
    const eng::Point firstThrown = chips_->getChildByTag(10)->getPosition();
    const eng::Point lastThrown = chips_->getChildByTag(19)->getPosition();
    // Drops whatever the throws played, so that only the sound of the win is counted: one for all
    // ten chips.
    driver_->audio().clear();

    chips_->sendWinBet(2);
    ASSERT_EQ(driver_->audio().callsOf("playEffect").size(), 1u);
    EXPECT_EQ(driver_->audio().callsOf("playEffect")[0].name, "Sound/sound_jinbi.ogg");

    // The last thrown leaves after 0.05 s, the first thrown after 0.5 s.
    driver_->advance(0.45);
    EXPECT_EQ(chipSprites().size(), 10u);
    EXPECT_EQ(chips_->getChildByTag(10)->getPosition(), firstThrown) << "still waiting";
    EXPECT_NE(chips_->getChildByTag(19)->getPosition(), lastThrown) << "on its way";

    // Tag 19 left at 0.05 s and flew for 0.5 s, so it is gone at 0.6 s, just after tag 10 set off.
    driver_->advance(0.6 - 0.45);
    EXPECT_EQ(chips_->getChildByTag(19), nullptr) << "landed after 0.05 + 0.5 s";
    ASSERT_NE(chips_->getChildByTag(10), nullptr);
    EXPECT_NE(chips_->getChildByTag(10)->getPosition(), firstThrown) << "left at 0.5 s";

    // The first thrown chip lands at 0.5 + 0.5 = 1 s; the extra frame absorbs rounding in the
    // steps.
    driver_->advance(1.0 - 0.6 + kFrame);
    EXPECT_TRUE(chipSprites().empty()) << driver_->dump(chips_);
    EXPECT_EQ(chips_->chipCount(), 0);
}

TEST_F(TableLayersTest, AnEmptyPotOnlyPlaysTheSound) {
    model_->soundon = 1;
    chips_->sendWinBet(1);
    driver_->advance(1);
    EXPECT_EQ(driver_->audio().callsOf("playEffect").size(), 1u);
    EXPECT_TRUE(chipSprites().empty());
    EXPECT_EQ(chips_->chipCount(), 0);
}

TEST_F(TableLayersTest, AThrownChipStartsAtItsSeatOrLiesOnThePotAtOnce) {
    const struct {
        int seat;
        eng::Point start;  // where it is before its delay is over
        // A chip from a seat waits unseen until its delay is over, while one without a seat is
        // visible from the start.
        uint8_t opacity;
    } cases[] = {
        {-1, {0, 0}, 255},  {0, {344, 111}, 0}, {3, {86, 337}, 0},
        {6, {100, 300}, 0}, {9, {0, 0}, 0},  // no such seat
    };
    for (const auto& c : cases) {
        // Emptying the pot also starts the tags again, so the next chip is found under kChipTag.
        chips_->removeAllChips();
        chips_->sendBet(c.seat, 1000, 0.3f);
        ASSERT_EQ(chips_->chipCount(), 1) << "seat " << c.seat;
        eng::Node* chip = chips_->getChildByTag(RoomChip::kChipTag);
        ASSERT_NE(chip, nullptr) << "seat " << c.seat;
        EXPECT_EQ(chip->getOpacity(), c.opacity) << "seat " << c.seat;
        if (c.seat == -1) {
            EXPECT_TRUE(onThePot(chip->getPosition())) << chip->getPosition().x;
        } else {
            EXPECT_EQ(chip->getPosition(), c.start) << "seat " << c.seat;
        }
        // The delay of 0.3 s, the flight of at most 0.2 s and a frame for rounding.
        driver_->advance(0.3 + 0.2 + kFrame);
        EXPECT_EQ(chip->getOpacity(), 255) << "seat " << c.seat;
        EXPECT_TRUE(onThePot(chip->getPosition())) << "seat " << c.seat;
    }
}

TEST_F(TableLayersTest, ChipsRemovedDuringTheirDelayNeverAppear) {
    chips_->sendBet(1, 100, 0.5f);
    chips_->sendBet(2, 200, 0.5f);
    driver_->advance(0.2);
    chips_->removeAllChips();
    EXPECT_TRUE(chipSprites().empty());
    EXPECT_EQ(chips_->chipCount(), 0);
    // Runs well past the 0.5 s delay, when a leftover action would have shown the chips.
    driver_->advance(1);
    EXPECT_TRUE(chipSprites().empty());

    // The pot starts again from the first tag.
    chips_->sendBet(-1, 500, 0);
    EXPECT_NE(chips_->getChildByTag(RoomChip::kChipTag), nullptr);
    EXPECT_EQ(chips_->chipCount(), 1);
}

TEST_F(TableLayersTest, AChipNumberWithoutAPictureAddsNoChip) {
    chips_->sendBet(-1, 100, 0);
    // Neither 123 nor 0 has a chip picture. Such a bet is not counted and uses up no tag, so the
    // 200 thrown later gets the tag right after the first chip's.
    chips_->sendBet(-1, 123, 0);
    chips_->sendBet(1, 0, 0.1f);
    EXPECT_EQ(chips_->chipCount(), 1);
    EXPECT_EQ(chipSprites().size(), 1u);
    chips_->sendBet(-1, 200, 0);
    EXPECT_NE(chips_->getChildByTag(RoomChip::kChipTag + 1), nullptr) << "the next tag in turn";
}

}  // namespace
}  // namespace roomtest
