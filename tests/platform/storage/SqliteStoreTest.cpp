// The file-backed store: persistence, damaged files, unusable folders, failed writes.
#include "platform/storage/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "tests/platform/storage/AwkwardValues.h"
#include "tests/platform/storage/StorageTestFiles.h"

namespace qv {
namespace {

// Each test gets a fresh folder, a path inside it and an empty log. The folder goes when the
// fixture is destroyed, after the stores a test holds as locals have closed.
class SqliteStoreTest : public ::testing::Test {
protected:
    // Reads path at the time of the call, so a test that assigns path first opens a different
    // file. Stores opened here share one log, so errors add up across reopenings until
    // log.Clear().
    std::unique_ptr<SqliteStore> Open() { return SqliteStore::Open(path, log); }

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> errors;
        for (const LogLine& line : log.Lines()) {
            if (line.level == LogLevel::ERROR) errors.push_back(line.text);
        }
        return errors;
    }

    /// The full paths of files moved aside as damaged (main files, not companions).
    std::vector<std::string> DamagedFiles() const {
        std::vector<std::string> paths;
        // The folder listing comes in no fixed order, so callers may count the results but must
        // not rely on which file is first.
        for (const std::string& name : test::ListFolder(dir.Path(), "settings.db.damaged-")) {
            // Companions carry the same prefix as the main file: "settings.db.damaged-X-wal" would
            // otherwise count as a second damaged file.
            if (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos &&
                name.find("-journal") == std::string::npos) {
                paths.push_back(dir.File(name));
            }
        }
        return paths;
    }

    // Must stay declared before path, whose initializer calls dir.File(); members are built in
    // declaration order.
    test::TempDir dir;
    std::string path = dir.File("settings.db");
    Log log;
};

// Runs a raw SQL script against a database file, outside the store.
void RunSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves just this helper; the calling test carries on, so later checks there
    // may fail as a consequence.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The keys a database file holds, read outside the store, in order.
std::vector<std::string> KeysInFile(const std::string& file) {
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    // Read-only mode keeps this check from creating the file. A file that cannot be opened gives
    // an empty list rather than a test failure.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT key FROM kv ORDER BY key",
            [](void* out, int, char** values, char**) {
                // The lambda has to convert to a plain C function pointer, so it captures nothing
                // and gets the vector through the void pointer. Returning anything but 0 would
                // stop the query.
                static_cast<std::vector<std::string>*>(out)->emplace_back(values[0]);
                return 0;
            },
            &keys, nullptr);
    }
    sqlite3_close(db);
    return keys;
}

TEST_F(SqliteStoreTest, ValuesSurviveReopen) {
    {
        // The block closes this store before the second one opens, so the values checked below
        // must come from the file.
        auto store = Open();
        for (const auto& entry : test::AwkwardStrings())
            store->SetString(entry.key, entry.value);
        for (const auto& entry : test::AwkwardInts())
            store->SetInt(entry.key, entry.value);
        // One key is written as a string and then as an int. After reopening, the int must be
        // there and GetString must give its default, which shows that the old string did not stay
        // beside it.
        store->SetString("KindChange", "text");
        store->SetInt("KindChange", 3);
        store->SetInt("Deleted", 1);
        store->DeleteKey("Deleted");
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_FALSE(store->LastWriteFailed());
    }
    auto store = Open();
    for (const auto& entry : test::AwkwardStrings())
        EXPECT_EQ(store->GetString(entry.key, "absent"), entry.value) << entry.key;
    for (const auto& entry : test::AwkwardInts())
        EXPECT_EQ(store->GetInt(entry.key, -99), entry.value) << entry.key;
    EXPECT_EQ(store->GetInt("KindChange"), 3);
    EXPECT_EQ(store->GetString("KindChange", "int"), "int");
    EXPECT_FALSE(store->HasKey("Deleted"));
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SqliteStoreTest, EachWriteIsInTheFileBeforeTheCallReturns) {
    // The writer stays open while the reader looks, so a store that saved its changes just on
    // closing would fail here.
    auto writer = Open();
    writer->SetInt("HIGHSCORE", 900);
    writer->SetString("Name", "x");
    writer->DeleteKey("Name");
    // A second connection sees only what was committed.
    auto reader = Open();
    EXPECT_EQ(reader->GetInt("HIGHSCORE"), 900);
    EXPECT_FALSE(reader->HasKey("Name"));
}

