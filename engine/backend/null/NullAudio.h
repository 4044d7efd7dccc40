#pragma once

// The null audio backend: plays nothing and records every call, so tests can
// read what the game asked for (the headless driver installs one). A missing
// file is recorded like any other. Music from a found file counts as playing
// until paused or stopped, and a paused piece as paused until resumed.

#include <string>
#include <vector>

#include "engine/backend/AudioBackend.h"

namespace eng {

class NullAudio : public AudioBackend {
public:
    struct Call {
        std::string op;    // "playMusic", "stopMusic", "playEffect", ...
        std::string name;  // the asset name asked for, if any
        bool found = false;
        bool loop = false;
        unsigned id = 0;
        float volume = 0;
    };

    void playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    bool isMusicPaused() const override { return musicPaused_; }
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& name, const std::string& fullPath, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one operation, in order.
    std::vector<Call> callsOf(const std::string& op) const;
    void clear();

private:
    void record(Call call) { calls_.push_back(std::move(call)); }

    std::vector<Call> calls_;
    // Music from a found file, until stopped or replaced; pausing keeps it.
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    unsigned nextEffectId_ = 0;
};

}  // namespace eng
