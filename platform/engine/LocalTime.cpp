/*
 * Converts between a moment in UTC seconds with an offset and its written local form, using its
 * own calendar arithmetic instead of the C library's. Both parsers move one position through the
 * text, stop at the first mismatch and leave the range checks to FromFields, which also takes the
 * offset off. Formatting goes the other way, adding the offset before it splits days from seconds.
 * LocalClock supplies such moments from a given start or from the system clock.
 */
#include "platform/engine/LocalTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace qv {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down to
    // their 400-year era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. For 1970-01-01 the year is 1969 and the month term is 10, giving 1532 /
    // 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01. That date
    // gives 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
    // 145999 / 365 = 399; without the final term it would be 400, a year too many.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Turns the March-based month back: 0 is March, 9 December, 10 January and 11 February, the
    // last two falling in the next calendar year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool LeapYear(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(std::int64_t y, unsigned m) {
    // The month must be 1 to 12; FromFields tests it before asking for the day limit.
    static constexpr unsigned DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : DAYS[m - 1];
}

// A plain local date and time, checked, to a moment at the offset.
std::optional<LocalDateTime> FromFields(std::int64_t y, unsigned mo, unsigned d, unsigned h,
                                        unsigned mi, unsigned s, int offsetMinutes) {
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 ||
        mi > 59 || s > 59 || offsetMinutes < -18 * 60 || offsetMinutes > 18 * 60) {
        return std::nullopt;
    }
    const std::int64_t local = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    // Local time minus offset gives UTC: 20:33:46 at +60 minutes is stored as 19:33:46.
    return LocalDateTime{local - static_cast<std::int64_t>(offsetMinutes) * 60, offsetMinutes};
}

// Reads exactly `count` digits at `pos`.
bool Digits(const std::string& text, std::size_t& pos, std::size_t count, unsigned& out) {
    // On failure the position may already have moved, so callers give up instead of trying another
    // form from there.
    out = 0;
    for (std::size_t i = 0; i < count; ++i, ++pos) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
        out = out * 10 + static_cast<unsigned>(text[pos] - '0');
    }
    return true;
}

// Reads one to `most` digits at `pos`.
bool SomeDigits(const std::string& text, std::size_t& pos, std::size_t most, unsigned& out) {
    const std::size_t start = pos;
    out = 0;
    while (pos < text.size() && pos - start < most && text[pos] >= '0' && text[pos] <= '9') {
        out = out * 10 + static_cast<unsigned>(text[pos] - '0');
        ++pos;
    }
    // A further digit after the allowed ones is a failure, so "123" with a limit of 2 is refused,
    // not read as 12.
    return pos > start && (pos >= text.size() || text[pos] < '0' || text[pos] > '9');
}

bool Expect(const std::string& text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::string FormatIso8601(const LocalDateTime& moment) {
    const std::int64_t local =
        moment.utcSeconds + static_cast<std::int64_t>(moment.offsetMinutes) * 60;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // Before 1970 the remainder comes out negative. Local second -1 becomes day -1 with 86399
    // left, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days, y, m, d);
    // The sign is printed on its own, so hours and minutes need the magnitude: -90 gives "-01:30".
    const int offset = moment.offsetMinutes < 0 ? -moment.offsetMinutes : moment.offsetMinutes;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld%c%02d:%02d",
                  static_cast<long long>(y), m, d, static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60),
                  moment.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return buffer;
}

std::optional<LocalDateTime> ParseIso8601(const std::string& text, int assumedOffsetMinutes) {
    std::size_t pos = 0;
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
        !Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, s)) {
        return std::nullopt;
    }
    int offset = assumedOffsetMinutes;
    if (pos < text.size() && text[pos] == 'Z') {
        offset = 0;
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const bool negative = text[pos] == '-';
        ++pos;
        unsigned oh = 0, om = 0;
        if (!Digits(text, pos, 2, oh) || !Expect(text, pos, ':') || !Digits(text, pos, 2, om) ||
            om > 59) {
            return std::nullopt;
        }
        // Converted to int before the sign is applied, as an unsigned value cannot go negative.
        // The 18-hour limit is left to FromFields, so "+18:30" is refused there.
        offset = static_cast<int>(oh * 60 + om) * (negative ? -1 : 1);
    }
    // Leftover text makes the whole input invalid, fractional seconds included.
    if (pos != text.size()) return std::nullopt;
    return FromFields(y, mo, d, h, mi, s, offset);
}

std::optional<LocalDateTime> ParseEnUsDateTime(const std::string& text, int offsetMinutes) {
    std::size_t pos = 0;
    unsigned mo = 0, d = 0, y = 0, h = 0, mi = 0, s = 0;
    if (!SomeDigits(text, pos, 2, mo) || !Expect(text, pos, '/') || !SomeDigits(text, pos, 2, d) ||
        !Expect(text, pos, '/') || !Digits(text, pos, 4, y) || !Expect(text, pos, ' ') ||
        !SomeDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, s) || !Expect(text, pos, ' ')) {
        return std::nullopt;
    }
    const std::string half = text.substr(pos);
    if ((half != "AM" && half != "PM") || h < 1 || h > 12) return std::nullopt;
    // The remainder maps 12 to 0 first, so 12 AM is hour 0, 12 PM is 12 and 8 PM is 20.
    const unsigned hour = h % 12 + (half == "PM" ? 12 : 0);
    return FromFields(y, mo, d, hour, mi, s, offsetMinutes);
}

LocalClock::LocalClock(LocalDateTime start, std::function<double()> elapsedSeconds)
    : start_(start), elapsed_(std::move(elapsedSeconds)) {}

LocalDateTime LocalClock::Now() const {
    if (start_) {
        // Summed before rounding down, so 0.6 elapsed and 0.6 advanced make one full second.
        const double elapsed = (elapsed_ ? elapsed_() : 0.0) + advanced_;
        return {start_->utcSeconds + static_cast<std::int64_t>(std::floor(elapsed)),
                start_->offsetMinutes};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC with daylight saving included, so 3600 becomes 60
    // minutes.
    return {static_cast<std::int64_t>(now) + static_cast<std::int64_t>(std::floor(advanced_)),
            static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace qv
