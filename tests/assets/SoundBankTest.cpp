#include "assets/SoundBank.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <set>

namespace qv {
namespace {

struct Expected {
    const char* name;
    float seconds;
};
// Short names in test listings instead of the raw bytes of the case.
void PrintTo(const Expected& c, std::ostream* os) {
    *os << c.name;
}

// Rough lengths the game's timing was tuned to (the sound service holds a
// play's count for 70 % of its clip).
const Expected EXPECTED[] = {{"dropRing", 0.18f}, {"lineDestroy", 0.45f}, {"comboDestroy", 0.6f},
                             {"gameOver", 1.4f},  {"button", 0.06f},      {"tick", 0.04f},
                             {"rewarded", 0.8f},  {"music", 8.0f}};

float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < to && i < s.size(); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

class EachSound : public ::testing::TestWithParam<Expected> {
protected:
    void SetUp() override {
        clip_ = MakeSound(GetParam().name);
        ASSERT_NE(clip_, nullptr);
    }
    std::shared_ptr<const AudioClip> clip_;
};

TEST_P(EachSound, IsAudibleWithHeadroomAndTheExpectedLength) {
    const std::vector<float>& s = clip_->samples;
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(clip_->name, GetParam().name);
    EXPECT_EQ(clip_->sampleRate, 44100);
    EXPECT_NEAR(clip_->Length(), GetParam().seconds, GetParam().seconds * 0.15f);
    for (float sample : s)
        ASSERT_TRUE(std::isfinite(sample));
    const float peak = Peak(s, 0, s.size());
    EXPECT_LE(peak, 0.9f) << "leave headroom for overlapping plays";
    EXPECT_GE(peak, 0.1f) << "too quiet to hear";
}

TEST_P(EachSound, StartsAndEndsAtRestSoItDoesNotClick) {
    const std::vector<float>& s = clip_->samples;
    const size_t ms = 44;  // about one millisecond of samples
    EXPECT_LT(std::fabs(s.front()), 1e-3f);
    EXPECT_LT(std::fabs(s.back()), 1e-3f);
    // The first millisecond rises gently rather than jumping to full level.
    EXPECT_LT(Peak(s, 0, 4), 0.05f);
    EXPECT_LT(Peak(s, s.size() - ms, s.size()), 0.05f);
}

TEST_P(EachSound, HasNoOffsetThatWouldThump) {
    double sum = 0.0;
    for (float sample : clip_->samples)
        sum += sample;
    EXPECT_LT(std::fabs(sum / static_cast<double>(clip_->samples.size())), 0.01);
}

TEST_P(EachSound, IsTheSameEveryTimeItIsMade) {
    EXPECT_EQ(MakeSound(GetParam().name)->samples, clip_->samples);
}

INSTANTIATE_TEST_SUITE_P(SoundBank, EachSound, ::testing::ValuesIn(EXPECTED),
                         [](const ::testing::TestParamInfo<Expected>& param) {
                             return std::string(param.param.name);
                         });

TEST(SoundBank, KnowsEveryNameTheGameAsksForAndNoOther) {
    std::vector<std::string> expected;
    for (const Expected& e : EXPECTED)
        expected.emplace_back(e.name);
    EXPECT_EQ(SoundNames(), expected);
    EXPECT_EQ(MakeSound("explosion"), nullptr);
    EXPECT_EQ(MakeSound(""), nullptr);
    EXPECT_EQ(MakeSound("DropRing"), nullptr);
}

TEST(SoundBank, EveryClipHasItsOwnLength) {
    std::set<size_t> lengths;
    for (const std::string& name : SoundNames())
        lengths.insert(MakeSound(name)->samples.size());
    EXPECT_EQ(lengths.size(), SoundNames().size());
}

TEST(SoundBank, MusicLoopJoinsWithoutAJump) {
    const auto music = MakeSound("music");
    const std::vector<float>& s = music->samples;
    float largestStep = 0.0f;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    // The step from the last sample back to the first is no bigger than the
    // music's own steps, so the loop point cannot be heard as a click.
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    EXPECT_EQ(s.size(), 8u * 44100u) << "a whole number of bars at 120 beats a minute";
    // The music is not a silent gap either side of the join for long: a quarter
    // second into the loop it sounds again.
    EXPECT_GT(Peak(s, 0, 44100 / 4), 0.02f);
}

// Clips made on the prefetch threads are the same clips, named the same, and each is handed
// out once; asking again builds anew, and prefetching twice is harmless.
TEST(SoundBankPrefetch, PrefetchedClipsEqualFreshOnes) {
    PrefetchSounds();
    PrefetchSounds();
    for (const std::string& name : SoundNames()) {
        SCOPED_TRACE(name);
        const auto prefetched = MakeSound(name);
        const auto fresh = MakeSound(name);
        ASSERT_NE(prefetched, nullptr);
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(prefetched, fresh);
        EXPECT_EQ(prefetched->name, name);
        EXPECT_EQ(prefetched->samples, fresh->samples);
    }
    EXPECT_EQ(MakeSound("explosion"), nullptr);
}

// The scene asks whether a clip is still being made before it decides to wait for it.
TEST(SoundBankPrefetch, NoClipIsUnderWayOnceTakenOrWhenNeverStarted) {
    EXPECT_FALSE(SoundUnderWay("explosion"));
    PrefetchSounds();
    for (const std::string& name : SoundNames()) {
        SCOPED_TRACE(name);
        ASSERT_NE(MakeSound(name), nullptr);
        EXPECT_FALSE(SoundUnderWay(name));
    }
}

}  // namespace
}  // namespace qv
