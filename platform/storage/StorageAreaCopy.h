#pragma once
// A page's storage as it stood when the page opened, kept in memory: a tab that is not
// the one writing the game's storage plays on this copy, so nothing it does reaches the
// items that the writing tab owns.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/WebStorageArea.h"

namespace qv {

class StorageAreaCopy : public WebStorageArea {
public:
    /// Every item of `from` (when it may be read at all), copied now; `from` is never
    /// written and not kept.
    explicit StorageAreaCopy(const WebStorageArea& from);

    bool Available() const override { return true; }
    std::vector<std::pair<std::string, std::string>> Items(
        const std::string& prefix) const override;
    bool SetItem(const std::string& key, const std::string& value) override;
    void RemoveItem(const std::string& key) override;

private:
    std::map<std::string, std::string> items_;
};

}  // namespace qv
