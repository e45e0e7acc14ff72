// The stored sound and music switches reach the mixer at program start.
#include "services/AudioSwitches.h"

#include <gtest/gtest.h>

#include <functional>

#include <memory>

#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Engine.h"
#include "platform/storage/MemoryStore.h"

namespace qv {
namespace {

// Each case fills an empty store, runs ApplyStoredAudioSwitches and reads both volumes back from
// the mixer. The store and the mixer are provided to the engine before that call, since it
// receives nothing but the engine. A case also says whether one error about a stored value is
// expected, and the stored sound switch must come through unchanged even when it is damaged.
struct StartCase {
    const char* name;
    std::function<void(KeyValueStore&)> stored;
    float sound;
    float music;
    bool error;
};

class StoredSwitches : public ::testing::TestWithParam<StartCase> {};

TEST_P(StoredSwitches, TheyArePutOnTheMixerAndWhatIsStoredIsKept) {
    const StartCase& c = GetParam();
    Engine engine;
    auto store = std::make_shared<MemoryStore>();
    engine.Provide<KeyValueStore>(store);
    auto mixer = std::make_shared<SoftwareMixer>();
    engine.Provide<SoftwareMixer>(mixer);
    c.stored(*store);
    // Taken after the case has filled the store and before the switches are applied, so a later
    // difference can only come from applying them.
    const auto before = store->Entries();
    ApplyStoredAudioSwitches(engine);
    float sound = 1.0f;
    float music = 1.0f;
    mixer->GetParameter(SOUND_VOLUME, sound);
    mixer->GetParameter(MUSIC_VOLUME, music);
    EXPECT_EQ(sound, c.sound);
    EXPECT_EQ(music, c.music);
    int errors = 0;
    for (const LogLine& line : engine.log.Lines()) {
        // Counts only errors whose text begins with "stored ", so other log lines do not disturb
        // the result.
        if (line.level == LogLevel::ERROR && line.text.find("stored ") == 0) ++errors;
    }
    EXPECT_EQ(errors, c.error ? 1 : 0);
    const auto after = store->Entries();
    EXPECT_EQ(after.count(SOUND_KEY), before.count(SOUND_KEY)) << "nothing stored is added";
    // at() throws for a missing key, so the values are compared only when the case stored one.
    if (before.count(SOUND_KEY)) {
        EXPECT_EQ(after.at(SOUND_KEY), before.at(SOUND_KEY));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredSwitches,
    ::testing::Values(
        StartCase{"FirstRunIsOn", [](KeyValueStore&) {}, VOLUME_ON_DB, VOLUME_ON_DB, false},
        StartCase{"SoundOff", [](KeyValueStore& s) { s.SetInt(SOUND_KEY, 0); }, VOLUME_OFF_DB,
                  VOLUME_ON_DB, false},
        StartCase{"MusicOff",
                  [](KeyValueStore& s) {
                      // Sound is stored as on beside music as off, which shows that each switch
                      // reaches its own volume.
                      s.SetInt(SOUND_KEY, 1);
                      s.SetInt(MUSIC_KEY, 0);
                  },
                  VOLUME_ON_DB, VOLUME_OFF_DB, false},
        StartCase{"SevenIsReportedAndReadAsOn", [](KeyValueStore& s) { s.SetInt(SOUND_KEY, 7); },
                  VOLUME_ON_DB, VOLUME_ON_DB, true},
        StartCase{"TextIsReportedAndReadAsOn",
                  [](KeyValueStore& s) { s.SetString(SOUND_KEY, "off"); }, VOLUME_ON_DB,
                  VOLUME_ON_DB, true}),
    [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qv
