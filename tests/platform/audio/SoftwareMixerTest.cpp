/*
 * Plays clips with known samples through SoftwareMixer and compares the rendered numbers with
 * levels worked out by hand. A constant clip shows what gain reached the output, and a ramp clip
 * shows which position was read. In the mix, time passes only by rendering, so the number of
 * frames rendered before a check decides where voices and music stand. Music must be set and then
 * started, and both steps are needed before it sounds. The last tests hand the track to a fake
 * MusicOutput with a clock of its own, where Advance moves the track instead of rendering.
 */
#include "platform/audio/SoftwareMixer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "tests/platform/audio/TestClips.h"

namespace qv {
namespace {

using test::ConstantClip;
using test::RampClip;
using test::RenderLeft;

struct OverlapCase {
    const char* story;
    std::vector<float> scales;  // one voice per entry, all of a 0.2 DC clip
    float expected;
};
// Short names in test listings instead of the raw bytes of the case.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.story;
}

class OverlappingOneShots : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlappingOneShots, MixAtTheirOwnVolumeScale) {
    const OverlapCase& c = GetParam();
    SoftwareMixer mixer;
    const auto clip = ConstantClip("dc", 0.2f, 500);
    for (float scale : c.scales)
        mixer.PlayOneShot(clip, scale);
    for (float sample : RenderLeft(mixer, 400)) {
        ASSERT_NEAR(sample, c.expected, 1e-6f) << c.story;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, OverlappingOneShots,
    ::testing::Values(
        OverlapCase{"one voice at full scale", {1.0f}, 0.2f},
        OverlapCase{"one voice at half scale", {0.5f}, 0.1f},
        OverlapCase{"two voices add", {1.0f, 1.0f}, 0.4f},
        OverlapCase{"second copy at half, as the sound service scales it", {1.0f, 0.5f}, 0.3f},
        OverlapCase{"three copies at 1, 1/2, 1/3",
                    {1.0f, 0.5f, 1.0f / 3.0f},
                    0.2f * (1.0f + 0.5f + 1.0f / 3.0f)},
        OverlapCase{"a zero scale adds nothing", {1.0f, 0.0f}, 0.2f},
        OverlapCase{"negative scale plays at zero", {-1.0f}, 0.0f},
        OverlapCase{"NaN scale plays at zero", {std::numeric_limits<float>::quiet_NaN()}, 0.0f}));

TEST(SoftwareMixer, StackedPlaysAreBentBelowFullScaleNotWrapped) {
    float previous = 0.0f;
    for (int voices = 1; voices <= 12; ++voices) {
        // A new mixer for each count, so the level comes from exactly that many voices. Twelve
        // voices at 0.5 add up to 6.0 before the limiter.
        SoftwareMixer mixer;
        const auto clip = ConstantClip("dc", 0.5f, 64);
        for (int v = 0; v < voices; ++v)
            mixer.PlayOneShot(clip, 1.0f);
        const float level = RenderLeft(mixer, 1)[0];
        EXPECT_LT(level, 1.0f) << voices << " voices";
        EXPECT_GT(level, previous) << voices << " voices must stay louder than fewer";
        // A single voice is left out, as its 0.5 lies in the straight part that the limiter does
        // not bend.
        if (voices > 1) {
            EXPECT_GT(level, SoftwareMixer::LIMITER_KNEE);
        }
        previous = level;
    }
}

TEST(SoftwareMixer, LimiterIsSymmetricAndJoinsTheStraightPartSmoothly) {
    constexpr float KNEE = SoftwareMixer::LIMITER_KNEE;
    EXPECT_FLOAT_EQ(SoftLimit(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(SoftLimit(-KNEE), -KNEE);
    EXPECT_FLOAT_EQ(SoftLimit(-3.0f), -SoftLimit(3.0f));
    // Just above the knee an input 0.001 higher must come out 0.001 higher too. The slope is
    // therefore still one there, and the curve starts without a corner that would be heard as
    // distortion.
    EXPECT_NEAR(SoftLimit(KNEE + 1e-3f) - KNEE, 1e-3f, 1e-5f);
    // Huge inputs may round to exactly 1.0 in float, so the bound leaves a hair of room.
    EXPECT_LT(SoftLimit(100.0f), 1.0f + 1e-6f);
    // An infinite sum gives silence rather than full scale.
    EXPECT_EQ(SoftLimit(std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(SoftwareMixer, VoiceEndsWhenItsClipEnds) {
    SoftwareMixer mixer;
    mixer.PlayOneShot(ConstantClip("long", 0.2f, 100), 1.0f);
    // Moves the long clip 40 frames on, so that the short one starts in the middle of it.
    RenderLeft(mixer, 40);
    mixer.PlayOneShot(ConstantClip("short", 0.1f, 30), 1.0f);
    // Frames 40..69 carry both, 70..99 only the long clip, then nothing.
    const std::vector<float> out = RenderLeft(mixer, 80);
    for (int i = 0; i < 80; ++i) {
        // The index counts from frame 40: the short clip's 30 frames end at i = 30, and the long
        // clip's remaining 60 end at i = 60. The levels step from 0.3 to 0.2 to 0.
        const float expected = i < 30 ? 0.3f : (i < 60 ? 0.2f : 0.0f);
        ASSERT_NEAR(out[static_cast<size_t>(i)], expected, 1e-6f) << "frame " << 40 + i;
    }
    EXPECT_EQ(mixer.VoiceCount(), 0);
    EXPECT_TRUE(mixer.Silent());
}

TEST(SoftwareMixer, ClipAtAnotherRateIsResampledToTheOutputRate) {
    SoftwareMixer mixer;
    // At half the output rate every clip sample lasts two output frames, and the
    // frame between two samples lies halfway between their levels.
    mixer.PlayOneShot(RampClip("half", 50, SoftwareMixer::OUTPUT_RATE / 2), 1.0f);
    const std::vector<float> out = RenderLeft(mixer, 110);
    EXPECT_FLOAT_EQ(out[0], 0.001f);
    EXPECT_FLOAT_EQ(out[1], 0.0015f);
    EXPECT_FLOAT_EQ(out[2], 0.002f);
    // Fifty samples at half rate fill 100 frames, 0 to 99. The last frame has no following sample
    // to lean towards, so it is only required to be above zero.
    EXPECT_GT(out[99], 0.0f);
    EXPECT_EQ(out[100], 0.0f);
    EXPECT_EQ(mixer.VoiceCount(), 0);
}

TEST(SoftwareMixer, ClipWithoutUsableRatePlaysAtTheOutputRate) {
    SoftwareMixer mixer;
    // The rate of 0 gives no step to resample by, so the ten samples must fill exactly ten output
    // frames.
    mixer.PlayOneShot(ConstantClip("broken", 0.2f, 10, 0), 1.0f);
    const std::vector<float> out = RenderLeft(mixer, 12);
    EXPECT_FLOAT_EQ(out[9], 0.2f);
    EXPECT_EQ(out[10], 0.0f);
}

TEST(SoftwareMixer, NullOrEmptyClipIsIgnoredSafely) {
    SoftwareMixer mixer;
    int plays = 0;
    mixer.onPlay = [&](const PlayRecord&) { ++plays; };
    mixer.PlayOneShot(nullptr, 1.0f);
    mixer.PlayOneShot(ConstantClip("empty", 0.5f, 0), 1.0f);
    mixer.SetMusic(ConstantClip("emptyMusic", 0.5f, 0), true);
    mixer.PlayMusic();
    // Both calls leave no voice, yet they differ for the observer: a null clip is dropped before
    // onPlay, while an empty one is reported first.
    EXPECT_EQ(plays, 1) << "the empty clip was asked for, the null one was not a clip";
    EXPECT_TRUE(mixer.Silent());
    // A null buffer must be accepted without a write to it.
    mixer.Render(nullptr, 10);
    EXPECT_EQ(RenderLeft(mixer, 5), std::vector<float>(5, 0.0f));
}

// Silent is what lets a device stop its stream: a track switched off must not hold it open.
TEST(SoftwareMixer, MusicSwitchedOffIsSilentAndWaitsWhereItWas) {
    // A voice keeps the mixer from being silent in every row that has one. Without a voice,
    // silence needs either a stopped track or a music group at its lowest level; merely quiet, as
    // at -20 dB, is not enough.
    const struct {
        bool playing;
        float musicDecibels;
        bool voice;
        bool silent;
    } cases[] = {
        {false, 0.0f, false, true},
        {true, 0.0f, false, false},
        {true, -20.0f, false, false},
        {true, SoftwareMixer::MIN_DECIBELS, false, true},
        {true, -200.0f, false, true},  // clamped to the lowest level
        {true, SoftwareMixer::MIN_DECIBELS, true, false},
        {false, SoftwareMixer::MIN_DECIBELS, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "playing " << c.playing << ", " << c.musicDecibels
                                          << " dB, voice " << c.voice);
        SoftwareMixer mixer;
        mixer.SetMusic(ConstantClip("music", 0.3f, 1000), true);
        if (c.playing) mixer.PlayMusic();
        ASSERT_TRUE(mixer.SetParameter("MusicVolume", c.musicDecibels));
        if (c.voice) mixer.PlayOneShot(ConstantClip("tick", 0.2f, 100), 1.0f);
        EXPECT_EQ(mixer.Silent(), c.silent);
    }

    // Switched on again, the track goes on from where it was last rendered.
    SoftwareMixer mixer;
    mixer.SetMusic(ConstantClip("music", 0.3f, 1000), true);
    mixer.PlayMusic();
    RenderLeft(mixer, 100);
    ASSERT_TRUE(mixer.SetParameter("MusicVolume", SoftwareMixer::MIN_DECIBELS));
    // Nothing is rendered between this reading and the next, so the two must match exactly:
    // switching the group off and on may not rewind the track.
    const float heldAt = mixer.MusicTime();
    ASSERT_TRUE(mixer.Silent());
    ASSERT_TRUE(mixer.SetParameter("MusicVolume", 0.0f));
    EXPECT_FALSE(mixer.Silent());
    EXPECT_FLOAT_EQ(mixer.MusicTime(), heldAt);
    EXPECT_NEAR(RenderLeft(mixer, 1)[0], 0.3f, 1e-6f);
}

// Music is a 100-sample ramp, so each output value tells where in the track it came from.
class MusicTrack : public ::testing::Test {
protected:
    static constexpr int LENGTH = 100;

    // Reads the expected value from the clip itself, so the tests name positions instead of
    // levels.
    float Sample(int position) const { return clip_->samples[static_cast<size_t>(position)]; }

    // Renders in uneven pieces, as a device with its own buffer size would.
    std::vector<float> RenderInPieces(int frames) {
        std::vector<float> out;
        while (static_cast<int>(out.size()) < frames) {
            // Pieces of 37 do not divide the 100-sample track, so the seam of the loop falls
            // inside a piece and not on its border. For 250 frames that means six full pieces and
            // one of 28.
            const int piece = std::min(37, frames - static_cast<int>(out.size()));
            const std::vector<float> part = RenderLeft(mixer_, piece);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    SoftwareMixer mixer_;
    std::shared_ptr<const AudioClip> clip_ = RampClip("music", LENGTH);
};

TEST_F(MusicTrack, LoopRepeatsWithoutGapOrRepeatedSample) {
    mixer_.SetMusic(clip_, true);
    EXPECT_FALSE(mixer_.MusicPlaying()) << "setting a track does not start it";
    mixer_.PlayMusic();
    // Two and a half rounds. Frame 100 must be sample 0 again, so a gap or a last sample played
    // twice at the seam would shift everything after it.
    const std::vector<float> out = RenderInPieces(LENGTH * 5 / 2);
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        ASSERT_FLOAT_EQ(out[static_cast<size_t>(i)], Sample(i % LENGTH)) << "frame " << i;
    }
    EXPECT_TRUE(mixer_.MusicPlaying());
}

TEST_F(MusicTrack, ResampledLoopKeepsItsPeriod) {
    mixer_.SetMusic(RampClip("slow", LENGTH, SoftwareMixer::OUTPUT_RATE / 2), true);
    mixer_.PlayMusic();
    const std::vector<float> first = RenderLeft(mixer_, 2 * LENGTH);
    const std::vector<float> second = RenderLeft(mixer_, 2 * LENGTH);
    // One round lasts 200 output frames at half rate. The two rounds are compared exactly, so a
    // position that drifts by a fraction at each wrap would show.
    EXPECT_EQ(first, second);
    // Between the last sample and the first the loop leans back towards its start.
    EXPECT_FLOAT_EQ(first[2 * LENGTH - 1], (Sample(LENGTH - 1) + Sample(0)) / 2.0f);
}

TEST_F(MusicTrack, TrackWithoutLoopStopsAtItsEnd) {
    mixer_.SetMusic(clip_, false);
    mixer_.PlayMusic();
    const std::vector<float> out = RenderLeft(mixer_, LENGTH + 20);
    EXPECT_FLOAT_EQ(out[LENGTH - 1], Sample(LENGTH - 1));
    EXPECT_EQ(out[LENGTH], 0.0f);
    // Rendering past the end is what stops the track; no Stop call was made.
    EXPECT_FALSE(mixer_.MusicPlaying());
    EXPECT_TRUE(mixer_.Silent());
}

TEST_F(MusicTrack, PauseHoldsAndResumeContinuesWhereItWas) {
    mixer_.SetMusic(clip_, true);
    mixer_.PlayMusic();
    RenderLeft(mixer_, 30);
    mixer_.PauseMusic();
    EXPECT_FALSE(mixer_.MusicPlaying());
    EXPECT_TRUE(mixer_.Silent());
    // Rendering while paused gives zeros and must not move the track, or the next sample heard
    // would not be number 30.
    EXPECT_EQ(RenderLeft(mixer_, 50), std::vector<float>(50, 0.0f));
    mixer_.ResumeMusic();
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], Sample(30));
}

TEST_F(MusicTrack, PlayRestartsAndStopRewinds) {
    mixer_.SetMusic(clip_, true);
    mixer_.PlayMusic();
    RenderLeft(mixer_, 30);
    // Play is tried from three states here, playing, paused and stopped, and starts at sample 0
    // from each. Resume differs: it picks up a paused track and leaves a stopped one alone.
    mixer_.PlayMusic();
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], Sample(0)) << "play while playing restarts";

    RenderLeft(mixer_, 20);
    mixer_.PauseMusic();
    mixer_.PlayMusic();
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], Sample(0)) << "play while paused restarts";

    RenderLeft(mixer_, 20);
    mixer_.StopMusic();
    mixer_.ResumeMusic();
    EXPECT_FALSE(mixer_.MusicPlaying()) << "a stopped track is not resumed";
    EXPECT_EQ(RenderLeft(mixer_, 1)[0], 0.0f);
    mixer_.PlayMusic();
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], Sample(0));
}

