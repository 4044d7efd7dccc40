// The compare show of two hands at both tables on the headless driver: what
// shows at each step of its timeline, each table at its own points, a second
// compare during a show, and the looping sound and pending steps ended by
// reset and exit.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Scene/Room/CompareShow.h"
#include "Scene/Room/RoomCard.h"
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

// Drives the show on both card layers through the same two templates, playTimeline and stopMidway,
// with the table's differences kept in Points and the markOf overloads. Each run() puts a fresh
// layer on the shared driver and clears the audio record, so sounds are counted per show.
// compareCard starts a show, the driver's clock moves it on, and the checks read child nodes by
// tag, the CompareShow object and the recorded audio calls.
const char* const kLoopSound = "Sound/g_cmp_light.ogg";
const char* const kStartSound = "Sound/g_cmp_anim.ogg";
const char* const kFireSound = "Sound/g_cmp_fire.ogg";
const char* const kWinSound = "Sound/g_cmp_suc.ogg";
const char* const kLoseSound = "Sound/g_cmp_fail.ogg";

std::string texture(const eng::Sprite* sprite) {
    // A missing sprite or texture gives an empty path, which matches no card picture.
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
}

bool shown(const eng::Node* node) {
    // A node that does not exist counts as not shown, so one check covers both removed and hidden
    // nodes.
    return node && node->isVisible();
}

// The mark picture of a kind at a position, at each table.
eng::Node* markOf(RoomCard* cards, int position, int kind) {
    // Three tags per position: position 1, kind 2 is the base + 3 * 1 + 2 - 1, or base + 4.
    return cards->getChildByTag(RoomCard::kMarkTagBase + 3 * position + kind - 1);
}
// Same signature for the other layer, so that the templates can call markOf without knowing the
// table.
eng::Node* markOf(RoomMillionCardLayer* cards, int position, int kind) {
    return cards->mark(position, kind);
}

// Each table's points, written out from its layout on the screen of 800 x 480.
struct Points {
    float actorRowX;   // the actor's first card in the middle
    float targetRowX;  // the target's first card
    float rowY;
    eng::Point lightning;
    eng::Point fireOnTarget;  // the fire when the target lost
    eng::Point fireOnActor;
    // How many own cards are turned up before the show; all five card places of a row are checked
    // at both tables.
    int ownCards;
};
// The rows mirror each other about x = 400: with a step of 20 the target's cards stand at 246 to
// 326 and the actor's at 474 to 554.
const Points kClassic = {474, 246, 240, {400, 240}, {240, 260}, {560, 260}, 5};
const Points kMillion = {454, 266, 245, {400, 245}, {315, 245}, {485, 245}, 3};

// The seats of the two compared players.
constexpr int kActorSeat = 4, kTargetSeat = 6;

class CompareShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        // A loop the engine can find, so that it has an id to stop.
        ASSERT_TRUE(eng::FileUtils::writeFileAtomically(driver_->writablePath() + kLoopSound, "x"));
        // The loop file was written below the writable path, so that path has to be searched for
        // the relative sound name to be found.
        eng::FileUtils::getInstance().addSearchPath(driver_->writablePath());
        KazModel::getInstance()->init();
        // The tests count plays and look for the loop's id, so sound has to be on.
        KazModel::getInstance()->soundon = 1;
        RoomMillionModel::getInstance()->init();
        // Both models get the same two players, since the tests run either table.
        for (auto* seats :
             {&KazModel::getInstance()->players, &RoomMillionModel::getInstance()->players}) {
            (*seats)[kActorSeat].uid = 41;
            (*seats)[kActorSeat].name = "actor";
            (*seats)[kActorSeat].sex = 1;
            (*seats)[kTargetSeat].uid = 61;
            (*seats)[kTargetSeat].name = "target";
            (*seats)[kTargetSeat].sex = 2;
        }
    }
    void TearDown() override {
        // The model is a singleton that outlives the test, so its players are cleared for the next
        // one.
        RoomMillionModel::getInstance()->init();
        driver_.reset();
    }

    // Puts a new card layer on the driver and forgets the sounds made so far; without the clear, a
    // second show in the same test would count the plays of the first.
    template <class Cards>
    Cards* run() {
        Cards* cards = Cards::create();
        EXPECT_NE(cards, nullptr);
        driver_->runLayer(cards);
        driver_->frames(1);
        driver_->audio().clear();
        return cards;
    }
    // How often the effect `name` was played since the last clear.
    int played(const std::string& name) const {
        const auto plays = driver_->audio().callsOf("playEffect");
        return static_cast<int>(std::count_if(plays.begin(), plays.end(),
                                              [&](const auto& c) { return c.name == name; }));
    }
    // The id of the last play of the looping sound, 0 for none.
    unsigned loopId() const {
        // Later plays overwrite earlier ones, and a play of the same file without the loop flag
        // does not count.
        unsigned id = 0;
        for (const auto& c : driver_->audio().callsOf("playEffect")) {
            if (c.name == kLoopSound && c.loop) {
                id = c.id;
            }
        }
        return id;
    }
    bool stopped(unsigned id) const {
        const auto stops = driver_->audio().callsOf("stopEffect");
        // An id of 0 means that no loop was started, so it can never pass as stopped.
        return id != 0 &&
               std::any_of(stops.begin(), stops.end(), [id](const auto& c) { return c.id == id; });
    }

    // Actor position 1 (its look mark shown) against the own position 0 with
    // the own cards face up; `ownLoses` picks the loser. Steps through the
    // show checking what shows at each moment.
    template <class Cards>
    void playTimeline(Cards* cards, const Points& at, bool ownLoses) {
        const int values[5] = {0x11, 0x22, 0x33, 0x14, 0x25};
        for (int i = 0; i < at.ownCards; ++i) {
            cards->showHoleCard(i, values[i]);
        }
        cards->showFlag(1, 1);
        // Lets the turning of the own cards end before their resting places are noted.
        driver_->advance(0.5);
        std::vector<eng::Point> rests;
        // The actor's row goes in first: rests[0] to rests[4] belong to position 1 and rests[5] to
        // rests[9] to position 0. The checks below rely on this order.
        for (int position : {1, 0}) {
            for (int i = 0; i < 5; ++i) {
                rests.push_back(cards->card(position, i)->getPosition());
            }
        }
        const int loser = ownLoses ? 0 : 1;
        cards->compareCard(1, 0, loser, kActorSeat, kTargetSeat);
        ASSERT_TRUE(cards->isComparing());
        EXPECT_EQ(played(kStartSound), 1);
        const CompareShow& show = cards->compareShow();

        // The moments lie just before and after the steps, so a step that moves in time fails on
        // one side. The rows reach the middle between 0.9 and 1.1 s, the fire starts between 3.4
        // and 3.6 s, all effects are gone by 4.1 s, and the marks appear as the show ends, between
        // 4.9 and 5.1 s.
        const struct Moment {
            double at;
            bool middle;  // both rows stand in the middle
            bool box, lightning, fire;
            bool ownFace;  // the own cards show their faces
            bool marks;    // the actor's look and the loser's lost mark show
            bool running;
        } moments[] = {
            {0.9, false, false, false, false, false, false, true},
            {1.1, true, true, true, false, false, false, true},
            {3.4, true, true, true, false, false, false, true},
            {3.6, true, true, true, true, false, false, true},
            {4.1, false, false, false, false, false, false, true},
            {4.9, false, false, false, false, true, false, true},
            {5.1, false, false, false, false, true, true, false},
        };
        double now = 0;
        for (const Moment& m : moments) {
            SCOPED_TRACE(testing::Message() << "at " << m.at << " s, own loses " << ownLoses);
            // The moments count from the start of the show, so only the difference is advanced:
            // from 1.1 to 3.4 that is 2.3 s.
            driver_->advance(m.at - now);
            now = m.at;
            EXPECT_EQ(cards->isComparing(), m.running);
            EXPECT_EQ(shown(cards->getChildByTag(show.layout().boxTag)), m.box);
            EXPECT_EQ(shown(cards->getChildByTag(show.layout().versusTag)), m.box);
            EXPECT_EQ(show.lightning() != nullptr, m.lightning);
            EXPECT_EQ(show.sound() != 0, m.lightning) << "the loop lasts as the lightning";
            EXPECT_EQ(show.fire() != nullptr, m.fire);
            EXPECT_EQ(testsupport::endsWith(texture(cards->card(0, 0)), faceName(values[0])),
                      m.ownFace);
            // The look picture is hidden while the show runs and returns at the end only if the
            // actor won; a losing actor gets the lost mark in its place.
            EXPECT_EQ(shown(markOf(cards, 1, 1)), m.marks && !(loser == 1));
            EXPECT_EQ(shown(markOf(cards, loser, 2)), m.marks);
            // The kind is kept apart from the picture: it stays 1 while the look is hidden and
            // becomes 2 only when a losing actor is marked.
            EXPECT_EQ(cards->markKind(1), m.marks && loser == 1 ? 2 : 1) << "the look is kept";
            for (int i = 0; i < 5; ++i) {
                const eng::Point actor = cards->card(1, i)->getPosition();
                const eng::Point own = cards->card(0, i)->getPosition();
                if (m.middle) {
                    // Cards stand 20 apart, so at the million table the actor's third card is at
                    // 454 + 2 * 20 = 494.
                    EXPECT_EQ(actor, eng::Point(at.actorRowX + 20.0f * i, at.rowY)) << i;
                    EXPECT_EQ(own, eng::Point(at.targetRowX + 20.0f * i, at.rowY)) << i;
                } else if (m.running && m.at > 1) {
                    // Reached only for 4.1 and 4.9 s: the cards have left the middle but are not
                    // yet home.
                    EXPECT_NE(actor, rests[static_cast<size_t>(i)]) << "on its way " << i;
                }
            }
            if (m.lightning) {
                EXPECT_EQ(show.lightning()->getPosition(), at.lightning);
                EXPECT_EQ(show.sound(), loopId());
            }
            if (m.fire) {
                // The own position is the target here, so the fire burns on the target's side when
                // the own hand loses.
                EXPECT_EQ(show.fire()->getPosition(), ownLoses ? at.fireOnTarget : at.fireOnActor);
            }
        }
        for (size_t i = 0; i < rests.size(); ++i) {
            // Undoes the order of rests: index 7 is position 0, card 2.
            EXPECT_EQ(cards->card(i < 5 ? 1 : 0, static_cast<int>(i % 5))->getPosition(), rests[i])
                << "back at its place " << i;
        }
        EXPECT_TRUE(stopped(loopId()));
        EXPECT_EQ(played(kFireSound), 1);
        // The closing sound is chosen from the own player's view, and the opposite one must not
        // play.
        EXPECT_EQ(played(ownLoses ? kLoseSound : kWinSound), 1);
        EXPECT_EQ(played(ownLoses ? kWinSound : kLoseSound), 0);
    }

    // A show of positions 1 and 2 ended after `at` seconds by a reset or
    // an exit: nothing of it is left, then or later.
    template <class Cards>
    void stopMidway(Cards* cards, double at, bool exit) {
        // Leaving the scene could drop the last reference, and the layer is still read afterwards.
        // The release at the end pairs with this, so the checks in between are EXPECTs, which do
        // not return early.
        cards->retain();
        const eng::Point rest = cards->card(2, 0)->getPosition();
        cards->compareCard(1, 2, 2, kActorSeat, kTargetSeat);
        driver_->advance(at);
        const unsigned id = loopId();
        // The loop comes with the lightning, about one second in: a stop at 0.5 s finds no id, one
        // at 2 s does.
        EXPECT_EQ(id != 0, at > 1);
        EXPECT_EQ(cards->compareShow().sound(), id);
        if (exit) {
            cards->removeFromParent();
        } else {
            cards->reset();
        }
        if (id != 0) {
            EXPECT_TRUE(stopped(id));
        }
        const CompareShow& show = cards->compareShow();
        EXPECT_EQ(show.sound(), 0u);
        EXPECT_FALSE(cards->isComparing());
        EXPECT_EQ(show.lightning(), nullptr);
        EXPECT_FALSE(shown(cards->getChildByTag(show.layout().boxTag)));
        EXPECT_EQ(cards->card(2, 0)->getPosition(), rest) << "the rows are back";
        // After an exit the layer goes back on the scene, so that a step left pending would get
        // its chance to run in the next five seconds.
        if (!cards->getParent()) {
            driver_->runLayer(cards);
        }
        driver_->advance(5);
        EXPECT_EQ(played(kFireSound), 0) << "no step is left";
        // The loop must not start again once the layer is back.
        EXPECT_EQ(played(kLoopSound), at > 1 ? 1 : 0);
        EXPECT_EQ(cards->markKind(2), 0);
        EXPECT_EQ(cards->card(2, 0)->getPosition(), rest);
        cards->release();
    }

    std::unique_ptr<HeadlessDriver> driver_;
};

