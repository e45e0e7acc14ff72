// The sound service in the game scene: how many copies of an effect sound and
// at what volume, the stored mute and music choices, and the music track.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoftwareMixer.h"
#include "scenes/GameScene.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {

namespace {

// The tests play sounds through the sound service of a booted scene, then compare the recorded
// plays, each entry's count, the stored choices and the mixer's state. Time moves only when a test
// runs frames, so plays made without frames between them overlap fully and a count falls only
// after enough frames. The two keys are used to store a choice before it is read and to read back
// what a toggle wrote. The music tests run a table of operations and check the state after each.
constexpr const char* MUTE_KEY = "MutePreference";
constexpr const char* MUSIC_KEY = "MusicPreference";

class SoundManagerTest : public CoreFixture {
protected:
    // Looked up again at every call, because a test may boot a new session and a kept reference
    // would then point into the old one.
    AudioSource& Source() { return *Sounds().Object().GetComponent<AudioSource>(); }
    /// Frames of 1/60 s before a play of the entry stops being counted, and the first after.
    static int FramesStillCounted(const SoundRef& entry) {
        // The small margin keeps rounding from deciding the result when 70 % of the clip ends
        // exactly on a frame. A clip of 1 s gives 42 frames: this returns 41 and its counterpart
        // 43, so frame 42 itself is never checked. A clip of 0.1 s gives 4.2 frames, hence 4 and
        // 5. The entry must already have its clip.
        return static_cast<int>(std::floor(0.7 * entry->clip->Length() * 60.0 - 1e-3));
    }
    static int FramesUntilUncounted(const SoundRef& entry) {
        return static_cast<int>(std::ceil(0.7 * entry->clip->Length() * 60.0 + 1e-3));
    }
    // Volumes in the order of the plays. Earlier plays of the test stay in the list, so a later
    // call returns them too.
    std::vector<float> VolumesOf(const std::string& clip) {
        std::vector<float> volumes;
        for (const PlayRecord& play : PlaysOf(clip))
            volumes.push_back(play.volume);
        return volumes;
    }
};

// A clip still being made when the scene was built comes with its first play, once, and
// is then counted like any other.
TEST_F(SoundManagerTest, AClipMadeLaterIsTakenAtTheFirstPlay) {
    auto made = std::make_shared<AudioClip>();
    made->name = "lateTick";
    made->samples.assign(4410, 0.1f);
    int asked = 0;
    auto entry = std::make_shared<Sound>();
    entry->name = "lateTick";
    // Counts its calls, so the test can tell a clip that was fetched once from one that was
    // fetched for each play.
    entry->pendingClip = [&asked, made] {
        ++asked;
        return made;
    };
    Sounds().PlaySound(entry);
    Sounds().PlaySound(entry);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(entry->clip, made);
    EXPECT_FALSE(entry->pendingClip);
    EXPECT_EQ(VolumesOf("lateTick").size(), 2U);
    EXPECT_EQ(entry->simultaneousPlayCount, 2);
    // The frame count is read from the clip's length, so this can come only after the first play
    // has filled in the clip.
    Frames(FramesUntilUncounted(entry));
    EXPECT_EQ(entry->simultaneousPlayCount, 0);
}

// Copy n sounds at 1/n of full volume: 1, 0.5, 0.333 and so on down to 0.143 for the seventh. The
// eighth is dropped: it leaves no record and does not raise the count.
TEST_F(SoundManagerTest, EightPlaysInOneFrameSoundSevenAtFallingVolumes) {
    const SoundRef& entry = Sounds().dropRing;
    ASSERT_EQ(entry->clip->name, "dropRing");
    for (int i = 0; i < 8; ++i)
        Sounds().PlaySound(entry);
    const std::vector<float> volumes = VolumesOf("dropRing");
    ASSERT_EQ(volumes.size(), 7u);
    for (std::size_t n = 1; n <= 7; ++n) {
        EXPECT_FLOAT_EQ(volumes[n - 1], 1.0f / static_cast<float>(n)) << "copy " << n;
    }
    EXPECT_EQ(entry->simultaneousPlayCount, 7);

    // Counted until 70 % of the clip has passed, then free again.
    const int still = FramesStillCounted(entry);
    Frames(still);
    EXPECT_EQ(entry->simultaneousPlayCount, 7);
    // Only the difference is run, since the first frames have already passed; for a clip of 1 s
    // that is 43 - 41 = 2.
    Frames(FramesUntilUncounted(entry) - still);
    EXPECT_EQ(entry->simultaneousPlayCount, 0);
    Sounds().PlaySound(entry);
    ASSERT_EQ(VolumesOf("dropRing").size(), 8u);
    // Full volume shows that the count restarted from zero; with even one earlier copy still
    // counted it would be 0.5 or less.
    EXPECT_FLOAT_EQ(VolumesOf("dropRing").back(), 1.0f);
}

TEST_F(SoundManagerTest, WithoutAutoScaleEveryCopyPlaysAtTheMaximumAndTheLimitHolds) {
    for (int i = 0; i < 8; ++i)
        Sounds().PlaySound(Sounds().tick, false, 0.5f);
    EXPECT_EQ(VolumesOf("tick"), std::vector<float>(7, 0.5f));
}

// The two sounds are played in turn, so a count shared between them would show at once: the first
// lineDestroy would come out at 0.5 instead of 1. Of the ten calls six sound, three for each
// entry.
TEST_F(SoundManagerTest, TheLimitIsOneNumberCountedForEachEntryApart) {
    Sounds().maxSimultaneousSounds = 3;
    for (int i = 0; i < 5; ++i) {
        Sounds().PlaySound(Sounds().dropRing);
        Sounds().PlaySound(Sounds().lineDestroy);
    }
    const std::vector<float> falling{1.0f, 1.0f / 2.0f, 1.0f / 3.0f};
    EXPECT_EQ(VolumesOf("dropRing"), falling);
    EXPECT_EQ(VolumesOf("lineDestroy"), falling);
    EXPECT_EQ(Sounds().lineDestroy->simultaneousPlayCount, 3);
}

TEST_F(SoundManagerTest, NothingStoredMeansNotMutedAndMusicOn) {
    EXPECT_FALSE(Sounds().IsMuted());
    EXPECT_FALSE(Sounds().IsMusicOff());
    EXPECT_FALSE(Source().Mute());
    // Reading the choices must not write the defaults back, so both keys are still missing.
    EXPECT_FALSE(session->Store().HasKey(MUTE_KEY));
    EXPECT_FALSE(session->Store().HasKey(MUSIC_KEY));
}

// The same number goes under both keys, which read it in opposite ways: 1 means muted with music
// on, 0 means not muted with music off. A 2 matches neither test and so acts like nothing stored.
TEST_F(SoundManagerTest, StoredChoicesAreReadByValue) {
    struct Case {
        int stored;  // negative: nothing stored
        bool muted;
        bool musicOff;
    };
    // Only 1 mutes and only 0 switches music off.
    const Case cases[] = {
        {-1, false, false}, {0, false, true}, {1, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored);
        // A fresh boot for every case, with the values in the store before the service starts,
        // because the source takes its mute at that moment.
        BootWithStored([&](KeyValueStore& store) {
            if (c.stored >= 0) {
                store.SetInt(MUTE_KEY, c.stored);
                store.SetInt(MUSIC_KEY, c.stored);
            }
        });
        EXPECT_EQ(Sounds().IsMuted(), c.muted);
        EXPECT_EQ(Sounds().IsMusicOff(), c.musicOff);
        // The source takes the stored mute when the service starts.
        EXPECT_EQ(Source().Mute(), c.muted);
        EXPECT_EQ(session->Mixer().Muted(), c.muted);
    }
}

// 2 reads as not muted, so the toggle must go to 1. Flipping any nonzero value to 0 would fail
// here.
TEST_F(SoundManagerTest, AStoredMuteOfTwoTogglesToMuted) {
    BootWithStored([](KeyValueStore& store) { store.SetInt(MUTE_KEY, 2); });
    std::vector<bool> raised;
    auto joined = SoundManager::MuteStatusChanged.Join([&](bool m) { raised.push_back(m); });
    Sounds().ToggleMute();
    EXPECT_EQ(session->Store().GetInt(MUTE_KEY), 1);
    EXPECT_EQ(raised, std::vector<bool>{true});
    EXPECT_TRUE(Source().Mute());
}

TEST_F(SoundManagerTest, ToggleMuteTwiceGoesThereAndBack) {
    // The event is static and outlives a single session, so a handler left over from an earlier
    // test would show up here.
    EXPECT_EQ(SoundManager::MuteStatusChanged.HandlerCount(), 0u);
    std::vector<bool> raised;
    auto joined = SoundManager::MuteStatusChanged.Join([&](bool m) { raised.push_back(m); });
    Sounds().ToggleMute();
    EXPECT_EQ(session->Store().GetInt(MUTE_KEY), 1);
    EXPECT_TRUE(Source().Mute());
    EXPECT_TRUE(Sounds().IsMuted());
    Sounds().ToggleMute();
    // The default of -1 tells a stored 0 from a missing key: switching back writes the choice and
    // does not delete it.
    EXPECT_EQ(session->Store().GetInt(MUTE_KEY, -1), 0);
    EXPECT_FALSE(Source().Mute());
    EXPECT_FALSE(Sounds().IsMuted());
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(SoundManagerTest, MutedPlaysAreStillCountedButSilent) {
    Sounds().ToggleMute();
    const SoundRef& entry = Sounds().lineDestroy;
    Sounds().PlaySound(entry);
    Sounds().PlaySound(entry);
    EXPECT_EQ(entry->simultaneousPlayCount, 2);
    const std::vector<PlayRecord> plays = PlaysOf("lineDestroy");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].muted);
    // The second copy still gets 1/2: muting leaves the scaled volume alone and silences the
    // output separately.
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    Frames(2);
    EXPECT_EQ(session->HeadlessAudio()->Peak(), 0.0f);
    // The count runs out under mute as well, so muted plays do not use up the limit for later
    // ones.
    Frames(FramesUntilUncounted(entry));
    EXPECT_EQ(entry->simultaneousPlayCount, 0);

