// The classic table's tips on a test scene: the three countdowns, big faces,
// the treasure box and the chat bubbles.

#include <memory>
#include <string>
#include <vector>

#include "Scene/Room/RoomTip.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "tests/room/RoomTestSupport.h"

namespace roomtest {
namespace {

// Drives the tip layer on a headless engine, calls its show and hide methods, and reads the
// outcome from the node tree, the scheduler and the recorded audio calls. Time passes only when a
// test advances the driver, so what holds at once and what holds later are checked apart. Effects
// are counted as direct children of the tip beyond those present at the end of SetUp().
class RoomTipTest : public ::testing::Test {
protected:
    // Sound is on because the face tests read the recorded playEffect calls. If the ASSERT fails,
    // the test body is skipped, so tests use tip_ unchecked.
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        model_ = KazModel::getInstance();
        model_->init();
        model_->soundon = 1;
        tip_ = RoomTip::create();
        ASSERT_NE(tip_, nullptr);
        driver_->runLayer(tip_);
        driver_->frames(1);
        builtChildren_ = tip_->getChildrenCount();
    }
    void TearDown() override { driver_.reset(); }

    eng::Node* clock() const { return tip_->getChildByTag(RoomTip::kClockTag); }
    std::string clockDigits() const {
        return pictureOf(clock()->getChildByTag(RoomTip::kClockDigitsTag));
    }
    bool shaking() const { return clock()->getActionByTag(RoomTip::kShakeTag) != nullptr; }
    // The children that effects added, beyond the ones init() built.
    size_t effects() const { return tip_->getChildrenCount() - builtChildren_; }
    // Looks at direct children and keeps their order, so callers can take back() for the newest
    // bubble and index the bubbles by case.
    std::vector<eng::Node*> childrenShowing(const std::string& picture) const {
        std::vector<eng::Node*> found;
        for (eng::Node* child : tip_->getChildren()) {
            if (pictureOf(child) == picture) {
                found.push_back(child);
            }
        }
        return found;
    }

