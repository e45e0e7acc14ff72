// The sound output straight to PulseAudio, against a private server of the test's own
// with a null sink (started and stopped by its process id; the test is skipped where
// pulseaudio is not installed). What the sink plays is recorded from its monitor with
// parec, so the checks are on what a player would hear. Runs in real time, a few seconds.
#include "platform/backends/glfw/PulseAudioDevice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SoftwareMixer.h"
#include "platform/backends/glfw/DesktopAudioDevice.h"
#include "platform/engine/Log.h"
#include "tests/platform/backends/glfw/PumpUntil.h"

extern char** environ;

namespace qv {
namespace {

const char* const SINK = "qvtest";
// The clips' level as 16-bit samples: 0.25 * 32767, rounded.
constexpr int BEEP_LEVEL = 8192;

std::shared_ptr<const AudioClip> Beep(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "beep";
    clip->samples.assign(static_cast<std::size_t>(seconds * 44100.0f), 0.25f);
    return clip;
}

// Sets an environment variable for the test and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = std::make_unique<std::string>(old);
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::unique_ptr<std::string> old_;
};

// A PulseAudio server of the test's own: a null sink and a socket in a folder of its own.
class SoundServer {
public:
    ~SoundServer() { Stop(); }

    bool Start() {
        char pattern[] = "/tmp/qv-pulse-test.XXXXXX";
        if (mkdtemp(pattern) == nullptr) return false;
        folder_ = pattern;
        const std::string sink = std::string("module-null-sink sink_name=") + SINK;
        const std::string socket =
            "module-native-protocol-unix auth-anonymous=1 socket=" + folder_ + "/native";
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--log-target=stderr",
                                         "-L",
                                         sink,
                                         "-L",
                                         socket};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"PULSE_RUNTIME_PATH=" + folder_,
                                        "PULSE_STATE_PATH=" + folder_};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("PULSE_", 0) != 0) env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string logPath = folder_ + "/log";
        posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        const int spawned =
            posix_spawnp(&pid_, "pulseaudio", &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) {
            pid_ = -1;
            return false;
        }
        for (int i = 0; i < 200 && !std::filesystem::exists(folder_ + "/native"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return std::filesystem::exists(folder_ + "/native");
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }

    std::string Address() const { return "unix:" + folder_ + "/native"; }

    // The server's own account of the playback streams (needs PULSE_SERVER set to it).
    static std::string SinkInputs() { return Run("pactl list sink-inputs"); }

    static std::string Run(const std::string& command) {
        std::string out;
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr) return out;
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
        return out;
    }

private:
    std::string folder_;
    pid_t pid_ = -1;
};

// Records the sink's monitor (mono 16-bit) for a while on a thread of its own.
class MonitorRecording {
public:
    explicit MonitorRecording(double seconds) {
        const std::string command = "timeout " + std::to_string(seconds) +
                                    " parec --device=" + SINK +
                                    ".monitor --raw --format=s16le --rate=44100 --channels=1"
                                    " --latency-msec=20";
        pipe_ = popen(command.c_str(), "r");
        if (pipe_ == nullptr) return;
        reader_ = std::thread([this] {
            std::int16_t buffer[4096];
            std::size_t got = 0;
            while ((got = std::fread(buffer, sizeof(std::int16_t), 4096, pipe_)) > 0)
                samples_.insert(samples_.end(), buffer, buffer + got);
        });
    }
    ~MonitorRecording() { Finish(); }

    const std::vector<std::int16_t>& Finish() {
        if (reader_.joinable()) reader_.join();
        if (pipe_ != nullptr) pclose(pipe_);
        pipe_ = nullptr;
        return samples_;
    }

private:
    FILE* pipe_ = nullptr;
    std::thread reader_;
    std::vector<std::int16_t> samples_;
};

using test::PumpUntil;

template <class Device>
void PumpFor(Device& device, double seconds) {
    PumpUntil(
        device, [] { return false; }, seconds);
}

class PulseAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SoundServer::Run("command -v pulseaudio && command -v pactl && command -v parec")
                .find("parec") == std::string::npos)
            GTEST_SKIP() << "pulseaudio and its utilities are not installed";
        ASSERT_TRUE(server_.Start()) << "the private PulseAudio server did not start";
        env_ = std::make_unique<ScopedEnv>("PULSE_SERVER", server_.Address().c_str());
    }
    void TearDown() override {
        env_.reset();
        server_.Stop();
    }

    SoundServer server_;
    std::unique_ptr<ScopedEnv> env_;
    SoftwareMixer mixer_;
    Log log_;
};

TEST_F(PulseAudioDeviceTest, TheSoundsReachTheSinkWholeAndCorkingAddsNothingToThem) {
    PulseAudioDevice device;
    ASSERT_TRUE(device.Open(mixer_, log_)) << device.Failure();
    EXPECT_EQ(device.Failure(), "");
    MonitorRecording recording(3.5);
    // parec needs a moment to connect; the stream runs on silence meanwhile.
    PumpFor(device, 0.4);

    const float beepSeconds = 0.2f;
    for (int beep = 0; beep < 2; ++beep) {
        mixer_.PlayOneShot(Beep(beepSeconds), 1.0f);
        device.Pump();
        EXPECT_FALSE(device.Quiet());
        ASSERT_TRUE(PumpUntil(
            device, [&] { return device.Quiet(); }, 5.0))
            << "the stream was never corked after the sound";
        EXPECT_TRUE(device.Corked());
        // Asked before anything else runs the device's loop: the cork has reached the
        // server by itself, though the device is not pumped while it is quiet.
        EXPECT_NE(SoundServer::SinkInputs().find("Corked: yes"), std::string::npos);
        PulseAudioDevice::ServerTiming timing;
        ASSERT_TRUE(device.ServerPosition(timing));
        // Nothing stale is kept in the stream for the next sound.
        EXPECT_NEAR(timing.queuedSeconds, 0.0, 1e-9);
    }
    const std::vector<std::int16_t>& heard = recording.Finish();
    ASSERT_GT(heard.size(), 44100u) << "parec recorded nothing";
    // Only the beeps' own level or silence: no click where the stream was corked and
    // uncorked, and nothing lost or played twice.
    std::size_t loud = 0;
    std::size_t other = 0;
    for (const std::int16_t sample : heard) {
        if (std::abs(sample - BEEP_LEVEL) <= 2) {
            ++loud;
        } else if (sample != 0) {
            ++other;
        }
    }
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(loud, static_cast<std::size_t>(2 * beepSeconds * 44100.0f));
    EXPECT_EQ(device.Underruns(), 0);
}

