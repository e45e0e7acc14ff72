/*
 * Keeps score and achievement records as rows in memory and saves each new one to the backing the
 * object was built with: a key-value store, an SQLite connection, or none. Loading fills rows_,
 * and reads such as Scores and HasAchievement look only there. AddScore and AddAchievement go
 * through Save, which appends to rows_ before it writes. With SQLite, rows whose write failed wait
 * in unsaved_ and go out with the next save. Emscripten builds leave the SQLite code out.
 */
#include "platform/storage/GameServicesTables.h"

#ifndef __EMSCRIPTEN__
#include <sqlite3.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <charconv>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/QuoteInput.h"
#include "platform/storage/KeyValueStore.h"

namespace qv {

#ifndef __EMSCRIPTEN__
namespace {

constexpr const char* LEADERBOARD_CREATE =
    "CREATE TABLE IF NOT EXISTS leaderboard(id INTEGER PRIMARY KEY, board TEXT NOT NULL,"
    " score INTEGER NOT NULL, date TEXT NOT NULL)";
constexpr const char* LEADERBOARD_SELECT = "SELECT board, score, date FROM leaderboard ORDER BY id";
constexpr const char* ACHIEVEMENTS_CREATE =
    "CREATE TABLE IF NOT EXISTS achievements(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
    " date TEXT NOT NULL)";
// The constant 0 stands where the leaderboard select has its score, so both selects give text,
// integer, text and Load can read them with one loop.
constexpr const char* ACHIEVEMENTS_SELECT = "SELECT name, 0, date FROM achievements ORDER BY id";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Null when the SQL does not compile, for example because a table or column is missing; UseTable
// relies on that to test a table's shape.
Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return Statement(statement);
}

std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    // Asked for after sqlite3_column_text, since that call may convert the value and change its
    // size. Building the string from the size also keeps any zero byte inside the text.
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : "";
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    return stamp;
}

}  // namespace
#endif

GameServicesTables::GameServicesTables(Log& log) : log_(log) {}

namespace {

constexpr const char* ROW_PREFIX = "row.";
constexpr const char* SCORE_TAG = "score";
constexpr const char* ACHIEVEMENT_TAG = "achievement";

std::string AsideTag() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// The number of a "row.<n>" key; 0 for any other key.
long long RowNumber(const std::string& key) {
    const std::string prefix = ROW_PREFIX;
    if (key.compare(0, prefix.size(), prefix) != 0) return 0;
    long long n = 0;
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    // The whole rest of the key must be a positive number: "row.12" gives 12, while "row.",
    // "row.1x", "row.-3" and a number too large for long long give 0.
    const auto [end, error] = std::from_chars(first, last, n);
    return error == std::errc() && end == last && first != last && n > 0 ? n : 0;
}

// The text up to the next tab, which it takes from `rest`; false when there is none.
bool TakeField(std::string_view& rest, std::string_view& field) {
    // An empty field still counts as found, so callers check for emptiness themselves where it
    // matters.
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) return false;
    field = rest.substr(0, tab);
    rest.remove_prefix(tab + 1);
    return true;
}

}  // namespace

GameServicesTables::GameServicesTables(std::shared_ptr<KeyValueStore> store,
                                       const std::string& where, Log& log,
                                       std::function<bool()> unsaved)
    : log_(log), path_(where), store_(std::move(store)), storeUnsaved_(std::move(unsaved)) {
    if (store_) LoadFromStore();
}

