// How late a sound is when the output was idle: from the request (a clip handed to the
// mixer, then the frame loop's Pump) to its first sample, through the game's own OpenAL
// and PulseAudio devices and the sound server of the session (run it under
// tools/bench-env.sh).
//   SoundDelayBench [--rounds N] [--output openal|pulseaudio|both]
// Three cases, N rounds each:
// - resumed: the device paused itself after the idle time (as on a waiting menu) and has
//   been paused 1 s; the request resumes it;
// - resumed after the sink slept: paused 7 s, long enough for the server to suspend an
//   idle sink (module-suspend-on-idle's 5 s);
// - opened: no device at all until the request (what closing the stream would cost).
// For each it prints the medians of: the request's own time (Pump or Open returning), when
// the library's mixer took the first sample (the source's offset moving), and when it is
// heard by the library's estimate (that moment plus the latency it reports for the
// stream: the server's buffer and the sink's).
// The PulseAudio device has the first two cases (it corks its stream when idle); its
// "taken" is when the server's read index passed the sound's first frame, and "heard"
// adds the sink's latency the server reports.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SoftwareMixer.h"
#include "platform/backends/glfw/OpenALAudioDevice.h"
#include "platform/backends/glfw/PulseAudioDevice.h"
#include "platform/engine/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::shared_ptr<const qv::AudioClip> Click() {
    auto clip = std::make_shared<qv::AudioClip>();
    clip->name = "click";
    clip->samples.assign(4410, 0.25f);
    return clip;
}

struct Sample {
    double requestMs = 0.0;
    double takenMs = 0.0;
    double heardMs = 0.0;
};

// Pumps at frame pace until the device paused itself, then leaves it paused `seconds`.
template <class Device>
bool WaitPaused(Device& device, double seconds) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!device.Quiet() && Clock::now() < end) {
        device.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!device.Quiet()) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return true;
}

