#include "platform/storage/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/storage/MoveAside.h"

namespace qv {

namespace {

// Durability choice: WAL with synchronous=FULL syncs the log at every commit, so a
// commit that returned survives a kill or power loss, and a kill mid-commit leaves a
// torn frame that recovery ignores by checksum. A rollback journal gives the same
// safety with more syncs per commit; SQLite keeps it when WAL is not available.
//
// The log is folded back into the file every 16 pages instead of SQLite's 1000: a 4 MB
// log fills a nearly full disk by itself, and then every save fails. Kept up to 128 KB
// between folds, it reuses its own blocks and asks the disk for nothing new.
constexpr const char* CONFIGURE_SQL =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
    " PRAGMA wal_autocheckpoint=16; PRAGMA journal_size_limit=131072;";
// application_id 0x51564B56 ("QVKV") marks the file as ours; user_version is the schema.
constexpr int APPLICATION_ID = 0x51564B56;
constexpr int SCHEMA_VERSION = 1;
constexpr const char* CREATE_SQL =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'text')));"
    "PRAGMA application_id=1364609878;"
    "PRAGMA user_version=1;"
    "COMMIT;";
// Another process of the game briefly holding the file should delay a write, not fail it.
constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr const char* IN_MEMORY = "; keeping settings in memory for this run";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return Statement(statement);
}

// A null destructor is SQLITE_STATIC: the bytes outlive the statement's single step.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), nullptr, SQLITE_UTF8);
}

// Keeps embedded zero bytes: the length comes from SQLite, not from strlen.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : "";
}

// False for a non-empty file without the SQLite magic. Checked before SQLite opens the
// file because SQLite may reset a -journal it cannot parse before it reports a foreign
// file, and those bytes must move aside intact. A missing or unreadable file is left
// to SQLite.
bool HasSqliteHeader(const std::string& path) {
    static const char MAGIC[] = "SQLite format 3";  // The 16 bytes include the final zero.
    char header[sizeof MAGIC] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(header, sizeof header);
    return file.gcount() == 0 ||
           (file.gcount() == sizeof header && std::memcmp(header, MAGIC, sizeof MAGIC) == 0);
}

// "a FIFO" and the like when path names something other than a regular file (which
// would hang the header check or fail obscurely); "" for a regular file or nothing. The
// name itself is looked at, not what a link points to: a link lets two copies reach one
// file through two folders, each sure it owns it.
std::string SpecialFileKind(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
    if (S_ISLNK(info.st_mode)) return "a symbolic link";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    return "not a regular file";
}

// A write refused for want of space: ENOSPC comes back as SQLITE_FULL, a file size
// limit (EFBIG) as a write error.
bool IsOutOfSpace(int extendedCode) {
    return (extendedCode & 0xff) == SQLITE_FULL || extendedCode == SQLITE_IOERR_WRITE ||
           extendedCode == SQLITE_IOERR_SHMSIZE || extendedCode == SQLITE_IOERR_TRUNCATE;
}

// The path as an SQLite URI path: '?', '#' and '%' would start a query, a fragment or
// an escape.
std::string UriPath(const std::string& path) {
    std::string uri;
    for (const char c : path) {
        if (c == '?') {
            uri += "%3f";
        } else if (c == '#') {
            uri += "%23";
        } else if (c == '%') {
            uri += "%25";
        } else {
            uri += c;
        }
    }
    return uri;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? "/" : path.substr(0, slash);
}

// The file itself is at fault, so moving it aside helps; other failures (no permission,
// lock held, disk full) would hit a fresh file just the same.
bool IsDamage(int extendedCode) {
    const int primary = extendedCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
           extendedCode == SQLITE_IOERR_READ || extendedCode == SQLITE_IOERR_SHORT_READ;
}

// The first column of the first row of a fixed query; rc receives the outcome.
std::string QueryText(sqlite3* db, const char* sql, int& rc) {
    Statement statement = Prepare(db, sql);
    rc = statement ? sqlite3_step(statement.get()) : sqlite3_extended_errcode(db);
    if (rc != SQLITE_ROW) return "";
    rc = SQLITE_OK;
    return ColumnText(statement.get(), 0);
}