TEST_F(CompareShowTest, TheTimelineShowsEachStepAtBothTablesAtTheirOwnPoints) {
    for (bool ownLoses : {false, true}) {
        playTimeline(run<RoomMillionCardLayer>(), kMillion, ownLoses);
        playTimeline(run<RoomCard>(), kClassic, ownLoses);
    }
}

TEST_F(CompareShowTest, TheMillionBoxShowsBothPlayersAboveTheMiddle) {
    auto* cards = run<RoomMillionCardLayer>();
    cards->compareCard(1, 2, 2, kActorSeat, kTargetSeat);
    driver_->advance(1.1);
    const struct {
        int avatarTag, nameTag;
        // Actor on the right and target on the left, each 85 from the middle at 400.
        float x;
        const char* name;
    } sides[] = {
        {RoomMillionCardLayer::kActorAvatarTag, RoomMillionCardLayer::kActorNameTag, 485, "actor"},
        {RoomMillionCardLayer::kTargetAvatarTag, RoomMillionCardLayer::kTargetNameTag, 315,
         "target"},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.name);
        eng::Node* avatar = cards->getChildByTag(side.avatarTag);
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->getPosition(), eng::Point(side.x, 335));
        // Content size times scale, so the avatar must fill 80 x 80 whatever the size of its
        // picture.
        EXPECT_FLOAT_EQ(avatar->getContentSize().width * avatar->getScaleX(), 80);
        EXPECT_FLOAT_EQ(avatar->getContentSize().height * avatar->getScaleY(), 80);
        auto* name = dynamic_cast<eng::LabelTTF*>(cards->getChildByTag(side.nameTag));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), side.name);
        EXPECT_EQ(name->getPosition(), eng::Point(side.x, 395));
        EXPECT_EQ(name->getColor(), eng::Color3B(255, 255, 50));
    }
    EXPECT_GE(cards->card(1, 0)->getZOrder(), 10) << "the rows stand over the box";
    // 4.1 s into the show, when the box has gone and must have taken the avatars and names with
    // it.
    driver_->advance(3);
    for (const auto& side : sides) {
        EXPECT_EQ(cards->getChildByTag(side.avatarTag), nullptr) << side.name;
        EXPECT_EQ(cards->getChildByTag(side.nameTag), nullptr) << side.name;
    }
    // At 5.1 s the show is over and the cards are back at their low z order.
    driver_->advance(1);
    EXPECT_EQ(cards->card(1, 0)->getZOrder(), -1);
}

