/*
 * Effects and music share the AudioSource that Start looks up. An effect runs as a coroutine that
 * raises its entry's play count, plays the clip as a one-shot and lowers the count after a wait.
 * Music instead occupies the source's own clip, and musicState_ decides whether a pause, a resume
 * or a late clip has any effect. The mute and music choices are read from the stored settings on
 * every query, so no copy here can go stale.
 */
#include "services/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "services/StoredSettings.h"

namespace qv {

const std::shared_ptr<const AudioClip>& Sound::Clip() {
    // The function is dropped after its one call, so if it returned null, later calls return the
    // empty clip without asking again.
    if (!clip && pendingClip) {
        clip = pendingClip();
        pendingClip = nullptr;
    }
    return clip;
}

void SoundManager::Awake() {
    // A second copy does nothing more: it never starts.
    ClaimSingleInstance(*this, instance_);
}

void SoundManager::Start() {
    audioSource_ = Ref<AudioSource>(GetComponent<AudioSource>());
    if (audioSource_) audioSource_->SetMute(IsMuted());
}

void SoundManager::PlaySound(const SoundRef& sound, bool autoScaleVolume, float maxVolumeScale) {
    if (!sound) return;
    StartSequence(PlaySoundRoutine(sound, autoScaleVolume, maxVolumeScale));
}

// Takes the entry by value: the coroutine goes on after PlaySound has returned, and its own shared
// pointer keeps the entry alive until the count is lowered.
Sequence SoundManager::PlaySoundRoutine(SoundRef sound, bool autoScaleVolume,
                                        float maxVolumeScale) {
    if (sound->simultaneousPlayCount >= maxSimultaneousSounds) co_return;
    const int copies = ++sound->simultaneousPlayCount;
    // With a maximum of 1.0 the first copy plays at 1.0, the second at 0.5 and the fourth at 0.25.
    // The count includes this copy, so the divisor is at least 1.
    const float volume =
        autoScaleVolume ? maxVolumeScale / static_cast<float>(copies) : maxVolumeScale;
    const std::shared_ptr<const AudioClip>& clip = sound->Clip();
    if (audioSource_ && clip) audioSource_->PlayOneShot(clip, volume);
    // A copy stops counting at 70 % of its clip, before its tail has died away.
    const double length = clip ? clip->Length() : 0.0;
    // A clip of 2 seconds gives its place back after 1.4 seconds. The count was raised even
    // without a clip or a source, so every path past the cap check has to reach the decrement.
    co_await WaitSeconds(0.7 * length);
    --sound->simultaneousPlayCount;
}

bool SoundManager::IsMuted() const {
    return StoredSettings(GetEngine()).GetInt(MUTE_PREF_KEY, UN_MUTED) == MUTED;
}

void SoundManager::ToggleMute() {
    const bool muted = IsMuted();
    KeyValueStore& store = StoredSettings(GetEngine());
    if (muted) {
        store.SetInt(MUTE_PREF_KEY, UN_MUTED);
        MuteStatusChanged.Raise(false);
    } else {
        store.SetInt(MUTE_PREF_KEY, MUTED);
        MuteStatusChanged.Raise(true);
    }
    // Here muted still holds the state from before the switch, so its negation is the new one.
    if (audioSource_) audioSource_->SetMute(!muted);
}

bool SoundManager::IsMusicOff() const {
    return StoredSettings(GetEngine()).GetInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF;
}

void SoundManager::PlayMusic(const SoundRef& music, bool loop) {
    // A request made while music is off is not remembered: turning music on later resumes only a
    // track that was paused before.
    if (IsMusicOff() || !music || !audioSource_) return;
    music_ = music;
    audioSource_->clip = music->Clip();
    audioSource_->loop = loop;
    audioSource_->Play();
    musicState_ = PlayingState::Playing;
}

void SoundManager::MusicClipArrived() {
    // Matches just the case where PlayMusic ran before the clip was there: the state is Playing
    // but the source has no clip. The loop flag was already set then.
    if (musicState_ != PlayingState::Playing || !audioSource_ || audioSource_->clip || !music_ ||
        !music_->Clip())
        return;
    audioSource_->clip = music_->Clip();
    audioSource_->Play();
}

void SoundManager::PauseMusic() {
    if (musicState_ != PlayingState::Playing) return;
    if (audioSource_) audioSource_->Pause();
    musicState_ = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState_ != PlayingState::Paused) return;
    if (audioSource_) audioSource_->UnPause();
    musicState_ = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    if (audioSource_) audioSource_->Stop();
    musicState_ = PlayingState::Stopped;
}

void SoundManager::ToggleMusic() {
    KeyValueStore& store = StoredSettings(GetEngine());
    if (IsMusicOff()) {
        store.SetInt(MUSIC_PREF_KEY, MUSIC_ON);
        // A stopped track stays stopped; only one that was paused continues.
        if (musicState_ == PlayingState::Paused) ResumeMusic();
        MusicStatusChanged.Raise(true);
    } else {
        store.SetInt(MUSIC_PREF_KEY, MUSIC_OFF);
        if (musicState_ == PlayingState::Playing) PauseMusic();
        MusicStatusChanged.Raise(false);
    }
}

}  // namespace qv
