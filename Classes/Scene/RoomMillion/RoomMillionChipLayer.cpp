/*
 * Keeps the coins of the pot as tagged child sprites and animates them in and out. sendBet() adds
 * three coins per call, each heading for a random point in the pot, and count_ supplies the next
 * free tag. sendWinBet() walks those tags backwards, flies the coins to one seat and lowers count_
 * as each one lands. removeAllChips() drops everything at once. The random points come from a
 * replaceable source shared by all layers, so a fixed source makes throws repeatable.
 */
#include "Scene/RoomMillion/RoomMillionChipLayer.h"

#include <cmath>
#include <random>
#include <utility>

#include "app/Sound.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {

const eng::Point kOrigins[RoomMillionChipLayer::kPositions] = {
    {344, 111}, {712, 163}, {712, 337}, {86, 337}, {86, 163}, {100, 520}, {100, 300}};
const eng::Point kWinners[RoomMillionChipLayer::kPositions] = {
    {396, 106}, {696, 139}, {696, 332}, {97, 332}, {97, 139}, {100, 520}, {100, 300}};
// The pot: 70 points either side of the middle, between these heights.
constexpr int kPotHalfWidth = 70;
constexpr int kPotBottom = 270;
constexpr int kPotTop = 320;
const char* const kCoin = "Common/other-money.png";

std::function<double()>& randomSource() {
    static std::function<double()> source;
    return source;
}

// A number from the installed source that falls outside [0, 1), NaN included, counts as 0, so
// random() can't leave its range.
double unitRandom() {
    if (randomSource()) {
        const double u = randomSource()();
        return u >= 0 && u < 1 ? u : 0;
    }
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(generator);
}

}  // namespace

bool RoomMillionChipLayer::init() {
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

int RoomMillionChipLayer::random(int a, int b) {
    if (b <= a) {
        return a;
    }
    // Both ends can come up. For random(330, 470) the span is 141; a draw of 0.5 gives floor(70.5)
    // = 70 and so 400.
    const int span = b - a + 1;
    const int pick = static_cast<int>(std::floor(unitRandom() * span));
    return a + (pick < span ? pick : span - 1);
}

void RoomMillionChipLayer::setRandomSource(std::function<double()> source) {
    randomSource() = std::move(source);
}

eng::Point RoomMillionChipLayer::throwOrigin(int position) {
    return position >= 0 && position < kPositions ? kOrigins[position] : eng::Point(0, 0);
}

eng::Point RoomMillionChipLayer::winnerPoint(int position) {
    return position >= 0 && position < kPositions ? kWinners[position] : eng::Point(0, 0);
}

void RoomMillionChipLayer::sendBet(int position, int value, float delay) {
    // The value is only tested for zero; its size doesn't change the number of coins.
    if (value == 0) {
        return;
    }
    const int middle = static_cast<int>(getContentSize().width / 2);
    for (int i = 0; i < kCoinsPerThrow; ++i) {
        eng::Sprite* coin = eng::Sprite::create(kCoin);
        // A blank sprite stands in when the picture can't be loaded, so the throw still adds its
        // full set of tagged children.
        if (!coin) {
            coin = eng::Sprite::create();
        }
        const eng::Point pot(
            static_cast<float>(random(middle - kPotHalfWidth, middle + kPotHalfWidth)),
            static_cast<float>(random(kPotBottom, kPotTop)));
        addChild(coin, 0, kCoinTag + count_);
        ++count_;
        if (position == -1) {
            coin->setPosition(pot);
            continue;
        }
        coin->setPosition(throwOrigin(position));
        // Invisible until the delay ends, otherwise the coin would sit at the seat while it waits.
        coin->setOpacity(0);
        coin->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay),
                                  eng::Spawn::create(eng::FadeIn::create(kThrowTime),
                                                     eng::MoveTo::create(kThrowTime, pot))));
    }
}

void RoomMillionChipLayer::sendWinBet(int position) {
    if (count_ > 0) {
        // Spreads the departures over kWinSpread whatever the number of coins. With six coins the
        // step is about 0.083 s: tag 15 leaves after one step, tag 10 after 0.5 s, and the last
        // lands at 1 s.
        const float step = kWinSpread / static_cast<float>(count_);
        const eng::Point target = winnerPoint(position);
        int k = 1;
        for (int tag = kCoinTag + count_ - 1; tag >= kCoinTag; --tag, ++k) {
            eng::Node* coin = getChildByTag(tag);
            if (!coin) {
                continue;
            }
            // A coin still on its way into the pot would otherwise be pulled by two moves at once.
            coin->stopAllActions();
            coin->runAction(eng::Sequence::create(
                eng::DelayTime::create(step * static_cast<float>(k)),
                eng::MoveTo::create(kWinFlight, target), eng::CallFunc::create([this, coin] {
                    coin->removeFromParent();
                    --count_;
                })));
        }
    }
    Sound::getInstance()->playEffect("Sound/sound_jinbi.ogg");
}

void RoomMillionChipLayer::removeAllChips() {
    // Stopped before the reset, so that no pending landing callback lowers count_ below 0.
    for (eng::Node* coin : getChildren()) {
        coin->stopAllActions();
    }
    count_ = 0;
    removeAllChildren();
}
