#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace eng {

class Texture2D;

// A particle effect read from its plist, kept deterministic and drawn simply:
// while it emits, one picture of its texture, startParticleSize square (the
// texture's own size when that is 0), centred on its position. No particle is
// moved or drawn on its own.
//
// Keys read, with their defaults: maxParticles (100), duration in seconds (-1,
// for ever), textureFileName (none: nothing is drawn; a bare name is looked up
// beside the plist), particleLifespan (1 s), startParticleSize (0).
//
// It emits from its creation or reset for `duration`. With auto-remove on, it
// leaves its parent once it has stopped and its last particles have lived
// their lifespan.
class ParticleSystem : public Node {
public:
    static constexpr float kDurationForever = -1;

    // Null when the plist is missing.
    static ParticleSystem* create(const std::string& plistName);
    ~ParticleSystem() override;

    using Node::init;
    bool init(const std::string& plistName);

    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    // Stops emitting; the particles already out live on for their lifespan.
    void stopSystem();
    // Starts emitting again from the beginning of its duration.
    void resetSystem();
    bool isActive() const { return active_; }

    int getTotalParticles() const { return totalParticles_; }
    float getDuration() const { return duration_; }
    float getLife() const { return life_; }
    float getStartSize() const { return startSize_; }
    Texture2D* getTexture() const { return texture_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;
    const char* typeName() const override { return "ParticleSystem"; }

private:
    int totalParticles_ = 100;
    float duration_ = kDurationForever;
    float life_ = 1;
    float startSize_ = 0;
    Texture2D* texture_ = nullptr;  // retained
    bool autoRemoveOnFinish_ = false;
    bool active_ = true;
    double elapsed_ = 0;    // since creation or the last reset
    double stoppedAt_ = 0;  // on the same clock
};

}  // namespace eng
