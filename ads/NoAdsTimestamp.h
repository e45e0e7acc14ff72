#pragma once
// The stored moment of the last no-ads-today reward, "NoAdsTimestamp".
#include <optional>
#include <string>

#include "platform/engine/LocalTime.h"

namespace qv {

class Engine;

inline constexpr const char* NO_ADS_TIMESTAMP_KEY = "NoAdsTimestamp";

/// The engine's local clock (the real one when the program provided none).
LocalDateTime LocalNow(Engine& engine);

/// Reads a stored timestamp in the form we write (ISO 8601 with offset) or in
/// the en-US default form older stores hold, which is local time at `offsetMinutes`.
std::optional<LocalDateTime> ReadNoAdsTimestamp(const std::string& text, int offsetMinutes);

/// Whole 24-hour periods from `then` to `now`, truncated toward zero (negative in the future).
long long WholeDaysBetween(const LocalDateTime& then, const LocalDateTime& now);

/// A stored moment this far ahead of the clock can only come from a clock that was wrong.
inline constexpr long long FUTURE_TOLERANCE_SECONDS = 60;

/// The stored reward's moment, or nothing when there is none or it cannot be read. One
/// more than a minute ahead of now is kept aside (see KeepAside) with one error line and
/// removed, and reads as none.
std::optional<LocalDateTime> StoredNoAdsTimestamp(Engine& engine, const LocalDateTime& now);

/// Stores the current local time under the key.
void WriteNoAdsTimestamp(Engine& engine);

/// The end of the no-ads window of the stored reward, or nothing when there is none.
std::optional<LocalDateTime> NoAdsUntil(Engine& engine);

/// True while the stored reward is less than one whole day old.
bool NoAdsWindowOpen(Engine& engine);

}  // namespace qv
