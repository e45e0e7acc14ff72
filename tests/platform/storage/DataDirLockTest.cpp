// One owner per data folder: the lock is exclusive across open files and processes,
// and a dead owner never leaves it behind.
#include "platform/storage/DataDirLock.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/platform/storage/StorageTestFiles.h"

namespace qv {
namespace {

class DataDirLockTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Built from dir, so dir has to be declared first.
    std::string path = dir.File("settings.db.lock");
};

TEST_F(DataDirLockTest, TheFirstLockOwnsTheFolderUntilReleased) {
    DataDirLock first = DataDirLock::Acquire(path);
    ASSERT_TRUE(first.Owned()) << first.Problem();
    // A second open of the same file conflicts even inside one process.
    DataDirLock second = DataDirLock::Acquire(path);
    EXPECT_EQ(second.GetState(), DataDirLock::State::HELD_ELSEWHERE);
    EXPECT_NE(second.Problem().find(path), std::string::npos);
    first.Release();
    // The refused second lock is still alive here, so this also shows that a failed attempt holds
    // nothing that blocks a later one.
    EXPECT_TRUE(DataDirLock::Acquire(path).Owned());
}

TEST_F(DataDirLockTest, AMovedLockKeepsOwningAndTheMovedFromOneOwnsNothing) {
    DataDirLock first = DataDirLock::Acquire(path);
    DataDirLock moved = std::move(first);
    EXPECT_TRUE(moved.Owned());
    EXPECT_EQ(first.GetState(), DataDirLock::State::NONE);  // NOLINT(bugprone-use-after-move)
    // Releasing the moved-from lock must not free the folder: moved still owns it, so the next
    // Acquire is refused.
    first.Release();
    EXPECT_FALSE(DataDirLock::Acquire(path).Owned());
}

// The child takes the lock, reports the result through the pipe and sleeps until it is killed.
// SIGKILL runs no destructor, so the lock can only be freed by the system closing the dead
// process's files.
TEST_F(DataDirLockTest, AnOwnerKilledOutrightFreesTheFolder) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataDirLock held = DataDirLock::Acquire(path);
        const char owned = held.Owned() ? 'y' : 'n';
        // _exit leaves the child at once, without running the parent's test teardown in the copy.
        if (::write(ready[1], &owned, 1) != 1) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char owned = 0;
    // Blocks until the child has tried the lock, so the check below cannot run too early.
    ASSERT_EQ(::read(ready[0], &owned, 1), 1);
    EXPECT_EQ(owned, 'y');
    EXPECT_EQ(DataDirLock::Acquire(path).GetState(), DataDirLock::State::HELD_ELSEWHERE);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // waitpid has returned, so the child has ended and its files are closed; an earlier attempt
    // could still find the lock held.
    EXPECT_TRUE(DataDirLock::Acquire(path).Owned());
}

TEST_F(DataDirLockTest, SomethingOtherThanAFileInItsPlaceIsUnavailableAndLeftAlone) {
    struct Case {
        const char* name;
        bool (*make)(const std::string&);
    };
    // Each maker captures nothing, which lets it convert to the plain function pointer in Case,
    // and returns false if the odd object could not be made.
    const Case cases[] = {
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"link", [](const std::string& p) { return ::symlink("/tmp", p.c_str()) == 0; }},
        {"socket",
         [](const std::string& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // copy adds no terminator. Stopping one byte short leaves the last byte of the zeroed
             // address as the end of the text.
             p.copy(address.sun_path, sizeof address.sun_path - 1);
             const bool bound =
                 ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             // Closing a bound Unix socket does not remove its name, so the socket file stays at p
             // for Acquire to meet.
             return bound;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string odd = dir.File(std::string("odd-") + c.name);
        ASSERT_TRUE(c.make(odd));
        DataDirLock lock = DataDirLock::Acquire(odd);
        EXPECT_EQ(lock.GetState(), DataDirLock::State::UNAVAILABLE);
        EXPECT_NE(lock.Problem().find(odd), std::string::npos);
        struct stat info {};
        // lstat looks at the name itself, where stat would follow the link to /tmp and succeed for
        // the target. Zero means that something still stands at that name after the refusal.
        EXPECT_EQ(::lstat(odd.c_str(), &info), 0);
    }
}

}  // namespace
}  // namespace qv
