#pragma once
// The panels' sound and music switches: the stored "SOUND" and "MUSIC"
// (1 on, 0 off) and the mixer parameters "SoundVolume" and "MusicVolume"
// (0 dB on, -80 dB off) that carry them out.
#include <string>

namespace qv {

class Engine;
class SoftwareMixer;

inline constexpr const char* SOUND_KEY = "SOUND";
inline constexpr const char* MUSIC_KEY = "MUSIC";
inline constexpr const char* SOUND_VOLUME = "SoundVolume";
inline constexpr const char* MUSIC_VOLUME = "MusicVolume";
inline constexpr float VOLUME_ON_DB = 0.0f;
inline constexpr float VOLUME_OFF_DB = -80.0f;

/// Sets the mixer parameter to on or off.
void SetSwitch(SoftwareMixer* mixer, const char* parameter, bool on);
/// True when the mixer parameter is above the off level (a missing mixer reads on).
bool SwitchIsOn(const SoftwareMixer* mixer, const char* parameter);

/// At program start: puts the stored "SOUND" and "MUSIC" on the mixer, so a
/// switch turned off stays off across runs. An absent key is on; a value other
/// than 0 or 1 (or a text) is reported in one error line, read as on and left
/// stored as it is.
void ApplyStoredAudioSwitches(Engine& engine);

}  // namespace qv
