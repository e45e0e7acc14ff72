/*
 * Keeps the moment of the last reward as text in the settings store and works out from it whether
 * the day without ads still runs and when it ends. Both answers take one reading of the clock and
 * go through StoredNoAdsTimestamp, which parses the text and removes a moment too far ahead.
 * Asking can therefore change the store. Ages are compared in UTC seconds, so a changed time zone
 * does not move the window.
 */
#include "ads/NoAdsTimestamp.h"

#include "platform/engine/Engine.h"
#include "platform/engine/QuoteInput.h"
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

// 86399 seconds give 0 and 86400 give 1; a moment 60 seconds ahead gives 0, so it counts as fresh.
long long WholeDaysBetween(const LocalDateTime& then, const LocalDateTime& now) {
    // Integer division truncates toward zero, as the day count must.
    return static_cast<long long>((now.utcSeconds - then.utcSeconds) / 86400);
}

std::optional<LocalDateTime> StoredNoAdsTimestamp(Engine& engine, const LocalDateTime& now) {
    KeyValueStore& store = StoredSettings(engine);
    const std::string text = store.GetString(NO_ADS_TIMESTAMP_KEY, "");
    const auto stored = ReadNoAdsTimestamp(text, now.offsetMinutes);
    if (!stored || stored->utcSeconds <= now.utcSeconds + FUTURE_TOLERANCE_SECONDS) return stored;
    // Written while the clock was wrong: believed, it would keep the window open for as
    // long as the clock was ahead.
    const std::string aside =
        KeepAside(store, std::string(NO_ADS_TIMESTAMP_KEY) + ".damaged", text);
    // Without this, each later read would meet the same text, keep it aside and log it again.
    store.DeleteKey(NO_ADS_TIMESTAMP_KEY);
    engine.log.Error(std::string("stored \"") + NO_ADS_TIMESTAMP_KEY + "\" " + QuoteInput(text) +
                     " lies ahead of the clock (" + FormatIso8601(now) + "); " +
                     (aside.empty() ? "dropped it" : "kept it as \"" + aside + "\"") +
                     " and showing advertisements as without it");
    return std::nullopt;
}

void WriteNoAdsTimestamp(Engine& engine) {
    StoredSettings(engine).SetString(NO_ADS_TIMESTAMP_KEY, FormatIso8601(LocalNow(engine)));
}

std::optional<LocalDateTime> NoAdsUntil(Engine& engine) {
    const LocalDateTime now = LocalNow(engine);
    const auto stored = StoredNoAdsTimestamp(engine, now);
    if (!stored) return std::nullopt;
    // The very second at which NoAdsWindowOpen turns false. It may already lie in the past, as an
    // old reward is still returned.
    return LocalDateTime{stored->utcSeconds + 86400, stored->offsetMinutes};
}

bool NoAdsWindowOpen(Engine& engine) {
    const LocalDateTime now = LocalNow(engine);
    const auto stored = StoredNoAdsTimestamp(engine, now);
    return stored && WholeDaysBetween(*stored, now) < 1;
}

}  // namespace qv
