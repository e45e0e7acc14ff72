#pragma once
// Settings kept in an SQLite database file, safe against the process being killed
// at any moment and against a damaged file.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Result.h"
#include "platform/storage/DataDirLock.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"

struct sqlite3;

namespace qv {

/// A KeyValueStore backed by one SQLite file. Every Set/Delete is committed to disk
/// before it returns; reads come from a cache loaded at open. The file has one owner at a
/// time: Open first takes an advisory lock on path + ".lock", so no other process (and no
/// other store in this one) writes it meanwhile. Not thread-safe.
class SqliteStore : public KeyValueStore {
public:
    /// What Open does when another process owns the file.
    enum class WhenHeld {
        /// Reads what the file holds (never changing it) and works in memory, with one
        /// error line.
        PLAY_FROM_MEMORY,
        /// Logs nothing and loads nothing: the caller tells the player and stops.
        GIVE_UP,
    };
    /// Opens or creates the store at path, creating missing parent folders. Never fails:
    /// a damaged file (not a database, failed integrity check, unusable schema, read
    /// error) is moved aside to path + ".damaged-YYYYMMDD-HHMMSS[-N]" with its companions,
    /// an error naming the new path is logged, and a fresh store starts from defaults.
    /// When the file cannot be written (another copy owns it, a full disk, a read-only
    /// folder or file) its values are still read without changing it, one error line
    /// says so, and the store works in memory for this run: IsPersistent() is false and
    /// every write reports LastWriteFailed(). Something other than a regular file at path
    /// (a FIFO, a folder, a socket) is left alone, likewise with one line. log must
    /// outlive the store.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, Log& log,
                                             WhenHeld whenHeld = WhenHeld::PLAY_FROM_MEMORY);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    /// All changes in one transaction (one commit, one sync).
    void Write(const Changes& changes) override;
    std::map<std::string, Value> Entries() const override { return cache_.Entries(); }

    /// True when the latest Set/Delete/Flush left some change not on disk (disk full,
    /// read-only, memory-only store). The value still reads back for this run, and
    /// every later write retries the unsaved keys.
    bool LastWriteFailed() const { return lastWriteFailed_; }
    /// True when changes reach a file; false for the in-memory fallback.
    bool IsPersistent() const { return db_ != nullptr; }
    /// Retries saving every key whose save failed; true when all changes are on disk
    /// (never for the in-memory fallback).
    bool Flush();
    /// The database file path given to Open.
    const std::string& Path() const { return path_; }
    /// Another process owned the file when the store opened (see WhenHeld).
    bool HeldByAnotherCopy() const {
        return lock_.GetState() == DataDirLock::State::HELD_ELSEWHERE;
    }
    /// The open database, for the tables of other services kept in the same file; null
    /// when the store works in memory. Use this one connection (the folder's lock belongs
    /// to this store) and leave its kv table to the store.
    sqlite3* Connection() const { return db_; }

private:
    SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}
    /// Why the file could not be used.
    struct OpenProblem {
        std::string reason;
        bool damaged = false;  // The file itself is at fault, not the folder or a lock.
    };
    /// Opens, checks and loads path_; leaves db_ null and the cache empty on failure.
    Result<void, OpenProblem> TryOpen();
    /// Fills the cache from the table; an SQLite result code.
    int Load();
    /// Fills the cache from the file without writing anything to it; "" or the reason.
    std::string LoadReadOnly();
    /// Lets the write-ahead log give back its pages, then the disk space they held.
    void Checkpoint();
    void Close();
    void Changed(const std::string& key);
    /// Writes every pending key in one transaction.
    Result<> WritePending();

    std::string path_;
    Log& log_;
    DataDirLock lock_;
    sqlite3* db_ = nullptr;
    MemoryStore cache_;
    std::set<std::string> pending_;  // Keys whose latest change is not on disk yet.
    bool lastWriteFailed_ = false;
    int lastErrorCode_ = 0;  // Extended SQLite code of the latest failed write.
    // Failed saves since the last success: the first is logged, the rest are counted.
    long long failedSaves_ = 0;
};

}  // namespace qv