TEST_F(MusicTrack, PauseWhenStoppedAndResumeWhenPlayingChangeNothing) {
    mixer_.SetMusic(clip_, true);
    // If Pause marked a stopped track as paused, the Resume after it would start music nobody had
    // played.
    mixer_.PauseMusic();
    mixer_.ResumeMusic();
    EXPECT_FALSE(mixer_.MusicPlaying()) << "pausing a stopped track must not make it resumable";
    mixer_.PlayMusic();
    RenderLeft(mixer_, 10);
    // Ten frames have been heard, so sample 10 must come next: Resume on a running track neither
    // rewinds nor skips.
    mixer_.ResumeMusic();
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], Sample(10));
}

TEST_F(MusicTrack, NewTrackReplacesAndStopsTheOldOne) {
    mixer_.SetMusic(clip_, true);
    mixer_.PlayMusic();
    RenderLeft(mixer_, 10);
    mixer_.SetMusic(ConstantClip("other", 0.25f, 50), true);
    EXPECT_FALSE(mixer_.MusicPlaying());
    mixer_.PlayMusic();
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], 0.25f);
}

TEST_F(MusicTrack, MusicAndOneShotsMix) {
    mixer_.SetMusic(clip_, true);
    mixer_.PlayMusic();
    mixer_.PlayOneShot(ConstantClip("dc", 0.2f, 10), 0.5f);
    // The one-shot adds 0.2 at scale 0.5, which is 0.1, on top of the track's first sample.
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], Sample(0) + 0.1f);
}

