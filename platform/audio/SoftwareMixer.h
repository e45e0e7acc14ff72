#pragma once
// Mixes the game's sounds in software: any number of overlapping one-shots and
// one music track, routed through two groups whose volumes are exposed as
// decibel parameters ("SoundVolume", "MusicVolume"). The output is stereo at
// 44100 Hz, pulled by an audio device from the frame loop; nothing advances
// between Render calls, so a device that stops pulling freezes every voice.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace qv {

/// The bus a sound is routed through; each has its own volume parameter.
enum class MixerGroup { SOUND = 0, MUSIC = 1 };

/// One PlayOneShot request as it was made, for observers such as the headless device.
struct PlayRecord {
    std::string clip;
    /// The volume scale asked for, before group volume and mute.
    float volume = 1.0f;
    MixerGroup group = MixerGroup::SOUND;
    /// True if the mixer was muted when the play started.
    bool muted = false;
};

/// Where the music track sounds when the mixer does not mix it itself: the page hands the
/// track to the browser's own audio, which loops it without the frame loop feeding it.
class MusicOutput {
public:
    virtual ~MusicOutput() = default;
    /// Sounds the clip from `fromSeconds` into it at the linear gain, looping or not.
    virtual void Start(std::shared_ptr<const AudioClip> clip, bool loop, double fromSeconds,
                       float gain) = 0;
    /// Stops the sound; seconds from the clip's start it had reached.
    virtual double Halt() = 0;
    /// Changes the gain of the sounding clip.
    virtual void SetGain(float gain) = 0;
    /// Seconds from the clip's start where it sounds now; a clip that does not loop ends
    /// at its length.
    virtual double Position() const = 0;
};

/// Linear gain of a level in decibels: 0 dB is 1, -6.02 dB is 0.5, -80 dB or less is 0.
float DecibelsToGain(float decibels);

/// Soft limiter applied to the mixed signal: unchanged up to LIMITER_KNEE, then
/// bent smoothly towards but never past 1, so stacked plays do not wrap or hard-clip.
float SoftLimit(float sample);

class SoftwareMixer {
public:
    /// Frames per second of the rendered output.
    static constexpr int OUTPUT_RATE = 44100;
    /// Levels up to this magnitude leave the limiter untouched.
    static constexpr float LIMITER_KNEE = 0.75f;
    /// Lowest group volume in decibels; at or below it the group is silent.
    static constexpr float MIN_DECIBELS = -80.0f;
    /// Highest group volume in decibels accepted by SetParameter.
    static constexpr float MAX_DECIBELS = 20.0f;

    /// Starts the clip once at the volume scale (1 = as recorded), over whatever is
    /// already playing; the voice ends when the clip ends. A null clip is ignored;
    /// a negative or non-finite scale plays at 0.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale,
                     MixerGroup group = MixerGroup::SOUND);
    /// Number of one-shots still sounding.
    int VoiceCount() const { return static_cast<int>(voices_.size()); }

    /// Makes the clip the music track (group MUSIC) and stops what played before.
    void SetMusic(std::shared_ptr<const AudioClip> clip, bool loop);
    /// Starts the track from its beginning, also when it was playing or paused.
    void PlayMusic();
    /// Holds the track where it is; only while it plays.
    void PauseMusic();
    /// Continues a paused track where it was held; a stopped track stays stopped.
    void ResumeMusic();
    /// Stops the track and rewinds it, whatever its state.
    void StopMusic();
    /// True while the track plays (not paused, not stopped, not run out).
    bool MusicPlaying() const {
        return musicState_ == MusicState::PLAYING && music_ != nullptr && !RanOutOnOutput();
    }
    /// Position in the track, seconds from its start.
    float MusicTime() const;

    /// Silences the output; voices and music keep advancing, so nothing is delayed.
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

    /// Sets a group volume in decibels, clamped to MIN_DECIBELS..MAX_DECIBELS.
    /// False, and nothing changes, for an unknown name or a non-finite value.
    bool SetParameter(const std::string& name, float decibels);
    /// Reads a group volume in decibels into `decibels`; false for an unknown name.
    bool GetParameter(const std::string& name, float& decibels) const;

    /// Writes the next frames as interleaved left/right pairs at OUTPUT_RATE and
    /// advances every voice and the music by that many frames.
    void Render(float* interleavedStereo, int frames);

    /// True when nothing sounds: no one-shot left and the music not playing, or playing
    /// with its group switched off (at MIN_DECIBELS), so a device may pause. A track not
    /// heard then waits where it is until it is rendered again. A muted mixer with voices
    /// is not silent.
    bool Silent() const;

    /// Called at each PlayOneShot of a clip, before it sounds.
    std::function<void(const PlayRecord&)> onPlay;

    /// Hands the music track to an output of its own (null: mixed here again). The track
    /// keeps its state: a playing one goes on from where it was. Render then mixes only the
    /// one-shots, and the track does not keep the mixer from being Silent.
    void UseMusicOutput(std::shared_ptr<MusicOutput> output);

private:
    enum class MusicState { STOPPED, PLAYING, PAUSED };

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // in clip samples
        double step = 1.0;      // clip samples per output frame
        float volume = 1.0f;
        MixerGroup group = MixerGroup::SOUND;
    };

    float GroupGain(MixerGroup group) const;
    void MixVoices(int frames);
    void MixMusic(int frames);
    // With a music output: whether the track should sound there now, and making it so.
    bool MusicHeard() const;
    void SyncMusicOutput();
    // Takes the track back from the output, keeping where it had got to.
    void HaltMusicOutput();
    double ClipRate() const;
    // A track without a loop that its output has played to the end.
    bool RanOutOnOutput() const;

    std::vector<Voice> voices_;
    std::shared_ptr<const AudioClip> music_;
    bool musicLoop_ = true;
    double musicPosition_ = 0.0;
    MusicState musicState_ = MusicState::STOPPED;
    bool muted_ = false;
    float groupDecibels_[2] = {0.0f, 0.0f};
    std::vector<float> mix_;  // mono scratch, one float per frame
    std::shared_ptr<MusicOutput> musicOutput_;
    // True while the output sounds the track; its position is then the output's.
    bool outputSounding_ = false;
};

}  // namespace qv
