#pragma once
// The headless backend: no window, fixed 1/60 s frames, input fed by the caller.
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/engine/Engine.h"

namespace qv {

inline constexpr float HEADLESS_FRAME_TIME = 1.0f / 60.0f;

class HeadlessBackend {
public:
    explicit HeadlessBackend(Engine& engine) : engine_(engine) { engine_.SetInputSource(&input); }
    ~HeadlessBackend() { engine_.SetInputSource(nullptr); }
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    /// Runs the given number of frames of the fixed length.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine_.Frame(frameTime);
    }

    HeadlessInput input;
    float frameTime = HEADLESS_FRAME_TIME;

private:
    Engine& engine_;
};

}  // namespace qv
