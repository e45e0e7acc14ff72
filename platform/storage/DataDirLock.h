#pragma once
// One owner per data folder. Two copies of the game writing one settings file would
// each save the values they cached at start, so the last to save wins and the other's
// coins and best score are lost; the owner is settled by an advisory lock instead.
//   [X] flock on a lock file: the kernel drops it when the process dies, even by SIGKILL,
//       so a crashed copy never leaves the folder locked.
//   [X] Taken without waiting: a second copy learns at once that the folder is in use.
//   [ ] No lock over network file systems that do not pass flock on (the file still opens).
#include <string>

namespace qv {

class DataDirLock {
public:
    enum class State {
        /// Nothing tried yet, or released.
        NONE,
        /// This process owns the folder until the lock is destroyed or released.
        OWNED,
        /// Another process (or another lock in this one) owns the folder.
        HELD_ELSEWHERE,
        /// The lock file cannot be made or locked (read-only folder, not a regular file).
        UNAVAILABLE,
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    /// Tries once to lock the file at lockPath, creating it (mode 0600) when missing. The
    /// folder must exist. The lock belongs to this object's open file: a second Acquire of
    /// the same path, even in this process, finds it HELD_ELSEWHERE.
    static DataDirLock Acquire(const std::string& lockPath);

    State GetState() const { return state_; }
    bool Owned() const { return state_ == State::OWNED; }
    /// Why the lock is not owned: "" when owned, else one short reason.
    const std::string& Problem() const { return problem_; }
    /// Gives the folder up; the file stays, so the next owner need not create it.
    void Release();

private:
    int fd_ = -1;
    State state_ = State::NONE;
    std::string problem_;
};

}  // namespace qv
