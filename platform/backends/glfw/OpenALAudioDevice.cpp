#include "platform/backends/glfw/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// The browser's OpenAL comes without alext.h. It offers none of the extensions this device
// may ask for (a lost device, pausing the device), so only their names are needed to build.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
#define ALC_CONNECTED 0x313
#define AL_SEC_OFFSET_LATENCY_SOFT 0x1201
using LPALCDEVICEPAUSESOFT = void (*)(ALCdevice* device);
using LPALCDEVICERESUMESOFT = void (*)(ALCdevice* device);
// Never looked up there: the queue's position is a benchmark's question.
using LPALGETSOURCEDVSOFT = void (*)(ALuint source, ALenum param, ALdouble* values);
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

namespace {

const char* const NO_OUTPUT_LINE = "audio: no output device, playing silently";
const char* const LOST_OUTPUT_LINE = "audio: output device lost, playing silently";

// Consecutive silent buffers before pausing; never fewer than the ring, so every
// buffer that still held sound has been played out when the source pauses.
constexpr int IDLE_BUFFERS =
    std::max(OpenALAudioDevice::BUFFER_COUNT,
             static_cast<int>(OpenALAudioDevice::IDLE_SECONDS* SoftwareMixer::OUTPUT_RATE /
                              OpenALAudioDevice::FRAMES_PER_BUFFER) +
                 1);

// Without an output the mixer is advanced by the wall clock, but a stall (a
// debugger break, a minimised window) must not fast-forward whole seconds.
constexpr double MAX_SILENT_STEP_SECONDS = 0.25;

std::int16_t ToPcm16(float sample) {
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace

struct OpenALAudioDevice::State {
    SoftwareMixer* mixer = nullptr;
    Log* log = nullptr;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    ALuint buffers[BUFFER_COUNT] = {};
    bool hasSource = false;
    bool hasBuffers = false;
    bool canDetectDisconnect = false;
    LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice = nullptr;
    LPALGETSOURCEDVSOFT getSourceDoubles = nullptr;
    bool devicePaused = false;
    bool idlePaused = false;
    bool reportedError = false;
    int silentBuffers = 0;
    int underruns = 0;
    std::vector<float> mixed = std::vector<float>(2 * FRAMES_PER_BUFFER);
    std::vector<std::int16_t> pcm = std::vector<std::int16_t>(2 * FRAMES_PER_BUFFER);
    // Silent mode: where the wall clock was at the last Pump, and the frame
    // fraction owed from it.
    std::chrono::steady_clock::time_point lastPump;
    double owedFrames = 0.0;

    bool HasOutput() const { return context != nullptr; }

    void ReleaseOutput() {
        if (context != nullptr) {
            if (devicePaused && resumeDevice != nullptr) resumeDevice(device);
            devicePaused = false;
            if (hasSource) {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
                alDeleteSources(1, &source);
            }
            if (hasBuffers) alDeleteBuffers(BUFFER_COUNT, buffers);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        hasSource = false;
        hasBuffers = false;
        idlePaused = false;
    }

    void StartSilentMode() {
        lastPump = std::chrono::steady_clock::now();
        owedFrames = 0.0;
    }

    // Renders the next buffer from the mixer into an OpenAL buffer.
    void Fill(ALuint buffer) {
        // A mixer that was silent before rendering writes only zeros.
        silentBuffers = mixer->Silent() ? silentBuffers + 1 : 0;
        mixer->Render(mixed.data(), FRAMES_PER_BUFFER);
        std::transform(mixed.begin(), mixed.end(), pcm.begin(), ToPcm16);
        alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     SoftwareMixer::OUTPUT_RATE);
    }

    // Throws away whatever is queued (stale silence or nothing) and starts the
    // source on freshly rendered buffers, so a new sound is heard at once.
    void Restart() {
        if (devicePaused) {
            resumeDevice(device);
            devicePaused = false;
        }
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);  // unqueues every buffer of a stopped source
        for (ALuint buffer : buffers)
            Fill(buffer);
        alSourceQueueBuffers(source, BUFFER_COUNT, buffers);
        alSourcePlay(source);
        idlePaused = false;
    }

    bool Disconnected() const {
        if (!canDetectDisconnect) return false;
        ALCint connected = 1;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        return connected == 0;
    }

    void ReportError() {
        const ALenum error = alGetError();
        if (error == AL_NO_ERROR || reportedError) return;
        // Once only: a broken driver would otherwise write a line every frame.
        reportedError = true;
        log->Error("audio: OpenAL error " + std::to_string(error) + ", output may be silent");
    }

    void PumpOutput() {
        if (Disconnected()) {
            log->Debug(LOST_OUTPUT_LINE);
            ReleaseOutput();
            StartSilentMode();
            return;
        }
        if (idlePaused) {
            if (!mixer->Silent()) Restart();
            ReportError();
            return;
        }
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            Fill(buffer);
            alSourceQueueBuffers(source, 1, &buffer);
        }
        ALint state = AL_PLAYING;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            // The queue ran dry and the source stopped; every buffer was processed
            // and has just been refilled, so playing again continues the stream.
            ++underruns;
            alSourcePlay(source);
        }
        if (silentBuffers >= IDLE_BUFFERS) {
            alSourcePause(source);
            idlePaused = true;
            // A paused source alone still has the library mix silence into the server.
            if (pauseDevice != nullptr && resumeDevice != nullptr) {
                pauseDevice(device);
                devicePaused = true;
            }
        }
        ReportError();
    }

    void PumpSilently() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::min(std::chrono::duration<double>(now - lastPump).count(),
                                        MAX_SILENT_STEP_SECONDS);
        lastPump = now;
        if (mixer->Silent()) {
            owedFrames = 0.0;
            return;
        }
        owedFrames += seconds * SoftwareMixer::OUTPUT_RATE;
        while (owedFrames >= 1.0) {
            const int frames = std::min(FRAMES_PER_BUFFER, static_cast<int>(owedFrames));
            mixer->Render(mixed.data(), frames);
            owedFrames -= frames;
        }
    }
};

