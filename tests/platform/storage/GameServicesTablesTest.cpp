// The game services' records in the settings database: kept across runs
// beside the settings, a damaged table set aside, a failed save retried.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "platform/engine/Log.h"
#include "platform/storage/GameServicesTables.h"
#include "platform/storage/SqliteStore.h"
#include "tests/platform/storage/StorageTestFiles.h"

namespace qv {
namespace {

using Entries = std::vector<LeaderboardEntry>;
using Names = std::vector<std::string>;

// Every store opened here uses the same file, so closing one and opening the next stands for a
// restart. The log outlives them, so error counts cover all the opens in a test.
class GameServicesTablesTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteStore> OpenStore() { return SqliteStore::Open(path, log); }
    // Plants tables and rows through a connection of its own, past the checks the game's classes
    // make. Call it with no store open on the file. A failed ASSERT here leaves only this helper;
    // the test goes on.
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::vector<LogLine> Errors() const {
        std::vector<LogLine> errors;
        for (const LogLine& line : log.Lines()) {
            if (line.level == LogLevel::ERROR) errors.push_back(line);
        }
        return errors;
    }

    test::TempDir dir;
    // Built from dir, so dir has to stay declared above it.
    std::string path = dir.File("settings.db");
    Log log;
};

TEST_F(GameServicesTablesTest, RecordsAndSettingsSurviveARestart) {
    {
        auto store = OpenStore();
        store->SetInt("HIGHSCORE", 70);
        // Declared after the store and so destroyed before it, which matters because the tables
        // work on the store's connection.
        GameServicesTables tables(store->Connection(), path, log);
        tables.AddScore("Score", 40, "2026-01-01 10:00");
        tables.AddScore("Score", 70, "2026-01-02 10:00");
        tables.AddScore("Other", 999, "2026-01-02 11:00");
        tables.AddScore("Score", 40, "2026-01-03 10:00");
        EXPECT_TRUE(tables.AddAchievement("b", "2026-01-01 10:01"));
        EXPECT_TRUE(tables.AddAchievement("a", "2026-01-01 10:02"));
        // A repeated unlock returns false and does not move "b" from its first place in the order.
        EXPECT_FALSE(tables.AddAchievement("b", "2026-01-04 10:00"));
    }
    auto store = OpenStore();
    GameServicesTables tables(store->Connection(), path, log);
    // Best first, and the two scores of 40 stay oldest first. The 999 belongs to another
    // leaderboard and must not appear.
    EXPECT_EQ(
        tables.Scores("Score"),
        (Entries{{70, "2026-01-02 10:00"}, {40, "2026-01-01 10:00"}, {40, "2026-01-03 10:00"}}));
    EXPECT_EQ(tables.Achievements(), (Names{"b", "a"}));
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 70);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GameServicesTablesTest, AnUnusableTableIsSetAsideAndTheRestKept) {
    // The temporary store creates the file and closes it at the end of this statement, before Exec
    // opens it.
    OpenStore()->SetString("NoAdsTimestamp", "kept");
    // The planted table has the expected name but neither a board, a score nor a date column, so
    // the records cannot be kept in it.
    Exec(
        "CREATE TABLE leaderboard(who TEXT, points REAL); INSERT INTO leaderboard VALUES('x', "
        "1.5)");
    auto store = OpenStore();
    GameServicesTables tables(store->Connection(), path, log);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find("leaderboard_damaged_"), std::string::npos);
    EXPECT_TRUE(tables.Scores("Score").empty());
    // The replacement table has to take records at once, in the same run that set the old one
    // aside.
    tables.AddScore("Score", 5, "d");
    EXPECT_EQ(store->GetString("NoAdsTimestamp"), "kept");
    store.reset();

    // The old rows are still in the file, under the new name.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    int asideRows = 0;
    // SQLite calls the function once for each row found, passing asideRows through the void
    // pointer. Returning 0 lets the query go on; another value would abort it.
    sqlite3_exec(
        db, "SELECT name FROM sqlite_master WHERE name LIKE 'leaderboard_damaged_%'",
        [](void* count, int, char**, char**) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &asideRows, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(asideRows, 1);
    auto reopened = OpenStore();
    // Opening again must find the new table usable, with the score added after the old one was set
    // aside.
    EXPECT_EQ(GameServicesTables(reopened->Connection(), path, log).Scores("Score"),
              (Entries{{5, "d"}}));
}

