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
/// MAX_STORED_COUNT, or text where a count belongs, is damage: it is kept aside (see
/// KeepAside, under key + ".damaged") with one error line, the key is removed, and
/// fallback is returned.
int ReadStoredCount(Engine& engine, const std::string& key, int fallback);

/// How many damaged values of one key are kept: asideKey, asideKey + ".2" ... ".5".
constexpr int MAX_KEPT_ASIDE = 5;

/// Stores a damaged value under the first free name of asideKey, asideKey + ".2" up to
/// ".5", so an earlier one is never overwritten; the name used, or "" when all five are
/// taken (the value is then not kept).
std::string KeepAside(KeyValueStore& store, const std::string& asideKey,
                      const KeyValueStore::Value& value);

/// What a log line may quote of a stored value: at most 40 bytes, non-printing bytes
/// escaped, in quotes.
std::string QuoteStored(const KeyValueStore::Value& value);

}  // namespace qv