    Sounds().ToggleMute();
    Sounds().PlaySound(entry);
    Frames(2);
    EXPECT_GT(session->HeadlessAudio()->Peak(), 0.0f);
}

TEST_F(SoundManagerTest, AReloadNeitherCutsAPlayShortNorLeavesItCounted) {
    SoundManager* first = SoundManager::Instance();
    // A copy of the reference, not a reference to the service's member, so the entry stays valid
    // whatever the reload does to the service.
    const SoundRef entry = first->gameOver;
    first->PlaySound(entry);
    first->PlaySound(entry);
    engine().LoadScene(GAME_SCENE);
    Frames(2);
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(engine().FindObjectsOfType<SoundManager>().size(), 1u);
    // Two frames after the reload both plays are still counted, so loading the scene did not reset
    // the count; the check below shows that it still runs out.
    EXPECT_EQ(entry->simultaneousPlayCount, 2);
    Frames(FramesUntilUncounted(entry));
    EXPECT_EQ(entry->simultaneousPlayCount, 0);
}

TEST_F(SoundManagerTest, TheMuteChoiceSurvivesARestartOfTheProgram) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    Options options;
    options.dataDir = folder.Path();
    Boot(options);
    // Both toggles move away from the defaults, to muted and music off, so a second run that
    // failed to read the folder could not pass.
    Sounds().ToggleMute();
    Sounds().ToggleMusic();

    Boot(options);
    EXPECT_TRUE(Sounds().IsMuted());
    EXPECT_TRUE(Source().Mute());
    EXPECT_TRUE(Sounds().IsMusicOff());
}

