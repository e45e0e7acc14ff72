// The stored statistics only rise: adds hold at the stored maximum, a raise
// never lowers, a damaged count is kept aside before it is written over, and
// inside a turn every change waits for the turn's commit.
#include "services/PlayStats.h"

#include <gtest/gtest.h>

#include "services/StoredSettings.h"
#include "services/TurnTransaction.h"
#include "tests/services/ServiceFixture.h"

namespace qv::testing {
namespace {

using PlayStatsTest = ServiceFixture;

TEST_F(PlayStatsTest, CountsOnlyRiseAndStopAtTheStoredMaximum) {
    PlayStats::Add(engine, PlayStats::RINGS_KEY, 7);
    PlayStats::Add(engine, PlayStats::RINGS_KEY, 0);
    PlayStats::Add(engine, PlayStats::RINGS_KEY, -3);
    EXPECT_EQ(store->GetInt(PlayStats::RINGS_KEY), 7);
    PlayStats::Raise(engine, PlayStats::BEST_COMBO_KEY, 4);
    PlayStats::Raise(engine, PlayStats::BEST_COMBO_KEY, 2);
    EXPECT_EQ(store->GetInt(PlayStats::BEST_COMBO_KEY), 4);
    store->SetInt(PlayStats::TOTAL_SCORE_KEY, MAX_STORED_COUNT - 1);
    PlayStats::Add(engine, PlayStats::TOTAL_SCORE_KEY, 1'000'000);
    EXPECT_EQ(store->GetInt(PlayStats::TOTAL_SCORE_KEY), MAX_STORED_COUNT);
}

TEST_F(PlayStatsTest, TheAverageIsTheWholeScoresOverTheGames) {
    EXPECT_EQ(PlayStats::Read(*store).AverageScore(), 0);
    for (int score : {10, 0, 25})
        PlayStats::RecordGame(engine, score);
    const PlayStats stats = PlayStats::Read(*store);
    EXPECT_EQ(stats.gamesPlayed, 3);
    EXPECT_EQ(stats.totalScore, 35);
    EXPECT_EQ(stats.bestScore, 25);
    EXPECT_EQ(stats.AverageScore(), 11);
}

TEST_F(PlayStatsTest, ADamagedCountReadsAsZeroAndIsKeptAsideWhenWrittenOver) {
    store->SetInt(PlayStats::COINS_SPENT_KEY, -40);
    store->SetInt(PlayStats::GAMES_KEY, -1);
    EXPECT_EQ(PlayStats::Read(*store).coinsSpent, 0);
    PlayStats::Add(engine, PlayStats::COINS_SPENT_KEY, 2);
    EXPECT_EQ(store->GetInt(PlayStats::COINS_SPENT_KEY), 2);
    EXPECT_EQ(store->GetInt(std::string(PlayStats::COINS_SPENT_KEY) + ".damaged"), -40);
    PlayStats::RecordGame(engine, 3);
    EXPECT_EQ(store->GetInt(PlayStats::GAMES_KEY), 1);
    EXPECT_EQ(store->GetInt(std::string(PlayStats::GAMES_KEY) + ".damaged"), -1);
}

TEST_F(PlayStatsTest, ATurnsFiguresWaitForItsCommitAndAnAbandonedTurnLeavesNone) {
    store->SetInt(PlayStats::RINGS_KEY, 10);
    TurnTransaction& turn = TurnTransaction::Of(engine);
    turn.Begin();
    // Two clearings in one turn add up through what the turn holds.
    PlayStats::Add(engine, PlayStats::RINGS_KEY, 3);
    PlayStats::Add(engine, PlayStats::RINGS_KEY, 5);
    PlayStats::Raise(engine, PlayStats::BEST_COMBO_KEY, 2);
    EXPECT_EQ(store->GetInt(PlayStats::RINGS_KEY), 10);
    EXPECT_FALSE(store->HasKey(PlayStats::BEST_COMBO_KEY));
    turn.Commit();
    EXPECT_EQ(store->GetInt(PlayStats::RINGS_KEY), 18);
    EXPECT_EQ(store->GetInt(PlayStats::BEST_COMBO_KEY), 2);

    // A turn given up (to be played again after a resume) counts nothing.
    turn.Begin();
    PlayStats::Add(engine, PlayStats::RINGS_KEY, 4);
    turn.Abandon();
    EXPECT_EQ(store->GetInt(PlayStats::RINGS_KEY), 18);
}

}  // namespace
}  // namespace qv::testing
