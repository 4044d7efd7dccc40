// The million table's overlay on a test scene: audience totals and their coin
// piles, the audience's chat line, the own-info countdown and the clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/RoomMillion/RoomMillionTipLayer.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "tests/support/HeadlessDriver.h"
#include "utils/Utils.h"

namespace {

using T = RoomMillionTipLayer;
using testsupport::HeadlessDriver;

// A missing node or one of another type gives a fixed text instead of a crash, so a wrong tag
// shows up as an ordinary mismatch.
std::string atlasText(const eng::Node* node) {
    const auto* label = dynamic_cast<const eng::LabelAtlas*>(node);
    return label ? label->getString() : "(no atlas)";
}

// The overlay stands in a plain layer, without the million scene or a network. Tests call it
// directly, move time on through the driver and find its nodes by tag, so the helpers below depend
// on the overlay's tag numbering.
class MillionTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        KazModel::getInstance()->init();
        KazModel::getInstance()->money = 123456;
        tips_ = T::create();
        ASSERT_NE(tips_, nullptr);
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        tips_->setPosition(win.width / 2, win.height / 2);
        eng::Layer* table = eng::Layer::create();
        table->addChild(tips_);
        driver_->runLayer(table);
        driver_->frames(1);
    }
    void TearDown() override { driver_.reset(); }

    // The coin-pile sprites of a position still on the overlay.
    size_t piles(int position) const {
        size_t n = 0;
        // Coins are tagged from (position + 1) * 100, so those of position 2 start at 300. Twenty
        // tags are looked at, twice the limit of ten, so that piles beyond the limit would be
        // noticed.
        for (int i = 0; i < 20; ++i) {
            n += tips_->getChildByTag((position + 1) * 100 + i) ? 1 : 0;
        }
        return n;
    }
    eng::Node* total(int position) const {
        return tips_->getChildByTag(T::kTotalTagBase + position);
    }

    std::unique_ptr<HeadlessDriver> driver_;
    T* tips_ = nullptr;
};

// The steps build on each other at one position. The label shows the total in ten-thousands, so
// 150000 reads "15:". The expected counts fit one pile per 20000, cut off at ten: 150000 gives 7
// and 400000 would give 20 but stays at 10. A lower total, or zero, leaves the ten standing.
TEST_F(MillionTipTest, AudienceTotalsDrawPilesUpToTenAndNeverTakeThemBack) {
    const struct {
        int total;
        const char* shown;  // "" hidden
        size_t piles;
    } steps[] = {
        {150000, "15:", 7}, {400000, "40:", 10}, {1000000, "100:", 10},
        {60000, "6:", 10},  {0, "", 10},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.total);
        tips_->setBetValue(2, s.total);
        EXPECT_EQ(total(2)->isVisible(), s.shown[0] != '\0');
        if (s.shown[0]) {
            EXPECT_EQ(atlasText(total(2)), s.shown);
        }
        // The nodes on the overlay and its own counter are checked separately, since the two can
        // part while coins are on their way out.
        EXPECT_EQ(piles(2), s.piles);
        EXPECT_EQ(tips_->pileCount(2), static_cast<int>(s.piles));
    }
    EXPECT_EQ(piles(1), 0u);
    // Only an area is checked, not exact points: for position 2, x from 585 to 625 and y from 300
    // to 320.
    for (int i = 0; i < 7; ++i) {
        const eng::Point at = tips_->getChildByTag(300 + i)->getPosition();
        EXPECT_GE(at.x, 605 - 20);
        EXPECT_LE(at.x, 605 + 20);
        EXPECT_GE(at.y, 340 - 40);
        EXPECT_LE(at.y, 340 - 20);
    }
}