// --- the music track ---------------------------------------------------------------

enum class Op { PLAY, PAUSE, RESUME, STOP, TOGGLE };

struct MusicStep {
    Op op;
    PlayingState state;  // the state afterwards; the track sounds exactly when Playing
    int storedChoice;    // "MusicPreference" afterwards, -1 for nothing stored
};

struct MusicCase {
    std::string name;
    int storedBefore;  // -1: nothing stored
    std::vector<MusicStep> steps;
    std::vector<bool> raised;  // MusicStatusChanged, in order
};
// Found by the test library when it prints a parameter, so a failing case shows its name.
void PrintTo(const MusicCase& c, std::ostream* os) {
    *os << c.name;
}

class MusicTest : public SoundManagerTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicTest, StatesFollowTheOperationsAndTheChoice) {
    const MusicCase& c = GetParam();
    // Written after the scene has booted, so the cases with a stored value also show that the
    // service reads the music choice when it is needed and not just at its start.
    if (c.storedBefore >= 0) session->Store().SetInt(MUSIC_KEY, c.storedBefore);
    auto track = std::make_shared<Sound>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "music";
    clip->samples.assign(44100, 0.2f);
    track->clip = clip;
    track->name = "music";

    std::vector<bool> raised;
    auto joined = SoundManager::MusicStatusChanged.Join([&](bool on) { raised.push_back(on); });
    // Booting the scene starts no music, so every table begins from Stopped.
    EXPECT_EQ(Sounds().MusicState(), PlayingState::Stopped);
    int index = 0;
    for (const MusicStep& step : c.steps) {
        switch (step.op) {
            case Op::PLAY:
                Sounds().PlayMusic(track);
                break;
            case Op::PAUSE:
                Sounds().PauseMusic();
                break;
            case Op::RESUME:
                Sounds().ResumeMusic();
                break;
            case Op::STOP:
                Sounds().StopMusic();
                break;
            case Op::TOGGLE:
                Sounds().ToggleMusic();
                break;
        }
        Frames(1);
        EXPECT_EQ(Sounds().MusicState(), step.state) << "step " << index;
        EXPECT_EQ(session->Mixer().MusicPlaying(), step.state == PlayingState::Playing)
            << "step " << index;
        EXPECT_EQ(session->Store().GetInt(MUSIC_KEY, -1), step.storedChoice) << "step " << index;
        ++index;
    }
    // Compared once at the end, so a step that raised the event without a toggle would add an
    // entry and fail the case.
    EXPECT_EQ(raised, c.raised);
}

