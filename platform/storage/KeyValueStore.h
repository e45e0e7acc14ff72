#pragma once
// The persistent settings every game component reads and writes: integers and
// strings under string keys.
#include <map>
#include <string>
#include <variant>

namespace qv {

/// A key-value store of integers and strings. A key holds one kind at a time;
/// setting it as the other kind replaces it.
class KeyValueStore {
public:
    /// What a key holds: an integer or a string.
    using Value = std::variant<int, std::string>;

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
    /// Every key with what it holds, in key order (for the runner's state and checks).
    virtual std::map<std::string, Value> Entries() const = 0;
};

}  // namespace qv
