// The time value, the clock text and the frame animations, under an injected
// clock in a fixed time zone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/actions/Animation.h"
#include "engine/base/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessDriver.h"
#include "utils/Utils.h"

namespace {

// China Standard Time, no daylight saving; the caller's zone comes back.
class ClockTextTest : public ::testing::Test {
protected:
    // The zone text is copied into a string before setenv runs, because the pointer from getenv
    // may no longer hold the old value afterwards. hadZone_ keeps "unset" apart from "set to
    // empty", so TearDown can restore either state exactly.
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        hadZone_ = zone != nullptr;
        savedZone_ = zone ? zone : "";
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    void TearDown() override {
        // The clock source is dropped first so that the fixed time set by at() does not reach a
        // later test.
        eng::Clock::setSource(nullptr);
        if (hadZone_) {
            ::setenv("TZ", savedZone_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // Freezes the clock at the given epoch seconds. The lambda captures by value, so it stays
    // usable after this call has returned.
    void at(double seconds) {
        eng::Clock::setSource([seconds] { return seconds; });
    }

    bool hadZone_ = false;
    std::string savedZone_;
};

// The expected value is the day of the month times 86400 plus the seconds of the local day, with
// the day counted from 1. The 15th at 09:05:07 gives 1296000 + 32400 + 300 + 7 = 1328707. At a
// month change the value falls from 2764799 to 86400, so it does not order times across months.
TEST_F(ClockTextTest, TheTimeValueCountsSecondsWithinTheMonth) {
    const struct {
        double epoch;  // the local time it stands for
        int value;
        const char* clock;
    } cases[] = {
        {1769875199, 31 * 86400 + 23 * 3600 + 59 * 60 + 59, "23:59"},  // 2026-01-31 23:59:59
        {1769875199.75, 31 * 86400 + 23 * 3600 + 59 * 60 + 59, "23:59"},
        {1769875200, 1 * 86400, "00:00"},                              // 2026-02-01 00:00:00
        {1772294399, 28 * 86400 + 23 * 3600 + 59 * 60 + 59, "23:59"},  // 2026-02-28 23:59:59
        {1709222399, 29 * 86400 + 23 * 3600 + 59 * 60 + 59, "23:59"},  // 2024-02-29 23:59:59
        {1798732799, 31 * 86400 + 23 * 3600 + 59 * 60 + 59, "23:59"},  // 2026-12-31 23:59:59
        {1781485507, 15 * 86400 + 9 * 3600 + 5 * 60 + 7, "09:05"},     // 2026-06-15 09:05:07
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.epoch));
        at(c.epoch);
        EXPECT_EQ(Utils::getCurrentTime(), c.value);
        EXPECT_EQ(Utils::getCurTimeHM(), c.clock);
        char out[8];
        Utils::getCurTimeHM(out);
        EXPECT_STREQ(out, c.clock);
        // No size is passed, so it has to come from the array type. Three chars hold two
        // characters and the terminator: "23:59" becomes "23".
        char small[3];
        Utils::getCurTimeHM(small);
        EXPECT_EQ(std::string(small), std::string(c.clock).substr(0, 2)) << "cut, terminated";
    }
}

TEST_F(ClockTextTest, AnimationsTakeTheFramesWhosePicturesExist) {
    testsupport::HeadlessDriver driver;
    // Pictures exist for 0 and 12, so two frames of 0.25 s give the 0.5 s checked below.
    const int numbers[] = {0, 99, 12, 98};
    eng::Animate* animate = Utils::getCCAnimate("Room/douniu/card_type%02d.png", 4, numbers, 0.25f);
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(animate->getAnimation()->getFrames().size(), 2u) << "99 and 98 have no picture";
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    EXPECT_EQ(animate->getAnimation()->getLoops(), 1u);

    eng::Sprite* sprite = eng::Sprite::create();
    driver.runScene(eng::Scene::create())->addChild(sprite);
    sprite->runAction(animate);
    // Stops one frame short of the switch at 0.25 s; the next step of two frames lands just past
    // it.
    driver.advance(0.25 - testsupport::HeadlessDriver::kFrame);
    EXPECT_EQ(sprite->describe(), "card_type00.png");
    driver.advance(2 * testsupport::HeadlessDriver::kFrame);
    EXPECT_EQ(sprite->describe(), "card_type12.png");
    driver.advance(1);
    EXPECT_EQ(sprite->describe(), "card_type12.png") << "played once";

    // A null result covers three cases: no listed picture exists, the count is zero, or the number
    // array is null.
    const int missing[] = {98, 99};
    EXPECT_EQ(Utils::getCCAnimate("Room/douniu/card_type%02d.png", 2, missing, 0.1f), nullptr);
    EXPECT_EQ(Utils::getCCAnimate("Room/douniu/card_type%02d.png", 0, numbers, 0.1f), nullptr);
    EXPECT_EQ(Utils::getCCAnimate("Room/douniu/card_type%02d.png", 2, nullptr, 0.1f), nullptr);
}

}  // namespace
