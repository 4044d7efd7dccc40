// The million table's cards layer on the headless driver: deals, the own
// cards, the marks and badges, the end-of-hand cards, and the compare sound
// on reset and exit.

#include <memory>
#include <string>
#include <vector>

#include "Scene/RoomMillion/RoomMillionCardLayer.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "model/KazModel.h"
#include "tests/room/RoomTestSupport.h"

namespace roomtest {
namespace {

// One step of the driver. The tests add or subtract it around a duration to look just after or
// just before an animation ends.
constexpr double kFrame = HeadlessDriver::kFrame;
const char* const kBack = "Room/card_back.png";

// Gives an empty string for a missing sprite or texture, so the face and back checks fail with a
// message instead of crashing.
std::string texture(const eng::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
}

// Runs the cards layer by itself, without table scene or server, and moves time by hand through
// the driver. KazModel and RoomMillionModel are singletons and start afresh in SetUp.
class MillionCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        KazModel::getInstance()->init();
        // The compare sound test needs the sound switched on.
        KazModel::getInstance()->soundon = 1;
        table_ = RoomMillionModel::getInstance();
        table_->init();
        cards_ = RoomMillionCardLayer::create();
        ASSERT_NE(cards_, nullptr);
        driver_->runLayer(cards_);
        driver_->frames(1);
    }
    void TearDown() override {
        table_->init();
        driver_.reset();
    }
    // Compares only the end of the path, so it does not matter from which folder the texture was
    // loaded.
    bool showsBack(int position, int place) const {
        return testsupport::endsWith(texture(cards_->card(position, place)), kBack);
    }
    bool showsFace(int position, int place, int value) const {
        return testsupport::endsWith(texture(cards_->card(position, place)), faceName(value));
    }
    // A label that is missing and one that is invisible both read as "(hidden)", so expectations
    // can be written as one string.
    std::string labelOf(int tag) const {
        auto* label = dynamic_cast<eng::LabelTTF*>(cards_->getChildByTag(tag));
        return label && label->isVisible() ? label->getString() : "(hidden)";
    }
    bool shown(int tag) const {
        eng::Node* node = cards_->getChildByTag(tag);
        return node && node->isVisible();
    }

    std::unique_ptr<HeadlessDriver> driver_;
    RoomMillionModel* table_ = nullptr;
    RoomMillionCardLayer* cards_ = nullptr;
};

TEST_F(MillionCardsTest, ADealtCardLandsAfterItsDelayAndTheDeckLeavesAfterTheLast) {
    EXPECT_EQ(cards_->deck()->getPosition(), eng::Point(400, 720));
    cards_->beginFaPai();
    // The deck takes half a second to slide from above the window, at y = 720, down to y = 430.
    driver_->advance(0.5 + kFrame);
    EXPECT_EQ(cards_->deck()->getPosition(), eng::Point(400, 430));

    cards_->showCard(1, 0, 0.5f, 0x1d);
    cards_->showCard(1, 1, 1.0f, 0);
    // Both count as running as soon as they are asked for, although neither delay has passed yet.
    EXPECT_EQ(cards_->runningDeals(), 2);
    eng::Sprite* first = cards_->card(1, 0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getPosition(), cards_->dealPoint());
    EXPECT_EQ(first->getOpacity(), 0);

    driver_->advance(0.5 - kFrame);
    EXPECT_EQ(first->getOpacity(), 0) << "waits its delay";
    // After its delay the card needs 0.3 s to appear and fly to its place. It arrives with its
    // back up and only then turns.
    driver_->advance(0.1 + 0.2 + 2 * kFrame);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(first->getPosition(), eng::Point(550, 171));
    EXPECT_TRUE(showsBack(1, 0)) << "still turning";
    // The turn takes another 0.34 s, and the deal counts as finished only after it. The first card
    // is done at about 0.5 + 0.3 + 0.34 = 1.14 s.
    driver_->advance(0.34 + kFrame);
    EXPECT_TRUE(showsFace(1, 0, 0x1d)) << texture(first);
    EXPECT_FLOAT_EQ(first->getScaleX(), 1);
    EXPECT_EQ(cards_->runningDeals(), 1);
    EXPECT_EQ(cards_->deck()->getPosition(), eng::Point(400, 430)) << "one card still flies";

    // The second card lands at about 1.0 + 0.3 = 1.3 s. With a value of 0 it has no turn to make,
    // so its deal ends on landing.
    driver_->advance(0.2 + kFrame);
    EXPECT_EQ(cards_->card(1, 1)->getPosition(), eng::Point(570, 171));
    EXPECT_TRUE(showsBack(1, 1)) << "a value of 0 stays face down";
    EXPECT_EQ(cards_->runningDeals(), 0);
    // The deck leaves only when the count of running deals has come down to 0, and needs half a
    // second for the way.
    driver_->advance(0.5 + kFrame);
    EXPECT_EQ(cards_->deck()->getPosition(), cards_->deckRestPoint());
    EXPECT_EQ(cards_->cardValue(1, 0), 0x1d);

    // Cards stopped in flight count no more.
    cards_->beginFaPai();
    cards_->showCard(2, 0, 0.2f, 0x21);
    cards_->showCard(2, 1, 0.2f, 0x22);
    EXPECT_EQ(cards_->runningDeals(), 2);
    cards_->resetCard();
    // A deal stopped halfway never reaches its own end, so the reset has to clear the count, or
    // the deck would wait for cards that no longer fly.
    EXPECT_EQ(cards_->runningDeals(), 0);
    // The card is put back at its place and not left at the point where its flight was broken off.
    EXPECT_EQ(cards_->card(2, 0)->getPosition(), eng::Point(550, 324));
    EXPECT_TRUE(showsBack(2, 0));
    cards_->showCard(2, 0, 0, 0x21);
    // Called before a single frame has passed, so the deal is cut off in flight and must not stay
    // counted.
    cards_->endFaPai();
    EXPECT_EQ(cards_->runningDeals(), 0);
}

