#pragma once
#include <cstdint>

namespace qv {

/// The clocks of the running frame. Game time moves by the frame time; real
/// time comes from the backend's clock and runs on whatever the game does.
struct Time {
    /// Seconds since the previous frame (fixed 1/60 on the headless backend).
    float deltaTime = 0.0f;
    /// Game seconds at the start of this frame.
    double time = 0.0;
    /// Real seconds since the program started.
    double realtimeSinceStartup = 0.0;
    /// Frames run so far; the first frame is frame 1.
    std::uint64_t frameCount = 0;
    /// Frame rate asked of the platform; -1 is the platform's default.
    int targetFrameRate = -1;
};

}  // namespace qv
