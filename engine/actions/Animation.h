#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace eng {

class Sprite;
class SpriteFrame;

// Frames shown one after another, each for the same delay, played `loops`
// times. The frames are retained.
class Animation : public Ref {
public:
    // Null when there are no frames, a frame is null, the delay is negative or
    // not finite, or loops is 0.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerFrame, unsigned loops = 1);
    ~Animation() override;
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops);

    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    // At least one loop.
    void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
    // Whether an Animate puts back the sprite's own frame when it stops.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    // frames x delay x loops.
    float getDuration() const;

private:
    std::vector<SpriteFrame*> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an animation on a sprite: frame i of a loop is shown from i x delay
// on. Duration and loops are fixed when the action is made. A target that is
// not a sprite is left alone.
class Animate : public ActionInterval {
public:
    // Null when the animation is null.
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The frames in the opposite order.
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_; }

private:
    Animation* animation_ = nullptr;  // retained
    unsigned loops_ = 1;
    Sprite* sprite_ = nullptr;              // the target, when it is a sprite
    SpriteFrame* originalFrame_ = nullptr;  // retained while running
    long shownUnit_ = -1;                   // frame number over all loops
};

}  // namespace eng