TEST_F(PulseAudioDeviceTest, ASoundAfterTheCorkIsWrittenIntoAnEmptyStreamAndUncorksIt) {
    PulseAudioDevice device;
    ASSERT_TRUE(device.Open(mixer_, log_)) << device.Failure();
    ASSERT_TRUE(PumpUntil(
        device, [&] { return device.Quiet(); }, 5.0));

    mixer_.PlayOneShot(Beep(0.5f), 1.0f);
    device.Pump();
    EXPECT_FALSE(device.Corked());
    EXPECT_FALSE(device.Quiet());
    EXPECT_NE(SoundServer::SinkInputs().find("Corked: no"), std::string::npos);
    PulseAudioDevice::ServerTiming timing;
    ASSERT_TRUE(device.ServerPosition(timing));
    // Fresh from the head: the server has taken at most the pre-roll and a chunk, and what
    // waits is only what this Pump wrote, nothing left from before the cork.
    constexpr double RATE = SoftwareMixer::OUTPUT_RATE;
    EXPECT_GE(timing.takenSeconds, -PulseAudioDevice::PREROLL_FRAMES / RATE - 1e-9);
    EXPECT_LE(timing.takenSeconds, PulseAudioDevice::CHUNK_FRAMES / RATE + 1e-9);
    EXPECT_LE(timing.queuedSeconds + timing.takenSeconds,
              (PulseAudioDevice::BUFFER_FRAMES - PulseAudioDevice::PREROLL_FRAMES) / RATE + 1e-9);
    EXPECT_GE(timing.latencySeconds, 0.0);
    device.Close();
    EXPECT_TRUE(device.Quiet());
    EXPECT_FALSE(device.HasOutput());
}

TEST_F(PulseAudioDeviceTest, ALostServerHandsTheMixerToOpenAL) {
    ScopedEnv openal("ALSOFT_DRIVERS", "null");
    DesktopAudioDevice device;
    ASSERT_TRUE(device.Open(mixer_, log_));
    ASSERT_EQ(device.Output(), "pulseaudio");
    EXPECT_TRUE(log_.Contains("audio: output through PulseAudio", LogLevel::DEBUG));
    mixer_.PlayOneShot(Beep(0.6f), 1.0f);
    device.Pump();
    server_.Stop();
    ASSERT_TRUE(PumpUntil(
        device, [&] { return device.Output() == "openal"; }, 3.0));
    EXPECT_TRUE(log_.Contains("audio: PulseAudio server lost, using OpenAL", LogLevel::DEBUG));
    // The sound goes on through the new output and ends.
    EXPECT_TRUE(PumpUntil(
        device, [&] { return mixer_.VoiceCount() == 0; }, 5.0));
}

// Where PulseAudio cannot be used, the desktop output says why in one line and uses OpenAL.
TEST(DesktopAudioDevice, FallsBackToOpenALWithOneLine) {
    struct Case {
        const char* server;
        const char* asked;
        const char* line;
    };
    const Case cases[] = {
        {"unix:/nonexistent/qv-no-server", nullptr, "audio: no PulseAudio server ("},
        {"tcp:127.0.0.1:1", nullptr, "audio: no PulseAudio server ("},
        {nullptr, "openal", "audio: QV_AUDIO_OUTPUT asks for OpenAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedEnv server("PULSE_SERVER", c.server == nullptr ? "unix:/nonexistent" : c.server);
        ScopedEnv asked("QV_AUDIO_OUTPUT", c.asked);
        ScopedEnv openal("ALSOFT_DRIVERS", "null");
        if (c.asked == nullptr) {
            SoftwareMixer mixer;
            Log log;
            PulseAudioDevice pulse;
            EXPECT_FALSE(pulse.Open(mixer, log));
            EXPECT_NE(pulse.Failure(), "");
            EXPECT_FALSE(pulse.HasOutput());
            EXPECT_FALSE(pulse.Lost());
            EXPECT_TRUE(pulse.Quiet());
            pulse.Pump();  // harmless without an output
        }
        SoftwareMixer mixer;
        Log log;
        DesktopAudioDevice device;
        const bool opened = device.Open(mixer, log);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text.rfind(c.line, 0), 0u) << log.Lines()[0].text;
        if (c.asked == nullptr) {
            EXPECT_NE(log.Lines()[0].text.find("), using OpenAL"), std::string::npos);
        }
        EXPECT_EQ(device.Output(), "openal");
        if (!opened) continue;  // no OpenAL device here either: silent, as before
        mixer.PlayOneShot(Beep(0.1f), 1.0f);
        device.Pump();
        EXPECT_FALSE(device.Quiet());
        device.Close();
        EXPECT_EQ(device.Output(), "");
    }
}

}  // namespace
}  // namespace qv
