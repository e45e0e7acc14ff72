// The sound output on OpenAL's null device: it pauses the whole device once the mixer
// has been silent a while, so nothing keeps mixing silence, and a new sound wakes it
// with fresh buffers. Runs in real time (the null device consumes buffers as a
// sound card would), about a second.
#include "platform/backends/glfw/OpenALAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Log.h"
#include "tests/platform/backends/glfw/PumpUntil.h"

namespace qv {
namespace {

std::shared_ptr<const AudioClip> Beep(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "beep";
    clip->samples.assign(static_cast<std::size_t>(seconds * 44100.0f), 0.25f);
    return clip;
}

using test::PumpUntil;

TEST(OpenALAudioDevice, SilencePausesTheDeviceAndASoundResumesIt) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    SoftwareMixer mixer;
    Log log;
    OpenALAudioDevice device;
    if (!device.Open(mixer, log)) GTEST_SKIP() << "no OpenAL device";

    mixer.PlayOneShot(Beep(0.1f), 1.0f);
    device.Pump();
    EXPECT_FALSE(device.Quiet());
    ASSERT_TRUE(PumpUntil(
        device, [&] { return device.Quiet(); }, 10.0))
        << "still pumping after the sound ended";
    EXPECT_TRUE(device.IdlePaused());
    // OpenAL Soft (the null device included) can pause the device itself.
    EXPECT_TRUE(device.DevicePaused());

    // The next sound is taken up by the very next pump.
    mixer.PlayOneShot(Beep(0.1f), 1.0f);
    device.Pump();
    EXPECT_FALSE(device.Quiet());
    EXPECT_FALSE(device.IdlePaused());
    EXPECT_FALSE(device.DevicePaused());
    // Played from the head of a fresh queue, not after the stale silence queued before the
    // pause: less than one buffer of it is behind the source yet.
    double played = -1.0;
    double latency = -1.0;
    if (device.QueuePosition(played, latency)) {
        EXPECT_GE(played, 0.0);
        EXPECT_LT(played, static_cast<double>(OpenALAudioDevice::FRAMES_PER_BUFFER) /
                              SoftwareMixer::OUTPUT_RATE);
        EXPECT_GE(latency, 0.0);
    }
    EXPECT_TRUE(PumpUntil(
        device, [&] { return device.Quiet(); }, 10.0));
    EXPECT_FALSE(log.Mentions("OpenAL error"));
    device.Close();
    EXPECT_TRUE(device.Quiet());
}

}  // namespace
}  // namespace qv
