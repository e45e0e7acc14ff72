/*
 * Checks the WAV encoder against bytes worked out by hand, then checks the writers that put such
 * files on disk. A small clip with known levels goes through EncodeWav, and the helpers below pick
 * the little-endian fields out of the result. The disk tests share a fixture that gives them a
 * private folder path, removed before and after the test but not created, so a test that needs the
 * folder has to make it. File contents are compared with a fresh encoding of the same sound.
 */
#include "assets/SoundWav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "assets/SoundBank.h"

namespace qv {
namespace {

// Widens the bytes before shifting, because a byte promoted to int and shifted by 24 could reach
// the sign bit. Bytes 22 56 00 00 (hex) give 0x5622, which is 22050.
std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::int16_t S16(const std::vector<std::uint8_t>& b, size_t at) {
    // Going through the unsigned 16-bit type keeps the bit pattern, so 0x8001 reads as -32767 and
    // not as 32769.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | b[at + 1] << 8));
}

std::string Tag(const std::vector<std::uint8_t>& b, size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundWav, EncodesMono16BitPcmWithClampedSamples) {
    AudioClip clip;
    clip.name = "levels";
    clip.sampleRate = 22050;
    clip.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
    const std::vector<std::uint8_t> b = EncodeWav(clip);
    // A 44-byte header, then six samples of two bytes.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field: 56 - 8 = 48.
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(b[20] | b[21] << 8, 1) << "integer PCM";
    EXPECT_EQ(b[22] | b[23] << 8, 1) << "mono";
    EXPECT_EQ(U32(b, 24), 22050u);
    EXPECT_EQ(U32(b, 28), 44100u) << "bytes per second";
    EXPECT_EQ(b[34] | b[35] << 8, 16) << "bits per sample";
    EXPECT_EQ(Tag(b, 36), "data");
    EXPECT_EQ(U32(b, 40), 12u);
    // Full scale is 32767 on both sides, so -1.0 gives -32767 and not -32768. 0.5 scales to
    // 16383.5 and rounds to 16384; 2.0 and -3.0 are clamped first.
    const std::int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(S16(b, 44 + 2 * i), expected[i]) << "sample " << i;
}

class WavFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs each test in its own process at the same time: one folder each.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("qv_sound_wav_" + std::to_string(::getpid()) + "_" + test->name());
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(WavFolder, WritesTheWholeBankForListening) {
    // The folder does not exist yet, so this also needs WriteSoundBank to create it.
    const Result<> written = WriteSoundBank(folder_);
    ASSERT_TRUE(written.Ok()) << ReasonOf(written);
    for (const std::string& name : SoundNames()) {
        const std::vector<std::uint8_t> file = ReadFile(folder_ / (name + ".wav"));
        EXPECT_EQ(file, EncodeWav(*MakeSound(name))) << name;
    }
}

TEST_F(WavFolder, RefusesNamesThatWouldLeaveTheFolder) {
    // The folder has to exist here: a refusal can then be blamed on the name, and is_empty would
    // throw on a missing path.
    std::filesystem::create_directories(folder_);
    AudioClip clip;
    clip.samples = {0.0f};
    for (const char* name : {"../escape", "a/b", "", "..", "c:evil"}) {
        clip.name = name;
        const std::string error = ReasonOf(WriteWav(clip, folder_));
        EXPECT_NE(error.find("not a plain file name"), std::string::npos) << name << ": " << error;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
    EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "escape.wav"));
}

TEST_F(WavFolder, ReportsAFailedWrite) {
    AudioClip clip;
    clip.name = "orphan";
    const std::string error = ReasonOf(WriteWav(clip, folder_ / "missing"));
    EXPECT_NE(error.find("could not write"), std::string::npos) << error;

    std::filesystem::create_directories(folder_);
    // The temporary stream closes at the end of the statement, leaving a regular file where the
    // next call needs a directory.
    std::ofstream(folder_ / "file") << "x";
    EXPECT_FALSE(WriteSoundBank(folder_ / "file" / "sounds").Ok());
}

}  // namespace
}  // namespace qv