    std::unique_ptr<HeadlessDriver> driver_;
    KazModel* model_ = nullptr;
    RoomTip* tip_ = nullptr;
    size_t builtChildren_ = 0;
};

// The clock at once shows one second less than it is given and stops at 00. From 5 it shows 04;
// the first tick brings 03 and starts a shake that lasts through 00. From 4 it shows 03 without a
// tick, so it does not shake, then or later.
TEST_F(RoomTipTest, TheClockShakesOnlyFromATickThatReachesThree) {
    struct Case {
        int seconds;
        std::vector<const char*> digits;  // at once, then one a second
        int shakesFrom;                   // index into digits; -1 never
    };
    const Case cases[] = {
        {5, {"04", "03", "02", "01", "00", "00"}, 1},
        {4, {"03", "02", "01", "00", "00"}, -1},
        {2, {"01", "00", "00"}, -1},
    };
    for (const Case& c : cases) {
        tip_->showTime(-1, c.seconds);
        ASSERT_TRUE(clock()->isVisible());
        EXPECT_FLOAT_EQ(clock()->getPosition().x, 400);
        EXPECT_FLOAT_EQ(clock()->getPosition().y, 340);
        for (size_t i = 0; i < c.digits.size(); ++i) {
            if (i > 0) {
                driver_->advance(1);
            }
            EXPECT_EQ(clockDigits(), c.digits[i]) << c.seconds << " after " << i << " s";
            const bool shakes = c.shakesFrom >= 0 && static_cast<int>(i) >= c.shakesFrom;
            EXPECT_EQ(shaking(), shakes) << c.seconds << " after " << i << " s";
        }
        // The cases share one tip, so a timer or shake left over here would spoil the next case.
        tip_->hideTime();
        EXPECT_FALSE(clock()->isVisible());
        EXPECT_FALSE(shaking());
        EXPECT_FALSE(tip_->isScheduled(eng::selector(&RoomTip::updateTime)));
    }
}

// The advanced second would expose a timer started by mistake. The digits stay "0", where mode -1
// would write "04" at once, so a refused mode leaves the label alone too.
TEST_F(RoomTipTest, OnlyModeMinusOneShowsTheClock) {
    for (int mode : {0, 1, 4, -2}) {
        tip_->showTime(mode, 5);
        driver_->advance(1);
        EXPECT_FALSE(clock()->isVisible()) << mode;
        EXPECT_FALSE(tip_->isScheduled(eng::selector(&RoomTip::updateTime))) << mode;
        EXPECT_EQ(clockDigits(), "0") << mode;
    }
}

// Unlike the clock, this countdown starts with the number it is given: 3, 2, 1 and 0 show for a
// second each. The fourth tick hides both nodes and ends the timer, leaving the text at "0".
TEST_F(RoomTipTest, TheStartCountdownGoesOneSecondAfterZero) {
    eng::Node* prompt = tip_->getChildByTag(RoomTip::kStartPromptTag);
    eng::Node* count = tip_->getChildByTag(RoomTip::kStartCountTag);
    tip_->showStartTime(3);
    for (const char* shown : {"3", "2", "1", "0"}) {
        EXPECT_TRUE(prompt->isVisible()) << shown;
        EXPECT_TRUE(count->isVisible()) << shown;
        EXPECT_EQ(pictureOf(count), shown);
        driver_->advance(1);
    }
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_FALSE(count->isVisible());
    EXPECT_EQ(pictureOf(count), "0");
    EXPECT_FALSE(tip_->isScheduled(eng::selector(&RoomTip::updateStartTime)));
}

// The clock begins at 09 and three ticks bring it to 06. The ratio count reaches 4 in the first
// second and stays there once hidden. The start count uses the last two seconds to go from 2 to 0
// and still shows, as it hides one tick later.
TEST_F(RoomTipTest, TheCountdownsRunIndependently) {
    tip_->showTime(-1, 10);
    tip_->showRatioTime(5);
    driver_->advance(1);
    tip_->showStartTime(2);
    tip_->hideRatioTime();
    driver_->advance(2);
    EXPECT_EQ(clockDigits(), "06");
    EXPECT_EQ(pictureOf(tip_->getChildByTag(RoomTip::kRatioCountTag)), "4");
    EXPECT_FALSE(tip_->getChildByTag(RoomTip::kRatioPromptTag)->isVisible());
    EXPECT_EQ(pictureOf(tip_->getChildByTag(RoomTip::kStartCountTag)), "0");
    EXPECT_TRUE(tip_->getChildByTag(RoomTip::kStartCountTag)->isVisible());
}

// The first and fourth cases are refused because sender and receiver are the same seat, the second
// and third for their kinds, 0 and 7. Sex and kind pick the voice: 2 and 1 give F_xianhua, 1 and 4
// give M_jidan.
TEST_F(RoomTipTest, BigFacesNeedTwoSeatsAndAKnownKind) {
    struct Case {
        int from, to, kind, sex;
        const char* voice;  // null: nothing shown or played
    };
    const Case cases[] = {
        {1, 1, 1, 1, nullptr},
        {0, 2, 0, 1, nullptr},
        {0, 2, 7, 2, nullptr},
        {0, 0, 6, 2, nullptr},
        {2, 0, 1, 2, "Sound/F_xianhua.ogg"},
        {3, 1, 4, 1, "Sound/M_jidan.ogg"},
    };
    for (const Case& c : cases) {
        driver_->audio().clear();
        const size_t before = effects();
        tip_->showBigFace(c.from, c.to, c.kind, c.sex);
        const auto played = driver_->audio().callsOf("playEffect");
        if (!c.voice) {
            EXPECT_EQ(effects(), before) << c.from << " " << c.to << " " << c.kind;
            EXPECT_TRUE(played.empty()) << c.from << " " << c.to << " " << c.kind;
            continue;
        }
        eng::Node* face = tip_->getChildByTag(RoomTip::kBigFaceTagBase + c.kind);
        ASSERT_NE(face, nullptr) << c.kind;
        EXPECT_EQ(face->getOpacity(), 0);
        ASSERT_EQ(played.size(), 1u) << c.kind;
        EXPECT_EQ(played[0].name, c.voice);
    }
}

// The face leaves seat 2's point, (734, 352), and after a second, plus 1/30 s of slack, is 48 left
// of the player's, at x = 77. The voice is the first sound, the landing the second. Some two
// seconds later the face is removed from the tip.
TEST_F(RoomTipTest, ABigFaceFliesLandsWithItsSoundAndGoes) {
    tip_->showBigFace(2, 0, 3, 2);  // a kiss from a woman to the player
    eng::Node* face = tip_->getChildByTag(RoomTip::kBigFaceTagBase + 3);
    ASSERT_NE(face, nullptr);
    EXPECT_FLOAT_EQ(face->getPosition().x, 734);
    EXPECT_FLOAT_EQ(face->getPosition().y, 352);
    driver_->advance(1.0 + 1.0 / 30);
    EXPECT_FLOAT_EQ(face->getPosition().x, 125 - 48);
    EXPECT_FLOAT_EQ(face->getPosition().y, 54);
    const auto played = driver_->audio().callsOf("playEffect");
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].name, "Sound/F_kiss.ogg");
    EXPECT_EQ(played[1].name, "Sound/f_wen.ogg");
    driver_->advance(10 * 0.2 + 0.1);
    EXPECT_EQ(tip_->getChildByTag(RoomTip::kBigFaceTagBase + 3), nullptr);
}

