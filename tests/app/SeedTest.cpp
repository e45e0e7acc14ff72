// Which seed a run starts from: the given one, the fixed default of headless
// runs, or a fresh one for each window game, which it then tells.
#include <gtest/gtest.h>

#include <string>

#include "app/GameSession.h"
#include "platform/engine/Log.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

TEST(RunSeed, GivenSeedsWinAndOnlyAWindowGameDrawsOne) {
    struct Case {
        const char* name;
        bool headless;
        bool given;
        std::uint64_t expected;
    };
    const Case cases[] = {{"headless, no seed", true, false, 1},
                          {"headless, --seed 9", true, true, 9},
                          {"window, no seed", false, false, 424242},
                          {"window, --seed 9", false, true, 9}};
    for (const Case& c : cases) {
        Options options;
        if (c.given) {
            options.seed = 9;
            options.seedGiven = true;
        }
        int draws = 0;
        const auto fresh = [&] {
            ++draws;
            return std::uint64_t{424242};
        };
        EXPECT_EQ(RunSeed(options, c.headless, fresh), c.expected) << c.name;
        EXPECT_EQ(draws, c.expected == 424242 ? 1 : 0) << c.name;
    }
}

TEST(RunSeed, EachWindowGameDealsFromItsOwnSeedAndLogsItForAReplay) {
    ScratchDir firstDir;
    ScratchDir secondDir;
    Options options;
    options.dataDir = firstDir.Str();
    GameSession first(options, false);
    options.dataDir = secondDir.Str();
    GameSession second(options, false);
    EXPECT_NE(first.Seed(), second.Seed());

    const std::string seed = std::to_string(first.Seed());
    EXPECT_TRUE(first.engine.log.Contains("seed " + seed + " (replay with --seed " + seed + ")",
                                          LogLevel::DEBUG));

    // The logged number replays the game: the same draws from the same seed.
    options.seed = first.Seed();
    options.seedGiven = true;
    GameSession replay(options, false);
    EXPECT_FALSE(replay.engine.log.Mentions("replay with"));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(replay.engine.random.Range(1000000), first.engine.random.Range(1000000));
    }
}

}  // namespace
}  // namespace qv::testing
