#include "platform/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

const char* const SOUND_PARAMETER = "SoundVolume";
const char* const MUSIC_PARAMETER = "MusicVolume";

// Clip samples per output frame; a clip without a usable rate is taken as
// recorded at the output rate rather than refused.
double StepFor(const AudioClip& clip) {
    if (clip.sampleRate <= 0) return 1.0;
    return static_cast<double>(clip.sampleRate) / SoftwareMixer::OUTPUT_RATE;
}

// Linear interpolation between neighbouring samples. At a whole position (the
// common case of a clip at the output rate) it returns the sample exactly. Past
// the last sample a one-shot leans towards silence, a loop towards its start.
float SampleAt(const std::vector<float>& samples, double position, bool wrap) {
    const size_t index = static_cast<size_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(index));
    const float a = samples[index];
    if (frac == 0.0f) return a;
    float b = 0.0f;
    if (index + 1 < samples.size()) {
        b = samples[index + 1];
    } else if (wrap) {
        b = samples[0];
    }
    return a + (b - a) * frac;
}

int GroupIndex(MixerGroup group) {
    return group == MixerGroup::MUSIC ? 1 : 0;
}

}  // namespace

float DecibelsToGain(float decibels) {
    if (!(decibels > SoftwareMixer::MIN_DECIBELS)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float SoftLimit(float sample) {
    // A damaged clip must not poison the whole mix with NaN.
    if (!std::isfinite(sample)) return 0.0f;
    constexpr float KNEE = SoftwareMixer::LIMITER_KNEE;
    const float magnitude = std::fabs(sample);
    if (magnitude <= KNEE) return sample;
    // u / (1 + u) has slope 1 at 0, so the bend joins the straight part without a
    // kink; unlike tanh it nears 1 slowly, so ten stacked plays still sound louder
    // than five instead of all flattening to the same full-scale square.
    const float over = (magnitude - KNEE) / (1.0f - KNEE);
    const float bent = KNEE + (1.0f - KNEE) * over / (1.0f + over);
    return std::copysign(bent, sample);
}

void SoftwareMixer::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale,
                                MixerGroup group) {
    if (clip == nullptr) return;
    if (!std::isfinite(volumeScale) || volumeScale < 0.0f) volumeScale = 0.0f;
    if (onPlay) onPlay(PlayRecord{clip->name, volumeScale, group, muted_});
    if (clip->samples.empty()) return;
    Voice voice;
    voice.step = StepFor(*clip);
    voice.clip = std::move(clip);
    voice.volume = volumeScale;
    voice.group = group;
    voices_.push_back(std::move(voice));
}

void SoftwareMixer::SetMusic(std::shared_ptr<const AudioClip> clip, bool loop) {
    // The old track leaves its output before the new one takes its place.
    StopMusic();
    music_ = std::move(clip);
    if (music_ != nullptr && music_->samples.empty()) music_ = nullptr;
    musicLoop_ = loop;
}

void SoftwareMixer::PlayMusic() {
    if (outputSounding_) {
        musicOutput_->Halt();
        outputSounding_ = false;
    }
    musicPosition_ = 0.0;
    musicState_ = MusicState::PLAYING;
    SyncMusicOutput();
}

void SoftwareMixer::PauseMusic() {
    if (musicState_ == MusicState::PLAYING) musicState_ = MusicState::PAUSED;
    SyncMusicOutput();
}

void SoftwareMixer::ResumeMusic() {
    if (musicState_ == MusicState::PAUSED) musicState_ = MusicState::PLAYING;
    SyncMusicOutput();
}

void SoftwareMixer::StopMusic() {
    if (outputSounding_) {
        musicOutput_->Halt();
        outputSounding_ = false;
    }
    musicPosition_ = 0.0;
    musicState_ = MusicState::STOPPED;
}

void SoftwareMixer::SetMuted(bool muted) {
    muted_ = muted;
    SyncMusicOutput();
}

void SoftwareMixer::UseMusicOutput(std::shared_ptr<MusicOutput> output) {
    if (output == musicOutput_) return;
    if (outputSounding_) HaltMusicOutput();
    musicOutput_ = std::move(output);
    SyncMusicOutput();
}

double SoftwareMixer::ClipRate() const {
    return music_ != nullptr && music_->sampleRate > 0 ? music_->sampleRate : OUTPUT_RATE;
}

bool SoftwareMixer::RanOutOnOutput() const {
    return outputSounding_ && !musicLoop_ && music_ != nullptr &&
           musicOutput_->Position() * ClipRate() >= static_cast<double>(music_->samples.size());
}

bool SoftwareMixer::MusicHeard() const {
    // Muted, the track goes on unheard as it does in the mix; switched off, it waits.
    return MusicPlaying() && GroupGain(MixerGroup::MUSIC) > 0.0f;
}

void SoftwareMixer::HaltMusicOutput() {
    const bool ranOut = RanOutOnOutput();
    musicPosition_ = std::max(0.0, musicOutput_->Halt()) * ClipRate();
    outputSounding_ = false;
    if (ranOut) StopMusic();
}

void SoftwareMixer::SyncMusicOutput() {
    if (musicOutput_ == nullptr) return;
    const bool heard = MusicHeard();
    const float gain = muted_ ? 0.0f : GroupGain(MixerGroup::MUSIC);
    if (heard && !outputSounding_) {
        musicOutput_->Start(music_, musicLoop_, musicPosition_ / ClipRate(), gain);
        outputSounding_ = true;
    } else if (!heard && outputSounding_) {
        HaltMusicOutput();
    } else if (outputSounding_) {
        musicOutput_->SetGain(gain);
    }
}

float SoftwareMixer::MusicTime() const {
    if (outputSounding_) return static_cast<float>(musicOutput_->Position());
    if (music_ == nullptr || music_->sampleRate <= 0) {
        return static_cast<float>(musicPosition_ / OUTPUT_RATE);
    }
    return static_cast<float>(musicPosition_ / music_->sampleRate);
}

bool SoftwareMixer::SetParameter(const std::string& name, float decibels) {
    if (!std::isfinite(decibels)) return false;
    const float clamped = std::clamp(decibels, MIN_DECIBELS, MAX_DECIBELS);
    if (name == SOUND_PARAMETER) {
        groupDecibels_[GroupIndex(MixerGroup::SOUND)] = clamped;
    } else if (name == MUSIC_PARAMETER) {
        groupDecibels_[GroupIndex(MixerGroup::MUSIC)] = clamped;
    } else {
        return false;
    }
    SyncMusicOutput();
    return true;
}

bool SoftwareMixer::GetParameter(const std::string& name, float& decibels) const {
    if (name == SOUND_PARAMETER) {
        decibels = groupDecibels_[GroupIndex(MixerGroup::SOUND)];
    } else if (name == MUSIC_PARAMETER) {
        decibels = groupDecibels_[GroupIndex(MixerGroup::MUSIC)];
    } else {
        return false;
    }
    return true;
}

bool SoftwareMixer::Silent() const {
    // Music switched off would otherwise keep the output stream running on zeros; music
    // on an output of its own needs nothing from here.
    return voices_.empty() && (musicOutput_ != nullptr || !MusicHeard());
}

float SoftwareMixer::GroupGain(MixerGroup group) const {
    return DecibelsToGain(groupDecibels_[GroupIndex(group)]);
}

void SoftwareMixer::MixVoices(int frames) {
    for (Voice& voice : voices_) {
        const std::vector<float>& samples = voice.clip->samples;
        const double end = static_cast<double>(samples.size());
        const float gain = voice.volume * GroupGain(voice.group);
        for (int i = 0; i < frames && voice.position < end; ++i) {
            mix_[static_cast<size_t>(i)] += gain * SampleAt(samples, voice.position, false);
            voice.position += voice.step;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return v.position >=
                                            static_cast<double>(v.clip->samples.size());
                                 }),
                  voices_.end());
}

