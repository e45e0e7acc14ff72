/*
 * Carries the stored on/off choices to the mixer at start, and lets callers set or read a mixer
 * switch directly. The store and the mixer meet only in ApplyStoredAudioSwitches; SetSwitch
 * changes the mixer and stores nothing.
 */
#include "services/AudioSwitches.h"

#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/QuoteInput.h"
#include "services/StoredSettings.h"

namespace qv {

void SetSwitch(SoftwareMixer* mixer, const char* parameter, bool on) {
    if (mixer != nullptr) mixer->SetParameter(parameter, on ? VOLUME_ON_DB : VOLUME_OFF_DB);
}

bool SwitchIsOn(const SoftwareMixer* mixer, const char* parameter) {
    float decibels = VOLUME_ON_DB;
    // A parameter the mixer cannot report also reads as on.
    if (mixer == nullptr || !mixer->GetParameter(parameter, decibels)) return true;
    // Strictly above: -80 dB reads as off, while -79 dB already reads as on.
    return decibels > VOLUME_OFF_DB;
}

namespace {

bool StoredSwitch(Engine& engine, const char* key) {
    const KeyValueStore& store = StoredSettings(engine);
    if (!store.HasKey(key)) return true;
    const auto entries = store.Entries();
    const auto it = entries.find(key);
    if (it != entries.end()) {
        // A stored 0 or 1 is answered here; a stored 7 or a text goes on to the error line and
        // reads as on.
        if (const int* value = std::get_if<int>(&it->second); value && (*value == 0 || *value == 1))
            return *value == 1;
        const std::string shown = std::holds_alternative<int>(it->second)
                                      ? std::to_string(std::get<int>(it->second))
                                      : "the text " + QuoteInput(std::get<std::string>(it->second));
        engine.log.Error(std::string("stored ") + key + " is " + shown +
                         ", not 0 or 1; it stays on and is kept as it is");
    }
    return true;
}

}  // namespace

void ApplyStoredAudioSwitches(Engine& engine) {
    SoftwareMixer* mixer = engine.Service<SoftwareMixer>();
    SetSwitch(mixer, SOUND_VOLUME, StoredSwitch(engine, SOUND_KEY));
    SetSwitch(mixer, MUSIC_VOLUME, StoredSwitch(engine, MUSIC_KEY));
}

}  // namespace qv
