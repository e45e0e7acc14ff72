#include "platform/backends/glfw/PulseAudioDevice.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

constexpr int CHANNELS = 2;
constexpr std::size_t FRAME_BYTES = CHANNELS * sizeof(std::int16_t);

// Silent frames written in a row before corking; never fewer than the buffer and a chunk,
// so every frame that still held sound has been taken by the server when it is corked.
constexpr long IDLE_FRAMES =
    std::max(static_cast<long>(PulseAudioDevice::BUFFER_FRAMES + PulseAudioDevice::CHUNK_FRAMES),
             static_cast<long>(PulseAudioDevice::IDLE_SECONDS* SoftwareMixer::OUTPUT_RATE));

// Callbacks queued by one Pump are dispatched by the next; a few rounds are plenty.
constexpr int MAX_DISPATCH_ROUNDS = 16;

std::int16_t ToPcm16(float sample) {
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace

struct PulseAudioDevice::State {
    SoftwareMixer* mixer = nullptr;
    Log* log = nullptr;
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::string failure;
    bool ready = false;
    bool corked = false;
    // Between the idle time and the cork: the server is playing out the queue.
    pa_operation* draining = nullptr;
    bool drained = false;
    long silentFrames = 0;
    int underruns = 0;
    // The server's read index where the mixer's frames begin after the pre-roll of an
    // uncork.
    std::int64_t startIndex = 0;
    std::int64_t writtenBytes = 0;
    std::vector<float> mixed = std::vector<float>(CHANNELS * CHUNK_FRAMES);
    std::vector<std::int16_t> pcm = std::vector<std::int16_t>(CHANNELS * CHUNK_FRAMES);

    bool Alive() const {
        return context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY &&
               stream != nullptr && pa_stream_get_state(stream) == PA_STREAM_READY;
    }

    void Release() {
        StopDraining();
        if (stream != nullptr) {
            pa_stream_set_underflow_callback(stream, nullptr, nullptr);
            if (pa_stream_get_state(stream) == PA_STREAM_READY) pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context != nullptr) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop != nullptr) pa_mainloop_free(loop);
        stream = nullptr;
        context = nullptr;
        loop = nullptr;
        ready = false;
        corked = false;
    }

    // Runs the loop, blocking up to the deadline, until `done` holds; false on timeout
    // or a loop error.
    template <class Done>
    bool WaitFor(Done done, std::chrono::steady_clock::time_point deadline) {
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return false;
            if (pa_mainloop_prepare(loop, static_cast<int>(std::min<long long>(left, 100000))) <
                    0 ||
                pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
                return false;
            }
        }
        return true;
    }

    // Handles what the server sent since the last Pump, without waiting.
    bool Dispatch() {
        for (int round = 0; round < MAX_DISPATCH_ROUNDS; ++round) {
            const int dispatched = pa_mainloop_iterate(loop, 0, nullptr);
            if (dispatched < 0) return false;
            if (dispatched == 0) break;
        }
        return true;
    }

    std::string ContextError() const { return pa_strerror(pa_context_errno(context)); }

    bool Connect() {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(CONNECT_TIMEOUT_SECONDS));
        loop = pa_mainloop_new();
        if (loop == nullptr) {
            failure = "no main loop";
            return false;
        }
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quorvel");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "quorvel");
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
        context = pa_context_new_with_proplist(pa_mainloop_get_api(loop), "Quorvel", properties);
        pa_proplist_free(properties);
        if (context == nullptr) {
            failure = "no context";
            return false;
        }
        // A game must not start a sound server of its own: without one it falls back.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            failure = ContextError();
            return false;
        }
        const auto settled = [this] {
            const pa_context_state_t state = pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        };
        if (!WaitFor(settled, deadline)) {
            failure = "the server did not answer in time";
            return false;
        }
        if (pa_context_get_state(context) != PA_CONTEXT_READY) {
            failure = ContextError();
            return false;
        }

        const pa_sample_spec format{PA_SAMPLE_S16NE, SoftwareMixer::OUTPUT_RATE, CHANNELS};
        stream = pa_stream_new(context, "Quorvel", &format, nullptr);
        if (stream == nullptr) {
            failure = ContextError();
            return false;
        }
        pa_buffer_attr attributes{};
        attributes.tlength = static_cast<std::uint32_t>(BUFFER_FRAMES * FRAME_BYTES);
        attributes.maxlength = 2 * attributes.tlength;
        attributes.minreq = static_cast<std::uint32_t>(CHUNK_FRAMES * FRAME_BYTES);
        // Playing starts once a chunk is in, not a whole buffer.
        attributes.prebuf = attributes.minreq;
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        // Running dry while draining is the point of draining.
        pa_stream_set_underflow_callback(
            stream,
            [](pa_stream*, void* userdata) {
                auto* self = static_cast<State*>(userdata);
                if (self->draining == nullptr && !self->drained && !self->corked) ++self->underruns;
            },
            this);
        // Corked until the first frames are in, so it starts on them.
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
            failure = ContextError();
            return false;
        }
        const auto streamSettled = [this] {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state) ||
                   !PA_CONTEXT_IS_GOOD(pa_context_get_state(context));
        };
        if (!WaitFor(streamSettled, deadline)) {
            failure = "the server did not open the stream in time";
            return false;
        }
        if (!Alive()) {
            failure = ContextError();
            return false;
        }
        return true;
    }

    // Renders `frames` (at most a chunk) from the mixer and hands them to the server.
    void Write(int frames) {
        // A mixer that is silent before rendering writes only zeros.
        silentFrames = mixer->Silent() ? silentFrames + frames : 0;
        mixer->Render(mixed.data(), frames);
        const std::size_t values = static_cast<std::size_t>(frames) * CHANNELS;
        std::transform(mixed.begin(), mixed.begin() + static_cast<std::ptrdiff_t>(values),
                       pcm.begin(), ToPcm16);
        Send(frames);
    }

    // Hands the first `frames` of pcm to the server.
    void Send(int frames) {
        const std::size_t bytes = static_cast<std::size_t>(frames) * FRAME_BYTES;
        if (pa_stream_write(stream, pcm.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE) == 0)
            writtenBytes += static_cast<std::int64_t>(bytes);
    }

    void WriteFrames(long frames) {
        while (frames > 0) {
            const int now = static_cast<int>(std::min<long>(frames, CHUNK_FRAMES));
            Write(now);
            frames -= now;
        }
    }

    static void Forget(pa_operation* operation) {
        if (operation != nullptr) pa_operation_unref(operation);
    }

    // Stops writing and lets the server play out what it holds (silence by now); the
    // stream is corked once it is empty. Flushing instead would be quicker, but the
    // server then drops the first milliseconds of the next sound written.
    void Drain() {
        draining = pa_stream_drain(
            stream, [](pa_stream*, int, void* self) { static_cast<State*>(self)->drained = true; },
            this);
        drained = draining == nullptr;
    }

    void StopDraining() {
        if (draining != nullptr) {
            pa_operation_cancel(draining);
            pa_operation_unref(draining);
        }
        draining = nullptr;
        drained = false;
    }

    void Cork() {
        StopDraining();
        Forget(pa_stream_cork(stream, 1, nullptr, nullptr));
        corked = true;
    }

    // Fills the empty stream with fresh frames and lets the server take them. They follow
    // a little silence: a stream started from empty loses its first few milliseconds at
    // the server (up to 20 ms of them were missing from the sink's monitor), and that
    // cut must not fall on the sound's attack.
    void Uncork() {
        // Nothing but these writes moves the server's write index, so it is the count.
        startIndex = writtenBytes + static_cast<std::int64_t>(PREROLL_FRAMES * FRAME_BYTES);
        std::fill(pcm.begin(), pcm.end(), std::int16_t{0});
        Send(PREROLL_FRAMES);
        WriteFrames(BUFFER_FRAMES - PREROLL_FRAMES);
        Forget(pa_stream_cork(stream, 0, nullptr, nullptr));
        corked = false;
    }

    void PumpOutput() {
        if (!Dispatch() || !Alive()) {
            ready = false;
            return;
        }
        Feed();
        // The library sends what was asked from its loop: without this the requests (the
        // frames, a cork) would wait for the next Pump, which a quiet device never gets.
        if (!Dispatch()) ready = false;
    }

    void Feed() {
        if (corked) {
            if (!mixer->Silent()) Uncork();
            return;
        }
        if (draining != nullptr || drained) {
            if (mixer->Silent()) {
                if (drained) Cork();
                return;
            }
            // A sound before the queue ran out: the stream goes on as if never stopped.
            StopDraining();
            silentFrames = 0;
        }
        const std::size_t writable = pa_stream_writable_size(stream);
        if (writable != static_cast<std::size_t>(-1))
            WriteFrames(static_cast<long>(writable / FRAME_BYTES));
        if (silentFrames >= IDLE_FRAMES) Drain();
    }
};