void GameServicesTables::LoadFromStore() {
    std::vector<std::pair<long long, Row>> found;
    // Bad keys are only collected here and moved after the loop, so the store is not changed while
    // its entries are being walked.
    std::vector<std::string> damaged;
    for (const auto& [key, value] : store_->Entries()) {
        const long long n = RowNumber(key);
        if (n == 0) continue;
        // Done before the value is checked, so a damaged row's number is not given out again: with
        // row.1 good and row.4 damaged, the next save writes row.5.
        nextRow_ = std::max(nextRow_, n + 1);
        const std::string* text = std::get_if<std::string>(&value);
        std::string_view rest = text ? std::string_view(*text) : std::string_view();
        std::string_view tag;
        std::string_view field;
        Row row;
        // A value that is not text fails here and is treated as damaged, like a text without any
        // tab.
        bool good = text != nullptr && TakeField(rest, tag);
        if (good && tag == SCORE_TAG) {
            std::string_view date;
            // A score reads as tag, score, date and name with tabs between. The name is whatever
            // is left after the third tab, so it may hold tabs itself but may not be empty.
            good = TakeField(rest, field) && TakeField(rest, date) && !rest.empty();
            if (good) {
                // The number must fill its field completely: "1200" is read as 1200, while "1200x"
                // or an empty field marks the record as damaged.
                const auto [end, error] =
                    std::from_chars(field.data(), field.data() + field.size(), row.score);
                good = error == std::errc() && end == field.data() + field.size() && !field.empty();
            }
            row.date = std::string(date);
        } else if (good && tag == ACHIEVEMENT_TAG) {
            row.achievement = true;
            good = TakeField(rest, field) && !rest.empty();
            row.date = std::string(field);
        } else {
            good = false;
        }
        // The same bounds as the database's rows, checked before the name is copied.
        if (good && (rest.size() > static_cast<std::size_t>(MAX_NAME_BYTES) ||
                     row.date.size() > static_cast<std::size_t>(MAX_DATE_BYTES) ||
                     (!row.achievement && (row.score < 0 || row.score > MAX_SCORE)))) {
            good = false;
        }
        if (!good) {
            damaged.push_back(key);
            continue;
        }
        row.name = std::string(rest);
        found.emplace_back(n, std::move(row));
    }
    // Restores the order of saving by number, since as text "row.10" comes before "row.2". Scores
    // relies on this order for ties.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [n, row] : found) {
        // A repeated achievement is not damage: the earliest row wins, and the later one stays in
        // the store but out of memory.
        if (row.achievement && HasAchievement(row.name)) continue;
        rows_.push_back(std::move(row));
    }
    if (damaged.empty()) return;
    // Kept with their kind and text under a name the next start does not read as a record.
    const std::string aside = "damaged-" + AsideTag() + ".";
    // A copy of the entries, so the values stay valid while the loop below adds and deletes keys.
    const auto entries = store_->Entries();
    std::string names;
    for (const std::string& key : damaged) {
        const KeyValueStore::Value& value = entries.at(key);
        if (const int* number = std::get_if<int>(&value)) {
            store_->SetInt(aside + key, *number);
        } else {
            store_->SetString(aside + key, std::get<std::string>(value));
        }
        // Deleted only after the copy under the new name has been set. The new key starts with
        // "damaged-", so RowNumber gives 0 for it at the next start.
        store_->DeleteKey(key);
        names += (names.empty() ? "" : ", ") + QuoteInput(key);
    }
    log_.Error("game services: " + std::to_string(damaged.size()) + " unreadable record(s) in " +
               path_ + " (" + names + ") moved aside as \"" + aside +
               "row.<n>\"; the others are kept");
}

void GameServicesTables::SaveToStore(const Row& row) {
    // The date goes in the middle, so a tab in it would shift the fields: it is not kept.
    std::string date = row.date;
    std::replace(date.begin(), date.end(), '\t', ' ');
    const std::string text = row.achievement
                                 ? std::string(ACHIEVEMENT_TAG) + "\t" + date + "\t" + row.name
                                 : std::string(SCORE_TAG) + "\t" + std::to_string(row.score) +
                                       "\t" + date + "\t" + row.name;
    // nextRow_ is above each row number found at load and rises with each save, so a new record
    // does not overwrite an older one.
    store_->SetString(ROW_PREFIX + std::to_string(nextRow_++), text);
}

#ifdef __EMSCRIPTEN__
std::shared_ptr<GameServicesTables> GameServicesTables::ReadOnly(const std::string& /*path*/,
                                                                 Log& log) {
    return std::make_shared<GameServicesTables>(log);
}
#else
std::shared_ptr<GameServicesTables> GameServicesTables::ReadOnly(const std::string& path,
                                                                 Log& log) {
    auto tables = std::make_shared<GameServicesTables>(log);
    tables->path_ = path;
    // Looked at by name first: a FIFO among them would block the open for good.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        struct stat info {};
        const bool present = ::lstat((path + suffix).c_str(), &info) == 0;
        // lstat does not follow links, so a link counts as not regular. The main file must exist,
        // while the side files may be missing; if a check fails, the caller gets tables without
        // records.
        if (*suffix == '\0' ? !present || !S_ISREG(info.st_mode)
                            : present && !S_ISREG(info.st_mode)) {
            return tables;
        }
    }
    std::string uriPath;
    for (const char c : path) {
        // These characters have a meaning in a URI and would cut or change the path, so they are
        // written as hex: '?' is 0x3f, high half 3 and low half f, and becomes "%3f".
        if (c == '?' || c == '#' || c == '%') {
            static const char HEX[] = "0123456789abcdef";
            uriPath += '%';
            uriPath += HEX[static_cast<unsigned char>(c) >> 4];
            uriPath += HEX[static_cast<unsigned char>(c) & 0xf];
        } else {
            uriPath += c;
        }
    }
    // Where the log's shared memory cannot be made, the main file is read as it stands.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = "file:" + uriPath + query;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            // Waits up to 2000 ms for a lock another connection holds before a read gives up.
            sqlite3_busy_timeout(db, 2000);
            tables->db_ = db;
            tables->rows_.clear();
            tables->Load();
            // Cleared before the connection is closed, so a later Save finds no database and keeps
            // its row in memory only.
            tables->db_ = nullptr;
            sqlite3_close(db);
            // SQLite can open a file successfully and fail only at the first read, so an empty
            // result also leads to the second way of opening.
            if (!tables->rows_.empty()) break;
        } else {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // too.
            sqlite3_close(db);
        }
    }
    return tables;
}
#endif

