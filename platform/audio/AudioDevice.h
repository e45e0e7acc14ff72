#pragma once
// What a sound output does for the mixer: pull its frames and hand them to the
// speakers. The game runs on one thread, so the device is fed from the frame loop.
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Log.h"

namespace qv {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Attaches to the mixer; false means there is no output and the game plays silently.
    /// The mixer and log must outlive the device or its Close.
    virtual bool Open(SoftwareMixer& mixer, Log& log) = 0;
    /// Called once per frame: renders what the output needs next from the mixer.
    virtual void Pump() = 0;
    /// Releases the output and detaches from the mixer; safe to call twice.
    virtual void Close() = 0;
};

}  // namespace qv
