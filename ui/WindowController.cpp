/*
 * Keeps a window's indicators in step with two mixer switches. Start copies the mixer state into
 * the status fields, and the music toggle then works from its field rather than asking the mixer
 * again. Only the toggle writes to the stored settings.
 */
#include "ui/WindowController.h"

#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/services/UrlOpener.h"
#include "services/AudioSwitches.h"
#include "services/StoredSettings.h"
#include "ui/StoreLinks.h"

namespace qv {

void WindowController::Start() {
    windowAnimator = Ref<Animator>(GetComponent<Animator>());
    soundStatus = SwitchIsOn(soundMixer, SOUND_VOLUME) ? 1 : 0;
    musicStatus = SwitchIsOn(musicMixer, MUSIC_VOLUME) ? 1 : 0;
    SetSwitch(soundMixer, SOUND_VOLUME, soundStatus == 1);
    if (soundOnBtn) soundOnBtn->SetActive(soundStatus == 1);
    SetSwitch(musicMixer, MUSIC_VOLUME, musicStatus == 1);
    if (musicOnBtn) musicOnBtn->SetActive(musicStatus == 1);
}

void WindowController::Music() {
    // Any status other than 1 counts as off, so the press turns music on.
    const bool on = musicStatus != 1;
    musicStatus = on ? 1 : 0;
    SetSwitch(musicMixer, MUSIC_VOLUME, on);
    if (musicOnBtn) musicOnBtn->SetActive(on);
    StoredSettings(GetEngine()).SetInt(MUSIC_KEY, on ? 1 : 0);
}

void WindowController::Close() {
    if (windowAnimator) windowAnimator->SetTrigger("isDone");
    // Removal is scheduled even when there is no animator to trigger.
    GetEngine().Remove(Object(), 0.5);
}

void WindowController::Rate() {
    OpenURL(GetEngine(), AppListing());
}

}  // namespace qv
