#pragma once

#include <string>

#include "engine/backend/AudioBackend.h"

namespace eng {

// Background music and sound effects by asset name. Volumes are 0..1.
class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Not owned; installed by its owner. Without one every call is silent:
    // nothing plays, effect ids are 0 and music never plays.
    void setBackend(AudioBackend* backend);
    AudioBackend* getBackend() const;

    void playBackgroundMusic(const std::string& name, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Playing and not paused.
    bool isBackgroundMusicPlaying() const;
    // Loaded and paused: resumeBackgroundMusic plays it on. Neither this nor
    // playing means no music is loaded.
    bool isBackgroundMusicPaused() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    unsigned playEffect(const std::string& name, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Back to a fresh state (tests): no backend, full volumes.
    void reset();

private:
    AudioEngine();

    AudioBackend* backend_ = nullptr;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace eng
