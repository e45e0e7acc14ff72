// The final score goes to the leaderboard; signing in brings the stored best
// score and the leaderboard's score level, whichever side is behind.
#include <gtest/gtest.h>

#include <climits>

#include "services/StoredSettings.h"
#include "tests/ui/OutsideFixture.h"
#include "ui/ScoreReporter.h"

namespace qv {
namespace {

using Report = testing::FakeGameServices::Report;

// Gives the tests a scene with a game manager and a score reporter, and runs one frame before the
// test body begins.
class ScoreReporterTest : public testing::OutsideFixture {
protected:
    ScoreReporterTest() {
        game = &Make<GameManager>("GameManager");
        reporter = &Make<ScoreReporter>("ScoreReporter");
        Frame();
    }
    // The store is written directly, so Reset has to follow for HighScore to take up the new
    // value.
    void SetStoredBest(int best) {
        store->SetInt("HIGHSCORE", best);
        Score().Reset();
    }
    GameManager* game;
    ScoreReporter* reporter;
};

TEST_F(ScoreReporterTest, GameOverReportsTheScoreToTheNamedLeaderboard) {
    reporter->leaderboardName = "Score";
    game->SetGameState(GameState::Playing);
    Score().AddScore(37);
    // Adding to the score sends nothing by itself; the report waits for the change to GameOver.
    EXPECT_TRUE(services->reports.empty());
    game->SetGameState(GameState::GameOver);
    EXPECT_EQ(services->reports, (std::vector<Report>{{37, "Score"}}));
}

TEST_F(ScoreReporterTest, DisabledReportsAndLoadsNothing) {
    reporter->disable = true;
    game->SetGameState(GameState::GameOver);
    GameServices::UserAuthenticated.Raise();
    EXPECT_TRUE(services->reports.empty());
    EXPECT_TRUE(services->loads.empty());
}

TEST_F(ScoreReporterTest, AHigherLeaderboardScoreRaisesTheStoredBest) {
    SetStoredBest(50);
    GameServices::UserAuthenticated.Raise();
    // Raising the event only asks for the score. The fake keeps the request open until Answer
    // supplies the result.
    ASSERT_EQ(services->loads, (std::vector<std::string>{"Score"}));
    services->Answer(80);
    EXPECT_EQ(Score().HighScore(), 80);
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 80);
    EXPECT_TRUE(services->reports.empty());
}

TEST_F(ScoreReporterTest, ALowerLeaderboardScoreGetsTheStoredBestReported) {
    SetStoredBest(90);
    GameServices::UserAuthenticated.Raise();
    services->Answer(12);
    // 12 is below the stored 90, so the stored best goes up to the leaderboard and stays unchanged
    // here.
    EXPECT_EQ(services->reports, (std::vector<Report>{{90, "Score"}}));
    EXPECT_EQ(Score().HighScore(), 90);
}

TEST_F(ScoreReporterTest, AnEqualScoreOrNoRecordChangesNothing) {
    SetStoredBest(40);
    GameServices::UserAuthenticated.Raise();
    // Two sign-ins leave two loads open, one for each answer below; nullopt stands for a
    // leaderboard without a record.
    GameServices::UserAuthenticated.Raise();
    services->Answer(40);
    services->Answer(std::nullopt);
    EXPECT_TRUE(services->reports.empty());
    EXPECT_EQ(Score().HighScore(), 40);
}

// 2^32 + 5 would wrap to 5 and 2^31 to a negative best; it is held at the highest
// count the settings keep instead.
TEST_F(ScoreReporterTest, ALeaderboardScoreBeyondThirtyTwoBitsIsClampedNotWrapped) {
    SetStoredBest(10);
    for (const std::int64_t loaded : {(std::int64_t{1} << 32) + 5, std::int64_t{1} << 31}) {
        GameServices::UserAuthenticated.Raise();
        services->Answer(loaded);
        EXPECT_EQ(Score().HighScore(), MAX_STORED_COUNT) << loaded;
    }
    // A wrapped 5 would be below the best of 10 and would cause a report, so the list must stay
    // empty.
    EXPECT_TRUE(services->reports.empty());
    int clampLines = 0;
    for (const LogLine& line : engine.log.Lines())
        clampLines += line.text.find("out of range") != std::string::npos ? 1 : 0;
    // One line for each loaded value: the second is logged too, although the best is already at
    // the limit by then.
    EXPECT_EQ(clampLines, 2);
}

TEST_F(ScoreReporterTest, AnAnswerAfterTheReporterIsGoneIsIgnored) {
    SetStoredBest(10);
    GameServices::UserAuthenticated.Raise();
    // The load is still open when the reporter goes. 99 is above 10, so a callback that still
    // acted would show in the best.
    engine.Remove(reporter->Object());
    services->Answer(99);
    EXPECT_EQ(Score().HighScore(), 10);
}

}  // namespace
}  // namespace qv
