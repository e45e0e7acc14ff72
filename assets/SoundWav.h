#pragma once
// Writes clips as 16-bit PCM WAV files so a person can listen to what the code makes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace qv {

/// The whole file of a mono 16-bit WAV of the clip; samples beyond -1..1 are clamped.
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);

/// Writes the clip as `<folder>/<clip.name>.wav`. The name must be letters, digits,
/// '_' or '-', so the file cannot land outside the folder; false with a message in
/// `error` for a bad name or a failed write. The folder must exist.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& folder, std::string& error);

/// Writes every clip of the sound bank into the folder, creating it if needed;
/// stops at the first failure with a message in `error`.
bool WriteSoundBank(const std::filesystem::path& folder, std::string& error);

}  // namespace qv
