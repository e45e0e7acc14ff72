#include "services/StoredSettings.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/storage/MemoryStore.h"

namespace qv {

KeyValueStore& StoredSettings(Engine& engine) {
    if (KeyValueStore* store = engine.Service<KeyValueStore>()) return *store;
    engine.log.Debug("no stored settings provided; keeping them in memory");
    auto memory = std::make_shared<MemoryStore>();
    KeyValueStore& ref = *memory;
    engine.Provide<KeyValueStore>(std::move(memory));
    return ref;
}

}  // namespace qv
