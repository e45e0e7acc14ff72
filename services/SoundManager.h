#pragma once
// Sound effects and one music track through a single audio source, with a
// cap on simultaneous copies of one effect and volume scaled by the copies
// sounding. Keeps the mute and music choices under "MutePreference" and
// "MusicPreference". One instance survives scene loads.
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class AudioSource;

/// One effect entry: its clip and how many of its plays count as sounding.
class Sound {
public:
    std::shared_ptr<const AudioClip> clip;
    /// Set instead of `clip` while the clip is still being made on another thread, so the
    /// scene need not wait for it: the first play takes the clip from here.
    std::function<std::shared_ptr<const AudioClip>()> pendingClip;
    /// The clip, taking it from `pendingClip` the first time (waiting for it if need be).
    const std::shared_ptr<const AudioClip>& Clip();
    /// The entry's name as the scene calls it ("dropRing").
    std::string name;
    int simultaneousPlayCount = 0;
};
using SoundRef = std::shared_ptr<Sound>;

/// State of the music track.
enum class PlayingState : std::int32_t { Playing = 0, Paused = 1, Stopped = 2 };

class SoundManager : public Component {
public:
    using OnMuteStatusChanged = StaticEvent<bool>;
    using OnMusicStatusChanged = StaticEvent<bool>;
    /// Raised by ToggleMute with the new mute state; no handler is installed in advance.
    static inline OnMuteStatusChanged MuteStatusChanged;
    /// Raised by ToggleMusic with whether music is now on.
    static inline OnMusicStatusChanged MusicStatusChanged;

    static SoundManager* Instance() { return instance_.Get(); }

    /// Most plays of one entry counted at the same time.
    int maxSimultaneousSounds = 7;
    SoundRef button;
    SoundRef lineDestroy;
    SoundRef comboDestroy;
    SoundRef dropRing;
    SoundRef gameOver;
    SoundRef tick;
    SoundRef rewarded;

    /// Plays the entry once over whatever sounds, unless the cap is reached.
    void PlaySound(const SoundRef& sound, bool autoScaleVolume = true, float maxVolumeScale = 1.0f);
    bool IsMuted() const;
    void ToggleMute();
    bool IsMusicOff() const;
    void PlayMusic(const SoundRef& music, bool loop = true);
    /// Music asked for before its clip was made starts now that the clip is there.
    void MusicClipArrived();
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    void ToggleMusic();
    PlayingState MusicState() const { return musicState_; }

protected:
    void Awake() override;
    void Start() override;

private:
    Sequence PlaySoundRoutine(SoundRef sound, bool autoScaleVolume, float maxVolumeScale);

    static constexpr const char* MUTE_PREF_KEY = "MutePreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
    static constexpr int MUSIC_OFF = 0;
    static constexpr int MUSIC_ON = 1;

    static inline Ref<SoundManager> instance_;
    Ref<AudioSource> audioSource_;
    PlayingState musicState_ = PlayingState::Stopped;
    SoundRef music_;
};

}  // namespace qv
