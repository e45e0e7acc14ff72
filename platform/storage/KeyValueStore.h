#pragma once
// The persistent settings every game component reads and writes: integers and
// strings under string keys.
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace qv {

/// A key-value store of integers and strings. A key holds one kind at a time;
/// setting it as the other kind replaces it.
class KeyValueStore {
public:
    /// What a key holds: an integer or a string.
    using Value = std::variant<int, std::string>;
    /// Changes made together: each key's new value, or nothing to remove it.
    using Changes = std::map<std::string, std::optional<Value>>;

    virtual ~KeyValueStore() = default;
    /// True when the key holds a value of either kind.
    virtual bool HasKey(const std::string& key) const = 0;
    /// The integer under key; fallback when absent or when the key holds a string.
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    /// Stores an integer under key, replacing whatever the key held.
    virtual void SetInt(const std::string& key, int value) = 0;
    /// The string under key; fallback when absent or when the key holds an integer.
    virtual std::string GetString(const std::string& key,
                                  const std::string& fallback = "") const = 0;
    /// Stores a string (any bytes, UTF-8 expected) under key, replacing whatever the key held.
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    /// Removes the key; does nothing when it is absent.
    virtual void DeleteKey(const std::string& key) = 0;
    /// Makes every change at once. A store that keeps a file commits them in one
    /// transaction, so a process killed at any moment leaves all of them or none; this
    /// default, for stores that keep nothing, makes them one by one.
    virtual void Write(const Changes& changes) {
        for (const auto& [key, value] : changes) {
            if (!value) {
                DeleteKey(key);
            } else if (const int* number = std::get_if<int>(&*value)) {
                SetInt(key, *number);
            } else {
                SetString(key, std::get<std::string>(*value));
            }
        }
    }
    /// Every key with what it holds, in key order (for the runner's state and checks).
    virtual std::map<std::string, Value> Entries() const = 0;
};

}  // namespace qv