TEST_F(MusicTrack, MuteSilencesEverythingWhileItKeepsAdvancing) {
    mixer_.SetMusic(clip_, true);
    mixer_.PlayMusic();
    mixer_.PlayOneShot(RampClip("shot", 60), 1.0f);
    RenderLeft(mixer_, 10);
    mixer_.SetMuted(true);
    EXPECT_TRUE(mixer_.Muted());
    EXPECT_EQ(RenderLeft(mixer_, 20), std::vector<float>(20, 0.0f));
    EXPECT_FALSE(mixer_.Silent()) << "muted sounds are still playing";
    mixer_.SetMuted(false);
    // Both carried on through the mute: the next frame is position 30 of each ramp.
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], 2.0f * Sample(30));
    mixer_.SetMuted(true);
    // The 60-frame shot has played 31 frames, so 40 more carry it past its end.
    RenderLeft(mixer_, 40);
    EXPECT_EQ(mixer_.VoiceCount(), 0) << "a one-shot ends on time even while muted";
}

struct DecibelCase {
    float decibels;
    // Follows 10^(dB/20): -20 gives 0.1, -40 gives 0.01 and -6.0206 gives 0.5. At -80 and below
    // the gain is zero instead of the 0.0001 the formula would leave, so the lowest level means
    // off.
    float gain;
};
void PrintTo(const DecibelCase& c, std::ostream* os) {
    *os << c.decibels << " dB";
}