TEST_F(MillionTipTest, LayoutTwoRemovesThePilesAndSendBetFliesThemAway) {
    // The unary plus turns each lambda into a plain function pointer, which gives the braced list
    // a single element type.
    for (void (*end)(T*) : {+[](T* t) { t->setBetPosition(2); }, +[](T* t) { t->sendBet(1); },
                            +[](T* t) { t->removeAllBet(); }}) {
        tips_->setBetValue(0, 100000);
        tips_->setBetValue(4, 300000);
        ASSERT_EQ(piles(0) + piles(4), 5u + 10u);
        end(tips_);
        // The counter and the total's label must change at once, while the coin sprites may take
        // up to 1.5 seconds to leave.
        EXPECT_EQ(tips_->pileCount(0) + tips_->pileCount(4), 0);
        EXPECT_FALSE(total(0)->isVisible());
        driver_->advance(1.5);
        EXPECT_EQ(piles(0) + piles(4), 0u) << driver_->dump(tips_);
        // The first ending leaves layout two in force, so layout one is restored before the next
        // round places its bets.
        tips_->setBetPosition(1);
    }
}

TEST_F(MillionTipTest, ASecondAudienceLineWhileTheFirstShowsIsDropped) {
    tips_->showChat(1, "一位很长名字的观众", "这是一句超过十四个字的很长很长很长的聊天内容");
    tips_->showChat(1, "second", "dropped");
    eng::Node* box = tips_->getChildByTag(T::kLineBoxTag);
    ASSERT_NE(box, nullptr);
    // The expected texts go through the same shortening helper, with 6 for the name and 14 for the
    // line, so the test does not fix how the cut is made.
    EXPECT_NE(driver_->findByText(Utils::parseName(6, "一位很长名字的观众") + ": ", box), nullptr)
        << driver_->dump(box);
    EXPECT_NE(driver_->findByText(
                  Utils::parseName(14, "这是一句超过十四个字的很长很长很长的聊天内容"), box),
              nullptr);
    EXPECT_EQ(driver_->findByText("dropped"), nullptr);
    // The second call neither prolonged the first line nor waited behind it: the box is gone when
    // the first line's time is up, and only then is a new line accepted.
    driver_->advance(T::kLineSeconds + 0.1);
    EXPECT_EQ(tips_->getChildByTag(T::kLineBoxTag), nullptr);
    tips_->showChat(1, "third", "now");
    EXPECT_NE(driver_->findByText("now"), nullptr);
}

TEST_F(MillionTipTest, TheOwnInfoCountdownShowsThirtySecondsAtOnceAndStopsAtZero) {
    // The third argument is the seconds left when positive; the negative values below choose a
    // status instead.
    tips_->setMyInfo(5000, 100, 30);
    EXPECT_NE(driver_->findByText("00:30"), nullptr) << driver_->dump(tips_);
    EXPECT_NE(driver_->findByText("5000"), nullptr);
    driver_->advance(10);
    EXPECT_NE(driver_->findByText("00:20"), nullptr);
    // Only 20 seconds were left, so this runs 15 past the end; the display must stop at 00:00.
    driver_->advance(25);
    EXPECT_NE(driver_->findByText("00:00"), nullptr);
    const struct {
        int mode;
        const char* status;
        bool panel;
    } modes[] = {
        {-1, "等待游戏开始，比拼预热中", true}, {-2, "正在火热比拼中", true}, {-3, nullptr, false}};
    // Modes -1 and -2 replace the countdown by a status text, and -3 hides the whole panel. The
    // countdown label stays in the tree with its last text, so it can still be found and must be
    // invisible.
    for (const auto& m : modes) {
        tips_->setMyInfo(1, 1, m.mode);
        EXPECT_EQ(tips_->getChildByTag(T::kMyInfoTag)->isVisible(), m.panel);
        if (m.status) {
            EXPECT_NE(driver_->findByText(m.status), nullptr);
        }
        EXPECT_FALSE(driver_->findByText("00:00")->isVisible());
    }
}

