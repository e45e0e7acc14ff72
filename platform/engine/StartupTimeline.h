#pragma once
// Where start-up spends its time: spans of named phases in milliseconds from the exec of
// the process, recorded from any thread until the first frame is on screen, then told in
// one log line that bench/StartupBench reads back. Recording after Close costs a lock and
// a flag test, so the marks may stay in code that also runs later.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// One phase: where it began and ended, milliseconds from exec.
struct StartupPhase {
    std::string name;
    double begin = 0.0;
    double end = 0.0;
};

class StartupTimeline {
public:
    using Clock = std::chrono::steady_clock;

    /// The process's own timeline, measured from its exec (see ExecTime).
    static StartupTimeline& Process();

    explicit StartupTimeline(Clock::time_point origin) : origin_(origin) {}

    /// Milliseconds from the origin to `when`.
    double Ms(Clock::time_point when) const;
    /// Records a phase; a second phase of the same name widens the first to cover both
    /// (the sounds, made on several threads, are one phase).
    void Add(const std::string& name, Clock::time_point begin, Clock::time_point end);
    /// Ends recording; later Adds are ignored.
    void Close();
    bool Closed() const;
    /// The phases in the order they began.
    std::vector<StartupPhase> Phases() const;
    /// "startup (ms from exec): main 0-12, font 12-14, ..." in the order phases began.
    std::string Line() const;

private:
    Clock::time_point origin_;
    mutable std::mutex mutex_;
    std::vector<StartupPhase> phases_;
    bool closed_ = false;
};

/// Times the enclosing block as a phase of the process's timeline.
class StartupSpan {
public:
    explicit StartupSpan(std::string name)
        : name_(std::move(name)), begin_(StartupTimeline::Clock::now()) {}
    ~StartupSpan() { End(); }
    StartupSpan(const StartupSpan&) = delete;
    StartupSpan& operator=(const StartupSpan&) = delete;
    /// Ends the phase early; the destructor then adds nothing.
    void End();

private:
    std::string name_;
    StartupTimeline::Clock::time_point begin_;
    bool ended_ = false;
};

/// When the process was exec'd, on the steady clock. A launcher that knows it exactly
/// (the start-up benchmark) passes it in QV_EXEC_MONOTONIC_NS; otherwise the kernel's
/// start time of the process is used, which is only as fine as a clock tick (10 ms).
StartupTimeline::Clock::time_point ExecTime();

/// Reads a Line() back: the phases, or nothing when the text holds no such line or one
/// that is damaged.
std::optional<std::vector<StartupPhase>> ParseStartupLine(const std::string& text);

}  // namespace qv