constexpr PlayingState PLAYING = PlayingState::Playing;
constexpr PlayingState PAUSED = PlayingState::Paused;
constexpr PlayingState STOPPED = PlayingState::Stopped;

// Switching off pauses a playing track, and switching on resumes a paused one, even one paused by
// hand. A stopped track stays stopped: a play refused while music is off is not remembered, so
// {TOGGLE, PLAY, TOGGLE} ends Stopped with 1 stored and needs another PLAY. The case names become
// test names, so they must be unique and contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tracks, MusicTest,
    ::testing::Values(
        MusicCase{"SwitchedOffAndOnWhilePlaying",
                  -1,
                  {{Op::PLAY, PLAYING, -1}, {Op::TOGGLE, PAUSED, 0}, {Op::TOGGLE, PLAYING, 1}},
                  {false, true}},
        MusicCase{"SwitchedOffWhileStoppedOnlyStoresTheChoice",
                  -1,
                  {{Op::TOGGLE, STOPPED, 0},
                   {Op::PLAY, STOPPED, 0},
                   {Op::TOGGLE, STOPPED, 1},
                   {Op::PLAY, PLAYING, 1}},
                  {false, true}},
        MusicCase{"PausedByHandStaysPausedWhenSwitchedOff",
                  -1,
                  {{Op::PLAY, PLAYING, -1},
                   {Op::PAUSE, PAUSED, -1},
                   {Op::TOGGLE, PAUSED, 0},
                   {Op::TOGGLE, PLAYING, 1}},
                  {false, true}},
        MusicCase{"PauseAndResumeNeedTheirState",
                  -1,
                  {{Op::RESUME, STOPPED, -1},
                   {Op::PAUSE, STOPPED, -1},
                   {Op::PLAY, PLAYING, -1},
                   {Op::RESUME, PLAYING, -1},
                   {Op::PAUSE, PAUSED, -1},
                   {Op::PAUSE, PAUSED, -1},
                   {Op::STOP, STOPPED, -1},
                   {Op::RESUME, STOPPED, -1}},
                  {}},
        MusicCase{"PlayRestartsAPausedTrack",
                  -1,
                  {{Op::PLAY, PLAYING, -1}, {Op::PAUSE, PAUSED, -1}, {Op::PLAY, PLAYING, -1}},
                  {}},
        MusicCase{"StoredOffKeepsTheTrackFromStarting",
                  0,
                  {{Op::PLAY, STOPPED, 0}, {Op::TOGGLE, STOPPED, 1}, {Op::PLAY, PLAYING, 1}},
                  {true}},
        MusicCase{
            "AStoredTwoCountsAsOn", 2, {{Op::PLAY, PLAYING, 2}, {Op::TOGGLE, PAUSED, 0}}, {false}}),
    [](const auto& p) { return p.param.name; });

}  // namespace

}  // namespace qv::testing
