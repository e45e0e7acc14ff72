/*
 * Keeps settings in one map from key to a typed value; both getters look the key up through Find,
 * and a write replaces whatever the key held, its type included.
 */
#include "platform/storage/MemoryStore.h"

namespace qv {

bool MemoryStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

int MemoryStore::GetInt(const std::string& key, int fallback) const {
    const Value* value = Find(key);
    // get_if yields null for a value of the other type, so a key holding the text "5" gives the
    // fallback here, not 5.
    const int* number = value ? std::get_if<int>(value) : nullptr;
    return number ? *number : fallback;
}

void MemoryStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
}

std::string MemoryStore::GetString(const std::string& key, const std::string& fallback) const {
    const Value* value = Find(key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : fallback;
}

void MemoryStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

void MemoryStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void MemoryStore::Put(const std::string& key, const std::optional<Value>& value) {
    if (value) {
        values_[key] = *value;
    } else {
        // Erasing an absent key does nothing, so a removal can be repeated.
        values_.erase(key);
    }
}

const MemoryStore::Value* MemoryStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

}  // namespace qv
