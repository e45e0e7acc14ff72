#include "platform/storage/PageRecords.h"

#include "platform/engine/Log.h"
#include "platform/storage/LocalStorageStore.h"

namespace qv {

std::shared_ptr<GameServicesTables> OpenPageRecords(std::shared_ptr<WebStorageArea> area,
                                                    Log& log) {
    std::shared_ptr<LocalStorageStore> store =
        LocalStorageStore::Open(std::move(area), log, PAGE_RECORDS_PREFIX);
    LocalStorageStore* probe = store.get();
    const std::string where = store->IsPersistent()
                                  ? std::string("the page's storage (") + PAGE_RECORDS_PREFIX + "*)"
                                  : std::string("memory");
    // The probe sees the store through the tables' own hold on it, so it never outlives it.
    // A store in memory has nowhere to save, so nothing counts as unsaved there.
    return std::make_shared<GameServicesTables>(
        store, where, log, [probe] { return probe->IsPersistent() && probe->LastWriteFailed(); });
}

}  // namespace qv
