#pragma once
// Settings kept in the browser's localStorage, with the rules of the SQLite store:
// writes go through at once, a bad stored value is kept aside and never lost.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/WebStorageArea.h"

namespace qv {

/// A KeyValueStore over a WebStorageArea. Each key is one item "<prefix><key>" holding
/// "i:<decimal>" or "s:<text>"; key and text are UTF-8 with '%', control bytes and bytes
/// that are not UTF-8 written as %XX, so any bytes read back exactly. Reads come from a
/// cache loaded at open (another tab's later changes are not seen). Not thread-safe.
class LocalStorageStore : public KeyValueStore {
public:
    static constexpr const char* DEFAULT_PREFIX = "quorvel.";

    /// Loads every item under prefix. An item that is not in the form above (typed in by
    /// hand, written by another program, cut short) is moved to
    /// "<prefix minus its dot>-damaged-YYYYMMDD-HHMMSS[-N].<rest of its key>" with its text
    /// unchanged, one error line names them, and the key reads as absent. An unavailable
    /// area gives one error line and a store in memory for this run. log must outlive the
    /// store.
    static std::unique_ptr<LocalStorageStore> Open(std::shared_ptr<WebStorageArea> area, Log& log,
                                                   const std::string& prefix = DEFAULT_PREFIX);

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    /// Every change within one call: the page runs no other code and cannot unload
    /// between its items, so a reload finds all of them or none.
    void Write(const Changes& changes) override;
    std::map<std::string, Value> Entries() const override { return cache_.Entries(); }

    /// True when the latest change left something unsaved (quota reached, area blocked);
    /// the value still reads back for this run and every later write retries it.
    bool LastWriteFailed() const { return lastWriteFailed_; }
    /// False for the in-memory fallback.
    bool IsPersistent() const { return persistent_; }
    /// Retries every unsaved key; true when all are saved.
    bool Flush();

    /// The item text of a value, and back; false for text not in the stored form.
    static std::string EncodeInt(int value);
    static std::string EncodeString(const std::string& value);
    static bool DecodeValue(const std::string& text, Value& value);
    /// Bytes as item text (%XX for '%', control bytes and non-UTF-8), and back.
    static std::string EscapeText(const std::string& bytes);
    static bool UnescapeText(const std::string& text, std::string& bytes);

private:
    LocalStorageStore(std::shared_ptr<WebStorageArea> area, Log& log, std::string prefix)
        : owned_(std::move(area)), area_(*owned_), log_(log), prefix_(std::move(prefix)) {}
    void Load();
    void Changed(const std::string& key);

    std::shared_ptr<WebStorageArea> owned_;
    WebStorageArea& area_;
    Log& log_;
    std::string prefix_;
    MemoryStore cache_;
    std::set<std::string> pending_;
    bool persistent_ = false;
    bool lastWriteFailed_ = false;
};

}  // namespace qv
