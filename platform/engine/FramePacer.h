#pragma once
// Holds a loop to a frame rate by deadlines. Each frame has a due time one
// period after the previous one; the loop sleeps what is left of it, whatever
// the swap did. A swap held back by vsync has used up part of the period and
// leaves less to sleep; a swap that waited on slow drawing likewise. Either
// way no frame starts before its due time, so the rate never rises above the
// one asked for. A loop that falls behind starts afresh rather than racing.
#include <chrono>
#include <functional>

namespace qv {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    /// Reads the time; tests give a fake one.
    using Now = std::function<Clock::time_point()>;
    /// Blocks until the given time; tests advance their fake clock instead.
    using SleepUntil = std::function<void(Clock::time_point)>;

    FramePacer();
    FramePacer(Now now, SleepUntil sleepUntil);

    /// Frames per second to hold; 0 or less means 60, above 1000 is 1000.
    void SetTargetFps(int fps);
    Clock::duration Period() const { return period_; }
    /// Starts the count afresh from now (after opening, or after an idle wait).
    void Reset();
    /// Time left until the next frame is due; zero when it is due already.
    Clock::duration Remaining() const;
    /// Sleeps until the next frame is due and moves the deadline on by one period.
    void Wait();

private:
    Now now_;
    SleepUntil sleepUntil_;
    Clock::duration period_{};
    Clock::time_point next_{};
};

}  // namespace qv
