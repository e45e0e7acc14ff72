#pragma once
// Sound output straight to a PulseAudio server: one playback stream fed from the frame
// loop, with no thread of its own and no mixing library between the game's mixer and the
// server (the server resamples and mixes).
// [X] the mixer's stereo output as 16-bit 44100 Hz, kept BUFFER_FRAMES ahead of the server
// [X] no server reachable (or it answers too slowly): Open returns false with the reason,
//     so the caller can fall back; a server is never spawned for the game
// [X] idle: once the mixer has been silent IDLE_SECONDS nothing more is written, the
//     server plays out what it holds (silence) and the stream is corked: the server stops
//     taking from it and nothing stale waits in it
// [X] the next sound: fresh frames are written into the empty stream after
//     PREROLL_FRAMES of silence, then it is uncorked, so nothing stale is played first;
//     no ramp is needed, since the stream stopped on silence and starts on silence
// [X] server gone (killed, restarted): one debug line, then the mixer advances on the wall
//     clock as if there was no output
// [ ] no reconnect to a server that comes back, no output rate other than 44100 Hz
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace qv {

class PulseAudioDevice : public AudioDevice {
public:
    /// Frames the stream is kept ahead of the server; 4096 is about 93 ms, the same as the
    /// OpenAL output's queue, so the frame loop's 30 ms feed keeps it full.
    static constexpr int BUFFER_FRAMES = 4096;
    /// Frames rendered from the mixer at a time.
    static constexpr int CHUNK_FRAMES = 1024;
    /// Silent frames written ahead of the mixer's when the stream starts (see Uncork).
    static constexpr int PREROLL_FRAMES = 1024;
    /// Seconds of mixer silence before the stream is drained and corked.
    static constexpr float IDLE_SECONDS = 0.5f;
    /// How long Open waits for the server to accept the stream.
    static constexpr double CONNECT_TIMEOUT_SECONDS = 2.0;

    PulseAudioDevice();
    ~PulseAudioDevice() override;
    PulseAudioDevice(const PulseAudioDevice&) = delete;
    PulseAudioDevice& operator=(const PulseAudioDevice&) = delete;

    /// Connects to the default server ($PULSE_SERVER or the session's) and opens the
    /// stream; false when there is none, with the reason in Failure(). Logs nothing: the
    /// caller says what it falls back to.
    bool Open(SoftwareMixer& mixer, Log& log) override;
    /// Keeps the stream full, corks it when idle, uncorks it on sound.
    void Pump() override;
    void Close() override;

    /// Why the last Open failed ("" after a successful one).
    const std::string& Failure() const;
    /// True while the stream is in use.
    bool HasOutput() const;
    /// True once an opened stream was lost (the server went away): Pump then does nothing
    /// and the mixer stands still, so the owner should close it and use another output.
    bool Lost() const;
    /// True while the stream is corked because the mixer is silent.
    bool Corked() const;
    /// True while nothing needs pumping: corked when idle, or silent with no output.
    bool Quiet() const;
    /// Times the server ran out of frames (a frame loop that stalled past the buffer).
    int Underruns() const;
    /// Where the server is in the stream, as it answers when asked.
    struct ServerTiming {
        /// Seconds of the mixer's frames the server has taken since the stream was last
        /// started (negative while it is still in the pre-roll's silence).
        double takenSeconds = 0.0;
        /// How long a frame it takes now needs to be heard (the sink's latency).
        double latencySeconds = 0.0;
        /// Seconds written and not yet taken.
        double queuedSeconds = 0.0;
    };
    /// Asks the server and waits for its answer (about a round trip); false without an
    /// output. For tests and benches.
    bool ServerPosition(ServerTiming& timing);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qv
