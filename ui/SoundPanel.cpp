/*
 * Keeps one sound switch in step between soundStatus, the mixer, the on-indicator and the stored
 * setting. Start takes its state from the mixer; Sound flips it, applies it and stores it.
 * CloseAnimated starts its tweens at once and leaves the removal for later, so the panel outlives
 * its own animation.
 */
#include "ui/SoundPanel.h"

#include "core/AdsEvent.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "services/AudioSwitches.h"
#include "services/SoundManager.h"
#include "services/StoredSettings.h"

namespace qv {

void SoundPanel::Start() {
    // Taken from the mixer, not switched on: a sound turned off stays off
    // when a panel opens.
    soundStatus = SwitchIsOn(soundMixer, SOUND_VOLUME) ? 1 : 0;
    SetSwitch(soundMixer, SOUND_VOLUME, soundStatus == 1);
    if (btnSoundOn) btnSoundOn->SetActive(soundStatus == 1);
}

void SoundPanel::Sound() {
    Engine& engine = GetEngine();
    const bool on = soundStatus != 1;
    soundStatus = on ? 1 : 0;
    SetSwitch(soundMixer, SOUND_VOLUME, on);
    if (btnSoundOn) btnSoundOn->SetActive(on);
    StoredSettings(engine).SetInt(SOUND_KEY, on ? 1 : 0);
    engine.log.Debug(on ? "Sound On" : "Sound Off");
}

void SoundPanel::UpdateMuteButtons() {
    const SoundManager* sound = SoundManager::Instance();
    if (btnSoundOn) btnSoundOn->SetActive(!(sound && sound->IsMuted()));
}

void SoundPanel::CloseAnimated() {
    Engine& engine = GetEngine();
    if (GameObject* body = content.Get())
        engine.tweens.LocalYTo(*body, -1060.0f, 0.2f, Ease::IN_BACK);
    if (GameObject* backdrop = panel.Get()) {
        if (auto* sprite = backdrop->GetComponent<SpriteRenderer>()) {
            const Color start = sprite->color;
            // The fade runs on after this function returns, and the sprite may be gone before it
            // ends, so the callback holds a Ref and tests it at each step.
            Ref<SpriteRenderer> target(sprite);
            engine.tweens.Value(*backdrop, start.a, 0.0f, 0.3f, [target, start](float a) {
                if (target) target->color = start.WithAlpha(a);
            });
        }
    }
    AdsEvent::ShowBannerAd.Raise();
    // The longer of the two tweens takes 0.3 s, so removal at 0.5 s lets both finish.
    engine.Remove(Object(), REMOVAL_DELAY);
}

}  // namespace qv