TEST_F(MillionTipTest, OnlyTheBettingPhaseShowsTheClock) {
    tips_->showTime(2, 20);
    // The first second is taken off at once, so 20 gives 19, and the count runs even in a phase
    // that keeps the clock hidden. In the same way 3 shows as "02" below.
    EXPECT_EQ(tips_->clockCount(), 19);
    EXPECT_FALSE(tips_->getChildByTag(T::kClockPictureTag)->isVisible());
    EXPECT_FALSE(tips_->getChildByTag(T::kClockDigitsTag)->isVisible());
    tips_->showTime(-1, 3);
    EXPECT_TRUE(tips_->getChildByTag(T::kClockPictureTag)->isVisible());
    EXPECT_EQ(atlasText(tips_->getChildByTag(T::kClockDigitsTag)), "02");
    // Five seconds pass with only two left, so the digits must hold at "00".
    driver_->advance(5);
    EXPECT_EQ(atlasText(tips_->getChildByTag(T::kClockDigitsTag)), "00");
    tips_->hideTime();
    EXPECT_FALSE(tips_->getChildByTag(T::kClockDigitsTag)->isVisible());
}

TEST_F(MillionTipTest, OwnStakesShowPerSeatAndZeroHidesThem) {
    tips_->setMyBetValue(3, 40000);
    EXPECT_TRUE(tips_->getChildByTag(T::kMyStakeTagBase + 3)->isVisible());
    EXPECT_TRUE(tips_->getChildByTag(T::kMyStakeBackTagBase + 3)->isVisible());
    EXPECT_NE(driver_->findByText("40000"), nullptr);
    // The number and its backing are separate nodes, and both have to go when the stake returns to
    // zero.
    tips_->setMyBetValue(3, 0);
    EXPECT_FALSE(tips_->getChildByTag(T::kMyStakeTagBase + 3)->isVisible());
    EXPECT_FALSE(tips_->getChildByTag(T::kMyStakeBackTagBase + 3)->isVisible());
}

TEST_F(MillionTipTest, BubblesAndFacesStandAtThisTablesPoints) {
    // The anchor differs by position: 0 centres the text on its point, 1 lets it run to the left
    // and 0.5 is the middle, so position 2 extends left and position 4 right.
    const struct {
        int position;
        eng::Point text;
        float anchorX;
    } bubbles[] = {{0, {400, 177}, 0.5f}, {2, {660, 373}, 1}, {4, {138, 224}, 0}};
    for (const auto& b : bubbles) {
        SCOPED_TRACE(b.position);
        const std::string said = "bubble " + std::to_string(b.position);
        tips_->showChat(b.position, said);
        eng::Node* label = driver_->findByText(said);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getPosition(), b.text);
        EXPECT_FLOAT_EQ(label->getAnchorPoint().x, b.anchorX);
    }
    // This count is taken with the three bubbles still up. The four calls after it name a position
    // or prize kind the overlay does not accept, and must add nothing.
    const size_t before = tips_->getChildren().size();
    tips_->showFace(7, 1);
    tips_->showFace(-1, 1);
    tips_->showBox(2, 4, 100);  // no prize picture for kind 4
    tips_->showBox(5, 1, 100);  // off the table
    EXPECT_EQ(tips_->getChildren().size(), before);
    // Position 6 is accepted for a face although 7 is not. Exactly one node must then stand at its
    // point, (1115, 330).
    tips_->showFace(6, 1);
    ASSERT_EQ(tips_->getChildren().size(), before + 1);
    size_t faces = 0;
    for (eng::Node* child : tips_->getChildren()) {
        faces += child->getPosition() == eng::Point(1115, 330) ? 1 : 0;
    }
    EXPECT_EQ(faces, 1u);
    // The earlier count included the six bubble nodes but not the face, so the final count is six
    // lower only if both kinds of effect have removed themselves.
    driver_->advance(4);
    // Three bubbles with their texts, and the face.
    EXPECT_EQ(tips_->getChildren().size(), before - 6) << "an effect stayed";
}

}  // namespace
