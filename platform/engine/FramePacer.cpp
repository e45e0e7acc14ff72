#include "platform/engine/FramePacer.h"

#include <algorithm>
#include <thread>

namespace qv {

FramePacer::FramePacer()
    : FramePacer([] { return Clock::now(); },
                 [](Clock::time_point until) { std::this_thread::sleep_until(until); }) {}

FramePacer::FramePacer(Now now, SleepUntil sleepUntil)
    : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {
    SetTargetFps(60);
    Reset();
}

void FramePacer::SetTargetFps(int fps) {
    const int rate = fps > 0 ? std::min(fps, 1000) : 60;
    period_ =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

void FramePacer::Reset() {
    next_ = now_() + period_;
}

FramePacer::Clock::duration FramePacer::Remaining() const {
    return std::max(Clock::duration::zero(), next_ - now_());
}

void FramePacer::Wait() {
    const Clock::time_point now = now_();
    if (now < next_) {
        sleepUntil_(next_);
        next_ += period_;
        return;
    }
    // Late by less than a period: keep the grid, the next frame gets a shorter wait.
    // Later than that (a stall, drawing slower than the rate): start afresh from now.
    next_ += period_;
    if (next_ <= now) next_ = now + period_;
}

}  // namespace qv
