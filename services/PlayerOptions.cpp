/*
 * Caches the player's comfort choices from the store and writes each change back at once. Of makes
 * the shared object on first use and registers it with the engine, so later callers get the same
 * cached values.
 */
#include "services/PlayerOptions.h"

#include <memory>

#include "platform/engine/DesktopPreferences.h"
#include "platform/engine/Engine.h"
#include "services/StoredSettings.h"

namespace qv {

// The store is held by reference and must outlive this object.
PlayerOptions::PlayerOptions(KeyValueStore& store, bool desktopReducedMotion) : store_(store) {
    // Only 1 reads as on; a stored 2 counts as off.
    symbols_ = store_.GetInt(SYMBOLS_KEY, 0) == 1;
    // Only the player's own choice is stored, so a desktop that changes its mind later
    // still counts until the player picks.
    reduceMotion_ = store_.HasKey(REDUCE_MOTION_KEY) ? store_.GetInt(REDUCE_MOTION_KEY, 0) == 1
                                                     : desktopReducedMotion;
    firstGameHintDone_ = store_.GetInt(FIRST_GAME_HINT_KEY, 0) == 1;
}

PlayerOptions& PlayerOptions::Of(Engine& engine) {
    if (PlayerOptions* options = engine.Service<PlayerOptions>()) return *options;
    const DesktopPreferences* desktop = engine.Service<DesktopPreferences>();
    auto made = std::make_shared<PlayerOptions>(StoredSettings(engine),
                                                desktop != nullptr && desktop->reducedMotion);
    // Taken before the move, which leaves the local pointer empty; the object itself stays where
    // it is.
    PlayerOptions& ref = *made;
    engine.Provide<PlayerOptions>(std::move(made));
    return ref;
}

void PlayerOptions::SetSymbols(bool on) {
    symbols_ = on;
    store_.SetInt(SYMBOLS_KEY, on ? 1 : 0);
}

void PlayerOptions::SetReduceMotion(bool on) {
    reduceMotion_ = on;
    store_.SetInt(REDUCE_MOTION_KEY, on ? 1 : 0);
}

void PlayerOptions::MarkFirstGameHintDone() {
    // Once the hint is done, further calls skip the write.
    if (firstGameHintDone_) return;
    firstGameHintDone_ = true;
    store_.SetInt(FIRST_GAME_HINT_KEY, 1);
}

}  // namespace qv
