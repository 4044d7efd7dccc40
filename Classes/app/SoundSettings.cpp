/*
 * Applies each settings change to the central model first, then to the device where needed, and
 * saves it to the key-value store last. The switches treat 1 as on and any other value as off, so
 * a toggle ends at 0 or 1 whatever it started from.
 */
#include "app/SoundSettings.h"

#include "app/Sound.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"

namespace {

// The overloads pick the storage type: the int switches are saved as integers, the double volumes
// as doubles.
void store(const char* key, int value) {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(key, value);
    store.flush();
}

void store(const char* key, double value) {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setDoubleForKey(key, value);
    store.flush();
}

}  // namespace

namespace soundsettings {

void toggleEffects() {
    KazModel* model = KazModel::getInstance();
    if (model->soundon == 1) {
        model->soundon = 0;
        eng::AudioEngine::getInstance().pauseAllEffects();
    } else {
        model->soundon = 1;
    }
    store("soundon", model->soundon);
}

void toggleMusic(const char* music) {
    KazModel* model = KazModel::getInstance();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    if (model->musicon == 1) {
        model->musicon = 0;
        audio.pauseBackgroundMusic();
    } else {
        // Must come before PlayBgSound, which returns at once while musicon is not 1.
        model->musicon = 1;
        if (audio.isBackgroundMusicPaused()) {
            audio.resumeBackgroundMusic();
        } else if (!audio.isBackgroundMusicPlaying()) {
            // With a null `music` nothing starts, yet the switch is still saved as on.
            Sound::getInstance()->PlayBgSound(music);
        }
    }
    store("musicon", model->musicon);
}

void toggleVibrate() {
    KazModel* model = KazModel::getInstance();
    if (model->vibrate == 1) {
        model->vibrate = 0;
    } else {
        model->vibrate = 1;
        setVibrate();
    }
    store("vibrate", model->vibrate);
}

void setMusicVolume(double value) {
    KazModel::getInstance()->bgMusic = value;
    eng::AudioEngine::getInstance().setBackgroundMusicVolume(Sound::engineVolume(value));
    // The unreduced value is saved: 0.5 is stored while the engine gets 0.44. Storing the reduced
    // one would lose the volume the player set.
    store("bgMusic", value);
}

void setEffectsVolume(double value) {
    KazModel::getInstance()->sound = value;
    eng::AudioEngine::getInstance().setEffectsVolume(Sound::engineVolume(value));
    store("sound", value);
}

}  // namespace soundsettings
