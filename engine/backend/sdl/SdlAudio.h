#pragma once

// Sound through SDL2_mixer, behind the engine's audio backend interface.
//
// Supports:
// - one background music at a time (every format SDL2_mixer reads): play once
//   or looped, stop, pause, resume, is-playing (paused music is not playing),
//   is-paused (loaded and paused, so a resume plays it on),
//   volume;
// - effects on 16 mixing channels: play once or looped, each play with its own
//   id, stop one, stop all, pause and resume all, one volume for all; a file
//   is read once and kept;
// - a missing or unreadable file plays nothing (an effect's id is then 0).
// Does not: fade, positional sound, pitch, unload effects one by one; an
// effect beyond the 16 channels plays nothing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudio : public AudioBackend {
public:
    static constexpr int kChannels = 16;

    // Null (and logged) when there is no audio device.
    static std::unique_ptr<SdlAudio> create();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    bool isMusicPaused() const override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    SdlAudio() = default;
    Mix_Chunk* effect(const std::string& fullPath);

    bool audioStarted_ = false;
    bool mixerOpen_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::map<std::string, Mix_Chunk*> effects_;  // by path; null when unreadable
    std::vector<unsigned> channelIds_;           // the id last played on each channel
    unsigned lastId_ = 0;
    int effectsVolume_ = 128;  // SDL_mixer's full volume
};

}  // namespace eng
