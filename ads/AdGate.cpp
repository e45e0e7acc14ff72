#include "ads/AdGate.h"

#include "core/GameManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"

namespace qv {

bool AdInterruptionBlocked(Engine& engine) {
    if (const AdNetworks* networks = engine.Service<AdNetworks>()) {
        if (networks->simulator && networks->simulator->Showing()) return true;
    }
    if (const GameManager* game = engine.FindObjectOfType<GameManager>()) {
        if (game->AllowDrag()) return true;
    }
    return engine.FindWithTag("PauseWindow") != nullptr ||
           engine.FindWithTag("SettingsWindow") != nullptr;
}

bool ShowAdAlert(Engine& engine, const std::string& title, const std::string&,
                 const std::string&, const std::string&, std::function<void(int)>) {
    engine.log.Debug("no alert available for '" + title + "'");
    return false;
}

bool ShowAdAlert(Engine& engine, const std::string& title, const std::string&,
                 const std::string&, std::function<void(int)>) {
    engine.log.Debug("no alert available for '" + title + "'");
    return false;
}

}  // namespace qv
