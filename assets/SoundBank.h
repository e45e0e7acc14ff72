#pragma once
// The game's sounds, made by code: short synthesised effects and one calm music
// loop. Every clip is deterministic (the only noise comes from a fixed-seed
// generator), mono at 44100 Hz, starts and ends at zero so it never clicks, and
// leaves headroom so a few overlapping plays stay below the mixer's limiter.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace qv {

/// Sample rate of every generated clip, samples per second.
inline constexpr int SOUND_BANK_RATE = 44100;

/// Builds the named clip anew: "dropRing", "lineDestroy", "comboDestroy", "gameOver",
/// "button", "tick", "rewarded" or "music" (an 8 s loop); null for any other name.
/// Costs a few milliseconds (music the most), so build once and share the result.
std::shared_ptr<const AudioClip> MakeSound(const std::string& name);

/// Starts building every clip on threads of its own, so the program can open its window
/// meanwhile; a later MakeSound of a name waits for (and takes) that clip instead of
/// building it again. Calling it twice only starts what is not already under way.
void PrefetchSounds();

/// Whether the named clip is still being made by PrefetchSounds: a MakeSound of it now
/// would wait. False once it is done, taken, or was never started.
bool SoundUnderWay(const std::string& name);

/// The names MakeSound knows, in a fixed order.
std::vector<std::string> SoundNames();

}  // namespace qv
