#pragma once
// Writes clips as 16-bit PCM WAV files so a person can listen to what the code makes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Result.h"

namespace qv {

/// The whole file of a mono 16-bit WAV of the clip; samples beyond -1..1 are clamped.
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);

/// Writes the clip as `<folder>/<clip.name>.wav`. The name must be letters, digits,
/// '_' or '-', so the file cannot land outside the folder; fails for a bad name or a
/// failed write. The folder must exist.
Result<> WriteWav(const AudioClip& clip, const std::filesystem::path& folder);

/// Writes every clip of the sound bank into the folder, creating it if needed;
/// stops at the first failure.
Result<> WriteSoundBank(const std::filesystem::path& folder);

}  // namespace qv
