#include "platform/storage/MoveAside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv {

namespace {

// The files SQLite may keep next to a database file.
const char* const SQLITE_COMPANION_SUFFIXES[] = {"-wal", "-shm", "-journal"};

constexpr int MAX_ATTEMPTS = 1000;

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool AnyTaken(const std::string& base) {
    if (PathExists(base)) return true;
    for (const char* suffix : SQLITE_COMPANION_SUFFIXES) {
        if (PathExists(base + suffix)) return true;
    }
    return false;
}

// Renames from to to unless to exists; returns 0 or an errno value. link() fails with
// EEXIST atomically, so a file that appears meanwhile is never replaced.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return 0;
        const int error = errno;
        ::unlink(to.c_str());  // Only drops the second name; the data stays under from.
        return error;
    }
    if (errno == EEXIST) return EEXIST;
    // Some file systems have no hard links; the folder belongs to one game process, so
    // checking right before the rename is enough there.
    if (PathExists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

Result<std::string> MoveAside(const std::string& path, const std::string& tag) {
    const std::string stem = path + "." + tag;
    for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
        const std::string target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (AnyTaken(target)) continue;
        // Companions keep their suffix, so the moved set still opens as one database.
        bool movedAny = false;
        for (const char* suffix : SQLITE_COMPANION_SUFFIXES) {
            const std::string companion = path + suffix;
            if (!PathExists(companion)) continue;
            const int error = MoveNoReplace(companion, target + suffix);
            if (error != 0) {
                return Fail("cannot move " + companion + " to " + target + suffix + ": " +
                            std::strerror(error));
            }
            movedAny = true;
        }
        if (!PathExists(path)) return movedAny ? target : std::string();
        const int error = MoveNoReplace(path, target);
        if (error == 0) return target;
        return Fail("cannot move " + path + " to " + target + ": " + std::strerror(error));
    }
    return Fail("no free name like " + stem);
}

}  // namespace qv