#ifdef __EMSCRIPTEN__
// A page has no SQLite file: its records are kept for the page's run, as in memory.
GameServicesTables::GameServicesTables(sqlite3* /*connection*/, const std::string& path, Log& log)
    : log_(log), path_(path) {}
#else
GameServicesTables::GameServicesTables(sqlite3* connection, const std::string& path, Log& log)
    : log_(log), db_(connection), path_(path) {
    // The connection is borrowed: this object does not close it, so it must stay open for as long
    // as records may be saved.
    if (db_ != nullptr) Open();
}

void GameServicesTables::Open() {
    const bool usable = UseTable("leaderboard", LEADERBOARD_CREATE, LEADERBOARD_SELECT) &&
                        UseTable("achievements", ACHIEVEMENTS_CREATE, ACHIEVEMENTS_SELECT);
    if (!usable) {
        log_.Error("game services: cannot keep records in " + path_ + " (" + sqlite3_errmsg(db_) +
                   "); keeping them in memory for this run");
        // With db_ null, Save stops after adding the row to memory, which is how the rest of the
        // run works without the file.
        db_ = nullptr;
        return;
    }
    Load();
}

// Makes sure the table exists and reads as expected; a table of the same name that does not
// (an older or foreign shape) is renamed aside, never dropped, and a fresh one created.
bool GameServicesTables::UseTable(const char* table, const char* createSql, const char* selectSql) {
    if (sqlite3_exec(db_, createSql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // CREATE TABLE IF NOT EXISTS also succeeds when a table of that name has other columns.
    // Compiling the select is the real test, as it fails when a column is missing.
    if (Prepare(db_, selectSql)) return true;
    // Taken before the rename, because the next SQLite call on this connection replaces the
    // message.
    const std::string reason = sqlite3_errmsg(db_);
    const std::string aside = std::string(table) + "_damaged_" + Stamp();
    const std::string rename = std::string("ALTER TABLE ") + table + " RENAME TO \"" + aside + "\"";
    if (sqlite3_exec(db_, rename.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    log_.Error(std::string("game services: the ") + table + " table in " + path_ +
               " was unusable (" + reason + "); renamed it to " + aside +
               " and starting an empty one");
    return sqlite3_exec(db_, createSql, nullptr, nullptr, nullptr) == SQLITE_OK &&
           Prepare(db_, selectSql) != nullptr;
}

void GameServicesTables::Load() {
    int skipped = 0;
    for (const char* sql : {LEADERBOARD_SELECT, ACHIEVEMENTS_SELECT}) {
        // Compares pointers, not text, which works because the loop runs over these same two
        // constants.
        const bool achievement = sql == ACHIEVEMENTS_SELECT;
        Statement rows = Prepare(db_, sql);
        // ReadOnly gets here without Open, so a table may be missing. Its statement is then null
        // and the loop is passed over.
        while (rows && sqlite3_step(rows.get()) == SQLITE_ROW) {
            // Only values of the declared kinds count; SQLite would happily turn text into 0.
            if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT ||
                sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER ||
                sqlite3_column_type(rows.get(), 2) != SQLITE_TEXT) {
                ++skipped;
                continue;
            }
            // Sizes are checked before the text is copied: a row with a date of megabytes
            // would otherwise be copied into every screen that lists it.
            const std::int64_t score = sqlite3_column_int64(rows.get(), 1);
            // The score bounds apply to the leaderboard only; for achievements the column is the
            // constant 0.
            if (sqlite3_column_bytes(rows.get(), 0) > MAX_NAME_BYTES ||
                sqlite3_column_bytes(rows.get(), 2) > MAX_DATE_BYTES ||
                (!achievement && (score < 0 || score > MAX_SCORE))) {
                ++skipped;
                continue;
            }
            Row row{achievement, Text(rows.get(), 0), score, Text(rows.get(), 2)};
            // A table made elsewhere may lack the UNIQUE rule, so repeated names are dropped here,
            // without counting as unreadable.
            if (achievement && HasAchievement(row.name)) continue;
            rows_.push_back(std::move(row));
        }
    }
    if (skipped > 0) {
        log_.Error("game services: ignored " + std::to_string(skipped) +
                   " unreadable record(s) in " + path_);
    }
}

#endif

std::vector<LeaderboardEntry> GameServicesTables::Scores(const std::string& leaderboard) const {
    std::vector<LeaderboardEntry> scores;
    for (const Row& row : rows_) {
        if (!row.achievement && row.name == leaderboard) scores.push_back({row.score, row.date});
    }
    // The stable sort keeps equal scores in the order they were added, so of two scores of 500 the
    // older one is listed first.
    std::stable_sort(
        scores.begin(), scores.end(),
        [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    return scores;
}

void GameServicesTables::AddScore(const std::string& leaderboard, std::int64_t score,
                                  const std::string& date) {
    Save({false, leaderboard, score, date});
}

std::vector<std::string> GameServicesTables::Achievements() const {
    std::vector<std::string> names;
    for (const Row& row : rows_) {
        if (row.achievement) names.push_back(row.name);
    }
    return names;
}

bool GameServicesTables::HasAchievement(const std::string& name) const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const Row& row) { return row.achievement && row.name == name; });
}

bool GameServicesTables::AddAchievement(const std::string& name, const std::string& date) {
    // The check against memory is what makes an unlock happen once. False tells the caller that
    // nothing was added or saved.
    if (HasAchievement(name)) return false;
    Save({true, name, 0, date});
    return true;
}

void GameServicesTables::Save(Row row) {
    // Added to memory before any write, so the record counts for this run even when saving fails.
    rows_.push_back(row);
    if (store_) {
        // A refused write is the store's to tell and to retry.
        SaveToStore(row);
        return;
    }
    if (db_ == nullptr) return;
    // The new row joins those left from earlier failures, and all are tried together. After three
    // failed saves of one row each, a fourth that works writes 4 rows and reports 3 failures.
    unsaved_.push_back(std::move(row));
    const std::string error = WriteUnsaved();
    if (error.empty()) {
        unsaved_.clear();
        if (failedSaves_ > 0) {
            log_.Error("game services: saving records to " + path_ + " works again after " +
                       std::to_string(failedSaves_) + " failed save(s); every record is on disk");
            failedSaves_ = 0;
        }
        return;
    }
    // A full disk fails every save alike: the first is told, the rest counted.
    if (failedSaves_++ == 0) {
        log_.Error("game services: could not save " + std::to_string(unsaved_.size()) +
                   " record(s) to " + path_ + " (" + error +
                   "); keeping them for this run and retrying on each save");
    }
}

GameServicesTables::~GameServicesTables() {
    if (failedSaves_ > 0) {
        log_.Error("game services: " + std::to_string(failedSaves_) + " save(s) of records to " +
                   path_ + " failed in a row; " + std::to_string(unsaved_.size()) +
                   " record(s) are not on disk");
    }
}

#ifdef __EMSCRIPTEN__
// Never reached: without a connection nothing is left unsaved.
std::string GameServicesTables::WriteUnsaved() {
    return "";
}
#else
// One transaction for every unsaved row, so a retry is all or nothing.
std::string GameServicesTables::WriteUnsaved() {
    auto fail = [this]() {
        // The reason is copied before the rollback, which would replace SQLite's message.
        // Autocommit is off only inside a transaction, so ROLLBACK is sent only when one is open.
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return reason;
    };
    // IMMEDIATE asks for the write lock at once, so a database locked by another writer fails here
    // and not halfway through the rows.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    for (const Row& row : unsaved_) {
        // OR IGNORE lets an achievement already in the table pass without failing the whole batch.
        // Both statements use ?1 for the name and ?2 for the date; ?3, the score, exists only for
        // the leaderboard.
        Statement statement =
            Prepare(db_, row.achievement
                             ? "INSERT OR IGNORE INTO achievements(name, date) VALUES(?1, ?2)"
                             : "INSERT INTO leaderboard(board, score, date) VALUES(?1, ?3, ?2)");
        if (!statement) return fail();
        BindText(statement.get(), 1, row.name);
        BindText(statement.get(), 2, row.date);
        if (!row.achievement) sqlite3_bind_int64(statement.get(), 3, row.score);
        if (sqlite3_step(statement.get()) != SQLITE_DONE) return fail();
    }
    // The rows count as saved only once the commit succeeds. Until then Save keeps them in
    // unsaved_, so a failed commit loses nothing from the next try.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return "";
}

#endif

}  // namespace qv
