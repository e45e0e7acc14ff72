/*
 * Picks the language at start and changes it on request. The start tries the stored choice, then
 * the system's, then English, and stores nothing itself. Only ChooseLanguage writes the choice, so
 * a player who never picked one keeps following the system.
 */
#include "services/LanguageSetting.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Language.h"
#include "platform/engine/QuoteInput.h"
#include "platform/render/TextRenderer.h"
#include "platform/storage/KeyValueStore.h"
#include "services/StoredSettings.h"

namespace qv {

std::string StartLanguage(const KeyValueStore& store, const std::string& system, Engine* engine) {
    if (store.HasKey(language::STORED_KEY)) {
        const std::string stored = store.GetString(language::STORED_KEY, "");
        if (language::IsAvailable(stored)) return stored;
        // Without an engine the answer is the same, only the log line is left out.
        if (engine != nullptr) {
            engine->log.Error("stored language " + QuoteInput(stored) +
                              " is not one the game has; following the system's");
        }
    }
    return language::IsAvailable(system) ? system : language::ENGLISH;
}

void ApplyStartLanguage(Engine& engine) {
    // With no system hook set, English stands in for the system's preference.
    const std::string system =
        language::systemLanguage ? language::systemLanguage() : language::ENGLISH;
    const std::string code = StartLanguage(StoredSettings(engine), system, &engine);
    if (const Result<> used = language::Use(code); !used) engine.log.Error(used.Error().reason);
    engine.log.Debug("language " + language::Current());
}

std::string NextLanguage(const std::string& code) {
    const auto& codes = language::Available();
    const auto at = std::find(codes.begin(), codes.end(), code);
    // An unknown code also gives the first language. With three entries, the third leads back to
    // the first.
    if (at == codes.end() || at + 1 == codes.end()) return codes.front();
    return *(at + 1);
}

void ChooseLanguage(Engine& engine, const std::string& code) {
    if (!language::IsAvailable(code)) {
        engine.log.Error("language " + QuoteInput(code) + " is not one the game has");
        return;
    }
    if (const Result<> used = language::Use(code); !used) {
        engine.log.Error(used.Error().reason);
        return;
    }
    // Stored only once the language is in use, so a failed switch leaves the earlier choice in the
    // store.
    StoredSettings(engine).SetString(language::STORED_KEY, code);
    // Hidden screens too (the game-over display, a panel's rows): they show later.
    for (GameObject* object : engine.Objects()) {
        if (auto* text = object->GetComponent<TextRenderer>()) text->Retranslate();
    }
    engine.log.Debug("language " + code + " chosen");
}

}  // namespace qv