class GroupVolume : public ::testing::TestWithParam<DecibelCase> {};

TEST_P(GroupVolume, ScalesOnlyItsOwnGroup) {
    const DecibelCase c = GetParam();
    const auto clip = ConstantClip("dc", 0.5f, 100);
    for (const char* parameter : {"SoundVolume", "MusicVolume"}) {
        SCOPED_TRACE(parameter);
        const bool isSound = std::string(parameter) == "SoundVolume";
        SoftwareMixer mixer;
        ASSERT_TRUE(mixer.SetParameter(parameter, c.decibels));
        // One group plays a one-shot routed to it, the other nothing.
        mixer.PlayOneShot(clip, 1.0f, isSound ? MixerGroup::SOUND : MixerGroup::MUSIC);
        EXPECT_NEAR(RenderLeft(mixer, 1)[0], 0.5f * c.gain, 1e-4f);

        // The second mixer has the same group turned down but plays through the other one, so the
        // full 0.5 must come out.
        SoftwareMixer other;
        ASSERT_TRUE(other.SetParameter(parameter, c.decibels));
        other.PlayOneShot(clip, 1.0f, isSound ? MixerGroup::MUSIC : MixerGroup::SOUND);
        EXPECT_FLOAT_EQ(RenderLeft(other, 1)[0], 0.5f) << "the other group is untouched";
    }
}