TEST_F(GameServicesTablesTest, RowsOfTheWrongKindAreSkippedAndCounted) {
    {
        auto store = OpenStore();
        GameServicesTables tables(store->Connection(), path, log);
        tables.AddScore("Score", 12, "d1");
    }
    // SQLite can keep a text or a fraction in a column meant for integers, so both inserts
    // succeed. Reading has to skip them: 3.5 is not rounded to 3, nor is 'lots' read as 0.
    Exec(
        "INSERT INTO leaderboard(board, score, date) VALUES('Score', 'lots', 'd2');"
        "INSERT INTO leaderboard(board, score, date) VALUES('Score', 3.5, 'd3')");
    auto store = OpenStore();
    GameServicesTables tables(store->Connection(), path, log);
    EXPECT_EQ(tables.Scores("Score"), (Entries{{12, "d1"}}));
    // Two bad rows share one error line, which carries their count.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find("ignored 2"), std::string::npos);
}

TEST_F(GameServicesTablesTest, RowsOutsideTheBoundsAreSkippedCountedAndLeftInTheFile) {
    {
        auto store = OpenStore();
        GameServicesTables tables(store->Connection(), path, log);
        // These two rows sit on the bounds, scores 0 and 1,000,000,000 and a date of 32 bytes, and
        // must be read back. The rows planted next lie outside: -1, 1,000,000,001 and 33 bytes.
        tables.AddScore("Score", 0, "2026-12-25 10:00");
        tables.AddScore("Score", 1'000'000'000, std::string(32, 'd'));
    }
    // A score each side of the range, a date one byte too long, and one of 5 MB.
    Exec(
        "INSERT INTO leaderboard(board, score, date) VALUES('Score', -1, 'd');"
        "INSERT INTO leaderboard(board, score, date) VALUES('Score', 1000000001, 'd');"
        "INSERT INTO leaderboard(board, score, date) VALUES('Score', 5, '" +
        std::string(33, 'd') +
        "');"
        "INSERT INTO leaderboard(board, score, date) VALUES('Score', 6, zeroblob(5000000) || '');"
        "INSERT INTO achievements(name, date) VALUES('" +
        std::string(200, 'n') + "', 'd')");
    auto store = OpenStore();
    GameServicesTables tables(store->Connection(), path, log);
    EXPECT_EQ(tables.Scores("Score"),
              (Entries{{1'000'000'000, std::string(32, 'd')}, {0, "2026-12-25 10:00"}}));
    EXPECT_TRUE(tables.Achievements().empty());
    ASSERT_EQ(Errors().size(), 1u);
    // Five is the four planted scores plus the achievement with a 200-character name; both tables
    // are counted in one line.
    EXPECT_NE(Errors()[0].text.find("ignored 5"), std::string::npos) << Errors()[0].text;
    sqlite3* db = store->Connection();
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM leaderboard", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // Two saved rows and four planted ones. The achievement is in its own table and not part of
    // this count.
    EXPECT_EQ(sqlite3_column_int(count, 0), 6) << "skipped rows stay in the file";
    // SQLite will not fully close a connection that still has an open statement, so it is released
    // before the store goes.
    sqlite3_finalize(count);
}

// A copy that cannot write (another copy owns the file, a read-only folder) still
// shows the records, and keeps its own in memory without touching the file.
TEST_F(GameServicesTablesTest, RecordsAreReadFromAFileThatCannotBeWritten) {
    // The owner stays open for the whole test, which is why the second store below is not
    // persistent.
    auto owner = OpenStore();
    GameServicesTables owned(owner->Connection(), path, log);
    owned.AddScore("Score", 40, "2026-12-25 10:00");
    owned.AddAchievement("First clear", "2026-12-25 10:01");

    auto second = SqliteStore::Open(path, log);
    ASSERT_FALSE(second->IsPersistent());
    const auto shown = GameServicesTables::ReadOnly(path, log);
    EXPECT_EQ(shown->Scores("Score"), (Entries{{40, "2026-12-25 10:00"}}));
    EXPECT_EQ(shown->Achievements(), (Names{"First clear"}));
    // The name was read from the file, so it already counts as unlocked for this copy.
    EXPECT_FALSE(shown->AddAchievement("First clear", "later")) << "not unlocked again";
    shown->AddScore("Score", 7, "2026-12-25 11:00");
    // The 40 read from the file and the 7 held in memory are shown together.
    EXPECT_EQ(shown->Scores("Score").size(), 2u);
    // A fresh reader sees only the owner's row, so the 7 was not written.
    EXPECT_EQ(GameServicesTables::ReadOnly(path, log)->Scores("Score").size(), 1u)
        << "nothing reached the file";
}

TEST_F(GameServicesTablesTest, ReadingWithoutWritingGivesUpOnSpecialFiles) {
    {
        auto store = OpenStore();
        GameServicesTables(store->Connection(), path, log).AddScore("Score", 40, "d");
    }
    // SQLite keeps a database's write-ahead log under this name, so a reader would open it along
    // with the database. The score of 40 is in the file, yet the result is empty: reading is given
    // up as a whole.
    ASSERT_EQ(::mkfifo((path + "-wal").c_str(), 0600), 0);
    // A FIFO would block a reader for good: none is opened.
    EXPECT_TRUE(GameServicesTables::ReadOnly(path, log)->Scores("Score").empty());
    // A missing file reads as no records too.
    EXPECT_TRUE(GameServicesTables::ReadOnly(dir.File("missing.db"), log)->Scores("Score").empty());
}

TEST_F(GameServicesTablesTest, WithoutADatabaseTheRecordsLiveInMemory) {
    GameServicesTables tables(nullptr, "", log);
    tables.AddScore("Score", 3, "d");
    EXPECT_TRUE(tables.AddAchievement("a", "d"));
    EXPECT_EQ(tables.Scores("Score"), (Entries{{3, "d"}}));
    // With no database there is nothing to retry, so records held only in memory do not count as
    // unsaved.
    EXPECT_FALSE(tables.HasUnsaved());
    EXPECT_TRUE(log.Lines().empty());
}

// In a forked child: a file size limit makes the writes fail as a full disk does.
int FullDiskScenario(const std::string& path) {
    // Each check returns a number of its own, so the exit status tells which one failed; 0 means
    // that all held.
    Log log;
    {
        auto store = SqliteStore::Open(path, log);
        GameServicesTables tables(store->Connection(), path, log);
        tables.AddScore("Score", 1, "d1");
        // By default this signal ends a process that writes past its file size limit. Ignored, the
        // write fails with an error instead, which the tables can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is changed. The hard one stays as it was, so the old value can be
        // set again without special rights.
        const rlim_t unlimited = limit.rlim_cur;
        // The store, its tables and the first score were written before this; from here on a write
        // past the first byte of a file fails.
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        tables.AddScore("Score", 2, "d2");
        if (!tables.HasUnsaved()) return 1;
        // The unsaved score counts in this run, beside the one already in the file.
        if (tables.Scores("Score").size() != 2) return 2;
        if (log.Lines().size() != 1) return 3;
        // Every save fails alike: one line, then a count.
        tables.AddAchievement("First clear", "d");
        if (log.Lines().size() != 1) return 6;
        limit.rlim_cur = unlimited;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // With room again, this save also writes the score and the achievement held back before
        // it.
        tables.AddScore("Score", 3, "d3");
        if (tables.HasUnsaved()) return 4;
        // The two failed saves are the score of 2 and the achievement. The log now has the first
        // failure's line and this closing one, with nothing for the second failure.
        if (log.Lines().size() != 2 || !log.Mentions("after 2 failed save(s)")) return 7;
    }
    // A new start has only the file to read from, so finding three scores proves that the one that
    // failed was written later.
    auto store = SqliteStore::Open(path, log);
    GameServicesTables tables(store->Connection(), path, log);
    return tables.Scores("Score").size() == 3 ? 0 : 5;
}

TEST_F(GameServicesTablesTest, AFailedSaveIsKeptAndRetriedWithTheNext) {
    // EXPECT_EXIT runs this in a child process, so the ignored signal and the file size limit do
    // not reach the other tests. _exit passes the scenario's number on as the exit status.
    EXPECT_EXIT(::_exit(FullDiskScenario(path)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qv
