/*
 * Sends each change either straight to the store or, while a turn is open, into held_. The setters
 * and DeleteKey all go through Put, where an empty value stands for a deletion. Until Commit the
 * store still has the old values, so code that needs the new ones during a turn has to look in
 * Held.
 */
#include "services/TurnTransaction.h"

#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "services/StoredSettings.h"

namespace qv {

TurnTransaction& TurnTransaction::Of(Engine& engine) {
    if (TurnTransaction* turn = engine.Service<TurnTransaction>()) return *turn;
    auto turn = std::make_shared<TurnTransaction>(engine);
    TurnTransaction& ref = *turn;
    engine.Provide<TurnTransaction>(std::move(turn));
    return ref;
}

void TurnTransaction::Put(const std::string& key, KeyValueStore::Changes::mapped_type value) {
    if (open_) {
        // A later change to the same key replaces the earlier one, so the commit carries just the
        // last.
        held_[key] = std::move(value);
        return;
    }
    StoredSettings(engine_).Write({{key, std::move(value)}});
}

void TurnTransaction::SetInt(const std::string& key, int value) {
    Put(key, value);
}

void TurnTransaction::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

void TurnTransaction::DeleteKey(const std::string& key) {
    Put(key, std::nullopt);
}

void TurnTransaction::Commit() {
    open_ = false;
    if (held_.empty()) return;
    KeyValueStore::Changes changes = std::move(held_);
    // A moved-from map has no guaranteed contents, so it is emptied explicitly before the next
    // turn.
    held_.clear();
    StoredSettings(engine_).Write(changes);
}

void TurnTransaction::Abandon() {
    open_ = false;
    held_.clear();
}

}  // namespace qv
