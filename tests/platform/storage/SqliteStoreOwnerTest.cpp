// What the store does when it cannot be the file's only writer: another copy owns the
// folder, something other than a file stands at the path, or the disk is full.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/storage/SqliteStore.h"
#include "tests/platform/storage/StorageTestFiles.h"

namespace qv {
namespace {

// Runs scenario in a forked child and returns its exit status: the file size limit, a
// mount or a hang must not reach the test program. A child still busy after `seconds`
// is ended by its alarm (status -1).
int InChild(const std::function<int()>& scenario, unsigned seconds = 20) {
    // The child works on a copy of the fixture, so what it adds to log never reaches the parent.
    // It leaves through _exit, which skips the destructors; otherwise the child would delete the
    // temporary folder that the parent still uses.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(scenario());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status keeps only eight bits, so scenarios return small numbers. A child ended by a
    // signal, such as its alarm, has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit status of a child that could not set up what it needed.
constexpr int NOT_HERE = 77;

// A private tmpfs of `kilobytes` at folder, visible to this (child) process only.
bool MountSmallDisk(const std::string& folder, int kilobytes) {
    // A new mount namespace usually needs privileges, so a refusal here is expected on some
    // machines and makes the caller skip its test.
    if (::unshare(CLONE_NEWNS) != 0) return false;
    // Mounts may be shared with the parent namespace even after unshare. Making the whole tree
    // private keeps the tmpfs from appearing outside the child.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string size = "size=" + std::to_string(kilobytes) + "k";
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

// Fills the disk under folder, then frees `keepFree` bytes of it again.
void FillDisk(const std::string& folder, off_t keepFree) {
    const std::string filler = folder + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(4096, 'f');
    // A short write still counts as progress; the loop ends when a write stores nothing or fails
    // because the disk is full.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    struct stat info {};
    ::fstat(fd, &info);
    // Cutting the end off the filler gives that room back: 400 KiB with 64 KiB to free becomes 336
    // KiB, and a filler no larger than keepFree is emptied. Failure ends the whole process, so
    // call this only inside a child.
    if (::ftruncate(fd, info.st_size > keepFree ? info.st_size - keepFree : 0) != 0) ::_exit(98);
    ::close(fd);
}

// Counts only error lines that begin with "storage:", so messages from elsewhere do not disturb
// the limits the tests set.
int StorageErrors(const Log& log) {
    int count = 0;
    for (const LogLine& line : log.Lines())
        count += line.level == LogLevel::ERROR && line.text.rfind("storage:", 0) == 0 ? 1 : 0;
    return count;
}

class SqliteStoreOwnerTest : public ::testing::Test {
protected:
    void StoreBest(int best) {
        Log quiet;
        // The store is a temporary that closes at the end of this statement, so the file has no
        // owner when the method returns. The separate log keeps the fixture's log empty for later
        // checks.
        SqliteStore::Open(path, quiet)->SetInt("HIGHSCORE", best);
    }

    test::TempDir dir;
    std::string path = dir.File("settings.db");
    Log log;
};

TEST_F(SqliteStoreOwnerTest, ASecondCopyReadsTheValuesButCannotOverwriteThem) {
    auto first = SqliteStore::Open(path, log);
    first->SetInt("HIGHSCORE", 6444);
    ASSERT_TRUE(first->IsPersistent());
    Log secondLog;
    auto second = SqliteStore::Open(path, secondLog);
    EXPECT_TRUE(second->HeldByAnotherCopy());
    EXPECT_FALSE(second->IsPersistent());
    // The second copy gets no database connection; the values it shows are ones it has loaded.
    EXPECT_EQ(second->Connection(), nullptr);
    EXPECT_EQ(second->GetInt("HIGHSCORE"), 6444);
    ASSERT_EQ(secondLog.Lines().size(), 1u);
    EXPECT_TRUE(secondLog.Mentions("already running with the data folder " + dir.Path()));
    // The first copy reaches a better score; the second saves what it had, and fails.
    first->SetInt("HIGHSCORE", 8635);
    second->SetInt("HIGHSCORE", 6445);
    EXPECT_TRUE(second->LastWriteFailed());
    // The second copy closes first, so anything it wrote on closing would also be caught by the
    // last check.
    second.reset();
    first.reset();
    EXPECT_EQ(SqliteStore::Open(path, log)->GetInt("HIGHSCORE"), 8635);
}

TEST_F(SqliteStoreOwnerTest, ACopyThatGivesUpLoadsAndLogsNothing) {
    auto first = SqliteStore::Open(path, log);
    first->SetInt("HIGHSCORE", 5);
    Log secondLog;
    auto second = SqliteStore::Open(path, secondLog, SqliteStore::WhenHeld::GIVE_UP);
    EXPECT_TRUE(second->HeldByAnotherCopy());
    // Giving up skips the load as well, so the key that the first copy stored is not seen.
    EXPECT_FALSE(second->HasKey("HIGHSCORE"));
    EXPECT_TRUE(secondLog.Lines().empty());
}

TEST_F(SqliteStoreOwnerTest, TheOwnerGoneTheNextCopyOwnsTheFile) {
    StoreBest(40);
    auto next = SqliteStore::Open(path, log);
    EXPECT_TRUE(next->IsPersistent());
    EXPECT_FALSE(next->HeldByAnotherCopy());
    EXPECT_NE(next->Connection(), nullptr);
    EXPECT_EQ(next->GetInt("HIGHSCORE"), 40);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SqliteStoreOwnerTest, SomethingOtherThanAFileAtAnyOfItsNamesIsLeftAloneAndPlayedFromMemory) {
    struct Kind {
        const char* kind;
        bool (*make)(const std::string& path, const std::string& elsewhere);
    };
    // Each maker reports whether it managed to create its object, so a failed setup is not
    // mistaken for a store that behaved well.
    const Kind kinds[] = {
        {"a FIFO",
         [](const std::string& p, const std::string&) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"a folder",
         [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0700) == 0; }},
        {"a socket",
         [](const std::string& p, const std::string&) {
             // Binding creates the socket's entry in the folder, and that entry remains after the
             // descriptor is closed.
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // std::string::copy adds no terminator. The structure starts zeroed and the last byte
             // is left alone, so the path stays terminated.
             p.copy(address.sun_path, sizeof address.sun_path - 1);
             const bool bound =
                 ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound;
         }},
        // A link to another copy's live file: both copies would think they own it.
        {"a symbolic link",
         [](const std::string& p, const std::string& elsewhere) {
             return ::symlink(elsewhere.c_str(), p.c_str()) == 0;
         }},
    };
    // The database, the three companion names SQLite can use and the store's lock file, each with
    // four kinds of object, make twenty combinations. Each gets its own folders.
    for (const char* suffix : {"", "-journal", "-wal", "-shm", ".lock"}) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(k.kind) + " at settings.db" + suffix);
            test::TempDir own;
            test::TempDir other;
            const std::string elsewhere = other.File("settings.db");
            {
                // The other copy's store closes at the end of this block, leaving a known value
                // that shows later whether its file was touched.
                Log otherLog;
                SqliteStore::Open(elsewhere, otherLog)->SetInt("TAVRO_COINS", 9);
            }
            const std::string odd = own.File(std::string("settings.db") + suffix);
            // The link points to the matching name in the other folder, such as "-wal" to "-wal".
            // The target need not exist for the link to be made.
            ASSERT_TRUE(k.make(odd, elsewhere + suffix));
            // A FIFO once hung the start for good: the child's alarm ends such a wait.
            const int status = InChild([&] {
                Log childLog;
                auto store = SqliteStore::Open(own.File("settings.db"), childLog);
                if (store->IsPersistent()) return 1;
                store->SetInt("TAVRO_COINS", 3);
                if (store->GetInt("TAVRO_COINS") != 3) return 2;
                if (childLog.Lines().size() != 1) return 3;
                if (!childLog.Mentions(odd) || !childLog.Mentions(k.kind)) return 4;
                return 0;
            });
            EXPECT_EQ(status, 0);
            struct stat info {};
            // lstat looks at the entry itself. stat would follow a link and report the regular
            // file behind it, or fail if there were none.
            ASSERT_EQ(::lstat(odd.c_str(), &info), 0) << "it was removed";
            EXPECT_FALSE(S_ISREG(info.st_mode));
            EXPECT_TRUE(test::ListFolder(own.Path(), "settings.db.damaged").empty());
            Log otherLog;
            EXPECT_EQ(SqliteStore::Open(elsewhere, otherLog)->GetInt("TAVRO_COINS"), 9)
                << "the file behind the link was changed";
        }
    }
}

