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
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    std::map<std::string, Value> Entries() const override { return values_; }

    /// Stores the value, or removes the key for nothing.
    void Put(const std::string& key, const std::optional<Value>& value);
    /// The value under key, or null when absent; valid until the next change.
    const Value* Find(const std::string& key) const;

private:
    std::map<std::string, Value> values_;
};

}  // namespace qv
