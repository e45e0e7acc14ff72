// The stored no-ads moment: one fixed written form, two read forms, and the
// day count that gates the chance interstitials.
#include <gtest/gtest.h>

#include "ads/NoAdsTimestamp.h"

namespace qv {
namespace {

// Tests the conversion between a stored text and a moment, and the day count between two moments,
// with no engine or store. A LocalDateTime holds UTC seconds and an offset in minutes; the seconds
// fix the instant, the offset only its written form. ReadNoAdsTimestamp takes the current offset
// as a second argument for the older form, which carries none, while an ISO text keeps its own.
TEST(NoAdsTimestamp, IsWrittenAsIsoLocalTimeWithItsOffsetAndReadBack) {
    const LocalDateTime moment{1798054426, 60};  // 2026-12-23T20:33:46+01:00
    EXPECT_EQ(FormatIso8601(moment), "2026-12-23T20:33:46+01:00");
    // The instant is 19:33:46 UTC; taking away 5 h 30 min gives 14:03:46.
    const LocalDateTime west{1798054426, -330};
    EXPECT_EQ(FormatIso8601(west), "2026-12-23T14:03:46-05:30");
    for (const LocalDateTime& m : {moment, west}) {
        // The offset passed in is 0, yet 60 and -330 must come back, so the one in the text wins.
        const auto back = ReadNoAdsTimestamp(FormatIso8601(m), 0);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->utcSeconds, m.utcSeconds);
        EXPECT_EQ(back->offsetMinutes, m.offsetMinutes);
    }
}

TEST(NoAdsTimestamp, TheEnglishDefaultFormOfOlderStoresIsLocalTimeAtTheCurrentOffset) {
    const auto read = ReadNoAdsTimestamp("12/23/2026 8:33:46 PM", 60);
    ASSERT_TRUE(read);
    EXPECT_EQ(FormatIso8601(*read), "2026-12-23T20:33:46+01:00");
    // On the twelve-hour clock 12 AM is hour 0 and 12 PM is hour 12; simply adding 12 for PM would
    // give 24.
    const auto midnight = ReadNoAdsTimestamp("1/2/2027 12:05:00 AM", 0);
    ASSERT_TRUE(midnight);
    EXPECT_EQ(FormatIso8601(*midnight), "2027-01-02T00:05:00+00:00");
    const auto noon = ReadNoAdsTimestamp("1/2/2027 12:05:00 PM", 0);
    ASSERT_TRUE(noon);
    EXPECT_EQ(FormatIso8601(*noon), "2027-01-02T12:05:00+00:00");
}

class Unreadable : public ::testing::TestWithParam<const char*> {};

// A text that does not fit as a whole gives no value, not a partly read moment. The cases include
// a day and an hour that do not exist, an offset without minutes, hour 13 with PM, a missing AM or
// PM and one character too many.
TEST_P(Unreadable, CountsAsNoTimestamp) {
    EXPECT_FALSE(ReadNoAdsTimestamp(GetParam(), 60));
}

INSTANTIATE_TEST_SUITE_P(Texts, Unreadable,
                         ::testing::Values("", "yesterday", "23.12.2026 20:33:46",
                                           "2026-02-30T10:00:00+00:00", "2026-12-23T24:00:00+00:00",
                                           "2026-12-23T20:33:46+01", "13/23/2026 8:33:46 PM",
                                           "12/23/2026 13:33:46 PM", "12/23/2026 8:33:46",
                                           "2026-12-23T20:33:46+01:00x"));

struct DayCase {
    long long secondsAgo;
    long long days;
};

class DayCount : public ::testing::TestWithParam<DayCase> {};

// An hour ahead gives 0 and 25 hours ahead gives -1, where rounding down would give -1 and -2. A
// result of 0 therefore does not prove that the moment lies in the past.
TEST_P(DayCount, CountsWhole24HourPeriodsTowardZero) {
    const LocalDateTime now{1798054426, 60};
    const LocalDateTime then{now.utcSeconds - GetParam().secondsAgo, 60};
    EXPECT_EQ(WholeDaysBetween(then, now), GetParam().days);
}

INSTANTIATE_TEST_SUITE_P(Ages, DayCount,
                         ::testing::Values(DayCase{0, 0}, DayCase{23 * 3600 + 59 * 60, 0},
                                           DayCase{24 * 3600 - 1, 0}, DayCase{24 * 3600, 1},
                                           DayCase{49 * 3600, 2}, DayCase{-3600, 0},
                                           DayCase{-25 * 3600, -1}));

TEST(NoAdsTimestamp, AnOffsetChangeBetweenWriteAndReadKeepsTheMoment) {
    // Written in winter time, read after the clocks moved: still the same instant.
    const auto stored = ReadNoAdsTimestamp("2026-12-23T20:33:46+01:00", 120);
    // Only 23 hours have passed, though the local clock reads 24 hours later because of the
    // changed offset. Comparing local readings would give 1 day and end the reward an hour early.
    const LocalDateTime now{stored->utcSeconds + 23 * 3600, 120};
    EXPECT_EQ(WholeDaysBetween(*stored, now), 0);
}

}  // namespace
}  // namespace qv
