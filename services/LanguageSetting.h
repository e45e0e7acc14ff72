#pragma once
// The player's language: the stored choice ("Language") when there is one, else the
// system's; and the change from the settings panel, which is stored and shown at once.
#include <string>

namespace qv {

class Engine;
class KeyValueStore;

/// The language a start uses: the stored choice when it names an available language,
/// else `system` (the environment's or the browser's). A stored value that names none
/// is told in the error log and left in the store untouched.
std::string StartLanguage(const KeyValueStore& store, const std::string& system, Engine* engine);

/// Puts the start's language in use (StartLanguage with the system's preference).
void ApplyStartLanguage(Engine& engine);

/// The language after `code` in the settings row's order, English again after the last.
std::string NextLanguage(const std::string& code);

/// Stores `code` as the player's choice, puts it in use and shows every standing text in
/// it. An unknown code changes nothing and says so in the error log.
void ChooseLanguage(Engine& engine, const std::string& code);

}  // namespace qv
