/*
 * Checks which sound files the game asks the audio backend to play for a type number, a voice and
 * the switches held in the shared model. Most tests set the model's flags, call the shared Sound
 * object and compare the calls recorded by the backend with the expected names. The record grows
 * until audio().clear() is called, so a test with several parts clears it between them or counts
 * on the total. Where a sound has two recordings, a replaceable random source decides, which lets
 * a test fix the choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/widgets/WidgetTestSupport.h"

namespace {

using Names = std::vector<std::string>;

class SoundTest : public widgettest::WidgetTest {
protected:
    static Sound* sound() { return Sound::getInstance(); }
    static KazModel* model() { return KazModel::getInstance(); }
    // Gives the names in the order they were asked for since the last clear. The loop flag is left
    // out, so a test that needs it reads the recorded call itself.
    Names musicPlayed() {
        Names names;
        for (const auto& call : audio().callsOf("playMusic")) {
            names.push_back(call.name);
        }
        return names;
    }
};

TEST_F(SoundTest, GameEffectsByNumberAndVoice) {
    // Sex 1 gives the m_ file and any other value the f_ file, so {8, -1} plays f_watch. From type
    // 9 on the rows name one file without a voice. Types 2 and 6 are absent because their file
    // depends on a random draw.
    const struct {
        int type;
        int sex;
        const char* file;
    } cases[] = {
        {0, 1, "Sound/m_add.ogg"},
        {0, 2, "Sound/f_add.ogg"},
        {0, 0, "Sound/f_add.ogg"},
        {1, 1, "Sound/m_allin.ogg"},
        {3, 2, "Sound/f_follow1.ogg"},
        {4, 1, "Sound/m_follow2.ogg"},
        {5, 1, "Sound/m_follow3.ogg"},
        {7, 2, "Sound/f_ready.ogg"},
        {8, 1, "Sound/m_watch.ogg"},
        {8, -1, "Sound/f_watch.ogg"},
        {9, 1, "Sound/g_addchip.ogg"},
        {10, 0, "Sound/g_alarm.ogg"},
        {16, 0, "Sound/sound_fapai.ogg"},
        {20, 1, "Sound/g_giveup.ogg"},
        {24, 2, "Sound/g_win.ogg"},
        {25, 0, "Sound/click.ogg"},
        {26, 0, "Sound/sound_guanbi.ogg"},
        {27, 0, "Sound/sound_laohujibuzhongjiang.ogg"},
        {28, 0, "Sound/slot_run.wav"},
        {31, 0, "Sound/bigwheel.ogg"},
        {32, 0, "Sound/sound_huodejinbi.ogg"},
        {33, 0, "Sound/sound_tishichupai.ogg"},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that a size of 1 means this call played exactly one effect.
        audio().clear();
        sound()->playGameEffect(c.type, c.sex);
        ASSERT_EQ(audio().callsOf("playEffect").size(), 1u) << "type " << c.type;
        EXPECT_EQ(audio().callsOf("playEffect")[0].name, c.file) << "type " << c.type;
        EXPECT_FALSE(audio().callsOf("playEffect")[0].loop);
    }

    audio().clear();
    // Numbers just below and above the table's range, 0 to 33, and far beyond it must be ignored
    // without a sound.
    for (int type : {-1, 34, 40, 1000}) {
        sound()->playGameEffect(type, 1);
    }
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(SoundTest, TheTwoRecordingsOfTypes2And6AreSplitAtOneHalf) {
    // A draw of at least 0.5 picks the first recording and a smaller one the second: 0.5 gives
    // m_cmp, 0.4999 gives m_cmp2. The values sit right at the boundary and at both ends of the
    // range.
    std::vector<double> draws = {0.5, 0.4999, 0.0, 0.9999, 0.75, 0.25};
    size_t next = 0;
    // The counter also shows how many draws were made. The modulo wraps an unexpected seventh draw
    // to the first value instead of reading past the end, and the count check then reports it.
    sound()->setRandomSource([&] { return draws[next++ % draws.size()]; });
    sound()->playGameEffect(2, 1);
    sound()->playGameEffect(2, 1);
    sound()->playGameEffect(2, 2);
    sound()->playGameEffect(6, 2);
    sound()->playGameEffect(6, 1);
    sound()->playGameEffect(6, 1);
    EXPECT_EQ(effectsPlayed(),
              (Names{"Sound/m_cmp.ogg", "Sound/m_cmp2.ogg", "Sound/f_cmp2.ogg",
                     "Sound/f_giveup.ogg", "Sound/m_giveup.ogg", "Sound/m_giveup2.ogg"}));
    EXPECT_EQ(next, 6u) << "one draw per call";

    // Other types draw nothing.
    sound()->playGameEffect(0, 1);
    sound()->playGameEffect(25, 1);
    EXPECT_EQ(next, 6u);
}

TEST_F(SoundTest, OverManyCallsBothRecordingsPlayAboutEquallyOften) {
    // The fixed seed repeats the same sequence on every run, so the result does not vary by
    // chance.
    std::mt19937 generator(20240601);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    sound()->setRandomSource([&] { return uniform(generator); });
    const int calls = 2000;
    for (int i = 0; i < calls; ++i) {
        sound()->playGameEffect(2, 1);
    }
    int first = 0;
    int second = 0;
    for (const std::string& name : effectsPlayed()) {
        first += name == "Sound/m_cmp.ogg" ? 1 : 0;
        second += name == "Sound/m_cmp2.ogg" ? 1 : 0;
    }
    EXPECT_EQ(first + second, calls);
    // Allows 1000 plus or minus 200. A fair split of 2000 calls has a standard deviation of about
    // 22, so only a real bias falls outside.
    EXPECT_NEAR(first, calls / 2, calls / 10);

    // The built-in generator plays both as well.
    sound()->setRandomSource(nullptr);
    audio().clear();
    // The built-in generator's sequence is not set here, so only the presence of both files is
    // checked. With an even split, 200 calls practically never miss one.
    for (int i = 0; i < 200; ++i) {
        sound()->playGameEffect(6, 2);
    }
    Names played = effectsPlayed();
    EXPECT_NE(std::count(played.begin(), played.end(), "Sound/f_giveup.ogg"), 0);
    EXPECT_NE(std::count(played.begin(), played.end(), "Sound/f_giveup2.ogg"), 0);
}

TEST_F(SoundTest, WithTheEffectSwitchOffNothingButMusicPlays) {
    // All the ways to an effect are tried: by number, by random choice, by hand type and by file
    // name. The last returns 0 when nothing is played.
    model()->soundon = 0;
    sound()->playGameEffect(25, 1);
    sound()->playGameEffect(2, 1);
    sound()->playCardTypeEffect(10, 2);
    EXPECT_EQ(sound()->playEffect("Sound/click.ogg"), 0u);
    EXPECT_EQ(sound()->playEffect("Sound/click.ogg", true), 0u);
    EXPECT_TRUE(effectsPlayed().empty());

    sound()->PlayBgSound("Sound/bg.ogg");
    EXPECT_EQ(musicPlayed(), (Names{"Sound/bg.ogg"}));
}

TEST_F(SoundTest, EveryGainPlaysTheCoinSoundOnlyWithTheEffectSwitchOn) {
    model()->showSomeAdd(2, 100, 0);
    EXPECT_EQ(effectsPlayed(), (Names{"Sound/sound_huodejinbi.ogg"}));
    audio().clear();
    model()->soundon = 0;
    model()->showSomeAdd(2, 100, 0);
    // Gives a sound that was merely delayed the time to be played before the list is checked.
    driver.advance(2.5);
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(SoundTest, WhileCatchingUpAfterAReturnEffectsAreSilentAndMusicIsNot) {
    model()->backFromBackground = 1;
    sound()->playGameEffect(25, 0);
    sound()->playCardTypeEffect(3, 1);
    EXPECT_EQ(sound()->playEffect("Sound/click.ogg", false), 0u);
    EXPECT_TRUE(effectsPlayed().empty());
    sound()->PlayBgSound("Sound/bg.ogg");
    ASSERT_EQ(audio().callsOf("playMusic").size(), 1u);
    EXPECT_TRUE(audio().callsOf("playMusic")[0].loop);

    model()->backFromBackground = 0;
    sound()->playEffect("Sound/click.ogg", true);
    // The record was not cleared since the silent calls above, so a size of 1 also shows that none
    // of them was held back and played later.
    ASSERT_EQ(audio().callsOf("playEffect").size(), 1u);
    EXPECT_TRUE(audio().callsOf("playEffect")[0].loop);
}

TEST_F(SoundTest, WithTheMusicSwitchOffNoMusicStartsButStoppingAlwaysWorks) {
    model()->musicon = 0;
    sound()->PlayBgSound("Sound/bg.ogg");
    EXPECT_TRUE(musicPlayed().empty());
    // Stopping ignores the switch, so music that is already playing can be silenced after the
    // switch has gone off.
    sound()->StopBgSound();
    EXPECT_EQ(audio().callsOf("stopMusic").size(), 1u);
    // Effects do not depend on the music switch.
    sound()->playGameEffect(25, 0);
    EXPECT_EQ(effectsPlayed(), (Names{"Sound/click.ogg"}));

    model()->musicon = 1;
    sound()->PlayBgSound("Sound/bg.ogg");
    sound()->PlayBgSound("Sound/room.ogg");
    EXPECT_EQ(musicPlayed(), (Names{"Sound/bg.ogg", "Sound/room.ogg"}));
}

TEST_F(SoundTest, HandTypeVoicesByNumberAndSex) {
    // The number goes into the file name and the sex picks the ending: 1 gives MALE, while 2 and 0
    // both give FEMALE.
    sound()->playCardTypeEffect(10, 2);
    sound()->playCardTypeEffect(10, 1);
    sound()->playCardTypeEffect(0, 0);
    EXPECT_EQ(effectsPlayed(),
              (Names{"Sound/cardType/OX_10_FEMALE_SOUND.ogg", "Sound/cardType/OX_10_MALE_SOUND.ogg",
                     "Sound/cardType/OX_0_FEMALE_SOUND.ogg"}));
}

TEST_F(SoundTest, CanPlayUnlessTheMusicIsHeldBackOrThePlayerIsQuiet) {
    // The two flags are judged differently. Only the value 1 of musicPaused holds sound back, so 2
    // still plays, but any quiet value other than 0 does, even -1.
    const struct {
        int musicPaused;
        int quiet;
        bool canPlay;
    } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {2, 0, true}, {0, -1, false}};
    for (const auto& c : cases) {
        model()->musicPaused = c.musicPaused;
        model()->quiet = c.quiet;
        EXPECT_EQ(sound()->canPlay(), c.canPlay) << c.musicPaused << ", " << c.quiet;
    }
}

TEST_F(SoundTest, TheEngineVolumeIsTheStoredOneLess0_06AndNeverNegative) {
    // A stored 0.5 gives 0.5 - 0.06 = 0.44, while 0.03 would give -0.03 and is raised to 0. The
    // row 0.06 is the point where the result reaches zero.
    const struct {
        double stored;
        float engine;
    } cases[] = {{0.5, 0.44f}, {1.0, 0.94f}, {0.06, 0.0f}, {0.03, 0.0f}, {0.0, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Sound::engineVolume(c.stored), c.engine, 1e-6) << c.stored;
        // Needed beside the near check, whose tolerance would let a tiny negative such as
        // -0.0000001 pass.
        EXPECT_GE(Sound::engineVolume(c.stored), 0.0f);
    }
}

}  // namespace
