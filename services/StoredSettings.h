#pragma once
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace qv {

class Engine;

/// The program's stored settings. A program that provided none (a test that
/// does not care) gets an in-memory store, announced once in the debug log.
KeyValueStore& StoredSettings(Engine& engine);

/// The largest coin balance or score kept; nobody plays that far, so a stored value
/// above it (or below 0) can only come from a damaged or edited file.
constexpr int MAX_STORED_COUNT = 1'000'000'000;

/// value + amount held within 0 to MAX_STORED_COUNT, without overflowing on the way.
int SaturatingAdd(int value, long long amount);

/// The count stored under key, or fallback when absent. A stored value outside 0 to
/// MAX_STORED_COUNT is damage: it moves to key + ".damaged" (or ".damaged-N" when that
/// is taken) with one error line, the key is removed, and fallback is returned.
int ReadStoredCount(Engine& engine, const std::string& key, int fallback);

}  // namespace qv
