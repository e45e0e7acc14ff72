#include "platform/storage/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qv {

DataDirLock::~DataDirLock() {
    Release();
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::NONE)),
      problem_(std::move(other.problem_)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::NONE);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

DataDirLock DataDirLock::Acquire(const std::string& lockPath) {
    DataDirLock lock;
    auto unavailable = [&lock, &lockPath](const std::string& why) {
        lock.Release();
        lock.state_ = State::UNAVAILABLE;
        lock.problem_ = "cannot lock " + lockPath + " (" + why + ")";
        return std::move(lock);
    };
    // O_NONBLOCK: a FIFO put in its place must not hang the start. O_NOFOLLOW: the lock
    // is the file in the folder, not wherever a link points.
    lock.fd_ =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
    // A read-only folder may still hold the file from an earlier run; a shared open
    // descriptor locks just the same.
    if (lock.fd_ < 0 && (errno == EROFS || errno == EACCES))
        lock.fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (lock.fd_ < 0) return unavailable(std::strerror(errno));
    struct stat info {};
    if (::fstat(lock.fd_, &info) != 0) return unavailable(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return unavailable("not a regular file");
    int rc = 0;
    do {
        rc = ::flock(lock.fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno != EWOULDBLOCK) return unavailable(std::strerror(errno));
        lock.Release();
        lock.state_ = State::HELD_ELSEWHERE;
        lock.problem_ = lockPath + " is locked by another process";
        return lock;
    }
    lock.state_ = State::OWNED;
    return lock;
}

void DataDirLock::Release() {
    // Closing the only descriptor of the open file drops the lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::NONE;
    problem_.clear();
}

}  // namespace qv