TEST_F(SqliteStoreTest, AWriteOfSeveralChangesIsOneCommitThatTheNextRunReads) {
    {
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        store->SetString("SavedGame", "before the turn");
        // Counting starts after the first SetString has been saved, so the expected 1 belongs to
        // Write() alone.
        int commits = 0;
        // SQLite calls this hook whenever the connection is about to commit. Returning 0 lets the
        // commit go ahead; any other value would turn it into a rollback.
        sqlite3_commit_hook(
            store->Connection(),
            [](void* count) {
                ++*static_cast<int*>(count);
                return 0;
            },
            &commits);
        store->Write(
            {{"TAVRO_COINS", 2}, {"HIGHSCORE", 12}, {"SavedGame", std::string("after the turn")}});
        EXPECT_EQ(commits, 1) << "a kill between commits would split the turn";
        EXPECT_FALSE(store->LastWriteFailed());
        // commits is destroyed before store, so the hook must be gone by then, or a commit during
        // closing would write to a dead variable.
        sqlite3_commit_hook(store->Connection(), nullptr, nullptr);
    }
    auto again = Open();
    EXPECT_EQ(again->GetInt("TAVRO_COINS"), 2);
    EXPECT_EQ(again->GetInt("HIGHSCORE"), 12);
    EXPECT_EQ(again->GetString("SavedGame"), "after the turn");
}

TEST_F(SqliteStoreTest, CreatesMissingParentFolders) {
    path = dir.File("a/b/c/settings.db");
    // The temporary store closes at the end of this statement, so the next line reads the value
    // through a new one.
    Open()->SetInt("HIGHSCORE", 5);
    EXPECT_EQ(Open()->GetInt("HIGHSCORE"), 5);
    EXPECT_TRUE(ErrorLines().empty());
}

// The bytes of a real store holding many keys, so it spans several pages.
std::string FullStoreBytes(const std::string& scratchDir) {
    Log log;
    const std::string file = scratchDir + "/full.db";
    {
        // 300 values of 200 bytes make 60,000 bytes, far more than one page. The block closes the
        // store before the file is read, since an open connection may still hold pages in a
        // companion file.
        auto store = SqliteStore::Open(file, log);
        for (int i = 0; i < 300; ++i)
            store->SetString("K" + std::to_string(i), std::string(200, 'v'));
    }
    return test::ReadFile(file);
}

std::string ForeignDatabaseBytes(const std::string& scratchDir, const char* sql) {
    const std::string file = scratchDir + "/foreign.db";
    RunSql(file, sql);
    return test::ReadFile(file);
}

// One way for the file to be unusable. bytes builds the content in a scratch folder of its own, so
// its helper files never appear in the folder under test.
struct DamageCase {
    const char* name;
    std::function<std::string(const std::string& scratchDir)> bytes;
};

