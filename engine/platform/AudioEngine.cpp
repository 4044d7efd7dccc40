/*
 * Forwards music and effect requests to the installed backend, resolving asset names to full paths
 * through FileUtils first. Without a backend the requests do nothing and the queries return false
 * or 0. The volumes are clamped and remembered here either way, and only the two volume setters
 * send them on.
 */
#include "engine/platform/AudioEngine.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
float clampVolume(float v) {
    // 1.7 becomes 1 and -0.2 becomes 0. NaN also becomes 0, because std::max keeps its first
    // argument when the comparison is false.
    return std::min(1.0f, std::max(0.0f, v));
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() = default;

void AudioEngine::setBackend(AudioBackend* backend) {
    backend_ = backend;
}

AudioBackend* AudioEngine::getBackend() const {
    return backend_;
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    if (backend_) {
        // The path is empty when no file was found; the backend is called all the same and
        // receives the name too.
        backend_->playMusic(name, FileUtils::getInstance().fullPathForFilename(name), loop);
    }
}

void AudioEngine::stopBackgroundMusic() {
    if (backend_) {
        backend_->stopMusic();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    if (backend_) {
        backend_->pauseMusic();
    }
}

void AudioEngine::resumeBackgroundMusic() {
    if (backend_) {
        backend_->resumeMusic();
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_ && backend_->isMusicPlaying();
}

bool AudioEngine::isBackgroundMusicPaused() const {
    return backend_ && backend_->isMusicPaused();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (backend_) {
        backend_->setMusicVolume(musicVolume_);
    }
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop) {
    if (!backend_) {
        // 0 is the id that stands for no effect.
        return 0;
    }
    return backend_->playEffect(name, FileUtils::getInstance().fullPathForFilename(name), loop);
}

void AudioEngine::stopEffect(unsigned id) {
    if (backend_) {
        backend_->stopEffect(id);
    }
}

void AudioEngine::stopAllEffects() {
    if (backend_) {
        backend_->stopAllEffects();
    }
}

void AudioEngine::pauseAllEffects() {
    if (backend_) {
        backend_->pauseAllEffects();
    }
}

void AudioEngine::resumeAllEffects() {
    if (backend_) {
        backend_->resumeAllEffects();
    }
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (backend_) {
        backend_->setEffectsVolume(effectsVolume_);
    }
}

void AudioEngine::reset() {
    // The backend is not owned, so it is only forgotten: it is neither stopped nor told about the
    // restored volumes.
    backend_ = nullptr;
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
}

}  // namespace eng