// After the request at `start`, waits for the source's offset to move: the moment it
// moved is when it was seen less the part already played.
bool Follow(qv::OpenALAudioDevice& device, Clock::time_point start, Sample& sample) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    auto lastPump = Clock::now();
    while (Clock::now() < end) {
        double played = 0.0;
        double latency = 0.0;
        if (!device.QueuePosition(played, latency)) return false;
        const auto now = Clock::now();
        if (played > 0.0) {
            sample.takenMs = Ms(now - start) - played * 1000.0;
            sample.heardMs = sample.takenMs + latency * 1000.0;
            return true;
        }
        if (now - lastPump > std::chrono::milliseconds(16)) {
            device.Pump();
            lastPump = now;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// The same for the PulseAudio device, from the server's read index.
bool FollowServer(qv::PulseAudioDevice& device, Clock::time_point start, Sample& sample) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    auto lastPump = Clock::now();
    while (Clock::now() < end) {
        qv::PulseAudioDevice::ServerTiming timing;
        const auto asked = Clock::now();
        if (!device.ServerPosition(timing)) return false;
        if (timing.takenSeconds > 0.0) {
            sample.takenMs = Ms(asked - start) - timing.takenSeconds * 1000.0;
            sample.heardMs = sample.takenMs + timing.latencySeconds * 1000.0;
            return true;
        }
        const auto now = Clock::now();
        if (now - lastPump > std::chrono::milliseconds(16)) {
            device.Pump();
            lastPump = now;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Whether the output went idle by itself: the OpenAL device paused, the stream corked.
bool Idle(qv::OpenALAudioDevice& device) {
    return device.DevicePaused();
}
bool Idle(qv::PulseAudioDevice& device) {
    return device.Corked();
}
bool FollowFirst(qv::OpenALAudioDevice& device, Clock::time_point start, Sample& sample) {
    return Follow(device, start, sample);
}
bool FollowFirst(qv::PulseAudioDevice& device, Clock::time_point start, Sample& sample) {
    return FollowServer(device, start, sample);
}

// One round of a resumed case: a fresh device goes idle by itself and stays so `pause`
// seconds, then a click is timed. False, with the reason on standard error, when one of
// those steps did not happen.
template <class Device>
bool TimeResume(qv::SoftwareMixer& mixer, qv::Log& log,
                const std::shared_ptr<const qv::AudioClip>& click, double pause, Sample& sample) {
    Device device;
    if (!device.Open(mixer, log)) {
        std::fprintf(stderr, "no sound output\n");
        return false;
    }
    if (!WaitPaused(device, pause) || !Idle(device)) {
        std::fprintf(stderr, "the output did not go idle by itself\n");
        return false;
    }
    const auto start = Clock::now();
    mixer.PlayOneShot(click, 1.0f);
    device.Pump();
    sample.requestMs = Ms(Clock::now() - start);
    if (!FollowFirst(device, start, sample)) {
        std::fprintf(stderr, "the first sample was never taken (no AL_SOFT_source_latency?)\n");
        return false;
    }
    WaitPaused(device, 0.0);
    device.Close();
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Print(const char* what, const std::vector<Sample>& samples) {
    std::vector<double> request;
    std::vector<double> taken;
    std::vector<double> heard;
    for (const Sample& s : samples) {
        request.push_back(s.requestMs);
        taken.push_back(s.takenMs);
        heard.push_back(s.heardMs);
    }
    std::printf(
        "%-36s request %6.1f ms, first sample taken %6.1f ms, heard %6.1f ms"
        " (medians of %zu; heard from %.1f to %.1f)\n",
        what, Median(request), Median(taken), Median(heard), samples.size(),
        heard.empty() ? -1.0 : *std::min_element(heard.begin(), heard.end()),
        heard.empty() ? -1.0 : *std::max_element(heard.begin(), heard.end()));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::string output = "both";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "openal") == 0 ||
                    std::strcmp(argv[i + 1], "pulseaudio") == 0 ||
                    std::strcmp(argv[i + 1], "both") == 0)) {
            output = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--output openal|pulseaudio|both]\n",
                         argv[0]);
            return 2;
        }
    }
    const bool openal = output != "pulseaudio";
    const bool pulse = output != "openal";
    qv::SoftwareMixer mixer;
    qv::Log log;
    const auto click = Click();
    std::vector<Sample> resumed;
    std::vector<Sample> slept;
    std::vector<Sample> opened;
    std::vector<Sample> uncorked;
    std::vector<Sample> uncorkedSlept;
    for (int round = 0; round < rounds && pulse; ++round) {
        for (const double pause : {1.0, 7.0}) {
            Sample sample;
            if (!TimeResume<qv::PulseAudioDevice>(mixer, log, click, pause, sample)) return 1;
            (pause < 2.0 ? uncorked : uncorkedSlept).push_back(sample);
        }
    }
    for (int round = 0; round < rounds && openal; ++round) {
        for (const double pause : {1.0, 7.0}) {
            Sample sample;
            if (!TimeResume<qv::OpenALAudioDevice>(mixer, log, click, pause, sample)) return 1;
            (pause < 2.0 ? resumed : slept).push_back(sample);
        }
        {
            // The server's sink is awake again after the cases above; give it time to
            // sleep, as it would with no stream for a while.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            qv::OpenALAudioDevice device;
            Sample sample;
            const auto start = Clock::now();
            mixer.PlayOneShot(click, 1.0f);
            if (!device.Open(mixer, log)) {
                std::fprintf(stderr, "no sound output\n");
                return 1;
            }
            sample.requestMs = Ms(Clock::now() - start);
            if (!Follow(device, start, sample)) return 1;
            opened.push_back(sample);
            WaitPaused(device, 0.0);
            device.Close();
        }
    }
    if (pulse) {
        Print("pulseaudio: uncorked after 1 s", uncorked);
        Print("pulseaudio: uncorked after 7 s", uncorkedSlept);
    }
    if (openal) {
        Print("openal: resumed after 1 s paused", resumed);
        Print("openal: resumed after 7 s paused", slept);
        Print("openal: opened at the request", opened);
    }
    return 0;
}
