/*
 * Forwards playback calls to the program's software mixer, looked up afresh each time. The mixer
 * holds a single music track, so pause, stop and IsPlaying concern that track, whichever source
 * started it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Engine.h"

namespace qv {

SoftwareMixer* AudioSource::Mixer() const {
    return GetEngine().Service<SoftwareMixer>();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    if (SoftwareMixer* mixer = Mixer()) mixer->PlayOneShot(oneShot, volumeScale);
}

void AudioSource::Play() {
    SoftwareMixer* mixer = Mixer();
    if (mixer == nullptr || !clip) return;
    // SetMusic stops and rewinds the old track, so PlayMusic must follow to sound the new one;
    // without a clip, the return above leaves the current track playing.
    mixer->SetMusic(clip, loop);
    mixer->PlayMusic();
}

void AudioSource::Pause() {
    if (SoftwareMixer* mixer = Mixer()) mixer->PauseMusic();
}

void AudioSource::UnPause() {
    if (SoftwareMixer* mixer = Mixer()) mixer->ResumeMusic();
}

void AudioSource::Stop() {
    if (SoftwareMixer* mixer = Mixer()) mixer->StopMusic();
}

bool AudioSource::IsPlaying() const {
    const SoftwareMixer* mixer = Mixer();
    return mixer != nullptr && mixer->MusicPlaying();
}

void AudioSource::SetMute(bool muted) {
    muted_ = muted;
    if (SoftwareMixer* mixer = Mixer()) mixer->SetMuted(muted);
}

}  // namespace qv