TEST_F(SqliteStoreOwnerTest, AtAStartWithNoRoomToWriteTheStoredValuesStillShow) {
    StoreBest(8635);
    const int status = InChild([&] {
        // By default, exceeding the file size limit kills the process. With the signal ignored,
        // the write fails with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, to one byte, so practically every write to a file fails
        // while reading still works.
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto store = SqliteStore::Open(path, log);
        if (store->GetInt("HIGHSCORE") != 8635) return 1;
        if (store->IsPersistent()) return 2;
        if (StorageErrors(log) != 1 || !log.Mentions(path)) return 3;
        store->SetInt("HIGHSCORE", 9000);
        return store->GetInt("HIGHSCORE") == 9000 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(test::ListFolder(dir.Path(), "settings.db.damaged").empty());
    // The limit ended with the child, so this opens normally and must find the old score, not the
    // 9000 that the child held in memory.
    EXPECT_EQ(SqliteStore::Open(path, log)->GetInt("HIGHSCORE"), 8635);
}

TEST_F(SqliteStoreOwnerTest, OnANearlyFullDiskEverySaveStillLands) {
    const int status = InChild([&] {
        // The tmpfs covers the temporary folder for the child only and disappears when the child
        // exits.
        if (!MountSmallDisk(dir.Path(), 512)) return NOT_HERE;
        auto store = SqliteStore::Open(path, log);
        // The first save creates the database while there is still room; the disk is filled
        // afterwards.
        store->SetInt("HIGHSCORE", 0);
        // What a game leaves free: less than one write-ahead log of SQLite's default size.
        FillDisk(dir.Path(), 64 * 1024);
        // These 6000 saves would outgrow the free 64 KiB if the log were never folded back into
        // the database. The last round leaves 3000 and 3000 % 50 = 0.
        for (int i = 1; i <= 3000; ++i) {
            store->SetInt("HIGHSCORE", i);
            store->SetInt("TAVRO_COINS", i % 50);
            if (store->LastWriteFailed()) return 1;
        }
        if (StorageErrors(log) != 0) return 2;
        // The store must close first, or the reopened one would find the file held by another
        // copy.
        store.reset();
        auto reopened = SqliteStore::Open(path, log);
        if (reopened->GetInt("HIGHSCORE") != 3000 || reopened->GetInt("TAVRO_COINS") != 0) return 3;
        return StorageErrors(log) == 0 ? 0 : 4;
    });
    // The child cannot skip the test itself, so it passes this status back for the parent to act
    // on.
    if (status == NOT_HERE) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(status, 0);
}

TEST_F(SqliteStoreOwnerTest, AFullDiskFailsTheSavesWithOneLineAndTheValuesRemain) {
    const int status = InChild([&] {
        if (!MountSmallDisk(dir.Path(), 256)) return NOT_HERE;
        {
            auto store = SqliteStore::Open(path, log);
            store->SetInt("HIGHSCORE", 8635);
        }
        FillDisk(dir.Path(), 0);
        auto store = SqliteStore::Open(path, log);
        if (store->GetInt("HIGHSCORE") != 8635) return 1;
        // About 4 MB of text goes to a 256 KiB disk, so saves must fail even if the database file
        // has some room left inside.
        for (int i = 0; i < 500; ++i)
            store->SetString("Big" + std::to_string(i), std::string(8192, 'b'));
        // Up to two lines are accepted over the whole run, so failed saves must not log one line
        // each.
        if (StorageErrors(log) > 2) return 2;
        store.reset();
        return SqliteStore::Open(path, log)->GetInt("HIGHSCORE") == 8635 ? 0 : 3;
    });
    if (status == NOT_HERE) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(status, 0);
}

TEST_F(SqliteStoreOwnerTest, OnAReadOnlyDiskTheStoredValuesStillShow) {
    const int status = InChild([&] {
        if (!MountSmallDisk(dir.Path(), 256)) return NOT_HERE;
        {
            // This store has to close before the remount, since Linux refuses to make a file
            // system read-only while a file on it is open for writing.
            auto store = SqliteStore::Open(path, log);
            store->SetInt("HIGHSCORE", 8635);
            store->SetInt("TAVRO_COINS", 12);
        }
        if (::mount("tmpfs", dir.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return NOT_HERE;
        auto store = SqliteStore::Open(path, log);
        if (store->GetInt("HIGHSCORE") != 8635 || store->GetInt("TAVRO_COINS") != 12) return 1;
        if (store->IsPersistent()) return 2;
        if (StorageErrors(log) != 1 || !log.Mentions(path)) return 3;
        // A change still works for the rest of the run, although it cannot reach the disk.
        store->SetInt("TAVRO_COINS", 11);
        return store->GetInt("TAVRO_COINS") == 11 ? 0 : 4;
    });
    if (status == NOT_HERE) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace qv
