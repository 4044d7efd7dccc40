#pragma once

#include <string>

namespace eng {

// What plays the sound: the null backend records, the SDL backend plays.
// `fullPath` is empty when the asset was not found; a backend then stays silent.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& name, const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Returns an id for stopEffect (0 when nothing plays).
    virtual unsigned playEffect(const std::string& name, const std::string& fullPath,
                                bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// Background music and sound effects by asset name. Volumes are 0..1.
class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Not owned; null restores the built-in recording backend.
    void setBackend(AudioBackend* backend);
    AudioBackend* getBackend() const;

    void playBackgroundMusic(const std::string& name, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    unsigned playEffect(const std::string& name, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Back to a fresh state (tests): recording backend, full volumes.
    void reset();

private:
    AudioEngine();

    AudioBackend* backend_ = nullptr;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace eng
