/*
 * Turns a clip into the bytes of a WAV file in memory, then writes them in one go. WriteSoundBank
 * makes the folder and passes each of the bank's clips to WriteWav, which checks the name before
 * touching the disk and gets its bytes from EncodeWav. Failures travel back as a Result carrying a
 * message.
 */
#include "assets/SoundWav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "assets/SoundBank.h"

namespace qv {

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // WAV numbers are little-endian, so the low half goes first.
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The array type admits only four-character literals; their terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    // One byte at a time: GCC 12 misreports a range insert here as an overflow.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Dots and slashes are refused, so neither ".." nor "a/b" can steer the path.
bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
    constexpr std::uint32_t CHANNELS = 1;
    constexpr std::uint32_t BYTES_PER_SAMPLE = 2;
    const std::uint32_t rate =
        clip.sampleRate > 0 ? static_cast<std::uint32_t>(clip.sampleRate) : 44100u;
    const std::uint32_t dataBytes =
        static_cast<std::uint32_t>(clip.samples.size()) * BYTES_PER_SAMPLE;

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8, plus the
    // samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, CHANNELS);
    PutU32(out, rate);
    PutU32(out, rate * CHANNELS * BYTES_PER_SAMPLE);
    PutU16(out, CHANNELS * BYTES_PER_SAMPLE);
    PutU16(out, BYTES_PER_SAMPLE * 8);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float sample : clip.samples) {
        // NaN would pass through clamp and has no defined rounding, so non-finite samples become
        // silence.
        const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both signs symmetric: 1 gives 32767 and -1 gives -32767, so
        // -32768 is never used.
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        PutU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

Result<> WriteWav(const AudioClip& clip, const std::filesystem::path& folder) {
    if (!IsPlainName(clip.name)) {
        return Fail("sound: clip name '" + clip.name + "' is not a plain file name, not written");
    }
    const std::filesystem::path file = folder / (clip.name + ".wav");
    const std::vector<std::uint8_t> bytes = EncodeWav(clip);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    // A failed open skips the write and is reported by the same test as a failed write.
    if (stream) {
        stream.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
    }
    if (!stream) {
        return Fail("sound: could not write " + file.string());
    }
    return {};
}

Result<> WriteSoundBank(const std::filesystem::path& folder) {
    std::error_code code;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(folder, code);
    if (code) {
        return Fail("sound: could not create " + folder.string() + ": " + code.message());
    }
    for (const std::string& name : SoundNames()) {
        // The names come from the table MakeSound searches, so the pointer is not null here. Files
        // written before a failure stay in the folder.
        if (Result<> written = WriteWav(*MakeSound(name), folder); !written) return written;
    }
    return {};
}

}  // namespace qv
