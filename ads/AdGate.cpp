/*
 * Answers whether a full-screen ad would interrupt something, and opens alerts for the ad code.
 * The answer is worked out afresh at each call from the simulator, the alerts, the game and two
 * tagged windows. Nothing announces the end of a block, so a caller that must wait has to ask
 * again, as Adsss does in its Update.
 */
#include "ads/AdGate.h"

#include "core/GameManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Alert.h"

namespace qv {

bool AdInterruptionBlocked(Engine& engine) {
    if (const AdNetworks* networks = engine.Service<AdNetworks>()) {
        if (networks->simulator && networks->simulator->Showing()) return true;
    }
    if (alerts::AnyOpen(engine)) return true;
    if (const GameManager* game = engine.FindObjectOfType<GameManager>()) {
        if (game->AllowDrag()) return true;
    }
    // The windows are found by tag alone, so renaming a tag would let ads open over them.
    return engine.FindWithTag("PauseWindow") != nullptr ||
           engine.FindWithTag("SettingsWindow") != nullptr;
}

bool ShowAdAlert(Engine& engine, const std::string& title, const std::string& message,
                 const std::string& first, const std::string& second,
                 std::function<void(int)> answered) {
    Alert* alert = alerts::Show(engine, title, message, first, second);
    // `answered` is dropped here and will not be called, so the caller must act on the false.
    if (alert == nullptr) return false;
    alert->OnComplete(std::move(answered));
    return true;
}

bool ShowAdAlert(Engine& engine, const std::string& title, const std::string& message,
                 const std::string& button, std::function<void(int)> answered) {
    Alert* alert = alerts::Show(engine, title, message, button);
    if (alert == nullptr) return false;
    alert->OnComplete(std::move(answered));
    return true;
}

}  // namespace qv
