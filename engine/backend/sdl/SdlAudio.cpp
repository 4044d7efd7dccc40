/*
 * Plays music and effects through SDL_mixer, with one loaded track and a cache of decoded effects.
 * create() sets a flag as each start-up stage succeeds, so the destructor can undo a partial start
 * as well as a full one. An effect goes from its path to a cached chunk, then to a mixing channel,
 * and the id given out is noted against that channel so that a later stop can find it.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {
// Scales 0 to 1 onto SDL_mixer's integer range, rounding to nearest: 0.5 gives 64 and 1.0 gives
// 128.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("sdl: no audio: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    // Set as soon as the object exists, so that any later return of null runs the destructor and
    // shuts the audio subsystem down again.
    audio->audioStarted_ = true;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("sdl: cannot open the audio device: %s", Mix_GetError());
        return nullptr;
    }
    audio->mixerOpen_ = true;
    // The id table has exactly one slot per mixing channel, so a channel number indexes it
    // directly.
    Mix_AllocateChannels(kChannels);
    audio->channelIds_.assign(kChannels, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (mixerOpen_) {
        // Playback stops before the music and chunks it reads are freed, and they are freed while
        // the mixer is still open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
        }
        for (auto& [path, chunk] : effects_) {
            if (chunk) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_CloseAudio();
    }
    Mix_Quit();
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::playMusic(const std::string&, const std::string& fullPath, bool loop) {
    // The track already loaded is restarted without reading its file again. After a failed load
    // music_ is null, so asking for the same path tries the file once more.
    if (fullPath != musicPath_ || !music_) {
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
        }
        musicPath_ = fullPath;
        music_ = fullPath.empty() ? nullptr : Mix_LoadMUS(fullPath.c_str());
        if (!music_ && !fullPath.empty()) {
            log("sdl: cannot read music %s: %s", fullPath.c_str(), Mix_GetError());
        }
    }
    if (!music_) {
        Mix_HaltMusic();
        return;
    }
    // SDL_mixer counts plays: -1 repeats for ever.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("sdl: cannot play music %s: %s", fullPath.c_str(), Mix_GetError());
    }
}

void SdlAudio::stopMusic() {
    // The track stays loaded, so playMusic() with the same path can start it at once.
    Mix_HaltMusic();
}

void SdlAudio::pauseMusic() {
    Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    Mix_ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

bool SdlAudio::isMusicPaused() const {
    // The mixer reports paused music as playing; a halt ends both.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0;
}

void SdlAudio::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* SdlAudio::effect(const std::string& fullPath) {
    auto it = effects_.find(fullPath);
    if (it != effects_.end()) {
        return it->second;
    }
    // The stream is closed here, not by SDL_mixer, which forgets to on some
    // unreadable files.
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* stream = SDL_RWFromFile(fullPath.c_str(), "rb")) {
        chunk = Mix_LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
    }
    if (!chunk) {
        log("sdl: cannot read effect %s: %s", fullPath.c_str(), Mix_GetError());
    }
    // A failed load is stored too, as null, so an unreadable file is tried and logged only once.
    // The map owns the chunks until the destructor frees them.
    effects_[fullPath] = chunk;
    return chunk;
}

unsigned SdlAudio::playEffect(const std::string&, const std::string& fullPath, bool loop) {
    if (fullPath.empty()) {
        return 0;
    }
    Mix_Chunk* chunk = effect(fullPath);
    if (!chunk) {
        return 0;
    }
    // Here the count is of extra repeats, so 0 plays once, unlike the music call. Channel -1 asks
    // for any free one; when all are busy the result is negative and the caller gets id 0.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        return 0;
    }
    Mix_Volume(channel, effectsVolume_);
    if (++lastId_ == 0) {
        lastId_ = 1;  // 0 means nothing plays
    }
    // This replaces the id of whatever played here before. If effect 5 ended on channel 2 and
    // effect 9 now starts there, stopEffect(5) finds no match and leaves 9 playing.
    channelIds_[static_cast<size_t>(channel)] = lastId_;
    return lastId_;
}

void SdlAudio::stopEffect(unsigned id) {
    // Zero also marks unused slots in the table, so it must not reach the search.
    if (id == 0) {
        return;
    }
    for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
        if (channelIds_[channel] == id) {
            Mix_HaltChannel(static_cast<int>(channel));
            channelIds_[channel] = 0;
        }
    }
}

void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    channelIds_.assign(channelIds_.size(), 0);
}

void SdlAudio::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    // Kept for effects started later; the next call changes all channels at once.
    effectsVolume_ = mixerVolume(volume);
    Mix_Volume(-1, effectsVolume_);
}

}  // namespace eng
