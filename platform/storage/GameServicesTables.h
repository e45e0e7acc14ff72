#pragma once
// The local game services' records: every score reported to a leaderboard
// with its date, and the unlocked achievements in unlock order. They live in
// tables of their own in the settings database (same file, same connection,
// so the same durability: each change is committed before the call returns),
// or in memory when the settings are. A page has no database: there they live
// in a KeyValueStore of their own over localStorage, one item per record.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace qv {

class KeyValueStore;
class Log;

struct LeaderboardEntry {
    std::int64_t score = 0;
    /// Local date and time of the report, "YYYY-MM-DD HH:MM".
    std::string date;
    bool operator==(const LeaderboardEntry&) const = default;
};

class GameServicesTables {
public:
    /// Bounds of a stored record; a row outside them is damaged, left in the file and
    /// counted with the unreadable ones.
    static constexpr std::int64_t MAX_SCORE = 1'000'000'000;
    static constexpr int MAX_DATE_BYTES = 32;
    static constexpr int MAX_NAME_BYTES = 128;

    /// Records kept in memory for this run.
    explicit GameServicesTables(Log& log);
    /// Records kept in the database of `connection` (the settings store's, may be null for
    /// memory); `path` names the file in messages. An unusable table is renamed aside with
    /// one error line and a fresh one started; rows it cannot read are skipped, left in the
    /// file and counted in one line.
    GameServicesTables(sqlite3* connection, const std::string& path, Log& log);
    /// Records kept in `store`, one string under "row.<n>" each, n counting up in the order
    /// they were made: "score\t<score>\t<date>\t<leaderboard>" or
    /// "achievement\t<date>\t<name>". The store should hold nothing else under "row.". A row
    /// that does not read so is moved to "damaged-YYYYMMDD-HHMMSS.row.<n>" unchanged, and one
    /// error line names them; `where` names the store in messages. `unsaved` tells whether
    /// the store still holds a change it could not write (it retries and tells by
    /// itself).
    GameServicesTables(std::shared_ptr<KeyValueStore> store, const std::string& where, Log& log,
                       std::function<bool()> unsaved = {});
    /// Tells how many saves failed in a row when the last ones did not reach the file.
    ~GameServicesTables();
    GameServicesTables(const GameServicesTables&) = delete;
    GameServicesTables& operator=(const GameServicesTables&) = delete;

    /// Records read from the settings file at path without changing it (its store could
    /// not be written: a read-only folder, a full disk, another copy owns it), then kept
    /// in memory for this run. A file that is missing, not a regular file, has companions
    /// that are not, or cannot be read gives no records.
    static std::shared_ptr<GameServicesTables> ReadOnly(const std::string& path, Log& log);

    /// Every score of the leaderboard, best first; equal scores oldest first.
    std::vector<LeaderboardEntry> Scores(const std::string& leaderboard) const;
    /// Adds a score. A failed save is logged, kept for this run and retried with the next one.
    void AddScore(const std::string& leaderboard, std::int64_t score, const std::string& date);
    /// Names of the unlocked achievements, in unlock order.
    std::vector<std::string> Achievements() const;
    bool HasAchievement(const std::string& name) const;
    /// Unlocks once; false (and nothing stored) when it was unlocked already.
    bool AddAchievement(const std::string& name, const std::string& date);
    /// True when some change has not reached the file.
    bool HasUnsaved() const { return !unsaved_.empty() || (storeUnsaved_ && storeUnsaved_()); }

private:
    struct Row {
        bool achievement = false;
        std::string name;  // leaderboard or achievement
        std::int64_t score = 0;
        std::string date;
    };
    void Open();
    void LoadFromStore();
    void SaveToStore(const Row& row);
    bool UseTable(const char* table, const char* createSql, const char* selectSql);
    void Load();
    void Save(Row row);
    std::string WriteUnsaved();

    Log& log_;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::vector<Row> rows_;      // everything, in insertion order
    std::vector<Row> unsaved_;   // rows not on disk yet
    long long failedSaves_ = 0;  // since the last save that worked
    std::shared_ptr<KeyValueStore> store_;
    std::function<bool()> storeUnsaved_;
    long long nextRow_ = 1;
};

}  // namespace qv