// Creates every missing folder above path.
Result<> MakeParentFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return Fail(folder + ": " + std::strerror(errno));
        }
    }
    return {};
}

std::string TimeTag(const char* prefix) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(prefix) + stamp;
}

std::string KeyList(const std::set<std::string>& keys) {
    constexpr size_t SHOWN = 3;
    std::string list;
    size_t shown = 0;
    for (const std::string& key : keys) {
        if (shown == SHOWN) return list + " and " + std::to_string(keys.size() - SHOWN) + " more";
        list += (shown++ == 0 ? "\"" : ", \"") + key + "\"";
    }
    return list;
}

// A journal whose database is gone would be replayed into the fresh file, so it moves
// aside first; false when it is in the way and cannot move.
bool MoveOrphanedJournals(const std::string& path, Log& log) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 || errno != ENOENT) return true;
    const Result<std::string> moved = MoveAside(path, TimeTag("orphaned-"));
    if (!moved) {
        log.Error("storage: " + moved.Error().reason);
        return false;
    }
    if (!moved->empty()) {
        log.Error("storage: found journal files of a missing " + path + "; moved them to " +
                  *moved + "-*");
    }
    return true;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, Log& log,
                                               WhenHeld whenHeld) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    if (path.empty()) {
        log.Error(std::string("storage: no settings file path") + IN_MEMORY);
        return store;
    }
    const Result<> folders = MakeParentFolders(path);
    if (!folders) {
        log.Error("storage: cannot create the folder for " + path + " (" + folders.Error().reason +
                  ")" + IN_MEMORY);
        return store;
    }
    // SQLite opens the companions by name and would block on a FIFO, fail on a folder or
    // follow a link out of the folder; the lock file likewise. Nothing here is removed:
    // it may be someone's.
    for (const char* suffix : {".lock", "", "-journal", "-wal", "-shm"}) {
        const std::string file = path + suffix;
        const std::string kind = SpecialFileKind(file);
        if (kind.empty()) continue;
        log.Error("storage: " + file + " is " + kind +
                  ", not a file of the settings; leaving it alone" + IN_MEMORY);
        return store;
    }
    // Taken before anything in the folder is looked at or made, so two copies starting
    // together can neither both create the file nor move each other's live file aside.
    store->lock_ = DataDirLock::Acquire(path + ".lock");
    if (store->HeldByAnotherCopy() && whenHeld == WhenHeld::GIVE_UP) return store;
    if (!store->lock_.Owned()) {
        // Someone else may be writing: read what is there, never write or move it.
        const std::string readError = store->LoadReadOnly();
        const std::string read =
            readError.empty() ? "" : " (cannot read its settings: " + readError + ")";
        if (store->HeldByAnotherCopy()) {
            log.Error("storage: Quorvel is already running with the data folder " + FolderOf(path) +
                      read + "; this copy plays from memory and saves nothing");
        } else {
            log.Error("storage: " + store->lock_.Problem() + read + IN_MEMORY);
        }
        return store;
    }
    if (!MoveOrphanedJournals(path, log)) {
        log.Error("storage: cannot clear the way for " + path + IN_MEMORY);
        return store;
    }
    Result<void, OpenProblem> opened = store->TryOpen();
    if (opened) return store;
    if (opened.Error().damaged) {
        const std::string reason = opened.Error().reason;
        const Result<std::string> moved = MoveAside(path, TimeTag("damaged-"));
        if (!moved || moved->empty()) {
            const std::string why = moved ? "it is gone" : moved.Error().reason;
            log.Error("storage: settings file " + path + " is damaged (" + reason +
                      ") and could not be moved aside (" + why + ")" + IN_MEMORY);
            return store;
        }
        log.Error("storage: settings file " + path + " was damaged (" + reason + "); moved it to " +
                  *moved + " and starting from defaults");
        opened = store->TryOpen();
        if (opened) return store;
    } else if (store->LoadReadOnly().empty()) {
        // A full disk or a read-only folder or file: the values are fine, only saving is not.
        log.Error("storage: cannot write settings file " + path + " (" + opened.Error().reason +
                  "); showing what it holds and keeping changes in memory for this run");
        return store;
    }
    log.Error("storage: cannot use settings file " + path + " (" + opened.Error().reason + ")" +
              IN_MEMORY);
    return store;
}

