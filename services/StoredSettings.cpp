#include "services/StoredSettings.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/storage/MemoryStore.h"

namespace qv {

KeyValueStore& StoredSettings(Engine& engine) {
    if (KeyValueStore* store = engine.Service<KeyValueStore>()) return *store;
    engine.log.Debug("no stored settings provided; keeping them in memory");
    auto memory = std::make_shared<MemoryStore>();
    KeyValueStore& ref = *memory;
    engine.Provide<KeyValueStore>(std::move(memory));
    return ref;
}

int SaturatingAdd(int value, long long amount) {
    // Both operands fit in 32 bits, so their sum cannot overflow 64.
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(sum, 0, MAX_STORED_COUNT));
}

int ReadStoredCount(Engine& engine, const std::string& key, int fallback) {
    KeyValueStore& store = StoredSettings(engine);
    const int stored = store.GetInt(key, fallback);
    // A missing key or a string reads as the fallback, which is in range.
    if (stored >= 0 && stored <= MAX_STORED_COUNT) return stored;
    std::string aside = key + ".damaged";
    for (int n = 2; store.HasKey(aside); ++n)
        aside = key + ".damaged-" + std::to_string(n);
    store.SetInt(aside, stored);
    store.DeleteKey(key);
    engine.log.Error("stored \"" + key + "\" was " + std::to_string(stored) + ", outside 0 to " +
                     std::to_string(MAX_STORED_COUNT) + "; kept it as \"" + aside +
                     "\" and using " + std::to_string(fallback));
    return fallback;
}

}  // namespace qv
