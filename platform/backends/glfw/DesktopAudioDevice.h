#pragma once
// The window build's sound output: PulseAudio when a server is reachable (one stream, no
// mixing library), else OpenAL (which also reaches ALSA, or plays silently).
// [X] no PulseAudio server at Open: one debug line with the reason, then OpenAL
// [X] the server lost while playing: one debug line, then OpenAL takes over the mixer
// [X] QV_AUDIO_OUTPUT=openal skips PulseAudio (a broken server, or a comparison)
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/backends/glfw/OpenALAudioDevice.h"
#include "platform/backends/glfw/PulseAudioDevice.h"

namespace qv {

class DesktopAudioDevice : public AudioDevice {
public:
    bool Open(SoftwareMixer& mixer, Log& log) override;
    void Pump() override;
    void Close() override;

    /// True while nothing needs pumping (see PulseAudioDevice::Quiet, OpenALAudioDevice::Quiet).
    bool Quiet() const;
    /// "pulseaudio", "openal" or "" before Open and after Close.
    std::string Output() const;

private:
    PulseAudioDevice pulse_;
    OpenALAudioDevice openal_;
    SoftwareMixer* mixer_ = nullptr;
    Log* log_ = nullptr;
    bool usingPulse_ = false;
};

}  // namespace qv
