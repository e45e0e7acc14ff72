#pragma once
// Local date and time: the moment, and the offset from UTC the device had
// then. Written in one fixed form, ISO 8601 with its offset
// ("2026-12-23T20:33:46+01:00"), so a text stored under one locale still reads
// under another; the en-US default form ("12/23/2026 8:33:46 PM") is read
// too, because earlier stores hold it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv {

struct LocalDateTime {
    /// Whole seconds since 1970-01-01T00:00:00Z.
    std::int64_t utcSeconds = 0;
    /// Local time minus UTC, minutes.
    int offsetMinutes = 0;
};

/// "YYYY-MM-DDTHH:MM:SS+HH:MM" (or "Z" for a zero offset is never written).
std::string FormatIso8601(const LocalDateTime& moment);
/// Reads "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+HH:MM"/"-HH:MM"; without
/// either the time is taken at `assumedOffsetMinutes`. Nothing for any other text.
std::optional<LocalDateTime> ParseIso8601(const std::string& text, int assumedOffsetMinutes = 0);
/// Reads "M/D/YYYY h:mm:ss AM|PM", a local time at the given offset.
std::optional<LocalDateTime> ParseEnUsDateTime(const std::string& text, int offsetMinutes);

/// The device's local clock. By default the real one; the headless runner
/// starts it at a given moment and lets it run with game time.
class LocalClock {
public:
    /// The real clock of the machine, with its time zone.
    LocalClock() = default;
    /// Starts at `start` and moves on as `elapsedSeconds` grows (game time).
    LocalClock(LocalDateTime start, std::function<double()> elapsedSeconds);

    LocalDateTime Now() const;
    /// Moves the clock forward (a script's `clock +SECONDS`).
    void Advance(double seconds) { advanced_ += seconds; }

private:
    std::optional<LocalDateTime> start_;
    std::function<double()> elapsed_;
    double advanced_ = 0.0;
};

}  // namespace qv
