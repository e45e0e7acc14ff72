#pragma once
// Settings kept in memory only: for tests, for the headless runner without a
// data folder, and as the read cache of the file-backed store.
#include <map>
#include <string>
#include <variant>

#include "platform/storage/KeyValueStore.h"

namespace qv {

/// A KeyValueStore that lives only as long as the object; nothing reaches disk.
class MemoryStore : public KeyValueStore {
public:
    /// What a key holds: an integer or a string.
    using Value = std::variant<int, std::string>;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;

    /// The value under key, or null when absent; valid until the next change.
    const Value* Find(const std::string& key) const;

private:
    std::map<std::string, Value> values_;
};

}  // namespace qv