PulseAudioDevice::PulseAudioDevice() : state_(std::make_unique<State>()) {}

PulseAudioDevice::~PulseAudioDevice() {
    Close();
}

bool PulseAudioDevice::Open(SoftwareMixer& mixer, Log& log) {
    Close();
    State& s = *state_;
    s.mixer = &mixer;
    s.log = &log;
    s.failure.clear();
    s.silentFrames = 0;
    s.underruns = 0;
    s.writtenBytes = 0;
    if (!s.Connect()) {
        s.Release();
        s.mixer = nullptr;
        s.log = nullptr;
        return false;
    }
    s.ready = true;
    s.corked = true;
    s.Uncork();
    s.Dispatch();
    return true;
}

void PulseAudioDevice::Pump() {
    State& s = *state_;
    if (s.mixer == nullptr || !s.ready) return;
    s.PumpOutput();
}

void PulseAudioDevice::Close() {
    State& s = *state_;
    s.Release();
    s.mixer = nullptr;
    s.log = nullptr;
}

const std::string& PulseAudioDevice::Failure() const {
    return state_->failure;
}

bool PulseAudioDevice::HasOutput() const {
    return state_->ready;
}

bool PulseAudioDevice::Lost() const {
    const State& s = *state_;
    return s.mixer != nullptr && !s.ready;
}

