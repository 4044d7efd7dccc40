#pragma once

#include <functional>

#include "engine/base/Ref.h"

// Background music and the numbered game effects, gated by the player's
// switches: music plays only with the music switch on, effects only with the
// effect switch on and while the app is not catching up after a return to the
// foreground. One instance for the whole run. Main thread only.
class Sound : public eng::Ref {
public:
    // The highest game-effect number.
    static constexpr int kLastGameEffect = 33;

    static Sound* getInstance();

    // With the music switch on, plays `file` as looping background music in
    // place of what plays.
    void PlayBgSound(const char* file);
    void StopBgSound();

    // With the effect switch on and no catching-up in progress, plays the
    // effect and returns its engine id; otherwise plays nothing and returns 0.
    unsigned playEffect(const char* file, bool loop);
    unsigned playEffect(const char* file);

    // Plays game effect `type` (0 to 33; 32 is the coin sound of every gain).
    // For the spoken effects 0 to 8, `sex` 1 picks the male voice, anything
    // else the female one; 2 and 6 pick one of two recordings at random.
    void playGameEffect(int type, int sex);
    // The spoken name of hand type `type`, male for `sex` 1, else female.
    void playCardTypeEffect(int type, int sex);

    // Music is neither held back after a return nor silenced by the player.
    bool canPlay();

    // The engine volume for a stored volume: 0.06 less, kept within 0..1.
    static float engineVolume(double stored);

    // Where the random choice between two recordings comes from: a function
    // giving numbers in [0, 1). Null restores the built-in generator.
    void setRandomSource(std::function<double()> source);

private:
    Sound() = default;
    double random();

    std::function<double()> random_;
};
