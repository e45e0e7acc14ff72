#pragma once
// Headless sound output: nothing reaches a speaker.
// [X] every PlayOneShot recorded in order with clip name, volume, group and mute
// [X] each Pump renders one 60 Hz frame (735 frames) through the real mixer, so
//     voices end, music advances and the mixed level can be checked
// [ ] no timing of its own: the mixer advances only as fast as Pump is called
#include <map>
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

    /// Plays kept in full; older ones leave only their counts, so a soak run stays small.
    static constexpr std::size_t MAX_KEPT_PLAYS = 4096;

    /// The plays recorded while open (since the last ClearPlays), oldest first, at most
    /// MAX_KEPT_PLAYS of the latest.
    const std::vector<PlayRecord>& Plays() const { return plays_; }
    /// Number of recorded plays of the named clip, muted ones included, however many.
    int PlayCount(const std::string& clip) const;
    /// Plays that were heard (not muted), by clip name, however many.
    const std::map<std::string, int>& SoundedCounts() const { return sounded_; }
    void ClearPlays() {
        plays_.clear();
        recorded_.clear();
        sounded_.clear();
    }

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
    std::map<std::string, int> recorded_;
    std::map<std::string, int> sounded_;
    std::vector<float> buffer_;
    long long framesRendered_ = 0;
};

}  // namespace qv
