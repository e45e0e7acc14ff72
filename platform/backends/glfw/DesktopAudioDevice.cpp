/*
 * Runs one of two outputs for the same mixer: Open tries PulseAudio first, Pump moves to OpenAL
 * when the server is lost, and usingPulse_ says which one is in use. A set mixer_ marks the device
 * as opened.
 */
#include "platform/backends/glfw/DesktopAudioDevice.h"

#include <cstdlib>
#include <cstring>

namespace qv {

bool DesktopAudioDevice::Open(SoftwareMixer& mixer, Log& log) {
    Close();
    mixer_ = &mixer;
    log_ = &log;
    const char* asked = std::getenv("QV_AUDIO_OUTPUT");
    // Any other value, or none, tries PulseAudio.
    if (asked != nullptr && std::strcmp(asked, "openal") == 0) {
        log.Debug("audio: QV_AUDIO_OUTPUT asks for OpenAL");
    } else if (pulse_.Open(mixer, log)) {
        usingPulse_ = true;
        log.Debug("audio: output through PulseAudio");
        return true;
    } else {
        log.Debug("audio: no PulseAudio server (" + pulse_.Failure() + "), using OpenAL");
    }
    return openal_.Open(mixer, log);
}

void DesktopAudioDevice::Pump() {
    if (mixer_ == nullptr) return;
    if (!usingPulse_) {
        openal_.Pump();
        return;
    }
    pulse_.Pump();
    if (pulse_.Lost()) {
        log_->Debug("audio: PulseAudio server lost, using OpenAL");
        // Closes only the PulseAudio side: this class's own Close would null mixer_ and log_,
        // which the OpenAL Open below still needs.
        pulse_.Close();
        usingPulse_ = false;
        openal_.Open(*mixer_, *log_);
    }
}

void DesktopAudioDevice::Close() {
    pulse_.Close();
    openal_.Close();
    usingPulse_ = false;
    mixer_ = nullptr;
    log_ = nullptr;
}

bool DesktopAudioDevice::Quiet() const {
    if (mixer_ == nullptr) return true;
    return usingPulse_ ? pulse_.Quiet() : openal_.Quiet();
}

std::string DesktopAudioDevice::Output() const {
    if (mixer_ == nullptr) return "";
    return usingPulse_ ? "pulseaudio" : "openal";
}

}  // namespace qv
