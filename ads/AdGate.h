#pragma once
// What keeps a full-screen advertisement from opening now: a drag in
// progress, an open panel or alert, or another advertisement on show. The
// alerts of the no-ads offer go through here too, so the managers depend on
// one small surface of the interface layer.
#include <functional>
#include <string>

namespace qv {

class Engine;

/// True while an interstitial must wait.
bool AdInterruptionBlocked(Engine& engine);

/// Opens a two-button alert; `answered` receives the pressed index (0 first).
/// False when no alert could be shown.
bool ShowAdAlert(Engine& engine, const std::string& title, const std::string& message,
                 const std::string& first, const std::string& second,
                 std::function<void(int)> answered);
/// Opens a one-button alert. False when no alert could be shown.
bool ShowAdAlert(Engine& engine, const std::string& title, const std::string& message,
                 const std::string& button, std::function<void(int)> answered);

}  // namespace qv