// Three kinds of input that must end alike: bytes that are no database, a real store that was
// broken afterwards, and healthy databases this store cannot use.
const DamageCase DAMAGE_CASES[] = {
    {"garbage",
     [](const std::string&) {
         // A fixed formula gives the same bytes on every run: index 0 gives 13, and index 1 gives
         // 7932 % 251 = 151. The start therefore never matches SQLite's header text.
         std::string bytes(5000, '\0');
         for (size_t i = 0; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
         return bytes;
     }},
    {"text", [](const std::string&) { return std::string("HIGHSCORE=5\n"); }},
    {"truncated",
     [](const std::string& scratch) {
         // The first half keeps a valid header, so the file still looks like a database while
         // pages it refers to are gone.
         const std::string full = FullStoreBytes(scratch);
         return full.substr(0, full.size() / 2);
     }},
    {"overwritten page",
     [](const std::string& scratch) {
         // Bytes 4096 to 8191 are the second page at SQLite's default page size. The header page
         // before them stays intact, so looking at the header alone would not show the damage.
         std::string full = FullStoreBytes(scratch);
         for (size_t i = 4096; i < 8192 && i < full.size(); ++i)
             full[i] = static_cast<char>(0xA5);
         return full;
     }},
    {"foreign database",
     [](const std::string& scratch) {
         return ForeignDatabaseBytes(scratch,
                                     "CREATE TABLE scores(name, points);"
                                     "INSERT INTO scores VALUES('x', 1);");
     }},
    {"newer schema",
     [](const std::string& scratch) {
         // The table has the expected columns and the application id equals that of the next case.
         // The version, 2 instead of 1, is what sets this file apart.
         return ForeignDatabaseBytes(scratch,
                                     "CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                                     "PRAGMA application_id=1364609878; PRAGMA user_version=2;");
     }},
    {"our marks but no usable table",
     [](const std::string& scratch) {
         // The id and version fit, but kv has no key or value column, so the marks alone must not
         // be enough to accept a file.
         return ForeignDatabaseBytes(scratch,
                                     "CREATE TABLE kv(name TEXT);"
                                     "PRAGMA application_id=1364609878; PRAGMA user_version=1;");
     }},
};

TEST_F(SqliteStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsFresh) {
    for (const DamageCase& damage : DAMAGE_CASES) {
        SCOPED_TRACE(damage.name);
        // A folder per case keeps the moved files of earlier cases out of the count.
        // DamagedFiles() looks in the fixture's folder, so the listing below is done by hand.
        test::TempDir caseDir;
        path = caseDir.File("settings.db");
        // The log is shared by all cases; without this the count of one error would hold for the
        // first case alone.
        log.Clear();
        test::TempDir scratch;
        const std::string original = damage.bytes(scratch.Path());
        test::WriteFile(path, original);

        auto store = Open();
        std::vector<std::string> moved;
        for (const std::string& name : test::ListFolder(caseDir.Path(), "settings.db.damaged-"))
            moved.push_back(caseDir.File(name));
        // Companions are not filtered out here, so this also shows that nothing but the main file
        // was moved. ASSERT guards the moved[0] below, and a failure ends the remaining cases too.
        ASSERT_EQ(moved.size(), 1u);
        // Compared as a truth value: a mismatch would print every byte.
        EXPECT_TRUE(test::ReadFile(moved[0]) == original) << moved[0];
        const std::vector<std::string> errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(moved[0]), std::string::npos) << errors[0];

        EXPECT_TRUE(store->IsPersistent());
        // K0 is the first key FullStoreBytes() writes, so its absence shows that nothing was
        // salvaged from the truncated or overwritten store.
        EXPECT_FALSE(store->HasKey("K0"));
        EXPECT_EQ(store->GetInt("HIGHSCORE", 7), 7);
        store->SetInt("HIGHSCORE", 8);
        store.reset();
        EXPECT_EQ(Open()->GetInt("HIGHSCORE"), 8);
        // Still the one error from the first opening: the fresh file is accepted on reopening and
        // nothing more is reported.
        EXPECT_EQ(ErrorLines().size(), 1u);
    }
}

TEST_F(SqliteStoreTest, SecondDamageGetsItsOwnName) {
    test::WriteFile(path, "first damage");
    // The returned store is dropped at once, so it is closed before the next line overwrites the
    // file it had just created.
    Open();
    test::WriteFile(path, "second damage");
    Open();
    const std::vector<std::string> moved = DamagedFiles();
    ASSERT_EQ(moved.size(), 2u);
    // Either file may be listed first, so the test asks that the two differ and that each holds
    // one of the two known texts.
    EXPECT_NE(test::ReadFile(moved[0]), test::ReadFile(moved[1]));
    for (const std::string& file : moved) {
        const std::string bytes = test::ReadFile(file);
        EXPECT_TRUE(bytes == "first damage" || bytes == "second damage") << file;
    }
    EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(SqliteStoreTest, StaleCompanionsMoveWithTheDamagedFile) {
    // Companions left beside the new database would be taken by SQLite as belonging to it. They
    // must move under the damaged file's new name, keeping their suffixes.
    test::WriteFile(path, "not a database");
    test::WriteFile(path + "-wal", "stale wal");
    test::WriteFile(path + "-journal", "stale journal");
    auto store = Open();
    const std::vector<std::string> moved = DamagedFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(test::ReadFile(moved[0] + "-wal"), "stale wal");
    EXPECT_EQ(test::ReadFile(moved[0] + "-journal"), "stale journal");
    // Compared by content, not by absence: the fresh store may have a -wal file of its own, and a
    // missing file reads as "".
    EXPECT_NE(test::ReadFile(path + "-wal"), "stale wal");
    store->SetInt("HIGHSCORE", 3);
    EXPECT_FALSE(store->LastWriteFailed());
}

TEST_F(SqliteStoreTest, JournalWithoutItsDatabaseIsMovedAside) {
    test::WriteFile(path + "-journal", "journal of a lost file");
    auto store = Open();
    // The prefix is "orphaned-" instead of "damaged-", because there is no main file to call
    // damaged.
    const std::vector<std::string> moved = test::ListFolder(dir.Path(), "settings.db.orphaned-");
    ASSERT_EQ(moved.size(), 1u);
    const std::string movedJournal = dir.File(moved[0]);
    EXPECT_EQ(test::ReadFile(movedJournal), "journal of a lost file");
    const std::string suffix = "-journal";
    // Without this guard a shorter name would make the subtraction below wrap around and substr
    // throw.
    ASSERT_GT(movedJournal.size(), suffix.size());
    EXPECT_EQ(movedJournal.substr(movedJournal.size() - suffix.size()), suffix);
    // The log names the common base, so for "settings.db.orphaned-X-journal" the text to find ends
    // in "orphaned-X".
    EXPECT_TRUE(log.Mentions(movedJournal.substr(0, movedJournal.size() - suffix.size())));
    store->SetInt("HIGHSCORE", 3);
    EXPECT_EQ(Open()->GetInt("HIGHSCORE"), 3);
}

TEST_F(SqliteStoreTest, UnusableFolderFallsBackToMemory) {
    test::WriteFile(dir.File("file"), "a file, not a folder");
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"parent is a file", dir.File("file/settings.db")},
        {"ancestor is a file", dir.File("file/deeper/settings.db")},
        {"empty path", ""},
    };
    for (const Case& unusable : cases) {
        SCOPED_TRACE(unusable.name);
        log.Clear();
        auto store = SqliteStore::Open(unusable.path, log);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->IsPersistent());
        store->SetInt("HIGHSCORE", 12);
        // In memory a save still counts as failed, though the value can be read back for the rest
        // of the run.
        EXPECT_TRUE(store->LastWriteFailed());
        EXPECT_EQ(store->GetInt("HIGHSCORE"), 12);
        EXPECT_EQ(ErrorLines().size(), 1u);
        EXPECT_TRUE(log.Mentions(unusable.path));
    }
}

