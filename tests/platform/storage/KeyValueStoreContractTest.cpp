// The store contract run against each implementation the desktop build has.
#include <memory>

#include "platform/storage/LocalStorageStore.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/SqliteStore.h"
#include "tests/platform/storage/FakeStorageArea.h"
#include "tests/platform/storage/KeyValueStoreContract.h"

namespace qv::test {
namespace {

struct MakeMemoryStore {
    static std::unique_ptr<KeyValueStore> Make(const TempDir&, Log&) {
        return std::make_unique<MemoryStore>();
    }
};

struct MakeSqliteStore {
    static std::unique_ptr<KeyValueStore> Make(const TempDir& dir, Log& log) {
        return SqliteStore::Open(dir.File("settings.db"), log);
    }
};

// The browser's store over a stand-in for localStorage that takes only what a page could
// store (UTF-8 text without zero bytes), so the awkward values prove the escaping.
struct MakeLocalStorageStore {
    static std::unique_ptr<KeyValueStore> Make(const TempDir&, Log& log) {
        return LocalStorageStore::Open(std::make_shared<FakeStorageArea>(), log);
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, KeyValueStoreContract, MakeMemoryStore);
INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, KeyValueStoreContract, MakeSqliteStore);
INSTANTIATE_TYPED_TEST_SUITE_P(LocalStorage, KeyValueStoreContract, MakeLocalStorageStore);

}  // namespace
}  // namespace qv::test
