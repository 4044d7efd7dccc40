/*
 * Drives the shared AudioEngine against the recording audio backend of a HeadlessDriver and checks
 * both sides: what the engine answers and which calls reached the backend. Each test builds its
 * own driver before it fetches the engine, so the calls it reads back are its own. Tests that need
 * a sound to exist write a one-byte file into the driver's writable folder and add that folder to
 * the search paths, through which the relative names are then found.
 */
#include <gtest/gtest.h>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/HeadlessDriver.h"

namespace {

TEST(AudioEngine, RecordsWhatWasAskedAndStaysSilentForMissingFiles) {
    testsupport::HeadlessDriver driver;
    // A sound file that exists, in the driver's writable folder.
    ASSERT_TRUE(
        eng::FileUtils::writeFileAtomically(driver.writablePath() + "Sound/click.ogg", "x"));
    eng::FileUtils::getInstance().addSearchPath(driver.writablePath());
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();

    unsigned found = audio.playEffect("Sound/click.ogg");
    // Zero is the handle for a sound that did not start, so a missing file is told from a playing
    // one by the return value alone.
    unsigned missing = audio.playEffect("Sound/nothing.ogg", true);
    EXPECT_NE(found, 0u);
    EXPECT_EQ(missing, 0u);
    audio.playBackgroundMusic("Sound/absent_bgm.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // The missing effect is recorded as well, with found false and its loop flag intact, hence two
    // entries for one audible sound.
    auto effects = driver.audio().callsOf("playEffect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].name, "Sound/click.ogg");
    EXPECT_TRUE(effects[0].found);
    EXPECT_EQ(effects[1].name, "Sound/nothing.ogg");
    EXPECT_FALSE(effects[1].found);
    EXPECT_TRUE(effects[1].loop);
    ASSERT_EQ(driver.audio().callsOf("playMusic").size(), 1u);
    EXPECT_TRUE(driver.audio().callsOf("playMusic")[0].loop);
}

// What each step leaves: playing, paused, or neither (no music loaded).
TEST(AudioEngine, TellsPausedMusicFromNone) {
    testsupport::HeadlessDriver driver;
    ASSERT_TRUE(eng::FileUtils::writeFileAtomically(driver.writablePath() + "Sound/bg.mp3", "x"));
    eng::FileUtils::getInstance().addSearchPath(driver.writablePath());
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    // The steps share one engine and build on each other: "resume" works only because "pause
    // again" left music paused. Reordering them changes the expected flags.
    const struct Step {
        const char* what;
        void (*run)(eng::AudioEngine&);
        bool playing, paused;
    } steps[] = {
        {"pause with nothing loaded", [](eng::AudioEngine& a) { a.pauseBackgroundMusic(); }, false,
         false},
        {"play", [](eng::AudioEngine& a) { a.playBackgroundMusic("Sound/bg.mp3", true); }, true,
         false},
        {"pause", [](eng::AudioEngine& a) { a.pauseBackgroundMusic(); }, false, true},
        {"pause again", [](eng::AudioEngine& a) { a.pauseBackgroundMusic(); }, false, true},
        {"resume", [](eng::AudioEngine& a) { a.resumeBackgroundMusic(); }, true, false},
        {"pause and stop",
         [](eng::AudioEngine& a) {
             a.pauseBackgroundMusic();
             // Stopping must clear the paused state too, or the next step's resume would have
             // something to bring back.
             a.stopBackgroundMusic();
         },
         false, false},
        {"resume after stop", [](eng::AudioEngine& a) { a.resumeBackgroundMusic(); }, false, false},
        {"paused, then other music",
         [](eng::AudioEngine& a) {
             a.playBackgroundMusic("Sound/bg.mp3", true);
             a.pauseBackgroundMusic();
             a.playBackgroundMusic("Sound/bg.mp3", true);
         },
         true, false},
        {"missing music paused",
         [](eng::AudioEngine& a) {
             // The step before left music playing, so this also shows that a failed play ends the
             // old music and leaves nothing to pause.
             a.playBackgroundMusic("Sound/absent.mp3", true);
             a.pauseBackgroundMusic();
         },
         false, false},
    };
    for (const Step& step : steps) {
        step.run(audio);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), step.playing) << step.what;
        EXPECT_EQ(audio.isBackgroundMusicPaused(), step.paused) << step.what;
    }
}

TEST(AudioEngine, VolumesAreClampedToTheUnitRange) {
    testsupport::HeadlessDriver driver;
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    const struct {
        float asked, kept;
    } cases[] = {{0.5f, 0.5f}, {-0.06f, 0.0f}, {1.7f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio.setBackgroundMusicVolume(c.asked);
        audio.setEffectsVolume(c.asked);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.kept) << c.asked;
        // The newest recorded call comes from this round's setter, so the backend must receive the
        // clamped value as well: asking for 1.7 sends 1.
        EXPECT_FLOAT_EQ(driver.audio().callsOf("setMusicVolume").back().volume, c.kept) << c.asked;
    }
}

}  // namespace
