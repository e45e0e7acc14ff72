#pragma once
// The audio source component: one-shots overlapping at their volume scale,
// and one clip of its own (the music track) with loop, pause, resume and
// stop. It plays through the program's software mixer; with no mixer
// provided (a test that does not care about sound) it stays silent.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace qv {

class SoftwareMixer;

class AudioSource : public Component {
public:
    /// The source's own clip, played by Play.
    std::shared_ptr<const AudioClip> clip;
    bool loop = true;

    /// Plays the clip once at the volume scale, over whatever is sounding.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale);
    /// Starts the source's own clip from the beginning.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const;
    /// Mute silences one-shots and the own clip alike; plays still run their course.
    void SetMute(bool muted);
    bool Mute() const { return muted_; }

private:
    SoftwareMixer* Mixer() const;
    bool muted_ = false;
};

}  // namespace qv
