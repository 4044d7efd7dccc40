// Sound through SDL2_mixer on SDL's dummy audio driver: what plays is read
// back from the mixer itself.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlAudio.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/HeadlessDriver.h"

namespace {

// Three seconds of 16-bit mono silence at 22050 Hz.
void writeWav(const std::string& path) {
    // The data chunk is 22050 samples x 2 bytes x 3 seconds = 132300 bytes. Three seconds is long
    // enough that a sound played once is still playing when a test counts it.
    const uint32_t rate = 22050;
    const uint32_t dataBytes = rate * 2 * 3;
    std::ofstream out(path, std::ios::binary);
    // Both helpers copy the integer's bytes in the host's order, and RIFF sizes and fields are
    // little-endian.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, so the field holds 132336.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, 44100; the next two fields are 2 bytes per sample frame and 16 bits per
    // sample, and all three must agree with dataBytes.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::string silence(dataBytes, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Members are destroyed in reverse order, so audio_ goes before driver_. Keep driver_ declared
// first: it must exist before SetUp creates the audio and outlive it.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio_ = eng::SdlAudio::create();
        ASSERT_NE(audio_, nullptr);
        wav_ = driver_.writablePath() + "tone.wav";
        writeWav(wav_);
        garbage_ = driver_.writablePath() + "garbage.ogg";
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test opens the file.
        std::ofstream(garbage_) << "not a sound";
    }
    // The engine is a singleton holding a raw pointer taken from audio_. TearDown runs before the
    // fixture's members are destroyed, so the pointer is dropped while audio_ still exists.
    void TearDown() override { eng::AudioEngine::getInstance().setBackend(nullptr); }

    testsupport::HeadlessDriver driver_;
    std::unique_ptr<eng::SdlAudio> audio_;
    std::string wav_;
    std::string garbage_;
};

TEST_F(SdlAudioTest, MissingOrUnreadableFilesAreSilent) {
    // The empty path stands for a file that was not found; the garbage file exists but cannot be
    // decoded.
    for (const std::string& path : {std::string(), garbage_}) {
        SCOPED_TRACE("path \"" + path + "\"");
        audio_->playMusic("music.ogg", path, true);
        EXPECT_FALSE(audio_->isMusicPlaying());
        // Effect id 0 means that nothing was started.
        EXPECT_EQ(audio_->playEffect("click.wav", path, false), 0u);
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
}

TEST_F(SdlAudioTest, MusicPlaysPausesResumesStopsAndTakesItsVolume) {
    audio_->playMusic("tone.wav", wav_, true);
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->pauseMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());
    audio_->resumeMusic();
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->setMusicVolume(0.5f);
    // Passing -1 asks the mixer for its music volume without changing it: half of 128 is 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio_->stopMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());
    // Missing music after real music: nothing plays.
    audio_->playMusic("tone.wav", wav_, false);
    // The empty path must also end the music started just before, not leave it playing.
    audio_->playMusic("gone.ogg", "", false);
    EXPECT_FALSE(audio_->isMusicPlaying());
}

// Paused music is neither playing nor gone: a resume plays it on. Missing
// music never counts as paused.
TEST_F(SdlAudioTest, PausedMusicIsToldFromNoMusic) {
    EXPECT_FALSE(audio_->isMusicPaused());
    audio_->pauseMusic();
    EXPECT_FALSE(audio_->isMusicPaused()) << "nothing loaded";
    audio_->playMusic("tone.wav", wav_, true);
    EXPECT_FALSE(audio_->isMusicPaused());
    audio_->pauseMusic();
    EXPECT_TRUE(audio_->isMusicPaused());
    EXPECT_FALSE(audio_->isMusicPlaying());
    audio_->resumeMusic();
    EXPECT_FALSE(audio_->isMusicPaused());
    EXPECT_TRUE(audio_->isMusicPlaying());
    // Stopping from the paused state must clear the pause as well, or the stopped music would
    // still be reported as paused.
    audio_->pauseMusic();
    audio_->stopMusic();
    EXPECT_FALSE(audio_->isMusicPaused()) << "stopped while paused";
    audio_->playMusic("gone.ogg", "", true);
    audio_->pauseMusic();
    EXPECT_FALSE(audio_->isMusicPaused()) << "missing music";

    // The same distinction has to survive the trip through the engine, which is given the full
    // path here.
    eng::AudioEngine& engine = eng::AudioEngine::getInstance();
    engine.setBackend(audio_.get());
    engine.playBackgroundMusic(wav_, true);
    engine.pauseBackgroundMusic();
    EXPECT_TRUE(engine.isBackgroundMusicPaused());
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, EffectsHaveIdsAndStopPauseAndResumeOneOrAll) {
    // Both effects loop, so neither can run out while the counts below are taken.
    unsigned first = audio_->playEffect("tone.wav", wav_, true);
    unsigned second = audio_->playEffect("tone.wav", wav_, true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(Mix_Playing(-1), 2);

    audio_->stopEffect(first);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio_->stopEffect(first);  // stopping again changes nothing
    EXPECT_EQ(Mix_Playing(-1), 1);

    audio_->pauseAllEffects();
    // Just the second effect is left to pause. Mix_Playing would not show the pause, since it
    // counts paused channels too.
    EXPECT_EQ(Mix_Paused(-1), 1);
    audio_->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);

    audio_->setEffectsVolume(0.25f);
    unsigned third = audio_->playEffect("tone.wav", wav_, false);
    ASSERT_NE(third, 0u);
    // With -1 for both arguments the mixer returns the average over all its channels, so 32 is
    // expected only if idle channels took the volume too.
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 4);
    // The second effect is still looping and the third has just begun.
    EXPECT_EQ(Mix_Playing(-1), 2);

    audio_->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioTest, TheEngineAudioPlaysThroughItByAssetName) {
    // With this directory as the search path, the bare name "tone.wav" resolves to the file SetUp
    // wrote.
    eng::FileUtils::getInstance().setSearchPaths({driver_.writablePath()});
    eng::AudioEngine& engine = eng::AudioEngine::getInstance();
    engine.setBackend(audio_.get());
    engine.playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    EXPECT_NE(engine.playEffect("tone.wav"), 0u);
    EXPECT_EQ(engine.playEffect("no-such-effect.wav"), 0u);
    // Music does not occupy an effect channel and the missing effect took none, so the count is 1.
    EXPECT_EQ(Mix_Playing(-1), 1);
    engine.stopBackgroundMusic();
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
}

}  // namespace
