#pragma once
// Settings kept in an SQLite database file, safe against the process being killed
// at any moment and against a damaged file.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Result.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"

struct sqlite3;

namespace qv {

/// A KeyValueStore backed by one SQLite file. Every Set/Delete is committed to disk
/// before it returns; reads come from a cache loaded at open, so changes made by another
/// process after that are not seen. Not thread-safe.
class SqliteStore : public KeyValueStore {
public:
    /// Opens or creates the store at path, creating missing parent folders. Never fails:
    /// a damaged file (not a database, failed integrity check, unusable schema, read
    /// error) is moved aside to path + ".damaged-YYYYMMDD-HHMMSS[-N]" with its companions,
    /// an error naming the new path is logged, and a fresh store starts from defaults.
    /// When no file can be used (folder not writable, file locked, path empty) the error
    /// is logged and the store works in memory for this run: IsPersistent() is false and
    /// every write reports LastWriteFailed(). log must outlive the store.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, Log& log);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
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
    void Close();
    void Changed(const std::string& key);
    /// Writes every pending key in one transaction.
    Result<> WritePending();

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    MemoryStore cache_;
    std::set<std::string> pending_;  // Keys whose latest change is not on disk yet.
    bool lastWriteFailed_ = false;
};

}  // namespace qv
