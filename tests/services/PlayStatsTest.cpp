// The stored statistics only rise: adds hold at the stored maximum, a raise
// never lowers, and a damaged count is kept aside before it is written over.
#include "services/PlayStats.h"

#include <gtest/gtest.h>

#include "platform/storage/MemoryStore.h"
#include "services/StoredSettings.h"

namespace qv::testing {
namespace {

TEST(PlayStats, CountsOnlyRiseAndStopAtTheStoredMaximum) {
    MemoryStore store;
    PlayStats::Add(store, PlayStats::RINGS_KEY, 7);
    PlayStats::Add(store, PlayStats::RINGS_KEY, 0);
    PlayStats::Add(store, PlayStats::RINGS_KEY, -3);
    EXPECT_EQ(store.GetInt(PlayStats::RINGS_KEY), 7);
    PlayStats::Raise(store, PlayStats::BEST_COMBO_KEY, 4);
    PlayStats::Raise(store, PlayStats::BEST_COMBO_KEY, 2);
    EXPECT_EQ(store.GetInt(PlayStats::BEST_COMBO_KEY), 4);
    store.SetInt(PlayStats::TOTAL_SCORE_KEY, MAX_STORED_COUNT - 1);
    PlayStats::Add(store, PlayStats::TOTAL_SCORE_KEY, 1'000'000);
    EXPECT_EQ(store.GetInt(PlayStats::TOTAL_SCORE_KEY), MAX_STORED_COUNT);
}

TEST(PlayStats, TheAverageIsTheWholeScoresOverTheGames) {
    MemoryStore store;
    EXPECT_EQ(PlayStats::Read(store).AverageScore(), 0);
    for (int score : {10, 0, 25})
        PlayStats::RecordGame(store, score);
    const PlayStats stats = PlayStats::Read(store);
    EXPECT_EQ(stats.gamesPlayed, 3);
    EXPECT_EQ(stats.totalScore, 35);
    EXPECT_EQ(stats.bestScore, 25);
    EXPECT_EQ(stats.AverageScore(), 11);
}

TEST(PlayStats, ADamagedCountReadsAsZeroAndIsKeptAsideWhenWrittenOver) {
    MemoryStore store;
    store.SetInt(PlayStats::COINS_SPENT_KEY, -40);
    store.SetInt(PlayStats::GAMES_KEY, -1);
    EXPECT_EQ(PlayStats::Read(store).coinsSpent, 0);
    PlayStats::Add(store, PlayStats::COINS_SPENT_KEY, 2);
    EXPECT_EQ(store.GetInt(PlayStats::COINS_SPENT_KEY), 2);
    EXPECT_EQ(store.GetInt(std::string(PlayStats::COINS_SPENT_KEY) + ".damaged"), -40);
    PlayStats::RecordGame(store, 3);
    EXPECT_EQ(store.GetInt(PlayStats::GAMES_KEY), 1);
    EXPECT_EQ(store.GetInt(std::string(PlayStats::GAMES_KEY) + ".damaged"), -1);
}

}  // namespace
}  // namespace qv::testing
