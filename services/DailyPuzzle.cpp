#include "services/DailyPuzzle.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/LocalTime.h"
#include "services/StoredSettings.h"

namespace qv {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil calendar
// arithmetic), exact for every year the game can meet.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
}

bool Digits(const std::string& text, std::size_t at, std::size_t count, unsigned& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

}  // namespace

std::string DailyPuzzle::UtcDate(std::int64_t utcSeconds) {
    // Floor, not truncation: a moment before 1970 belongs to the day it falls in.
    std::int64_t days = utcSeconds / 86400;
    if (utcSeconds % 86400 < 0) --days;
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days, y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    return text;
}

std::string DailyPuzzle::Today(const Engine& engine) {
    // The offset is the player's, the day is everyone's: the UTC one.
    if (const LocalClock* clock = engine.Service<LocalClock>())
        return UtcDate(clock->Now().utcSeconds);
    return UtcDate(LocalClock().Now().utcSeconds);
}

std::optional<std::int64_t> DailyPuzzle::DayNumber(const std::string& date) {
    unsigned y = 0;
    unsigned m = 0;
    unsigned d = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !Digits(date, 0, 4, y) ||
        !Digits(date, 5, 2, m) || !Digits(date, 8, 2, d)) {
        return std::nullopt;
    }
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const std::int64_t day = DaysFromCivil(y, m, d);
    // An impossible day (April 31st) would land in the next month.
    if (UtcDate(day * 86400) != date) return std::nullopt;
    return day;
}

std::uint64_t DailyPuzzle::Seed(const std::string& date) {
    // FNV-1a over the text, then a splitmix finaliser so neighbouring days differ in
    // every bit; both are fixed arithmetic, unlike std::hash.
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : "Quorvel daily " + date) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

int DailyPuzzle::Best(const std::string& date) const {
    const int best = store_.GetInt(BEST_PREFIX + date, 0);
    return best >= 0 && best <= MAX_STORED_COUNT ? best : 0;
}

int DailyPuzzle::Streak(const std::string& today) const {
    const std::optional<std::int64_t> now = DayNumber(today);
    const std::optional<std::int64_t> last = DayNumber(store_.GetString(LAST_KEY));
    if (!now || !last) return 0;
    const std::int64_t gap = *now - *last;
    const int streak = store_.GetInt(STREAK_KEY, 0);
    return gap >= 0 && gap <= 1 && streak > 0 ? streak : 0;
}

int DailyPuzzle::RecordFinished(const std::string& date, int score) {
    const std::optional<std::int64_t> day = DayNumber(date);
    if (!day) return store_.GetInt(STREAK_KEY, 0);
    if (score > Best(date)) store_.SetInt(BEST_PREFIX + date, score);

    const std::optional<std::int64_t> last = DayNumber(store_.GetString(LAST_KEY));
    int streak = store_.GetInt(STREAK_KEY, 0);
    if (streak < 0) streak = 0;
    if (!last || *day > *last) {
        // The day after the last one goes on with it; a gap starts again at one.
        streak = last && *day == *last + 1 && streak > 0 ? SaturatingAdd(streak, 1) : 1;
        store_.SetInt(STREAK_KEY, streak);
        store_.SetString(LAST_KEY, date);
    }
    DropOldBests(last && *last > *day ? *last : *day);
    return streak;
}

void DailyPuzzle::DropOldBests(std::int64_t latestDay) {
    const std::string prefix = BEST_PREFIX;
    std::vector<std::string> old;
    for (const auto& [key, value] : store_.Entries()) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        const std::optional<std::int64_t> day = DayNumber(key.substr(prefix.size()));
        // A key whose date does not read is someone else's: left alone.
        if (day && *day <= latestDay - KEPT_DAYS) old.push_back(key);
    }
    for (const std::string& key : old)
        store_.DeleteKey(key);
}

}  // namespace qv
