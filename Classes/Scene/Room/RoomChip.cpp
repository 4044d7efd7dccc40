/*
 * Animates chips between the seats and the pot, with one sprite per chip as a direct child of the
 * layer. init loads the sheet that holds the chip pictures, so it has to come before any throw.
 * sendBet adds sprites and sendWinBet sends them to a seat and removes them on landing. The two
 * share count_, which gives a new chip its tag and tells the payout where to start looking.
 */
#include "Scene/Room/RoomChip.h"

#include <random>

#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "utils/TextFormat.h"

namespace {

const eng::Point kStartPoints[RoomChip::kSeats] = {{344, 111}, {712, 163}, {712, 337}, {86, 337},
                                                   {86, 163},  {100, 520}, {100, 300}};
const eng::Point kEndPoints[RoomChip::kSeats] = {{396, 106}, {696, 139}, {696, 332}, {97, 332},
                                                 {97, 139},  {100, 520}, {100, 300}};
// The pot: around the screen's middle.
constexpr int kPotLeft = 310, kPotRight = 490, kPotBottom = 270, kPotTop = 370;

}  // namespace

bool RoomChip::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Room/chip.plist",
                                                                 "Room/chip.png");
    count_ = 0;
    return true;
}

int RoomChip::random(int a, int b) {
    static std::mt19937 generator{std::random_device{}()};
    // The modulus is the number of values with both ends included: 310..490 gives 181. b must not
    // be below a, as b = a - 1 would make the modulus zero.
    return a + static_cast<int>(generator() % static_cast<unsigned>(b - a + 1));
}

eng::Point RoomChip::startPoint(int seat) {
    return seat >= 0 && seat < kSeats ? kStartPoints[seat] : eng::Point(0, 0);
}

eng::Point RoomChip::endPoint(int seat) {
    return seat >= 0 && seat < kSeats ? kEndPoints[seat] : eng::Point(0, 0);
}

void RoomChip::sendBet(int seat, int chip, float delay) {
    eng::Sprite* sprite =
        eng::Sprite::createWithSpriteFrameName(TextFormat::format("game_chip%d.png", {chip}));
    if (!sprite) {
        return;
    }
    const eng::Point pot(static_cast<float>(random(kPotLeft, kPotRight)),
                         static_cast<float>(random(kPotBottom, kPotTop)));
    // count_ goes up only after this, so from an empty pot the first chip gets tag 10 and the
    // second 11.
    addChild(sprite, 0, kChipTag + count_);
    if (seat == -1) {
        sprite->setPosition(pot);
    } else {
        sprite->setPosition(startPoint(seat));
        // Transparent until the delay is over, so a waiting chip does not show at the seat; then
        // it fades in while it flies.
        sprite->setOpacity(0);
        sprite->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay),
                                  eng::Spawn::create(eng::FadeTo::create(kThrowTime, 255),
                                                     eng::MoveTo::create(kThrowTime, pot))));
    }
    ++count_;
}

void RoomChip::sendWinBet(int seat) {
    if (count_ > 0) {
        // With 4 chips the step is 0.125 s: tag 13 leaves after 0.125 s, tag 10 after 0.5 s,
        // landing at 1 s.
        const float step = kWinSpread / static_cast<float>(count_);
        const eng::Point target = endPoint(seat);
        int k = 1;
        for (int tag = kChipTag + count_ - 1; tag >= kChipTag; --tag, ++k) {
            eng::Node* chip = getChildByTag(tag);
            if (!chip) {
                continue;
            }
            chip->runAction(eng::Sequence::create(
                eng::DelayTime::create(step * static_cast<float>(k)),
                eng::MoveTo::create(kWinFlight, target), eng::CallFunc::create([this, chip] {
                    // Each chip counts itself out as it lands, so chipCount falls gradually after
                    // sendWinBet has returned.
                    chip->removeFromParent();
                    --count_;
                })));
        }
    }
    // Outside the test above, so it plays for an empty pot too.
    Sound::getInstance()->playEffect("Sound/sound_jinbi.ogg");
}

void RoomChip::removeAllChips() {
    stopAllActions();
    // Tags start again from 10 with the next throw.
    count_ = 0;
    removeAllChildren();
}
