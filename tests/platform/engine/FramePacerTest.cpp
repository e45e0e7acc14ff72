// The frame limiter on a fake clock: the loop draws for 1 ms, then swaps. Whatever
// the swap costs, frames never come faster than asked, and a loop that cannot keep
// up gets no sleep on top of its work.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/FramePacer.h"

namespace qv {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::duration;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

struct FakeLoop {
    Clock::time_point now{};
    Clock::duration slept{};
    FramePacer pacer{[this] { return now; },
                     [this](Clock::time_point until) {
                         if (until > now) {
                             slept += until - now;
                             now = until;
                         }
                     }};

    // Runs frames for `seconds` of fake time; returns frames per second.
    double Run(double seconds, Clock::duration draw, Clock::duration swap, int vsyncHz) {
        const Clock::time_point start = now;
        const auto end = start + duration_cast<Clock::duration>(duration<double>(seconds));
        pacer.Reset();
        int frames = 0;
        while (now < end) {
            now += draw;
            now += swap;
            if (vsyncHz > 0) {
                // The swap returns at the next refresh of the display.
                const auto refresh =
                    duration_cast<Clock::duration>(duration<double>(1.0 / vsyncHz));
                const auto sinceStart = now - start;
                now = start + (sinceStart / refresh + 1) * refresh;
            }
            ++frames;
            pacer.Wait();
        }
        return frames / duration<double>(now - start).count();
    }
};

struct PaceCase {
    const char* name;
    int swapMs;
    int vsyncHz;  // 0: the swap only costs its time
    double expectedFps;
};

class FramePacerTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerTest, HoldsTheAskedRateWhateverTheSwapCosts) {
    const PaceCase& c = GetParam();
    FakeLoop loop;
    loop.pacer.SetTargetFps(60);
    const double fps = loop.Run(10.0, milliseconds(1), milliseconds(c.swapMs), c.vsyncHz);
    EXPECT_LE(fps, 60.0 + 0.1);
    EXPECT_NEAR(fps, c.expectedFps, c.expectedFps * 0.01);
    if (c.expectedFps < 60.0) {
        // Behind the rate: the loop never sleeps at all.
        EXPECT_EQ(loop.slept, Clock::duration::zero());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, FramePacerTest,
    ::testing::Values(PaceCase{"swap0ms", 0, 0, 60.0}, PaceCase{"swap3ms", 3, 0, 60.0},
                      PaceCase{"swap8ms", 8, 0, 60.0},
                      // 1 ms of drawing and 20 ms of swap: as fast as it can, 47.6 a second.
                      PaceCase{"swap20ms", 20, 0, 1000.0 / 21.0},
                      // A display at the asked rate: no frame is lost to a sleep after vsync.
                      PaceCase{"vsync60Hz", 0, 60, 60.0},
                      // A faster display: the swap returns early and the pacer holds 60.
                      PaceCase{"vsync144Hz", 0, 144, 60.0}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST(FramePacer, OneLateFrameIsMadeUpWithoutRacingAfterAStall) {
    FakeLoop loop;
    loop.pacer.SetTargetFps(60);
    loop.pacer.Reset();
    const Clock::time_point start = loop.now;
    // A frame that took 1.5 periods: the next one waits only the half period left.
    loop.now += microseconds(25000);
    loop.pacer.Wait();
    EXPECT_EQ(loop.slept, Clock::duration::zero());
    EXPECT_NEAR(duration<double>(loop.pacer.Remaining()).count(), 1.0 / 120.0, 1e-4);
    // A stall of a second: the deadline starts afresh a period from now, no burst of frames.
    loop.now = start + std::chrono::seconds(2);
    loop.pacer.Wait();
    EXPECT_NEAR(duration<double>(loop.pacer.Remaining()).count(), 1.0 / 60.0, 1e-6);
}

TEST(FramePacer, RateOutsideTheRangeFallsBackOrIsCapped) {
    FramePacer pacer;
    for (const auto& [fps, expectedMicros] :
         {std::pair{0, 16666}, std::pair{-1, 16666}, std::pair{30, 33333}, std::pair{5000, 1000}}) {
        pacer.SetTargetFps(fps);
        EXPECT_EQ(duration_cast<microseconds>(pacer.Period()).count(), expectedMicros) << fps;
    }
}

}  // namespace
}  // namespace qv
