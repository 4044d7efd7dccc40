/*
 * Holds a list of retained frames with one delay and loop count, and plays it on a sprite as a
 * timed action. Starting an Animate notes the sprite and, if asked, its present frame; updates
 * turn progress into a frame number counted over all loops and touch the sprite only when that
 * number changes; stopping puts the noted frame back. Loops and duration are fixed at init, while
 * frames and delay are read from the animation on each update.
 */
#include "engine/actions/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

// --- Animation ---

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerFrame, unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerFrame, loops);
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_) {
        f->release();
    }
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    // Checked before anything is stored: the destructor releases every entry of frames_, so a
    // refused list must not get there.
    if (frames.empty() || std::find(frames.begin(), frames.end(), nullptr) != frames.end() ||
        !std::isfinite(delayPerFrame) || delayPerFrame < 0 || loops == 0) {
        return false;
    }
    frames_ = frames;
    // A frame listed twice is retained twice, which the destructor matches entry by entry.
    for (SpriteFrame* f : frames_) {
        f->retain();
    }
    delay_ = delayPerFrame;
    loops_ = loops;
    return true;
}

float Animation::getDuration() const {
    return static_cast<float>(double(delay_) * frames_.size() * loops_);
}

// --- Animate ---

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

Animate::~Animate() {
    safeRelease(originalFrame_);
    safeRelease(animation_);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        return false;
    }
    animation->retain();
    animation_ = animation;
    loops_ = animation->getLoops();
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // No frame number equals -1, so the first update after every start sets a frame.
    shownUnit_ = -1;
    safeRelease(originalFrame_);
    if (sprite_ && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite_->displayFrame();  // null for an empty sprite
        if (originalFrame_) {
            originalFrame_->retain();
        }
    }
}

void Animate::stop() {
    if (sprite_ && originalFrame_) {
        sprite_->setDisplayFrame(originalFrame_);
    }
    safeRelease(originalFrame_);
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_) {
        return;
    }
    const auto& frames = animation_->getFrames();
    const long units = static_cast<long>(frames.size() * loops_);
    const double delay = animation_->getDelayPerFrame();
    // The last frame serves both the end of the action and a zero delay, which could not be
    // divided by.
    long unit = units - 1;
    if (t < 1 && delay > 0) {
        // A frame boundary reached within the tolerance counts as reached,
        // matching when the action itself counts as done.
        double time = double(t) * duration_;
        // With 4 frames of 0.25 s and one loop, t = 0.5 gives 0.5 / 0.25 = 2, the third frame. The
        // minimum keeps the tolerance from stepping past the last one.
        unit = std::min(unit, static_cast<long>(std::floor((time + kActionTimeTolerance) / delay)));
    }
    if (unit != shownUnit_) {
        shownUnit_ = unit;
        sprite_->setDisplayFrame(frames[static_cast<size_t>(unit) % frames.size()]);
    }
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(animation_->getFrames().rbegin(),
                                     animation_->getFrames().rend());
    // Takes the loops fixed in this action, since setLoops() may have changed the animation's own
    // count.
    Animation* reversed =
        Animation::createWithSpriteFrames(frames, animation_->getDelayPerFrame(), loops_);
    if (!reversed) {
        return nullptr;
    }
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace eng
