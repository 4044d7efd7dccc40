#pragma once

// The player's sound switches and volumes as the settings pages change them:
// the central model and the key-value store follow (flushed at once), and so
// does the engine. One place, so that the lobby's settings and the table's
// pop-up behave alike.
namespace soundsettings {

// The effect switch: off pauses every playing effect.
void toggleEffects();
// The music switch: off pauses the music; on resumes paused music, or starts
// `music` when nothing is loaded.
void toggleMusic(const char* music);
// The vibration switch: on vibrates once, as a sample.
void toggleVibrate();
// A volume as the player set it (kept as set; the engine plays it a little
// quieter, never below silence).
void setMusicVolume(double value);
void setEffectsVolume(double value);

}  // namespace soundsettings
