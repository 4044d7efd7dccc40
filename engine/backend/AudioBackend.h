#pragma once

#include <string>

namespace eng {

// What plays the sound: the null backend records, the SDL backend plays.
// `fullPath` is empty when the asset was not found; a backend then stays silent.
// Whoever owns one installs it (AudioEngine::setBackend); without one the
// engine is silent.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& name, const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Playing and not paused.
    virtual bool isMusicPlaying() const = 0;
    // A piece is loaded and paused: resuming it plays on where it stopped.
    virtual bool isMusicPaused() const = 0;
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

}  // namespace eng