// Kind 4 adds no child. Kind 2 builds its parts at once with the icon still hidden; the icon shows
// by 1.3 s, and by 2.8 s everything is removed again.
TEST_F(RoomTipTest, ATreasureBoxShowsOnlyForAKnownKind) {
    tip_->showBox(1, 4, 100);
    EXPECT_EQ(effects(), 0u);
    tip_->showBox(1, 2, 100);
    EXPECT_EQ(childrenShowing("box.png").size(), 1u);
    EXPECT_EQ(childrenShowing("boxopen.png").size(), 1u);
    ASSERT_EQ(childrenShowing("jinbi.png").size(), 1u);
    eng::Node* amount = driver_->findByText(":100", tip_);
    ASSERT_NE(amount, nullptr);
    eng::Node* icon = childrenShowing("jinbi.png")[0];
    EXPECT_FALSE(icon->isVisible());
    // Icon and amount side by side, centred on the seat.
    const float iconWidth = icon->getContentSize().width * 0.5f;
    // Widths count at half. With halves of 30 and 50, the icon goes to 734 - 40 = 694 and the
    // amount to 724, so the pair spans 694 to 774 around the seat.
    const float amountWidth = amount->getContentSize().width * 0.5f;
    EXPECT_FLOAT_EQ(icon->getPosition().x, 734 - (iconWidth + amountWidth) / 2);
    EXPECT_FLOAT_EQ(amount->getPosition().x, icon->getPosition().x + iconWidth);
    EXPECT_FLOAT_EQ(icon->getPosition().y, 215 + 20);
    driver_->advance(1.3);
    EXPECT_TRUE(icon->isVisible());
    driver_->advance(1.5);
    EXPECT_EQ(effects(), 0u) << driver_->dump(tip_);
}

// A new bubble at the same seat does not replace the old one. The first is checked at 2.25 s and
// 2.35 s; the second, come at 1 s, at 3.25 s and 3.35 s, so each end is bracketed by 0.05 s.
TEST_F(RoomTipTest, EachChatBubbleGoesTwoPointThreeSecondsAfterItCame) {
    tip_->showChat(1, "hi");
    driver_->advance(1);
    tip_->showChat(1, "a longer line");
    EXPECT_EQ(childrenShowing("room-tip-chat.png").size(), 2u);
    driver_->advance(1.25);
    EXPECT_NE(driver_->findByText("hi", tip_), nullptr);
    driver_->advance(0.1);
    EXPECT_EQ(driver_->findByText("hi", tip_), nullptr);
    EXPECT_EQ(childrenShowing("room-tip-chat.png").size(), 1u);
    EXPECT_NE(driver_->findByText("a longer line", tip_), nullptr);
    driver_->advance(0.9);
    EXPECT_NE(driver_->findByText("a longer line", tip_), nullptr);
    driver_->advance(0.1);
    EXPECT_EQ(driver_->findByText("a longer line", tip_), nullptr);
    EXPECT_EQ(effects(), 0u);
}

// The text gets 5 points of room on each side, hence the added 10: a label 194 wide gives (194 +
// 10) / 204 = 1. Position 2 anchors at the right, with the label 5 further left than the bubble;
// position 4 mirrors that, and position 0 is centred.
TEST_F(RoomTipTest, TheBubbleIsScaledToTheMeasuredText) {
    struct Case {
        int position;
        const char* text;
        float bubbleX, labelX, y, anchorX;
    };
    const Case cases[] = {
        {0, "ok", 125, 125, 117, 0.5f},
        {2, "line one\nand line two", 675, 670, 373, 1},
        {4, "你好，大家好", 133, 138, 238, 0},
    };
    for (const Case& c : cases) {
        tip_->showChat(c.position, c.text);
        eng::Node* label = driver_->findByText(c.text, tip_);
        ASSERT_NE(label, nullptr) << c.text;
        // Earlier bubbles are still there, as no time passes between cases; the newest is the last
        // child.
        eng::Node* bubble = childrenShowing("room-tip-chat.png").back();
        const eng::Size text = label->getContentSize();
        ASSERT_GT(text.width, 0) << c.text;
        EXPECT_FLOAT_EQ(bubble->getScaleX(), (text.width + 10) / 204) << c.text;
        EXPECT_FLOAT_EQ(bubble->getScaleY(), (text.height + 10) / 34) << c.text;
        EXPECT_FLOAT_EQ(bubble->getPosition().x, c.bubbleX) << c.text;
        EXPECT_FLOAT_EQ(label->getPosition().x, c.labelX) << c.text;
        EXPECT_FLOAT_EQ(bubble->getPosition().y, c.y) << c.text;
        EXPECT_FLOAT_EQ(bubble->getAnchorPoint().x, c.anchorX) << c.text;
        EXPECT_FLOAT_EQ(label->getAnchorPoint().x, c.anchorX) << c.text;
    }
    const auto bubbles = childrenShowing("room-tip-chat.png");
    EXPECT_LT(bubbles[0]->getScaleX(), bubbles[2]->getScaleX()) << "a longer line, a wider bubble";
    EXPECT_LT(bubbles[0]->getScaleY(), bubbles[1]->getScaleY()) << "two lines, a taller bubble";
}

}  // namespace
}  // namespace roomtest
