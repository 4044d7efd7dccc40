/*
 * Turns each audio request into a Call appended to one list, and models music as playing, paused
 * or stopped with two flags that are never both true. Effects have no such state; they only get
 * ids.
 */
#include "engine/backend/null/NullAudio.h"

namespace eng {

// An empty path also ends the piece before it: both flags are then false, and a later resume
// starts nothing.
void NullAudio::playMusic(const std::string& name, const std::string& fullPath, bool loop) {
    musicPlaying_ = !fullPath.empty();
    musicPaused_ = false;
    record({"playMusic", name, !fullPath.empty(), loop, 0, 0});
}

void NullAudio::stopMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
    record({"stopMusic", "", false, false, 0, 0});
}

void NullAudio::pauseMusic() {
    // musicPaused_ must be worked out before musicPlaying_ is cleared. Pausing twice stays paused,
    // and pausing stopped music leaves it stopped.
    musicPaused_ = musicPaused_ || musicPlaying_;
    musicPlaying_ = false;
    record({"pauseMusic", "", false, false, 0, 0});
}

void NullAudio::resumeMusic() {
    musicPlaying_ = musicPlaying_ || musicPaused_;
    musicPaused_ = false;
    record({"resumeMusic", "", false, false, 0, 0});
}

void NullAudio::setMusicVolume(float volume) {
    record({"setMusicVolume", "", false, false, 0, volume});
}

unsigned NullAudio::playEffect(const std::string& name, const std::string& fullPath, bool loop) {
    // Counting up first makes the first id 1, which keeps 0 for nothing played. Missing files use
    // up no id.
    unsigned id = fullPath.empty() ? 0 : ++nextEffectId_;
    record({"playEffect", name, !fullPath.empty(), loop, id, 0});
    return id;
}

void NullAudio::stopEffect(unsigned id) {
    record({"stopEffect", "", false, false, id, 0});
}

void NullAudio::stopAllEffects() {
    record({"stopAllEffects", "", false, false, 0, 0});
}

void NullAudio::pauseAllEffects() {
    record({"pauseAllEffects", "", false, false, 0, 0});
}

void NullAudio::resumeAllEffects() {
    record({"resumeAllEffects", "", false, false, 0, 0});
}

void NullAudio::setEffectsVolume(float volume) {
    record({"setEffectsVolume", "", false, false, 0, volume});
}

std::vector<NullAudio::Call> NullAudio::callsOf(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls_) {
        if (c.op == op) {
            out.push_back(c);
        }
    }
    return out;
}

// Ids start again at 1, so those handed out earlier will be repeated.
void NullAudio::clear() {
    calls_.clear();
    musicPlaying_ = false;
    musicPaused_ = false;
    nextEffectId_ = 0;
}

}  // namespace eng
