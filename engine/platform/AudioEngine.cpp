#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <memory>

#include "engine/backend/null/NullAudio.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {
NullAudio& builtInBackend() {
    static NullAudio audio;
    return audio;
}
float clampVolume(float v) {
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
    return backend_ ? backend_ : &builtInBackend();
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    getBackend()->playMusic(name, FileUtils::getInstance().fullPathForFilename(name), loop);
}

void AudioEngine::stopBackgroundMusic() {
    getBackend()->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    getBackend()->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    getBackend()->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return getBackend()->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    getBackend()->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop) {
    return getBackend()->playEffect(name, FileUtils::getInstance().fullPathForFilename(name), loop);
}

void AudioEngine::stopEffect(unsigned id) {
    getBackend()->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    getBackend()->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    getBackend()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    getBackend()->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    getBackend()->setEffectsVolume(effectsVolume_);
}

void AudioEngine::reset() {
    backend_ = nullptr;
    builtInBackend().clear();
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
}

}  // namespace eng
