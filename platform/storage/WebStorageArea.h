#pragma once
// The shape of the browser's Storage (localStorage): text items under text keys.
#include <string>
#include <utility>
#include <vector>

namespace qv {

/// A text-to-text storage area as a browser page has it. Keys and values are UTF-8 without
/// zero bytes (the page stores them as JavaScript strings).
class WebStorageArea {
public:
    virtual ~WebStorageArea() = default;
    /// False when the page may not use the area (blocked by the browser's privacy settings).
    virtual bool Available() const = 0;
    /// Every item whose key starts with prefix, in no particular order.
    virtual std::vector<std::pair<std::string, std::string>> Items(
        const std::string& prefix) const = 0;
    /// Stores the item; false when the browser refused it (quota reached, blocked).
    virtual bool SetItem(const std::string& key, const std::string& value) = 0;
    /// Removes the item; does nothing when it is absent.
    virtual void RemoveItem(const std::string& key) = 0;
};

}  // namespace qv
