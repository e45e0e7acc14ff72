#include "ads/NoAdsTimestamp.h"

#include "platform/engine/Engine.h"
#include "services/StoredSettings.h"

namespace qv {

LocalDateTime LocalNow(Engine& engine) {
    if (const LocalClock* clock = engine.Service<LocalClock>()) return clock->Now();
    return LocalClock().Now();
}

std::optional<LocalDateTime> ReadNoAdsTimestamp(const std::string& text, int offsetMinutes) {
    if (auto iso = ParseIso8601(text, offsetMinutes)) return iso;
    return ParseEnUsDateTime(text, offsetMinutes);
}

long long WholeDaysBetween(const LocalDateTime& then, const LocalDateTime& now) {
    // Integer division truncates toward zero, as the day count must.
    return static_cast<long long>((now.utcSeconds - then.utcSeconds) / 86400);
}

void WriteNoAdsTimestamp(Engine& engine) {
    StoredSettings(engine).SetString(NO_ADS_TIMESTAMP_KEY, FormatIso8601(LocalNow(engine)));
}

std::optional<LocalDateTime> NoAdsUntil(Engine& engine) {
    const LocalDateTime now = LocalNow(engine);
    const auto stored = ReadNoAdsTimestamp(
        StoredSettings(engine).GetString(NO_ADS_TIMESTAMP_KEY, ""), now.offsetMinutes);
    if (!stored) return std::nullopt;
    return LocalDateTime{stored->utcSeconds + 86400, stored->offsetMinutes};
}

bool NoAdsWindowOpen(Engine& engine) {
    const LocalDateTime now = LocalNow(engine);
    const auto stored = ReadNoAdsTimestamp(
        StoredSettings(engine).GetString(NO_ADS_TIMESTAMP_KEY, ""), now.offsetMinutes);
    return stored && WholeDaysBetween(*stored, now) < 1;
}

}  // namespace qv