INSTANTIATE_TEST_SUITE_P(Decibels, GroupVolume,
                         ::testing::Values(DecibelCase{0.0f, 1.0f}, DecibelCase{-6.0f, 0.5012f},
                                           DecibelCase{-6.0206f, 0.5f}, DecibelCase{-20.0f, 0.1f},
                                           DecibelCase{-40.0f, 0.01f}, DecibelCase{-80.0f, 0.0f},
                                           DecibelCase{-120.0f, 0.0f}));

TEST(SoftwareMixer, MusicTrackFollowsMusicVolume) {
    SoftwareMixer mixer;
    mixer.SetMusic(ConstantClip("music", 0.4f, 100), true);
    mixer.PlayMusic();
    // Turning the sound group off must not touch the track, which belongs to the music group. The
    // constant clip keeps its level the same at every position, so a change in output can only
    // come from volume.
    mixer.SetParameter("SoundVolume", -80.0f);
    EXPECT_FLOAT_EQ(RenderLeft(mixer, 1)[0], 0.4f);
    mixer.SetParameter("MusicVolume", -80.0f);
    EXPECT_EQ(RenderLeft(mixer, 1)[0], 0.0f);
    mixer.SetParameter("MusicVolume", 0.0f);
    EXPECT_FLOAT_EQ(RenderLeft(mixer, 1)[0], 0.4f) << "a volume change reaches a playing track";
}

