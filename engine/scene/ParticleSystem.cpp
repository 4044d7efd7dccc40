#include "engine/scene/ParticleSystem.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Texture.h"

namespace eng {

namespace {
// Frame times add up in double precision; this absorbs their rounding so a
// duration of whole frames ends on its last frame.
constexpr double kTimeEpsilon = 1e-6;

float floatFor(const PlistValue& dict, const std::string& key, float fallback) {
    return dict.has(key) ? static_cast<float>(dict[key].asDouble()) : fallback;
}

std::string besidePlist(const std::string& plist, const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    auto slash = plist.find_last_of('/');
    return slash == std::string::npos ? name : plist.substr(0, slash + 1) + name;
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistName) {
    return createAutoreleased<ParticleSystem>(plistName);
}

ParticleSystem::~ParticleSystem() {
    safeRelease(texture_);
}

bool ParticleSystem::init(const std::string& plistName) {
    if (!FileUtils::getInstance().isFileExist(plistName)) {
        return false;
    }
    PlistValue dict = readPlistDictionary(plistName);
    if (dict.has("maxParticles")) {
        totalParticles_ = dict["maxParticles"].asInt();
    }
    duration_ = floatFor(dict, "duration", duration_);
    life_ = floatFor(dict, "particleLifespan", life_);
    startSize_ = floatFor(dict, "startParticleSize", startSize_);
    std::string textureName = dict.stringFor("textureFileName");
    if (!textureName.empty()) {
        texture_ = TextureCache::getInstance().addImage(besidePlist(plistName, textureName));
        if (texture_) {
            texture_->retain();
        }
    }
    return true;
}

// Updates are scheduled on entering, not at creation: the scheduler retains
// what it updates, and a system never shown must not be kept alive by it.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    if (active_) {
        active_ = false;
        stoppedAt_ = elapsed_;
    }
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    stoppedAt_ = 0;
}

void ParticleSystem::update(float dt) {
    elapsed_ += dt;
    if (active_ && duration_ >= 0 && elapsed_ + kTimeEpsilon >= duration_) {
        active_ = false;
        stoppedAt_ = duration_;
    }
    if (!active_ && autoRemoveOnFinish_ && elapsed_ + kTimeEpsilon >= stoppedAt_ + life_) {
        // The scheduler keeps this node alive until the update returns.
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (!active_ || !texture_) {
        return;
    }
    Size size = startSize_ > 0 ? Size(startSize_, startSize_) : texture_->getContentSize();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Picture;
    cmd.transform =
        toWorld.after(AffineTransform::make(1, 0, 0, 1, -size.width / 2, -size.height / 2));
    cmd.size = size;
    cmd.color = color_;
    cmd.opacity = static_cast<uint8_t>(opacity * 255.0f + 0.5f);
    cmd.picturePath = texture_->getSharedPath();
    const Size& pixels = texture_->getContentSize();
    cmd.sourceRect = Rect(0, 0, pixels.width, pixels.height);
    renderer.add(std::move(cmd));
}

}  // namespace eng
