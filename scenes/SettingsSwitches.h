#pragma once
// The player's comfort switches on the settings panel: "Symbols" and
// "Reduce motion".
#include "platform/engine/Math.h"

namespace qv {

class Engine;
class GameObject;
class UIManager;

/// Adds the two switches under `parent` (canvas units), bound to the screen manager.
void AddComfortSwitches(Engine& engine, GameObject& parent, Vec2 at, UIManager& screens);

/// Registers the settings panel template with the switches: an existing "SettingsWindow"
/// gets them added below its own content, or a plain panel is made to hold them.
void RegisterSettingsSwitches(Engine& engine);

}  // namespace qv