TEST_F(MillionCardsTest, OwnCardsTurnUpAndDownAndShownCardsStandAtTheirPlaces) {
    const int values[] = {0x11, 0x2c, 0x35};
    for (int i = 0; i < 3; ++i) {
        // Dealt with a value of 0, so the own cards lie face down until showHoleCard gives their
        // values.
        cards_->showCard(0, i, 0, 0);
    }
    driver_->advance(0.3 + 2 * kFrame);
    for (int i = 0; i < 3; ++i) {
        cards_->showHoleCard(i, values[i]);
    }
    // Known as soon as the values are given, while the cards are still turning.
    EXPECT_TRUE(cards_->ownCardsKnown());
    // Half of the 0.34 s turn. The face replaces the back at this point, and the second half
    // brings the card back to full width.
    driver_->advance(0.17 + kFrame);
    EXPECT_TRUE(showsFace(0, 2, values[2]));
    driver_->advance(0.17 + kFrame);
    EXPECT_FLOAT_EQ(cards_->card(0, 2)->getScaleX(), 1);

    // 1 turns the own cards face down and 0 turns them up again. The second call passes no values,
    // so the layer has to have kept them.
    cards_->showHolesCard(1);
    driver_->advance(0.3 + kFrame);
    EXPECT_TRUE(showsBack(0, 0));
    driver_->advance(0.3 + kFrame);
    cards_->showHolesCard(0);
    driver_->advance(0.34 + 2 * kFrame);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(showsFace(0, i, values[i])) << i;
        // The own cards are 30 apart, at x = 340, 370 and 400.
        EXPECT_EQ(cards_->card(0, i)->getPosition(), eng::Point(340 + 30.0f * i, 190));
    }

    // This form sets three cards at once, without flight or delay, so they are checked with no
    // time passed. They stand 20 apart, at x = 174, 194 and 214.
    cards_->showCard(4, {0x0a, 0x1b, 0x2c});
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cards_->card(4, i)->isVisible());
        EXPECT_EQ(cards_->card(4, i)->getPosition(), eng::Point(174 + 20.0f * i, 171));
    }
    EXPECT_TRUE(showsFace(4, 1, 0x1b));
    cards_->hideCard(4);
    EXPECT_FALSE(cards_->card(4, 0)->isVisible());

    // End-of-hand cards stand over the places for 3.5 s.
    const size_t before = cards_->getChildrenCount();
    cards_->showPlayerHoldCard(3, {0x01, 0x02, 0x03});
    cards_->showPlayerHoldCard(6, {0x01});  // off the table: nothing
    // These are additional children over the regular places, three for position 3 and none for
    // position 6. Counting children shows both that they appear and that they are removed again.
    EXPECT_EQ(cards_->getChildrenCount(), before + 3);
    driver_->advance(3.5 - kFrame);
    EXPECT_EQ(cards_->getChildrenCount(), before + 3);
    // Passes from one frame before 3.5 s to one frame after it.
    driver_->advance(2 * kFrame);
    EXPECT_EQ(cards_->getChildrenCount(), before);

    // Unlike turning the cards down, a reset forgets their values.
    cards_->reset();
    EXPECT_FALSE(cards_->ownCardsKnown());
    EXPECT_EQ(cards_->cardValue(0, 0), 0);
}