TEST(SoftwareMixer, ParametersAreReadBackAndUnknownNamesRefused) {
    SoftwareMixer mixer;
    // An odd starting value, so that a successful read is seen to overwrite it and a refused one,
    // further down, to leave it alone.
    float value = 123.0f;
    ASSERT_TRUE(mixer.GetParameter("SoundVolume", value));
    EXPECT_EQ(value, 0.0f) << "groups start at unity";
    EXPECT_TRUE(mixer.SetParameter("MusicVolume", -80.0f));
    ASSERT_TRUE(mixer.GetParameter("MusicVolume", value));
    EXPECT_EQ(value, -80.0f);
    // A level below the range is accepted and clamped, so the call returns true. Unknown names and
    // NaN return false and change nothing.
    EXPECT_TRUE(mixer.SetParameter("SoundVolume", -500.0f));
    ASSERT_TRUE(mixer.GetParameter("SoundVolume", value));
    EXPECT_EQ(value, SoftwareMixer::MIN_DECIBELS) << "clamped";

    value = 123.0f;
    EXPECT_FALSE(mixer.SetParameter("MasterVolume", 0.0f));
    EXPECT_FALSE(mixer.SetParameter("soundvolume", 0.0f)) << "names are case-sensitive";
    EXPECT_FALSE(mixer.GetParameter("MasterVolume", value));
    EXPECT_EQ(value, 123.0f);
    // NaN needs a check of its own, because each ordering comparison with it is false and a plain
    // clamp could let it through.
    EXPECT_FALSE(mixer.SetParameter("SoundVolume", std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(mixer.GetParameter("SoundVolume", value));
    EXPECT_EQ(value, SoftwareMixer::MIN_DECIBELS) << "a NaN leaves the old value";
}

TEST(SoftwareMixer, SilentOnlyWhenNothingSounds) {
    SoftwareMixer mixer;
    EXPECT_TRUE(mixer.Silent());
    mixer.PlayOneShot(ConstantClip("shot", 0.2f, 10), 1.0f);
    EXPECT_FALSE(mixer.Silent()) << "silence ends at the play, before any render";
    RenderLeft(mixer, 10);
    EXPECT_TRUE(mixer.Silent());
    mixer.SetMusic(ConstantClip("music", 0.2f, 10), true);
    EXPECT_TRUE(mixer.Silent()) << "a track that was only set";
    mixer.PlayMusic();
    EXPECT_FALSE(mixer.Silent());
    mixer.PauseMusic();
    EXPECT_TRUE(mixer.Silent());
    mixer.ResumeMusic();
    // Stopped straight after the resume, with no render between, so silence has to follow from the
    // state alone.
    mixer.StopMusic();
    EXPECT_TRUE(mixer.Silent());
}

// A track that plays with its group switched off sounds like nothing, so the loop and
// the device may idle; turning the group back on is heard at once, from where it held.
TEST(SoftwareMixer, AMusicTrackSwitchedOffIsSilent) {
    SoftwareMixer mixer;
    mixer.SetMusic(ConstantClip("music", 0.2f, 100), true);
    mixer.PlayMusic();
    struct Case {
        float musicDb;
        float soundDb;
        bool withShot;
        // The expected answer of Silent for a playing track under these settings.
        bool silent;
    };
    const Case cases[] = {
        {SoftwareMixer::MIN_DECIBELS, 0.0f, false, true},
        {-500.0f, 0.0f, false, true},  // clamped to the floor
        {-79.0f, 0.0f, false, false},  // quiet is not off
        {0.0f, 0.0f, false, false},
        // A one-shot in a switched-off group still has to run out.
        {SoftwareMixer::MIN_DECIBELS, SoftwareMixer::MIN_DECIBELS, true, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own mixer, as a one-shot left over from one would make the next one
        // sound.
        SoftwareMixer fresh;
        fresh.SetMusic(ConstantClip("music", 0.2f, 100), true);
        fresh.PlayMusic();
        fresh.SetParameter("MusicVolume", c.musicDb);
        fresh.SetParameter("SoundVolume", c.soundDb);
        if (c.withShot) fresh.PlayOneShot(ConstantClip("shot", 0.2f, 10), 1.0f);
        EXPECT_EQ(fresh.Silent(), c.silent)
            << "music " << c.musicDb << " dB, sound " << c.soundDb << " dB, shot " << c.withShot;
    }
    mixer.SetParameter("MusicVolume", SoftwareMixer::MIN_DECIBELS);
    EXPECT_TRUE(mixer.Silent());
    // The two questions part here: MusicPlaying tells whether the track is started, Silent whether
    // anything needs rendering. Code that waits for a track to end must not read Silent for it.
    EXPECT_TRUE(mixer.MusicPlaying()) << "switched off is not stopped";
    mixer.SetParameter("MusicVolume", 0.0f);
    EXPECT_FALSE(mixer.Silent());
}

TEST(SoftwareMixer, ObserverSeesEveryPlayAsAskedFor) {
    SoftwareMixer mixer;
    std::vector<PlayRecord> seen;
    // Records arrive during the PlayOneShot call, so no render is needed before the list is
    // checked.
    mixer.onPlay = [&](const PlayRecord& r) { seen.push_back(r); };
    mixer.PlayOneShot(ConstantClip("dropRing", 0.1f, 5), 1.0f);
    mixer.SetMuted(true);
    mixer.PlayOneShot(ConstantClip("lineDestroy", 0.1f, 5), 0.5f, MixerGroup::MUSIC);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].clip, "dropRing");
    EXPECT_EQ(seen[0].volume, 1.0f);
    EXPECT_EQ(seen[0].group, MixerGroup::SOUND);
    EXPECT_FALSE(seen[0].muted);
    EXPECT_EQ(seen[1].clip, "lineDestroy");
    // The volume reported is the scale that was asked for. The mute appears as a flag beside it
    // and does not turn the volume into zero.
    EXPECT_EQ(seen[1].volume, 0.5f);
    EXPECT_EQ(seen[1].group, MixerGroup::MUSIC);
    EXPECT_TRUE(seen[1].muted);
}

TEST(SoftwareMixer, ManyOverlappingVoicesAllPlayAndAllEnd) {
    SoftwareMixer mixer;
    const auto clip = ConstantClip("dc", 0.001f, 200);
    for (int i = 0; i < 300; ++i)
        mixer.PlayOneShot(clip, 1.0f);
    EXPECT_EQ(mixer.VoiceCount(), 300);
    // Three hundred voices at 0.001 make 0.3. The wider tolerance takes up the rounding gathered
    // over that many additions.
    EXPECT_NEAR(RenderLeft(mixer, 1)[0], SoftLimit(0.3f), 1e-4f);
    // With the single frame above this makes 200, the full length of the clip, so all voices end
    // together.
    RenderLeft(mixer, 199);
    EXPECT_EQ(mixer.VoiceCount(), 0);
}

// An output of the music track with a clock the test moves: what a page's browser audio does
// with the track, where it would be heard, and at what gain.
class FakeMusicOutput : public MusicOutput {
public:
    // Starts a new stretch of playing: the clock returns to zero and the position counts on from
    // fromSeconds. A Start while already sounding simply replaces the old stretch.
    void Start(std::shared_ptr<const AudioClip> clip, bool loop, double fromSeconds,
               float gain) override {
        clip_ = std::move(clip);
        loop_ = loop;
        from_ = fromSeconds;
        elapsed_ = 0.0;
        gain_ = gain;
        sounding_ = true;
        ++starts;
    }
    double Halt() override {
        // Read before the flag is cleared, because Position falls back to the starting point once
        // nothing sounds. The mixer depends on this return value to know where the track was held.
        const double at = Position();
        sounding_ = false;
        return at;
    }
    void SetGain(float gain) override { gain_ = gain; }
    double Position() const override {
        // While halted this gives the point of the last Start, not the place where playing
        // stopped. It also keeps clip_ from being read before a first Start has set it.
        if (!sounding_) return from_;
        const double length = clip_->Length();
        const double at = from_ + elapsed_;
        // A loop wraps round: from 0.8 s, half a second later on a one-second clip is 0.3 s.
        // Without a loop the position stays at the length, so 1.5 s reads as 1.0.
        return loop_ ? std::fmod(at, length) : std::min(at, length);
    }

    // Time added while halted has no effect, since the next Start clears it.
    void Advance(double seconds) { elapsed_ += seconds; }
    bool Sounding() const { return sounding_; }
    float Gain() const { return gain_; }
    const AudioClip* Clip() const { return clip_.get(); }
    // Counts the calls of Start, so a test can tell a track left alone from one started again at
    // the same place.
    int starts = 0;

private:
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    double from_ = 0.0;
    double elapsed_ = 0.0;
    float gain_ = 0.0f;
    bool sounding_ = false;
};

class MusicOnAnOutput : public ::testing::Test {
protected:
    // 1000 samples at 1000 Hz: one second, so positions read as seconds.
    static constexpr int RATE = 1000;

    // The output is in place before a track is set, so the fixture's mixer never mixes music
    // itself.
    void SetUp() override { mixer_.UseMusicOutput(output_); }

    SoftwareMixer mixer_;
    std::shared_ptr<FakeMusicOutput> output_ = std::make_shared<FakeMusicOutput>();
    std::shared_ptr<const AudioClip> clip_ = RampClip("music", RATE, RATE);
};

TEST_F(MusicOnAnOutput, TheTrackSoundsThereAndNotInTheMixWhichStaysSilent) {
    mixer_.SetMusic(clip_, true);
    mixer_.PlayMusic();
    ASSERT_TRUE(output_->Sounding());
    EXPECT_EQ(output_->Clip(), clip_.get());
    EXPECT_FLOAT_EQ(output_->Gain(), 1.0f);
    // Playing and Silent are both true here, which the mixer alone would give only with the music
    // group switched off.
    EXPECT_TRUE(mixer_.MusicPlaying());
    // Nothing for the frame loop to feed: the page may sleep while the browser loops it.
    EXPECT_TRUE(mixer_.Silent());
    EXPECT_EQ(RenderLeft(mixer_, 20), std::vector<float>(20, 0.0f));
    mixer_.PlayOneShot(ConstantClip("tick", 0.2f, 10), 1.0f);
    EXPECT_FALSE(mixer_.Silent()) << "a one-shot is still mixed here";
    EXPECT_FLOAT_EQ(RenderLeft(mixer_, 1)[0], 0.2f) << "with no music in the mix";
}

TEST_F(MusicOnAnOutput, PauseAndResumeContinueWhereTheOutputHadGot) {
    mixer_.SetMusic(clip_, true);
    mixer_.PlayMusic();
    output_->Advance(0.25);
    EXPECT_NEAR(mixer_.MusicTime(), 0.25f, 1e-6f);
    mixer_.PauseMusic();
    EXPECT_FALSE(output_->Sounding());
    EXPECT_FALSE(mixer_.MusicPlaying());
    mixer_.ResumeMusic();
    ASSERT_TRUE(output_->Sounding());
    // Start clears the fake's clock, so 0.25 can only come from the mixer handing back the
    // position it got from Halt.
    EXPECT_NEAR(output_->Position(), 0.25, 1e-9) << "resumed from where it was held";
    output_->Advance(0.5);
    // The track stands at 0.75 s when Play is called, so a position of zero shows a true restart.
    mixer_.PlayMusic();
    EXPECT_NEAR(output_->Position(), 0.0, 1e-9) << "play restarts";
    mixer_.StopMusic();
    EXPECT_FALSE(output_->Sounding());
    mixer_.ResumeMusic();
    EXPECT_FALSE(output_->Sounding()) << "a stopped track is not resumed";
}

TEST_F(MusicOnAnOutput, VolumeAndMuteReachTheOutputAndSwitchedOffTheTrackWaits) {
    mixer_.SetMusic(clip_, true);
    mixer_.PlayMusic();
    // This level is a gain of one half, by 10^(-6.0206/20).
    ASSERT_TRUE(mixer_.SetParameter("MusicVolume", -6.0206f));
    EXPECT_NEAR(output_->Gain(), 0.5f, 1e-4f);
    mixer_.SetMuted(true);
    EXPECT_TRUE(output_->Sounding()) << "muted, the track goes on unheard, as in the mix";
    EXPECT_EQ(output_->Gain(), 0.0f);
    mixer_.SetMuted(false);
    EXPECT_NEAR(output_->Gain(), 0.5f, 1e-4f);
    output_->Advance(0.4);
    // Unlike a mute, which leaves the track running at gain zero, the lowest level halts the
    // output. The mixer keeps the 0.4 s reached and starts from there once the volume returns.
    ASSERT_TRUE(mixer_.SetParameter("MusicVolume", SoftwareMixer::MIN_DECIBELS));
    EXPECT_FALSE(output_->Sounding()) << "switched off, nothing sounds";
    EXPECT_TRUE(mixer_.MusicPlaying());
    ASSERT_TRUE(mixer_.SetParameter("MusicVolume", 0.0f));
    ASSERT_TRUE(output_->Sounding());
    EXPECT_NEAR(output_->Position(), 0.4, 1e-9) << "switched on, it goes on from where it waited";
}

TEST_F(MusicOnAnOutput, ATrackWithoutLoopEndsOnTheOutputAndANewTrackReplacesTheOld) {
    mixer_.SetMusic(clip_, false);
    mixer_.PlayMusic();
    // Half a second past the end of the one-second clip. The fake still counts as sounding, and
    // only its position, held at 1.0, shows the mixer that the track is over.
    output_->Advance(1.5);
    EXPECT_FALSE(mixer_.MusicPlaying()) << "played to its end";
    mixer_.ResumeMusic();
    EXPECT_FALSE(mixer_.MusicPlaying());

    const auto other = ConstantClip("other", 0.25f, 50);
    mixer_.SetMusic(other, true);
    // Setting the new track halts the output but does not start it; the clip changes over at the
    // next Play.
    EXPECT_FALSE(output_->Sounding()) << "setting a track stops the old one";
    mixer_.PlayMusic();
    EXPECT_EQ(output_->Clip(), other.get());
}

TEST_F(MusicOnAnOutput, TheTrackMovesBetweenTheMixAndAnOutputWithoutLosingItsPlace) {
    // A mixer of its own, because the fixture's has an output from the start and this track must
    // first be mixed here.
    SoftwareMixer mixer;
    mixer.SetMusic(clip_, true);
    mixer.PlayMusic();
    RenderLeft(mixer, 100);
    const float mixedTo = mixer.MusicTime();
    auto output = std::make_shared<FakeMusicOutput>();
    // Given an output while the track plays, the mixer starts it there at once from the mixed
    // position. Taking the output away halts it and brings the position back, so mixing goes on
    // from the same place.
    mixer.UseMusicOutput(output);
    ASSERT_TRUE(output->Sounding());
    EXPECT_NEAR(output->Position(), mixedTo, 1e-6);
    output->Advance(0.1);
    mixer.UseMusicOutput(nullptr);
    EXPECT_FALSE(output->Sounding());
    EXPECT_NEAR(mixer.MusicTime(), mixedTo + 0.1f, 1e-4f);
    EXPECT_FALSE(mixer.Silent()) << "mixed here again, the track keeps the output running";
    // Coming back to the mix must not start the output a second time, or the track would be heard
    // twice.
    EXPECT_EQ(output->starts, 1);
}

}  // namespace
}  // namespace qv
