#pragma once
// The page's window.localStorage as a WebStorageArea.
// [X] items read, set and removed through the page's Storage object
// [X] a blocked Storage (privacy settings, sandboxed frame) reads as unavailable
// [X] a refused write (quota reached) reports false instead of throwing into the game
// [X] one tab of an origin at a time writes it (the page's tab claim, see index.html)
// [ ] no "storage" event: changes by another tab are not followed
#include "platform/storage/WebStorageArea.h"

namespace qv {

class BrowserLocalStorage : public WebStorageArea {
public:
    bool Available() const override;
    std::vector<std::pair<std::string, std::string>> Items(
        const std::string& prefix) const override;
    bool SetItem(const std::string& key, const std::string& value) override;
    void RemoveItem(const std::string& key) override;

    /// False when the page found another tab of its origin holding the game's storage
    /// (window.quorvelTab.owner); true when it holds it, or when no page told (a test
    /// under node).
    static bool PageOwnsStorage();
};

}  // namespace qv
