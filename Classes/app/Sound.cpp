/*
 * Turns the game's sound requests into audio engine calls, after checking the player's switches in
 * KazModel. Numbered effects are mapped to file names, taken from a table or built from voice and
 * name, and go through playEffect, which has the last word on whether they play. Music takes its
 * own path through PlayBgSound and looks only at the music switch.
 */
#include "app/Sound.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "engine/platform/AudioEngine.h"
#include "model/KazModel.h"

namespace {

constexpr double kVolumeOffset = 0.06;

// The effects that are not spoken, from number 9 on.
const char* const kPlainEffects[] = {
    "Sound/g_addchip.ogg",                  // 9
    "Sound/g_alarm.ogg",                    // 10
    "Sound/g_cmp_anim.ogg",                 // 11
    "Sound/g_cmp_fail.ogg",                 // 12
    "Sound/g_cmp_fire.ogg",                 // 13
    "Sound/g_cmp_light.ogg",                // 14
    "Sound/g_cmp_suc.ogg",                  // 15
    "Sound/sound_fapai.ogg",                // 16
    "Sound/g_egg.ogg",                      // 17
    "Sound/g_flop.ogg",                     // 18
    "Sound/g_get_chip.ogg",                 // 19
    "Sound/g_giveup.ogg",                   // 20
    "Sound/g_max_hand.ogg",                 // 21
    "Sound/g_recvgift.ogg",                 // 22
    "Sound/g_static_gold.ogg",              // 23
    "Sound/g_win.ogg",                      // 24
    "Sound/click.ogg",                      // 25
    "Sound/sound_guanbi.ogg",               // 26
    "Sound/sound_laohujibuzhongjiang.ogg",  // 27
    "Sound/slot_run.wav",                   // 28
    "Sound/sound_zhongjiang.ogg",           // 29
    "Sound/fire.ogg",                       // 30
    "Sound/bigwheel.ogg",                   // 31
    "Sound/sound_huodejinbi.ogg",           // 32
    "Sound/sound_tishichupai.ogg",          // 33
};
// Entry i of kPlainEffects is effect i + 9, so the last of its 25 entries is effect 33;
// kLastGameEffect must change along with the table.
constexpr int kFirstPlainEffect = 9;

// The spoken effects 0 to 8, without the voice prefix ("m_" or "f_").
const char* const kSpokenEffects[] = {
    "add",      // 0
    "allin",    // 1
    "cmp",      // 2, or "cmp2"
    "follow1",  // 3
    "follow2",  // 4
    "follow3",  // 5
    "giveup",   // 6, or "giveup2"
    "ready",    // 7
    "watch",    // 8
};

}  // namespace

Sound* Sound::getInstance() {
    static Sound* instance = new Sound();  // lives for the whole run
    return instance;
}

void Sound::PlayBgSound(const char* file) {
    if (KazModel::getInstance()->musicon != 1 || !file) {
        return;
    }
    eng::AudioEngine::getInstance().playBackgroundMusic(file, true);
}

void Sound::StopBgSound() {
    eng::AudioEngine::getInstance().stopBackgroundMusic();
}

unsigned Sound::playEffect(const char* file, bool loop) {
    KazModel* model = KazModel::getInstance();
    // backFromBackground is set when the app goes to the background while inTable is 1, and it
    // mutes effects until it is cleared.
    if (model->soundon != 1 || model->backFromBackground != 0 || !file) {
        return 0;
    }
    return eng::AudioEngine::getInstance().playEffect(file, loop);
}

unsigned Sound::playEffect(const char* file) {
    if (KazModel::getInstance()->soundon != 1) {
        return 0;
    }
    return playEffect(file, false);
}

void Sound::playGameEffect(int type, int sex) {
    // The range check guards both tables, as neither lookup below tests its index.
    if (KazModel::getInstance()->soundon != 1 || type < 0 || type > kLastGameEffect) {
        return;
    }
    if (type >= kFirstPlainEffect) {
        playEffect(kPlainEffects[type - kFirstPlainEffect], false);
        return;
    }
    // With sex 1, type 2 gives Sound/m_cmp.ogg on a draw of 0.7 and Sound/m_cmp2.ogg on 0.3.
    // Spoken types other than 2 and 6 take no draw.
    std::string file = std::string(sex == 1 ? "Sound/m_" : "Sound/f_") + kSpokenEffects[type];
    // Two recordings, equally likely: the first at 0.5 or more.
    if ((type == 2 || type == 6) && random() < 0.5) {
        file += "2";
    }
    file += ".ogg";
    playEffect(file.c_str(), false);
}

void Sound::playCardTypeEffect(int type, int sex) {
    char file[64];
    // Type 7 with sex 1 gives Sound/cardType/OX_7_MALE_SOUND.ogg. The longest int still fits the
    // buffer, at 46 characters plus the NUL.
    std::snprintf(
        file, sizeof file,
        sex == 1 ? "Sound/cardType/OX_%d_MALE_SOUND.ogg" : "Sound/cardType/OX_%d_FEMALE_SOUND.ogg",
        type);
    playEffect(file, false);
}

bool Sound::canPlay() {
    KazModel* model = KazModel::getInstance();
    // The music switch is not part of this answer; PlayBgSound tests it.
    return model->musicPaused != 1 && model->quiet == 0;
}

float Sound::engineVolume(double stored) {
    // A stored 0.5 plays at 0.44, while 0.03 would fall to -0.03 and is raised to 0.
    return static_cast<float>(std::min(1.0, std::max(0.0, stored - kVolumeOffset)));
}

void Sound::setRandomSource(std::function<double()> source) {
    random_ = std::move(source);
}

double Sound::random() {
    // An empty function counts as no source, which is how a null passed to setRandomSource brings
    // the generator back.
    if (random_) {
        return random_();
    }
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}