bool PulseAudioDevice::Corked() const {
    return state_->ready && state_->corked;
}

bool PulseAudioDevice::Quiet() const {
    const State& s = *state_;
    if (s.mixer == nullptr) return true;
    return s.ready ? s.corked : s.mixer->Silent();
}

int PulseAudioDevice::Underruns() const {
    return state_->underruns;
}

bool PulseAudioDevice::ServerPosition(ServerTiming& answerOut) {
    State& s = *state_;
    if (!s.ready) return false;
    bool answered = false;
    bool succeeded = false;
    struct Answer {
        bool* answered;
        bool* succeeded;
    } answer{&answered, &succeeded};
    pa_operation* operation = pa_stream_update_timing_info(
        s.stream,
        [](pa_stream*, int success, void* userdata) {
            auto* a = static_cast<Answer*>(userdata);
            *a->answered = true;
            *a->succeeded = success != 0;
        },
        &answer);
    if (operation == nullptr) return false;
    const bool done = s.WaitFor([&answered] { return answered; },
                                std::chrono::steady_clock::now() + std::chrono::seconds(1));
    if (!done) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    const pa_timing_info* timing = pa_stream_get_timing_info(s.stream);
    if (!done || !succeeded || timing == nullptr) return false;
    if (timing->read_index_corrupt || timing->write_index_corrupt) return false;
    const double bytesPerSecond = static_cast<double>(FRAME_BYTES * SoftwareMixer::OUTPUT_RATE);
    answerOut.takenSeconds =
        static_cast<double>(timing->read_index - s.startIndex) / bytesPerSecond;
    answerOut.latencySeconds = static_cast<double>(timing->sink_usec) / 1e6;
    answerOut.queuedSeconds =
        static_cast<double>(timing->write_index - timing->read_index) / bytesPerSecond;
    return true;
}

}  // namespace qv