TEST_F(SqliteStoreTest, ReadOnlyFolderFallsBackToMemory) {
    // Root may write whatever the mode bits say, so the folder below would not be locked for it.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const std::string locked = dir.File("locked");
    // Mode 0500 lets the owner list and enter the folder but create nothing in it. TempDir unlocks
    // it again when cleaning up.
    ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
    path = locked + "/settings.db";
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    store->SetString("Name", "kept in memory");
    EXPECT_EQ(store->GetString("Name"), "kept in memory");
    EXPECT_TRUE(log.Mentions(path));
}

// A row the file refuses fails the save even where the transaction around it could still
// commit: nothing of that save reaches the file, the values stay for this run, and the
// first save after the cause has gone writes them all.
TEST_F(SqliteStoreTest, ARowTheFileRefusesFailsTheWholeSaveAndIsRetried) {
    auto store = Open();
    store->SetInt("Before", 1);
    ASSERT_FALSE(store->LastWriteFailed());
    // The trigger is added through a second connection while the store is open. RAISE(ABORT)
    // undoes just the failing statement and leaves its transaction open, so the store itself has
    // to give up the whole save.
    RunSql(path,
           "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'Refused' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    store->SetInt("Refused", 7);
    EXPECT_TRUE(store->LastWriteFailed());
    EXPECT_EQ(store->GetInt("Refused"), 7);
    // Saved together with the refused row, all or nothing.
    store->SetInt("Other", 2);
    // The trigger would let "Other" through; the save fails because the pending "Refused" row is
    // written along with it.
    EXPECT_TRUE(store->LastWriteFailed());
    EXPECT_EQ(KeysInFile(path), (std::vector<std::string>{"Before"}));
    const std::vector<std::string> errors = ErrorLines();
    // Two saves failed, yet one error is logged, and it names the key that was refused.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Refused\""), std::string::npos) << errors[0];

    RunSql(path, "DROP TRIGGER refuse;");
    // This save carries three rows: the two kept from the failed saves and "After" itself.
    store->SetInt("After", 3);
    EXPECT_FALSE(store->LastWriteFailed());
    EXPECT_EQ(KeysInFile(path), (std::vector<std::string>{"After", "Before", "Other", "Refused"}));
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("Refused"), 7);
    EXPECT_EQ(reopened->GetInt("Other"), 2);
}

