/*
 * Finds the engine's key-value store, or provides one in memory, and reads counts from it with a
 * check of type and range. A count that fails is copied to a spare key, removed from its own and
 * reported in the error log before the fallback is returned. The key is then absent, so the next
 * read gives its fallback without another error line.
 */
#include "services/StoredSettings.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/QuoteInput.h"
#include "platform/storage/MemoryStore.h"

namespace qv {

KeyValueStore& StoredSettings(Engine& engine) {
    if (KeyValueStore* store = engine.Service<KeyValueStore>()) return *store;
    engine.log.Debug("no stored settings provided; keeping them in memory");
    auto memory = std::make_shared<MemoryStore>();
    // Taken before the pointer is moved away; the reference relies on the engine keeping the store
    // it is given.
    KeyValueStore& ref = *memory;
    engine.Provide<KeyValueStore>(std::move(memory));
    return ref;
}

int SaturatingAdd(int value, long long amount) {
    // Both operands fit in 32 bits, so their sum cannot overflow 64.
    const long long sum = static_cast<long long>(value) + amount;
    // Clamped while still 64 bits wide, so the narrowing cast cannot lose anything: 999,999,990 +
    // 20 gives 1,000,000,000, and 5 - 8 gives 0.
    return static_cast<int>(std::clamp<long long>(sum, 0, MAX_STORED_COUNT));
}

std::string KeepAside(KeyValueStore& store, const std::string& asideKey,
                      const KeyValueStore::Value& value) {
    // The first name carries no number: when "HIGHSCORE.damaged" is taken, "HIGHSCORE.damaged.2"
    // is tried next.
    for (int n = 1; n <= MAX_KEPT_ASIDE; ++n) {
        const std::string name = n == 1 ? asideKey : asideKey + "." + std::to_string(n);
        if (store.HasKey(name)) continue;
        store.Write({{name, value}});
        return name;
    }
    return "";
}

std::string QuoteStored(const KeyValueStore::Value& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    return QuoteInput(std::get<std::string>(value));
}

int ReadStoredCount(Engine& engine, const std::string& key, int fallback) {
    KeyValueStore& store = StoredSettings(engine);
    if (!store.HasKey(key)) return fallback;
    // A copy of the entries, so the value found in it can still be quoted after the key is
    // deleted. It also carries the type, which tells text from a number.
    const std::map<std::string, KeyValueStore::Value> entries = store.Entries();
    const auto found = entries.find(key);
    if (found == entries.end()) return fallback;
    const KeyValueStore::Value& value = found->second;
    const int* stored = std::get_if<int>(&value);
    // Text gives a null pointer, which must be ruled out before the range is looked at. Both ends
    // are valid: 0 and 1,000,000,000 pass, -1 does not.
    if (stored != nullptr && *stored >= 0 && *stored <= MAX_STORED_COUNT) return *stored;
    const std::string aside = KeepAside(store, key + ".damaged", value);
    // Removed only once it is kept, unless there is no room left beside the others.
    store.DeleteKey(key);
    engine.log.Error("stored \"" + key + "\" was " + QuoteStored(value) +
                     ", not a count from 0 to " + std::to_string(MAX_STORED_COUNT) + "; " +
                     (aside.empty() ? "already " + std::to_string(MAX_KEPT_ASIDE) +
                                          " damaged values are kept aside, so it is dropped"
                                    : "kept it as \"" + aside + "\"") +
                     " and using " + std::to_string(fallback));
    return fallback;
}

}  // namespace qv
