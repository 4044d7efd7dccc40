#pragma once

#include "engine/scene/Sprite.h"

namespace eng {
class LabelTTF;
}

// The small badge counting claimable rewards of one kind (0 online-time
// rewards, 1 free spins, 2 tasks, -1 tasks, daily tasks and free spins
// together). It counts at once and then every interval, and hides itself
// while nothing is claimable.
class RewardNums : public eng::Sprite {
public:
    static constexpr const char* kBackground = "Reward/reward-nums-bg.png";

    // A badge refreshing every `interval` seconds, or null.
    static RewardNums* create(float interval, int kind);
    ~RewardNums() override;

    using eng::Sprite::init;
    bool init(float interval, int kind);
    void update(float dt) override;

    int getKind() const { return kind_; }
    const char* typeName() const override { return "RewardNums"; }

private:
    int kind_ = 0;
    eng::Sprite* background_ = nullptr;  // a child
    eng::LabelTTF* number_ = nullptr;    // a child
};
