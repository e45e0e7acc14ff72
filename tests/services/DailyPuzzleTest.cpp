// The day's seed and record: which UTC day a moment belongs to wherever the
// player is, the streak across played, repeated and missed days, and the
// bests kept for the latest days only.
#include "services/DailyPuzzle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/engine/LocalTime.h"
#include "platform/storage/MemoryStore.h"

namespace qv::testing {
namespace {

struct ZoneCase {
    const char* moment;
    const char* day;
};

TEST(DailyPuzzle, AMomentBelongsToItsUtcDayInEveryTimeZone) {
    const ZoneCase cases[] = {
        {"2026-12-24T23:30:00-05:00", "2026-12-25"},  // evening in New York: already tomorrow
        {"2026-12-25T00:30:00+01:00", "2026-12-24"},  // past midnight in Berlin: still today
        {"2026-12-25T08:59:59+09:00", "2026-12-24"}, {"2026-12-25T09:00:00+09:00", "2026-12-25"},
        {"2024-02-29T12:00:00Z", "2024-02-29"},      {"2000-03-01T00:00:00+14:00", "2000-02-29"},
        {"1999-12-31T23:59:59Z", "1999-12-31"},      {"2100-03-01T00:00:00Z", "2100-03-01"},
        {"1969-12-31T23:00:00Z", "1969-12-31"},
    };
    for (const ZoneCase& c : cases) {
        const auto moment = ParseIso8601(c.moment);
        ASSERT_TRUE(moment) << c.moment;
        EXPECT_EQ(DailyPuzzle::UtcDate(moment->utcSeconds), c.day) << c.moment;
    }
}

TEST(DailyPuzzle, OneDayHasOneSeedAndEveryDayAnother) {
    // Moments of one UTC day, seen from three zones, deal the same game.
    const char* sameDay[] = {"2026-07-01T00:00:00Z", "2026-06-30T20:00:00-04:00",
                             "2026-07-02T09:59:59+10:00"};
    const std::uint64_t seed = DailyPuzzle::Seed("2026-07-01");
    for (const char* text : sameDay) {
        const auto moment = ParseIso8601(text);
        ASSERT_TRUE(moment);
        EXPECT_EQ(DailyPuzzle::Seed(DailyPuzzle::UtcDate(moment->utcSeconds)), seed) << text;
    }
    std::set<std::uint64_t> seeds;
    const std::int64_t first = *DailyPuzzle::DayNumber("2026-01-01");
    for (int i = 0; i < 800; ++i)
        seeds.insert(DailyPuzzle::Seed(DailyPuzzle::UtcDate((first + i) * 86400)));
    EXPECT_EQ(seeds.size(), 800u);
}

TEST(DailyPuzzle, OnlyRealDatesAreDays) {
    EXPECT_EQ(*DailyPuzzle::DayNumber("1970-01-01"), 0);
    EXPECT_EQ(*DailyPuzzle::DayNumber("2024-03-01") - *DailyPuzzle::DayNumber("2024-02-28"), 2);
    EXPECT_EQ(*DailyPuzzle::DayNumber("2026-01-01") - *DailyPuzzle::DayNumber("2025-12-31"), 1);
    for (const char* bad : {"", "2026-02-29", "2026-04-31", "2026-13-01", "2026-00-10", "2026-1-01",
                            "2026-01-01T", "20260101", "abcd-ef-gh", "2026/01/01"}) {
        EXPECT_FALSE(DailyPuzzle::DayNumber(bad)) << bad;
    }
}

struct StreakCase {
    const char* name;
    std::vector<const char*> finished;  // days of finished games, in the order they ended
    int stored;                         // "DailyStreak" afterwards
    const char* last;                   // "DailyLast" afterwards
    const char* today;
    int shown;  // the streak the menu shows on `today`
};

TEST(DailyPuzzle, TheStreakCountsDaysInARowAndBreaksOnAMissedDay) {
    const StreakCase cases[] = {
        {"first day", {"2026-12-24"}, 1, "2026-12-24", "2026-12-24", 1},
        {"three in a row",
         {"2026-12-22", "2026-12-23", "2026-12-24"},
         3,
         "2026-12-24",
         "2026-12-24",
         3},
        {"the same day twice counts once",
         {"2026-12-23", "2026-12-24", "2026-12-24"},
         2,
         "2026-12-24",
         "2026-12-24",
         2},
        {"yesterday's streak stands until today is over",
         {"2026-12-23", "2026-12-24"},
         2,
         "2026-12-24",
         "2026-12-25",
         2},
        {"a missed day shows no streak",
         {"2026-12-23", "2026-12-24"},
         2,
         "2026-12-24",
         "2026-12-26",
         0},
        {"a missed day starts again at one",
         {"2026-12-21", "2026-12-22", "2026-12-24"},
         1,
         "2026-12-24",
         "2026-12-24",
         1},
        {"across a year's end", {"2026-12-31", "2027-01-01"}, 2, "2027-01-01", "2027-01-01", 2},
        {"an older day finished late leaves the streak",
         {"2026-12-24", "2026-12-23"},
         1,
         "2026-12-24",
         "2026-12-24",
         1},
        {"a clock set back shows no streak", {"2026-12-24"}, 1, "2026-12-24", "2026-12-20", 0},
    };
    for (const StreakCase& c : cases) {
        MemoryStore store;
        DailyPuzzle daily(store);
        for (const char* day : c.finished)
            daily.RecordFinished(day, 10);
        EXPECT_EQ(store.GetInt(DailyPuzzle::STREAK_KEY, -1), c.stored) << c.name;
        EXPECT_EQ(store.GetString(DailyPuzzle::LAST_KEY), c.last) << c.name;
        EXPECT_EQ(daily.Streak(c.today), c.shown) << c.name;
    }
}

TEST(DailyPuzzle, DamagedRecordsShowNoStreakAndAreMendedByTheNextGame) {
    MemoryStore store;
    store.SetString(DailyPuzzle::LAST_KEY, "yesterday");
    store.SetInt(DailyPuzzle::STREAK_KEY, -4);
    DailyPuzzle daily(store);
    EXPECT_EQ(daily.Streak("2026-12-24"), 0);
    EXPECT_EQ(daily.RecordFinished("2026-12-24", 5), 1);
    EXPECT_EQ(store.GetString(DailyPuzzle::LAST_KEY), "2026-12-24");
    // A game whose day does not read records nothing.
    EXPECT_EQ(daily.RecordFinished("2026-12-32", 99), 1);
    EXPECT_FALSE(store.HasKey("DailyBest.2026-12-32"));
}

TEST(DailyPuzzle, TheDaysBestOnlyRisesAndTheLatestThirtyDaysAreKept) {
    MemoryStore store;
    store.SetInt("DailyBest.notes", 7);  // not a date: not ours to drop
    DailyPuzzle daily(store);
    daily.RecordFinished("2026-12-01", 40);
    daily.RecordFinished("2026-12-01", 25);
    EXPECT_EQ(daily.Best("2026-12-01"), 40);
    daily.RecordFinished("2026-12-01", 55);
    EXPECT_EQ(daily.Best("2026-12-01"), 55);
    EXPECT_EQ(daily.Best("2026-12-02"), 0);

    const std::int64_t first = *DailyPuzzle::DayNumber("2026-12-01");
    for (int i = 1; i < 40; ++i)
        daily.RecordFinished(DailyPuzzle::UtcDate((first + i) * 86400), 100 + i);
    std::vector<std::string> kept;
    for (const auto& [key, value] : store.Entries()) {
        if (key.rfind(DailyPuzzle::BEST_PREFIX, 0) == 0) kept.push_back(key);
    }
    ASSERT_EQ(kept.size(), 31u);  // 30 days and the foreign key
    EXPECT_EQ(kept.front(), "DailyBest.2026-12-11");
    EXPECT_EQ(kept[29], "DailyBest.2027-01-09");
    EXPECT_EQ(kept.back(), "DailyBest.notes");
    EXPECT_EQ(store.GetInt(DailyPuzzle::STREAK_KEY), 40);
    // A late finish of a day no longer kept does not bring it back for good.
    daily.RecordFinished("2026-12-05", 500);
    EXPECT_FALSE(store.HasKey("DailyBest.2026-12-05"));
}

}  // namespace
}  // namespace qv::testing