// Runs in a forked child (the file size limit must not touch the test program); returns
// 0 when every step behaves, else the number of the step that did not.
int FailedWriteScenario(const std::string& path) {
    Log log;
    auto store = SqliteStore::Open(path, log);
    store->SetInt("Before", 1);
    if (store->LastWriteFailed()) return 1;
    // A file size limit of one byte makes every file write fail, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // The default action of SIGXFSZ would end the process. With the signal ignored, a write beyond
    // the limit returns an error the store can handle.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // back to this value later.
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string big(20000, 'b');
    store->SetString("Big", big);
    if (!store->LastWriteFailed()) return 2;
    if (store->GetString("Big") != big) return 3;
    // One line in total also means that opening the store and saving "Before" logged nothing.
    if (log.Lines().size() != 1 || !log.Mentions("\"Big\"")) return 4;
    // Every save fails alike while the disk is full; the log tells it once.
    for (int i = 0; i < 20; ++i) {
        // Each round replaces the pending value, so 19 is what must reach the file. These 20
        // failures and the one for "Big" make the 21 expected in the message below.
        store->SetInt("Coins", i);
        if (!store->LastWriteFailed()) return 8;
    }
    if (log.Lines().size() != 1) return 9;
    limit.rlim_cur = unlimited;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    store->SetInt("After", 2);
    if (store->LastWriteFailed()) return 5;
    // ... and once more when it clears, with the count.
    if (log.Lines().size() != 2 || !log.Mentions("after 21 failed save")) return 10;
    store.reset();
    auto reopened = SqliteStore::Open(path, log);
    if (reopened->GetString("Big") != big || reopened->GetInt("After") != 2 ||
        reopened->GetInt("Before") != 1 || reopened->GetInt("Coins") != 19)
        return 6;
    // Reopening must add no line of its own, so the count stays at two.
    return log.Lines().size() == 2 ? 0 : 7;
}

TEST_F(SqliteStoreTest, FailedWriteIsReportedKeptAndRetried) {
    // EXPECT_EXIT runs the statement in a child process, and the scenario's step number becomes
    // its exit code. _exit skips the exit handlers the child inherited from the test program.
    EXPECT_EXIT(::_exit(FailedWriteScenario(path)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qv
