#pragma once
// Pumps a sound output at frame pace, as the window's loop does, until a test holds.
#include <chrono>
#include <thread>

namespace qv::test {

/// True as soon as `test` holds after a Pump; false once `seconds` have passed.
template <class Device, class Test>
bool PumpUntil(Device& device, Test test, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        device.Pump();
        if (test()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return false;
}

}  // namespace qv::test
