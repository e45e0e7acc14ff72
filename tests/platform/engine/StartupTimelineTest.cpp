// The start-up timeline: the line the window build logs at its first frame, and reading it
// back as the start-up benchmark does.
#include "platform/engine/StartupTimeline.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

using Clock = StartupTimeline::Clock;
using std::chrono::milliseconds;

TEST(StartupTimelineTest, LineListsPhasesByBeginAndReadsBack) {
    const Clock::time_point exec = Clock::now();
    StartupTimeline timeline(exec);
    // Added out of order, as threads finish: the line orders them by where they began.
    timeline.Add("session", exec + milliseconds(14), exec + milliseconds(60));
    timeline.Add("main", exec, exec + milliseconds(12));
    timeline.Add("gl context", exec + milliseconds(40), exec + milliseconds(95));
    timeline.Add("font", exec + milliseconds(12), exec + milliseconds(14));
    const std::string line = timeline.Line();
    EXPECT_EQ(line,
              "startup (ms from exec): main 0-12, font 12-14, session 14-60, gl context 40-95");

    const auto phases = ParseStartupLine("seed 5\nwindow: first frame drawn after 90 ms\n" + line +
                                         "\nwindow: drew 3 of 3 frames\n");
    ASSERT_TRUE(phases.has_value());
    ASSERT_EQ(phases->size(), 4U);
    EXPECT_EQ((*phases)[3].name, "gl context");
    EXPECT_DOUBLE_EQ((*phases)[3].begin, 40.0);
    EXPECT_DOUBLE_EQ((*phases)[3].end, 95.0);
    EXPECT_EQ((*phases)[0].name, "main");
}

TEST(StartupTimelineTest, SpansOfOneNameFromManyThreadsBecomeOnePhase) {
    const Clock::time_point exec = Clock::now();
    StartupTimeline timeline(exec);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&timeline, exec, i] {
            timeline.Add("sounds", exec + milliseconds(5 + i), exec + milliseconds(30 + 10 * i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<StartupPhase> phases = timeline.Phases();
    ASSERT_EQ(phases.size(), 1U);
    EXPECT_DOUBLE_EQ(phases[0].begin, 5.0);
    EXPECT_DOUBLE_EQ(phases[0].end, 100.0);
}

TEST(StartupTimelineTest, NothingIsRecordedAfterClose) {
    const Clock::time_point exec = Clock::now();
    StartupTimeline timeline(exec);
    timeline.Add("window", exec, exec + milliseconds(50));
    timeline.Close();
    EXPECT_TRUE(timeline.Closed());
    // Later frames run the same code; neither a new phase nor a wider old one appears.
    timeline.Add("first draw", exec + milliseconds(900), exec + milliseconds(910));
    timeline.Add("window", exec, exec + milliseconds(5000));
    EXPECT_EQ(timeline.Line(), "startup (ms from exec): window 0-50");
}

TEST(StartupTimelineTest, AnEndBeforeItsBeginIsAPointNotANegativeSpan) {
    const Clock::time_point exec = Clock::now();
    StartupTimeline timeline(exec);
    timeline.Add("swap", exec + milliseconds(30), exec + milliseconds(20));
    EXPECT_EQ(timeline.Line(), "startup (ms from exec): swap 30-30");
}

TEST(StartupTimelineTest, DamagedLinesAreNotRead) {
    const char* const damaged[] = {
        "",
        "window: first frame drawn after 90 ms",
        "startup (ms from exec): ",
        "startup (ms from exec): main",
        "startup (ms from exec): main 0",
        "startup (ms from exec): main 0-",
        "startup (ms from exec): main -12",
        "startup (ms from exec): main 0-12, font 12-x",
        "startup (ms from exec): main 12-3",
        "startup (ms from exec): 0-12",
        "startup (ms from exec): main 0-12,font 12-14",
    };
    for (const char* text : damaged) {
        EXPECT_FALSE(ParseStartupLine(text).has_value()) << "read: \"" << text << "\"";
    }
}

TEST(StartupTimelineTest, ExecTimeIsNotAfterTheFirstCallAndStaysPut) {
    const Clock::time_point first = ExecTime();
    EXPECT_LE(first, Clock::now());
    // The process has not run for an hour; a wrong unit would put it far off.
    EXPECT_LT(Clock::now() - first, std::chrono::hours(1));
    EXPECT_EQ(ExecTime(), first);
}

}  // namespace
}  // namespace qv
