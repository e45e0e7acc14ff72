#pragma once
// What the game services' records promise wherever they are kept: the desktop's
// database tables and the page's store. A test program instantiates the suite with a
// backing: a class made from (const test::TempDir&, Log&) whose `Reopen()` closes what
// it opened and returns fresh tables over the same kept records, as the next start sees
// them; e.g.
//   INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, GameServicesTablesContract, SqliteRecords);
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/GameServicesTables.h"
#include "tests/platform/storage/StorageTestFiles.h"

namespace qv::test {

template <class Backing>
class GameServicesTablesContract : public ::testing::Test {
protected:
    GameServicesTables& Reopen() { return backing_.Reopen(); }
    std::vector<LogLine> Errors() const {
        std::vector<LogLine> errors;
        for (const LogLine& line : log.Lines()) {
            if (line.level == LogLevel::ERROR) errors.push_back(line);
        }
        return errors;
    }

    test::TempDir dir;
    Log log;

private:
    Backing backing_{dir, log};
};

TYPED_TEST_SUITE_P(GameServicesTablesContract);

TYPED_TEST_P(GameServicesTablesContract, AFreshStartHasNoRecords) {
    GameServicesTables& tables = this->Reopen();
    EXPECT_TRUE(tables.Scores("Score").empty());
    EXPECT_TRUE(tables.Achievements().empty());
    EXPECT_FALSE(tables.HasAchievement("a"));
    EXPECT_FALSE(tables.HasUnsaved());
    EXPECT_TRUE(this->Errors().empty());
}

// Best first, equal scores oldest first, each leaderboard on its own, achievements once
// and in unlock order: as the player made them, and again after a restart.
TYPED_TEST_P(GameServicesTablesContract, RecordsReadTheSameAfterARestart) {
    using Entries = std::vector<LeaderboardEntry>;
    using Names = std::vector<std::string>;
    const Entries scores{{70, "2026-01-02 10:00"},
                         {40, "2026-01-01 10:00"},
                         {40, "2026-01-03 10:00"},
                         {0, "2026-01-04 10:00"}};
    {
        GameServicesTables& tables = this->Reopen();
        tables.AddScore("Score", 40, "2026-01-01 10:00");
        tables.AddScore("Score", 70, "2026-01-02 10:00");
        tables.AddScore("Other board", 999, "2026-01-02 11:00");
        tables.AddScore("Score", 40, "2026-01-03 10:00");
        tables.AddScore("Score", 0, "2026-01-04 10:00");
        EXPECT_TRUE(tables.AddAchievement("b", "2026-01-01 10:01"));
        EXPECT_TRUE(tables.AddAchievement("a", "2026-01-01 10:02"));
        EXPECT_FALSE(tables.AddAchievement("b", "2026-01-04 10:00"));
        EXPECT_EQ(tables.Scores("Score"), scores);
        EXPECT_EQ(tables.Achievements(), (Names{"b", "a"}));
    }
    GameServicesTables& tables = this->Reopen();
    EXPECT_EQ(tables.Scores("Score"), scores);
    EXPECT_EQ(tables.Scores("Other board"), (Entries{{999, "2026-01-02 11:00"}}));
    EXPECT_TRUE(tables.Scores("score").empty()) << "leaderboard names are exact";
    EXPECT_EQ(tables.Achievements(), (Names{"b", "a"}));
    EXPECT_TRUE(tables.HasAchievement("a"));
    EXPECT_FALSE(tables.AddAchievement("a", "later")) << "unlocked before the restart";
    EXPECT_TRUE(this->Errors().empty());
}

// Records added after a restart go after the kept ones, over many restarts: numbering
// past ten is where an order by text would go wrong.
TYPED_TEST_P(GameServicesTablesContract, LaterRecordsFollowTheKeptOnes) {
    std::vector<std::string> expected;
    for (int start = 0; start < 12; ++start) {
        GameServicesTables& tables = this->Reopen();
        const std::string name = "ach" + std::to_string(start);
        EXPECT_TRUE(tables.AddAchievement(name, "d"));
        tables.AddScore("Score", 5, "day " + std::to_string(start));
        expected.push_back(name);
    }
    GameServicesTables& tables = this->Reopen();
    EXPECT_EQ(tables.Achievements(), expected);
    const std::vector<LeaderboardEntry> scores = tables.Scores("Score");
    ASSERT_EQ(scores.size(), 12u);
    for (std::size_t i = 0; i < scores.size(); ++i) {
        EXPECT_EQ(scores[i].date, "day " + std::to_string(i)) << "ties stay oldest first";
    }
}

// Names and dates are the player's locale's: any UTF-8 text reads back as it was.
TYPED_TEST_P(GameServicesTablesContract, TextReadsBackExactly) {
    const std::string board = "Punkte f\xC3\xBCr 100% \xF0\x9F\x8E\xAE";
    const std::string date = "2026-12-25 13:00 \xE6\x97\xA5";
    {
        GameServicesTables& tables = this->Reopen();
        tables.AddScore(board, GameServicesTables::MAX_SCORE, date);
        EXPECT_TRUE(tables.AddAchievement(board, date));
    }
    GameServicesTables& tables = this->Reopen();
    EXPECT_EQ(tables.Scores(board),
              (std::vector<LeaderboardEntry>{{GameServicesTables::MAX_SCORE, date}}));
    EXPECT_EQ(tables.Achievements(), (std::vector<std::string>{board}));
}

REGISTER_TYPED_TEST_SUITE_P(GameServicesTablesContract, AFreshStartHasNoRecords,
                            RecordsReadTheSameAfterARestart, LaterRecordsFollowTheKeptOnes,
                            TextReadsBackExactly);

}  // namespace qv::test