SqliteStore::~SqliteStore() {
    if (db_ && !pending_.empty()) Flush();
    if (failedSaves_ > 0) {
        log_.Error("storage: " + std::to_string(failedSaves_) + " save(s) to " + path_ +
                   " failed in a row; the latest changes to " + KeyList(pending_) +
                   " are not on disk");
    }
    Close();
}

std::string SqliteStore::LoadReadOnly() {
    cache_ = MemoryStore();
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    if (!HasSqliteHeader(path_)) return "not an SQLite database";
    std::string reason;
    // A write-ahead log needs its shared-memory file; where that cannot be made (a full
    // disk, a read-only folder) the main file is read as it stands, which holds all but
    // the changes since the last fold.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + UriPath(path_) + query;
        int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
            rc = Load();
        }
        if (rc == SQLITE_OK) {
            Close();
            return "";
        }
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        cache_ = MemoryStore();
        Close();
    }
    return reason;
}

void SqliteStore::Checkpoint() {
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

Result<void, SqliteStore::OpenProblem> SqliteStore::TryOpen() {
    auto giveUp = [this](std::string reason, bool damaged) -> Result<void, OpenProblem> {
        cache_ = MemoryStore();
        Close();
        return OpenProblem{std::move(reason), damaged};
    };
    auto sqlFailure = [&](int code) {
        return giveUp(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), IsDamage(code));
    };
    if (!HasSqliteHeader(path_)) return giveUp("not an SQLite database", true);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return sqlFailure(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);

    // Checked before anything writes to the file, so a damaged file moves aside as found.
    const std::string integrity = QueryText(db_, "PRAGMA integrity_check", rc);
    if (rc != SQLITE_OK) return sqlFailure(rc);
    if (integrity != "ok") return giveUp("integrity check failed: " + integrity, true);
    std::string header[3];
    const char* headerSql[3] = {"PRAGMA application_id", "PRAGMA user_version",
                                "SELECT count(*) FROM sqlite_master"};
    for (int i = 0; i < 3; ++i) {
        header[i] = QueryText(db_, headerSql[i], rc);
        if (rc != SQLITE_OK) return sqlFailure(rc);
    }
    const std::string& appId = header[0];
    const std::string& version = header[1];
    const bool fresh = appId == "0" && version == "0" && header[2] == "0";
    if (!fresh &&
        (appId != std::to_string(APPLICATION_ID) || version != std::to_string(SCHEMA_VERSION))) {
        return giveUp("not a settings file of this game version (application_id " + appId +
                          ", user_version " + version + ")",
                      true);
    }

    // The table is read before the configuration writes the file, for the same reason.
    rc = fresh ? SQLITE_OK : Load();
    // A plain SQL error here means the table lacks the columns we need.
    if (rc == SQLITE_ERROR)
        return giveUp(std::string("unusable table: ") + sqlite3_errmsg(db_), true);
    if (rc != SQLITE_OK) return sqlFailure(rc);
    if (sqlite3_exec(db_, CONFIGURE_SQL, nullptr, nullptr, nullptr) != SQLITE_OK ||
        (fresh && sqlite3_exec(db_, CREATE_SQL, nullptr, nullptr, nullptr) != SQLITE_OK)) {
        return sqlFailure(sqlite3_extended_errcode(db_));
    }
    return {};
}

