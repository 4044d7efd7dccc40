/*
 * Runs a short celebration one step per call, with all progress kept in the caller's counter. Six
 * calls each add a burst and a sound, and the seventh clears them and returns false. The counter
 * is not reset here, so the caller sets it to 0 before another celebration.
 */
#include "Scene/Bonus/WinEffect.h"

#include "app/Sound.h"
#include "engine/core/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "model/KazModel.h"

namespace {

// A uniform number in [-1, 1) from the model's 31-bit source.
float offset() {
    return static_cast<float>(KazModel::getInstance()->randomInt() / 2147483648.0 * 2 - 1);
}

}  // namespace

bool WinEffect::tick(eng::Node* parent, int& bursts) {
    if (!parent) {
        return false;
    }
    if (bursts >= kBursts) {
        for (int tag = kFirstTag; tag < kFirstTag + bursts; ++tag) {
            if (eng::Node* burst = parent->getChildByTag(tag)) {
                burst->removeFromParentAndCleanup(true);
            }
        }
        return false;
    }
    // Counted even when the particle system can't be created, so the sequence still ends; the
    // removal therefore checks each tag for a child.
    ++bursts;
    eng::Director* director = eng::Director::getInstance();
    const eng::Point origin = director->getVisibleOrigin();
    const eng::Size visible = director->getVisibleSize();
    const float x = origin.x + visible.width / 2 + offset() * 150;
    const float y = origin.y + visible.height / 2 + offset() * 100;
    if (eng::ParticleSystem* burst = eng::ParticleSystem::create(kPlist)) {
        burst->setPosition(x, y);
        parent->addChild(burst, kZ, kFirstTag - 1 + bursts);
    }
    Sound::getInstance()->playGameEffect(kSound, 0);
    return true;
}