void SoftwareMixer::MixMusic(int frames) {
    if (musicOutput_ != nullptr || !MusicPlaying()) return;
    const std::vector<float>& samples = music_->samples;
    const double end = static_cast<double>(samples.size());
    const double step = StepFor(*music_);
    const float gain = GroupGain(MixerGroup::MUSIC);
    for (int i = 0; i < frames; ++i) {
        mix_[static_cast<size_t>(i)] += gain * SampleAt(samples, musicPosition_, musicLoop_);
        musicPosition_ += step;
        if (musicPosition_ >= end) {
            if (!musicLoop_) {
                StopMusic();
                return;
            }
            // Keep the fraction so a resampled loop joins without a gap or a repeat.
            musicPosition_ = std::fmod(musicPosition_ - end, end);
        }
    }
}

void SoftwareMixer::Render(float* interleavedStereo, int frames) {
    if (interleavedStereo == nullptr || frames <= 0) return;
    mix_.assign(static_cast<size_t>(frames), 0.0f);
    MixVoices(frames);
    MixMusic(frames);
    for (int i = 0; i < frames; ++i) {
        const float out = muted_ ? 0.0f : SoftLimit(mix_[static_cast<size_t>(i)]);
        interleavedStereo[2 * i] = out;
        interleavedStereo[2 * i + 1] = out;
    }
}

}  // namespace qv