TEST_F(CompareShowTest, ASecondCompareDuringAShowIsIgnoredWhole) {
    auto* cards = run<RoomMillionCardLayer>();
    const eng::Point untouched = cards->card(3, 0)->getPosition();
    cards->compareCard(1, 2, 1, kActorSeat, kTargetSeat);
    driver_->advance(2);
    // Other positions and another loser than the first compare, so anything taken over from this
    // call would show in the checks below.
    cards->compareCard(3, 4, 4, 3, 4);
    EXPECT_EQ(played(kStartSound), 1);
    // 2 + 1.6 = 3.6 s, when the first show's fire is burning. A show restarted by the second call
    // would be only 1.6 s old and have none.
    driver_->advance(1.6);
    EXPECT_EQ(cards->card(3, 0)->getPosition(), untouched);
    ASSERT_NE(cards->compareShow().fire(), nullptr);
    EXPECT_EQ(cards->compareShow().fire()->getPosition(), eng::Point(485, 245))
        << "over the first compare's loser";
    driver_->advance(1.6);
    EXPECT_FALSE(cards->isComparing());
    EXPECT_EQ(cards->markKind(1), 2);
    // Long enough for a whole second show, had the ignored compare been queued.
    driver_->advance(5);
    EXPECT_EQ(cards->markKind(4), 0) << "the second loser is never marked";
    EXPECT_FALSE(shown(cards->mark(4, 2)));
    EXPECT_EQ(played(kFireSound), 1);
    EXPECT_EQ(cards->card(3, 0)->getPosition(), untouched);

    cards->compareCard(3, 4, 4, 3, 4);
    EXPECT_TRUE(cards->isComparing()) << "a compare after the show plays";
}

TEST_F(CompareShowTest, ResetAndExitStopTheLoopingSoundAndThePendingSteps) {
    // At 2 s the lightning and its loop are running; at 0.5 s the rows are still on their way and
    // there is no sound to stop.
    const struct {
        const char* name;
        bool million;
        double at;
        bool exit;  // else reset
    } cases[] = {
        {"million reset with the lightning", true, 2, false},
        {"million reset before it", true, 0.5, false},
        {"million exit with the lightning", true, 2, true},
        {"classic reset with the lightning", false, 2, false},
        {"classic exit with the lightning", false, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.million) {
            stopMidway(run<RoomMillionCardLayer>(), c.at, c.exit);
        } else {
            stopMidway(run<RoomCard>(), c.at, c.exit);
        }
    }
}

}  // namespace
}  // namespace roomtest
