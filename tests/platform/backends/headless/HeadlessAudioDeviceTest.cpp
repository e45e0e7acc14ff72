/*
 * Checks an audio device that plays into memory: once opened on a SoftwareMixer it notes what
 * PlayOneShot is asked to play and, on Pump, renders a buffer of mixed samples the tests can read.
 * The fixture opens the device before the test body, so sounds are started on the mixer and
 * observed on the device. Records and samples are checked apart, because a muted play leaves a
 * record but no sound. Closing stops both recording and rendering and keeps the records already
 * made.
 */
#include "platform/backends/headless/HeadlessAudioDevice.h"

#include <gtest/gtest.h>

#include "tests/platform/audio/TestClips.h"

namespace qv {
namespace {

using test::ConstantClip;

// Members are destroyed in reverse order, so device_ goes before the log and mixer it was opened
// with; keep it declared after them.
class HeadlessAudio : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs on a device that did not open.
    void SetUp() override { ASSERT_TRUE(device_.Open(mixer_, log_)); }

    SoftwareMixer mixer_;
    Log log_;
    HeadlessAudioDevice device_;
    std::shared_ptr<const AudioClip> drop_ = ConstantClip("dropRing", 0.2f, 1000);
    std::shared_ptr<const AudioClip> clear_ = ConstantClip("lineDestroy", 0.2f, 1000);
};

TEST_F(HeadlessAudio, RecordsClipAndVolumeInOrder) {
    mixer_.PlayOneShot(drop_, 1.0f);
    mixer_.PlayOneShot(clear_, 1.0f);
    mixer_.PlayOneShot(clear_, 0.5f);
    mixer_.SetMuted(true);
    mixer_.PlayOneShot(drop_, 0.25f, MixerGroup::MUSIC);

    const std::vector<PlayRecord>& plays = device_.Plays();
    // Fatal on purpose: the loop below indexes expected, which has four entries, by the size of
    // plays.
    ASSERT_EQ(plays.size(), 4u);
    const struct {
        const char* clip;
        float volume;
    } expected[] = {
        {"dropRing", 1.0f}, {"lineDestroy", 1.0f}, {"lineDestroy", 0.5f}, {"dropRing", 0.25f}};
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].clip, expected[i].clip) << "play " << i;
        EXPECT_EQ(plays[i].volume, expected[i].volume) << "play " << i;
    }
    EXPECT_EQ(plays[3].group, MixerGroup::MUSIC);
    EXPECT_TRUE(plays[3].muted);
    EXPECT_EQ(device_.PlayCount("dropRing"), 2);
    EXPECT_EQ(device_.PlayCount("lineDestroy"), 2);
    EXPECT_EQ(device_.PlayCount("gameOver"), 0);
    device_.ClearPlays();
    EXPECT_TRUE(device_.Plays().empty());
}

TEST_F(HeadlessAudio, PumpRendersOneFrameOfMixedSound) {
    EXPECT_TRUE(device_.Buffer().empty());
    mixer_.PlayOneShot(drop_, 1.0f);
    mixer_.PlayOneShot(clear_, 0.5f);
    device_.Pump();
    // Two samples per rendered frame: 735 frames fill 1470 values.
    EXPECT_EQ(device_.Buffer().size(), 2u * 735u);
    // The two voices add up: 0.2 * 1.0 + 0.2 * 0.5 = 0.3.
    EXPECT_NEAR(device_.Peak(), 0.3f, 1e-6f);
    EXPECT_EQ(device_.FramesRendered(), 735);
    // 1000-sample clips are gone within the second frame.
    device_.Pump();
    EXPECT_EQ(mixer_.VoiceCount(), 0);
    // The second buffer still carried the clips' last 1000 - 735 = 265 samples, so only a third
    // one is silent throughout.
    device_.Pump();
    EXPECT_EQ(device_.Peak(), 0.0f);
    EXPECT_TRUE(mixer_.Silent());
}

TEST_F(HeadlessAudio, MutedPlaysAreRecordedButNotHeard) {
    mixer_.SetMuted(true);
    mixer_.PlayOneShot(drop_, 1.0f);
    device_.Pump();
    EXPECT_EQ(device_.PlayCount("dropRing"), 1);
    EXPECT_EQ(device_.Peak(), 0.0f);
}

TEST_F(HeadlessAudio, CloseStopsRecordingAndGivesTheMixerItsHookBack) {
    device_.Close();
    int earlierHookCalls = 0;
    // Set while the device is closed, so that Open finds a hook already in place and has to pass
    // plays on to it.
    mixer_.onPlay = [&](const PlayRecord&) { ++earlierHookCalls; };
    ASSERT_TRUE(device_.Open(mixer_, log_));
    mixer_.PlayOneShot(drop_, 1.0f);
    EXPECT_EQ(earlierHookCalls, 1) << "the device records without cutting out an earlier observer";
    EXPECT_EQ(device_.PlayCount("dropRing"), 1);

    device_.Close();
    // A second Close must change nothing: the earlier hook still gets the next play, its second.
    device_.Close();
    mixer_.PlayOneShot(drop_, 1.0f);
    EXPECT_EQ(earlierHookCalls, 2);
    EXPECT_EQ(device_.PlayCount("dropRing"), 1) << "closed: no longer recording, records kept";
    const long long frames = device_.FramesRendered();
    device_.Pump();
    EXPECT_EQ(device_.FramesRendered(), frames) << "a closed device renders nothing";
}

TEST_F(HeadlessAudio, ALongRunKeepsItsCountsButOnlyTheLatestRecords) {
    // Well past the limit, so older records have to be dropped while the counts go on.
    const int total = static_cast<int>(HeadlessAudioDevice::MAX_KEPT_PLAYS) * 3 + 7;
    for (int i = 0; i < total; ++i) {
        mixer_.SetMuted(i % 10 == 0);
        mixer_.PlayOneShot(drop_, 0.5f);
        // Voices end with their clip; pumping keeps the mixer from piling them up.
        if (i % 64 == 0) device_.Pump();
    }
    EXPECT_LE(device_.Plays().size(), HeadlessAudioDevice::MAX_KEPT_PLAYS);
    EXPECT_EQ(device_.Plays().back().muted, (total - 1) % 10 == 0) << "the latest play is kept";
    EXPECT_EQ(device_.PlayCount("dropRing"), total);
    // Every tenth play, starting with i = 0, is muted, which makes total / 10 rounded up. With a
    // total of 17, i = 0 and 10 are muted: (17 + 9) / 10 = 2, leaving 15 sounded.
    EXPECT_EQ(device_.SoundedCounts().at("dropRing"), total - (total + 9) / 10);

    device_.ClearPlays();
    EXPECT_EQ(device_.PlayCount("dropRing"), 0);
    EXPECT_TRUE(device_.SoundedCounts().empty());
}

}  // namespace
}  // namespace qv