TEST_F(MillionCardsTest, MarksOfEveryPositionStayApartFromTheCardPlaces) {
    cards_->showFlag(0, 2);
    cards_->showFlag(1, 3);
    cards_->showFlag(6, 2);
    for (int i = 0; i < 5; ++i) {
        // The fifth place is included because the cards of one position must not run into sprites
        // kept for the marks.
        cards_->showCard(6, i, 0, 0x11 + i);
    }
    // Covers the flight of 0.3 s and the turn of 0.34 s, so the cards have settled before they are
    // hidden.
    driver_->advance(0.7);
    cards_->hideAllCard();
    EXPECT_TRUE(cards_->mark(0, 2)->isVisible());
    EXPECT_TRUE(cards_->mark(1, 3)->isVisible());
    EXPECT_TRUE(cards_->mark(6, 2)->isVisible());
    EXPECT_EQ(cards_->mark(0, 2)->getPosition(), eng::Point(400, 155));
    EXPECT_EQ(cards_->mark(1, 3)->getPosition(), eng::Point(650, 209));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(cards_->card(6, i)->isVisible());
        // The mark kinds run 1, 2, 3, 1, 2 as i goes from 0 to 4, and none may be the same sprite
        // as a card.
        EXPECT_NE(cards_->card(6, i), cards_->mark(0, 1 + i % 3));
    }

    // The rows build on each other and on the flags set above. Position 0 still carries kind 2
    // when the first row sets kind 1, and position 2 goes from 1 to 3, so a new kind has to
    // replace the old one.
    const struct {
        int position;
        int kind;
        int kept;
        std::vector<bool> shows;  // looked, lost, folded
    } cases[] = {
        {0, 1, 1, {false, false, false}},  // the own look is kept, not drawn
        {2, 1, 1, {true, false, false}},
        {2, 3, 3, {false, false, true}},
        {3, 0, 0, {false, false, false}},
    };
    for (const auto& c : cases) {
        cards_->showFlag(c.position, c.kind);
        EXPECT_EQ(cards_->markKind(c.position), c.kept) << c.position << "/" << c.kind;
        for (int kind = 1; kind <= 3; ++kind) {
            // Kinds start at 1 and the vector at 0, hence the offset.
            EXPECT_EQ(cards_->mark(c.position, kind)->isVisible(), c.shows[kind - 1])
                << c.position << "/" << c.kind << " kind " << kind;
        }
    }
    cards_->hideAllFlag();
    EXPECT_FALSE(cards_->mark(1, 3)->isVisible());
    EXPECT_EQ(cards_->markKind(2), 0);
}

TEST_F(MillionCardsTest, BadgesShowTheRoundsLeftAndTheMultiple) {
    const struct {
        int round;
        int until;
        std::string forbid;
    } rounds[] = {{3, 5, "2"}, {5, 5, "(hidden)"}, {6, 5, "(hidden)"}, {0, 1, "1"}};
    for (const auto& r : rounds) {
        // setJinBiRound takes the current round from the model, so this has to be set first.
        table_->currentRound = r.round;
        cards_->setJinBiRound(2, r.until);
        EXPECT_EQ(labelOf(RoomMillionCardLayer::kForbidLabelTag + 2), r.forbid) << r.round;
        EXPECT_EQ(shown(RoomMillionCardLayer::kForbidTag + 2), r.forbid != "(hidden)");
    }
    const struct {
        int multiple;
        // Only multiples above 1 are shown. Shown and hidden rows alternate, so a badge left over
        // from the row before would be noticed.
        std::string shows;
    } multiples[] = {{2, "x2"}, {1, "(hidden)"}, {4, "x4"}, {0, "(hidden)"}};
    for (const auto& m : multiples) {
        cards_->setFanBeiRound(4, 9, m.multiple);
        EXPECT_EQ(labelOf(RoomMillionCardLayer::kDoubleLabelTag + 4), m.shows) << m.multiple;
        EXPECT_EQ(shown(RoomMillionCardLayer::kDoubleTag + 4), m.shows != "(hidden)");
    }
}

TEST_F(MillionCardsTest, TheComparesSoundStopsOnResetAndOnExit) {
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*end)(RoomMillionCardLayer*);
    } cases[] = {
        {"reset", [](RoomMillionCardLayer* c) { c->reset(); }},
        {"exit", [](RoomMillionCardLayer* c) { c->removeFromParent(); }},
    };
    // A loop the engine can find, so that it has an id.
    ASSERT_TRUE(eng::FileUtils::writeFileAtomically(
        driver_->writablePath() + "Sound/g_cmp_light.ogg", "x"));
    eng::FileUtils::getInstance().addSearchPath(driver_->writablePath());
    for (const auto& c : cases) {
        // The exit case takes the layer off its parent, which could free it. This extra reference
        // keeps it alive for the checks that follow.
        cards_->retain();
        // The id the audio engine gave the looping sound of a running show.
        cards_->compareCard(1, 2, 2, 1, 2);
        driver_->advance(1.5);
        const unsigned id = cards_->compareSound();
        // 0 means that no sound is held. Without this check a show that never started its loop
        // would pass the last comparison below.
        ASSERT_NE(id, 0u) << c.name;
        c.end(cards_);
        const auto stops = driver_->audio().callsOf("stopEffect");
        ASSERT_FALSE(stops.empty()) << c.name;
        // The stop has to name the looping sound of this show, and not just any effect.
        EXPECT_EQ(stops.back().id, id) << c.name;
        // The id is dropped after the stop, so it cannot be used to stop a sound a second time.
        EXPECT_EQ(cards_->compareSound(), 0u) << c.name;
        // Only the exit case gets here without a parent. The layer goes back on the driver before
        // the extra reference is released, so that something still holds it.
        if (!cards_->getParent()) {
            driver_->runLayer(cards_);
        }
        cards_->release();
    }
}

}  // namespace
}  // namespace roomtest
