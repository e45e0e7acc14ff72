/*
 * Fills a sorted map once from another area, then answers reads and writes from that map alone, so
 * SetItem always succeeds.
 */
#include "platform/storage/StorageAreaCopy.h"

namespace qv {

StorageAreaCopy::StorageAreaCopy(const WebStorageArea& from) {
    if (!from.Available()) return;
    for (auto& [key, value] : from.Items(""))
        items_.emplace(std::move(key), std::move(value));
}

std::vector<std::pair<std::string, std::string>> StorageAreaCopy::Items(
    const std::string& prefix) const {
    std::vector<std::pair<std::string, std::string>> found;
    // Keys are sorted, so those sharing the prefix form one run from lower_bound on, and the first
    // mismatch ends it.
    for (auto it = items_.lower_bound(prefix); it != items_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        found.emplace_back(*it);
    }
    return found;
}

bool StorageAreaCopy::SetItem(const std::string& key, const std::string& value) {
    items_[key] = value;
    return true;
}

void StorageAreaCopy::RemoveItem(const std::string& key) {
    items_.erase(key);
}

}  // namespace qv