int SqliteStore::Load() {
    Statement rows = Prepare(db_, "SELECT key, value FROM kv");
    if (!rows) return sqlite3_extended_errcode(db_);
    int skipped = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const std::string key = ColumnText(rows.get(), 0);
        // Only the accessor of the stored type is called, so no conversion happens.
        const int type = sqlite3_column_type(rows.get(), 1);
        const sqlite3_int64 number =
            type == SQLITE_INTEGER ? sqlite3_column_int64(rows.get(), 1) : 0;
        if (type == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
            cache_.SetInt(key, static_cast<int>(number));
        } else if (type == SQLITE_TEXT) {
            cache_.SetString(key, ColumnText(rows.get(), 1));
        } else {
            ++skipped;
        }
    }
    // Such rows stay in the file untouched; only this run ignores them.
    if (skipped > 0) {
        log_.Error("storage: ignored " + std::to_string(skipped) + " unreadable value(s) in " +
                   path_);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteStore::Close() {
    sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteStore::HasKey(const std::string& key) const {
    return cache_.HasKey(key);
}

int SqliteStore::GetInt(const std::string& key, int fallback) const {
    return cache_.GetInt(key, fallback);
}

void SqliteStore::SetInt(const std::string& key, int value) {
    cache_.SetInt(key, value);
    Changed(key);
}

std::string SqliteStore::GetString(const std::string& key, const std::string& fallback) const {
    return cache_.GetString(key, fallback);
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
    cache_.SetString(key, value);
    Changed(key);
}

void SqliteStore::DeleteKey(const std::string& key) {
    cache_.DeleteKey(key);
    Changed(key);
}

void SqliteStore::Write(const Changes& changes) {
    for (const auto& [key, value] : changes) {
        cache_.Put(key, value);
        if (db_) pending_.insert(key);
    }
    // WritePending puts every pending key in one transaction.
    Flush();
}

void SqliteStore::Changed(const std::string& key) {
    // The memory-only store has nothing to retry, so it keeps no pending keys.
    if (db_) pending_.insert(key);
    Flush();
}

bool SqliteStore::Flush() {
    if (!db_) {
        lastWriteFailed_ = true;
        return false;
    }
    if (!pending_.empty()) {
        Result<> written = WritePending();
        if (!written && IsOutOfSpace(lastErrorCode_)) {
            // The log may hold the last free space: fold it into the file, give its
            // blocks back, and try once more.
            Checkpoint();
            written = WritePending();
        }
        if (!written) {
            // A full disk fails every save alike: the first is told, the rest counted.
            if (failedSaves_++ == 0) {
                log_.Error("storage: could not save " + KeyList(pending_) + " to " + path_ + " (" +
                           written.Error().reason +
                           "); keeping the change for this run and retrying on each save");
            }
            lastWriteFailed_ = true;
            return false;
        }
        pending_.clear();
        if (failedSaves_ > 0) {
            log_.Error("storage: saving to " + path_ + " works again after " +
                       std::to_string(failedSaves_) + " failed save(s); every change is on disk");
            failedSaves_ = 0;
        }
    }
    lastWriteFailed_ = false;
    return true;
}

// All unsaved keys go in one transaction, so a retry after a failure is all-or-nothing;
// it is committed (and synced) before this returns.
Result<> SqliteStore::WritePending() {
    auto fail = [this]() -> Result<> {
        lastErrorCode_ = sqlite3_extended_errcode(db_);
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Fail(std::move(reason));
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    for (const std::string& key : pending_) {
        const MemoryStore::Value* value = cache_.Find(key);
        Statement statement =
            Prepare(db_, value ? "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)"
                               : "DELETE FROM kv WHERE key = ?1");
        if (!statement) return fail();
        BindText(statement.get(), 1, key);
        if (const int* number = value ? std::get_if<int>(value) : nullptr) {
            sqlite3_bind_int(statement.get(), 2, *number);
        } else if (value) {
            BindText(statement.get(), 2, std::get<std::string>(*value));
        }
        if (sqlite3_step(statement.get()) != SQLITE_DONE) return fail();
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return {};
}

}  // namespace qv
