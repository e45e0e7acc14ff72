#pragma once
// Headless sound output: nothing reaches a speaker.
// [X] every PlayOneShot recorded in order with clip name, volume, group and mute
// [X] each Pump renders one 60 Hz frame (735 frames) through the real mixer, so
//     voices end, music advances and the mixed level can be checked
// [ ] no timing of its own: the mixer advances only as fast as Pump is called
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace qv {

class HeadlessAudioDevice : public AudioDevice {
public:
    /// Output frames rendered by one Pump: 1/60 s at 44100 Hz.
    static constexpr int FRAMES_PER_PUMP = SoftwareMixer::OUTPUT_RATE / 60;

    HeadlessAudioDevice() = default;
    ~HeadlessAudioDevice() override { Close(); }
    HeadlessAudioDevice(const HeadlessAudioDevice&) = delete;
    HeadlessAudioDevice& operator=(const HeadlessAudioDevice&) = delete;

    /// Starts recording the mixer's plays; a hook already on the mixer is still called.
    /// Always succeeds.
    bool Open(SoftwareMixer& mixer, Log& log) override;
    /// Renders FRAMES_PER_PUMP frames into Buffer(); does nothing when not open.
    void Pump() override;
    /// Stops recording and gives the mixer back its earlier hook; the records stay.
    void Close() override;

    /// Every play recorded while open (since the last ClearPlays), oldest first.
    const std::vector<PlayRecord>& Plays() const { return plays_; }
    /// Number of recorded plays of the named clip.
    int PlayCount(const std::string& clip) const;
    void ClearPlays() { plays_.clear(); }

    /// Interleaved stereo output of the last Pump; empty before the first.
    const std::vector<float>& Buffer() const { return buffer_; }
    /// Largest magnitude in the last Pump's output, 0..1.
    float Peak() const;
    /// Output frames rendered since Open.
    long long FramesRendered() const { return framesRendered_; }

private:
    SoftwareMixer* mixer_ = nullptr;
    std::function<void(const PlayRecord&)> previousHook_;
    std::vector<PlayRecord> plays_;
    std::vector<float> buffer_;
    long long framesRendered_ = 0;
};

}  // namespace qv
