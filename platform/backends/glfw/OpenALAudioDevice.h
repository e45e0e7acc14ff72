#pragma once
// Sound output through OpenAL, fed from the frame loop with no thread of its own.
// [X] the mixer's stereo output streamed as 16-bit 44100 Hz through a small ring
//     of queued buffers (BUFFER_COUNT x FRAMES_PER_BUFFER, about 93 ms)
// [X] no device or context: one debug line, Open returns false and Pump keeps the
//     mixer advancing on the wall clock so voices still end and music moves on
// [X] idle: the source is paused once the mixer has been silent for IDLE_SECONDS,
//     and restarted with freshly rendered buffers on the first Pump that has sound
// [X] idle with ALC_SOFT_pause_device: the whole device is paused too, so the
//     library's mixing thread stops and the sound server's stream goes quiet;
//     resumed before the fresh buffers are queued, so the sound starts at once
// [X] underrun (the queue ran dry during a long frame): buffers refilled, source restarted
// [X] device unplugged (ALC_EXT_disconnect): one debug line, then as if there was none
// [ ] no device switching, no output rate other than 44100 Hz
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace qv {

class OpenALAudioDevice : public AudioDevice {
public:
    /// Buffers kept queued on the source.
    static constexpr int BUFFER_COUNT = 4;
    /// Stereo frames per buffer; 1024 is about 23 ms, more than one 60 Hz frame.
    static constexpr int FRAMES_PER_BUFFER = 1024;
    /// Seconds of mixer silence before the source is paused.
    static constexpr float IDLE_SECONDS = 0.5f;

    OpenALAudioDevice();
    ~OpenALAudioDevice() override;
    OpenALAudioDevice(const OpenALAudioDevice&) = delete;
    OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

    /// Opens the default output; false (and one debug line) when there is none.
    bool Open(SoftwareMixer& mixer, Log& log) override;
    /// Tops up the queue, pauses when idle, resumes on sound, restarts after an underrun.
    void Pump() override;
    void Close() override;

    /// True while an OpenAL output is in use.
    bool HasOutput() const;
    /// True while the source is paused because the mixer is silent.
    bool IdlePaused() const;
    /// True while the whole device is paused (ALC_SOFT_pause_device), not just the source.
    bool DevicePaused() const;
    /// True while nothing needs pumping: paused when idle, or silent with no output.
    /// The frame loop may then sleep as long as it likes; otherwise Pump must run
    /// well within the queue's length (BUFFER_COUNT buffers).
    bool Quiet() const;
    /// Number of times the queue ran dry and the source was restarted.
    int Underruns() const;
    /// Where the source is in its queue (seconds of it taken by the library's mixer since
    /// it was last started) and how long the library says a sample it takes now needs to be
    /// heard (AL_SOFT_source_latency). False without an output or the extension.
    bool QueuePosition(double& playedSeconds, double& latencySeconds) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qv