OpenALAudioDevice::OpenALAudioDevice() : state_(std::make_unique<State>()) {}

OpenALAudioDevice::~OpenALAudioDevice() {
    Close();
}

bool OpenALAudioDevice::Open(SoftwareMixer& mixer, Log& log) {
    Close();
    State& s = *state_;
    s.mixer = &mixer;
    s.log = &log;
    s.silentBuffers = 0;
    s.underruns = 0;
    s.reportedError = false;
    s.StartSilentMode();

    s.device = alcOpenDevice(nullptr);
    if (s.device != nullptr) {
        s.context = alcCreateContext(s.device, nullptr);
        if (s.context != nullptr && alcMakeContextCurrent(s.context) == ALC_FALSE) {
            alcDestroyContext(s.context);
            s.context = nullptr;
        }
    }
    if (s.context != nullptr) {
        alGetError();
        alGenSources(1, &s.source);
        s.hasSource = alGetError() == AL_NO_ERROR;
        alGenBuffers(BUFFER_COUNT, s.buffers);
        s.hasBuffers = alGetError() == AL_NO_ERROR;
    }
    if (!s.hasSource || !s.hasBuffers) {
        s.ReleaseOutput();
        log.Debug(NO_OUTPUT_LINE);
        return false;
    }
    s.canDetectDisconnect = alcIsExtensionPresent(s.device, "ALC_EXT_disconnect") == ALC_TRUE;
    if (alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device") == ALC_TRUE) {
        s.pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
            alcGetProcAddress(s.device, "alcDevicePauseSOFT"));
        s.resumeDevice = reinterpret_cast<LPALCDEVICERESUMESOFT>(
            alcGetProcAddress(s.device, "alcDeviceResumeSOFT"));
    }
#if __has_include(<AL/alext.h>)
    if (alIsExtensionPresent("AL_SOFT_source_latency") == AL_TRUE) {
        s.getSourceDoubles =
            reinterpret_cast<LPALGETSOURCEDVSOFT>(alGetProcAddress("alGetSourcedvSOFT"));
    }
#endif
    // Stereo buffers are not positioned, but keep the source at the listener anyway.
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    s.Restart();
    s.ReportError();
    return true;
}

void OpenALAudioDevice::Pump() {
    State& s = *state_;
    if (s.mixer == nullptr) return;
    if (s.HasOutput()) {
        s.PumpOutput();
    } else {
        s.PumpSilently();
    }
}

void OpenALAudioDevice::Close() {
    State& s = *state_;
    s.ReleaseOutput();
    s.mixer = nullptr;
    s.log = nullptr;
}

bool OpenALAudioDevice::HasOutput() const {
    return state_->HasOutput();
}

bool OpenALAudioDevice::IdlePaused() const {
    return state_->idlePaused;
}

bool OpenALAudioDevice::DevicePaused() const {
    return state_->devicePaused;
}

bool OpenALAudioDevice::Quiet() const {
    const State& s = *state_;
    if (s.mixer == nullptr) return true;
    return s.HasOutput() ? s.idlePaused : s.mixer->Silent();
}

int OpenALAudioDevice::Underruns() const {
    return state_->underruns;
}

bool OpenALAudioDevice::QueuePosition(double& playedSeconds, double& latencySeconds) const {
    const State& s = *state_;
    if (!s.HasOutput() || !s.hasSource || s.getSourceDoubles == nullptr) return false;
    ALdouble values[2] = {0.0, 0.0};
    s.getSourceDoubles(s.source, AL_SEC_OFFSET_LATENCY_SOFT, values);
    if (alGetError() != AL_NO_ERROR) return false;
    playedSeconds = values[0];
    latencySeconds = values[1];
    return true;
}

}  // namespace qv
