// A writer process killed at an arbitrary moment: the file stays intact and every
// write the writer saw return is present.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/storage/SqliteStore.h"
#include "tests/platform/storage/StorageTestFiles.h"

namespace qv {
namespace {

std::string RoundKey(int round, int index) {
    return "R" + std::to_string(round) + "-" + std::to_string(index);
}

// The child: writes until killed and reports each index once both its writes returned.
[[noreturn]] void WriteUntilKilled(const std::string& path, int round, int reportFd) {
    Log log;
    auto store = SqliteStore::Open(path, log);
    for (int i = 0;; ++i) {
        store->SetInt(RoundKey(round, i), i);
        store->SetString("LAST", std::to_string(i));
        if (store->LastWriteFailed() || ::write(reportFd, &i, sizeof i) != sizeof i) ::_exit(3);
    }
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

TEST(SqliteStoreCrash, KilledWriterLosesNothingItSawCommitted) {
    test::TempDir dir;
    const std::string path = dir.File("settings.db");
    // Each round kills after a different number of confirmed writes, reusing the file.
    const int killAfter[] = {1, 25, 200};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteUntilKilled(path, round, fds[1]);
        }
        ::close(fds[1]);
        int confirmed = -1;
        int index = 0;
        while (confirmed + 1 < killAfter[round] &&
               ::read(fds[0], &index, sizeof index) == sizeof index)
            confirmed = index;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Reports already in the pipe were confirmed before the kill.
        while (::read(fds[0], &index, sizeof index) == sizeof index)
            confirmed = index;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        ASSERT_GE(confirmed + 1, killAfter[round]);

        EXPECT_EQ(IntegrityCheck(path), "ok");
        Log log;
        auto store = SqliteStore::Open(path, log);
        EXPECT_TRUE(log.Lines().empty());
        for (int i = 0; i <= confirmed; ++i)
            ASSERT_EQ(store->GetInt(RoundKey(round, i), -1), i);
        // The write under way at the kill may or may not have landed.
        const int last = std::stoi(store->GetString("LAST", "-1"));
        EXPECT_TRUE(last == confirmed || last == confirmed + 1) << last;
        EXPECT_TRUE(test::ListFolder(dir.Path(), "settings.db.damaged").empty());
    }
}

}  // namespace
}  // namespace qv
