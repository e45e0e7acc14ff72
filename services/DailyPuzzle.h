#pragma once
// The day's game: one seed per calendar day in UTC, so every player on every
// build deals the same sets that day, and its record in the store:
//   "DailyBest.YYYY-MM-DD"  the best finished score of that day's game (the 30 latest days kept)
//   "DailyLast"             the latest day whose game was finished, "YYYY-MM-DD"
//   "DailyStreak"           days in a row, ending with DailyLast, with a finished game
// A game counts for the day it was started on, however late it ends.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace qv {

class Engine;

class DailyPuzzle {
public:
    static constexpr const char* BEST_PREFIX = "DailyBest.";
    static constexpr const char* LAST_KEY = "DailyLast";
    static constexpr const char* STREAK_KEY = "DailyStreak";
    /// Days of best scores kept, the latest finished day included.
    static constexpr int KEPT_DAYS = 30;

    /// "YYYY-MM-DD" of the UTC day holding the moment (seconds since 1970 UTC).
    static std::string UtcDate(std::int64_t utcSeconds);
    /// Days since 1970-01-01 of a "YYYY-MM-DD" text; nothing for any other text or an
    /// impossible date (2026-02-30).
    static std::optional<std::int64_t> DayNumber(const std::string& date);
    /// Today in UTC on the engine's local clock (`--now` sets it), else the real one.
    static std::string Today(const Engine& engine);
    /// The day's seed: a fixed function of the date's text alone, the same on every build.
    static std::uint64_t Seed(const std::string& date);

    explicit DailyPuzzle(KeyValueStore& store) : store_(store) {}

    /// The best finished score of the day, 0 when none.
    int Best(const std::string& date) const;
    /// The streak as the menu shows it on `today`: the stored one while its last day is
    /// today or yesterday, else 0 (a day was missed).
    int Streak(const std::string& today) const;
    /// Records a finished game of `date`: its best, the streak and the last day, and drops
    /// the bests older than the kept days. A day older than the last one finished only
    /// raises its best. Returns the streak after the game.
    int RecordFinished(const std::string& date, int score);

private:
    void DropOldBests(std::int64_t latestDay);

    KeyValueStore& store_;
};

}  // namespace qv
