#include "platform/engine/StartupTimeline.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv {

namespace {

constexpr const char* LINE_START = "startup (ms from exec): ";

std::string Whole(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", ms);
    return text;
}

#ifndef __EMSCRIPTEN__
// The process's start in the kernel's ticks since boot, turned into the steady clock,
// which on Linux is CLOCK_MONOTONIC: boot time minus monotonic time is the suspended time.
std::optional<StartupTimeline::Clock::time_point> KernelStartTime() {
#ifdef __linux__
    std::ifstream stat("/proc/self/stat");
    std::string text;
    if (!std::getline(stat, text)) return std::nullopt;
    // The command name may hold spaces; the fields after it are plain numbers.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // Field 22 is the start time; the state (field 3) is the first after the name.
    for (int index = 3; index <= 22; ++index) {
        if (!(fields >> field)) return std::nullopt;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return std::nullopt;
    const double startSinceBoot = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks);
    timespec boot{};
    timespec mono{};
    if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || clock_gettime(CLOCK_MONOTONIC, &mono) != 0)
        return std::nullopt;
    const double ageSeconds = static_cast<double>(boot.tv_sec) +
                              static_cast<double>(boot.tv_nsec) * 1e-9 - startSinceBoot;
    return StartupTimeline::Clock::now() -
           std::chrono::duration_cast<StartupTimeline::Clock::duration>(
               std::chrono::duration<double>(std::max(0.0, ageSeconds)));
#else
    return std::nullopt;
#endif
}
#endif

}  // namespace

StartupTimeline::Clock::time_point ExecTime() {
    using Clock = StartupTimeline::Clock;
#ifdef __EMSCRIPTEN__
    // A page's steady clock is performance.now(), which counts from the navigation: the
    // page's phases line up with the browser's own timings of its downloads.
    return Clock::time_point{};
#else
    static const Clock::time_point exec = [] {
        const Clock::time_point now = StartupTimeline::Clock::now();
        if (const char* given = std::getenv("QV_EXEC_MONOTONIC_NS"); given != nullptr) {
            char* end = nullptr;
            const long long ns = std::strtoll(given, &end, 10);
            const Clock::time_point at{std::chrono::nanoseconds(ns)};
            // A value from another boot or a typo must not put exec in the future or
            // minutes back: it is then ignored.
            if (end != given && *end == '\0' && at <= now && now - at < std::chrono::minutes(1))
                return at;
        }
        return KernelStartTime().value_or(now);
    }();
    return exec;
#endif
}

StartupTimeline& StartupTimeline::Process() {
    static StartupTimeline timeline(ExecTime());
    return timeline;
}

double StartupTimeline::Ms(Clock::time_point when) const {
    return std::chrono::duration<double, std::milli>(when - origin_).count();
}

void StartupTimeline::Add(const std::string& name, Clock::time_point begin, Clock::time_point end) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    const double from = Ms(begin);
    const double to = std::max(from, Ms(end));
    for (StartupPhase& phase : phases_) {
        if (phase.name == name) {
            phase.begin = std::min(phase.begin, from);
            phase.end = std::max(phase.end, to);
            return;
        }
    }
    phases_.push_back({name, from, to});
}

void StartupTimeline::Close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
}

bool StartupTimeline::Closed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}

std::vector<StartupPhase> StartupTimeline::Phases() const {
    std::vector<StartupPhase> phases;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        phases = phases_;
    }
    std::stable_sort(
        phases.begin(), phases.end(),
        [](const StartupPhase& a, const StartupPhase& b) { return a.begin < b.begin; });
    return phases;
}

std::string StartupTimeline::Line() const {
    std::string line = LINE_START;
    bool first = true;
    for (const StartupPhase& phase : Phases()) {
        if (!first) line += ", ";
        first = false;
        line += phase.name + " " + Whole(phase.begin) + "-" + Whole(phase.end);
    }
    return line;
}

void StartupSpan::End() {
    if (ended_) return;
    ended_ = true;
    StartupTimeline::Process().Add(name_, begin_, StartupTimeline::Clock::now());
}

std::optional<std::vector<StartupPhase>> ParseStartupLine(const std::string& text) {
    const std::size_t start = text.find(LINE_START);
    if (start == std::string::npos) return std::nullopt;
    const std::size_t from = start + std::string(LINE_START).size();
    const std::size_t lineEnd = text.find('\n', from);
    const std::string body =
        text.substr(from, lineEnd == std::string::npos ? std::string::npos : lineEnd - from);
    std::vector<StartupPhase> phases;
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t comma = body.find(", ", at);
        if (comma == std::string::npos) comma = body.size();
        const std::string item = body.substr(at, comma - at);
        // The name may hold spaces ("gl context"); the span is after the last one.
        const std::size_t space = item.rfind(' ');
        const std::size_t dash =
            space == std::string::npos ? std::string::npos : item.find('-', space);
        if (space == 0 || space == std::string::npos || dash == std::string::npos ||
            item.find(',') != std::string::npos) {
            return std::nullopt;
        }
        const std::string beginText = item.substr(space + 1, dash - space - 1);
        const std::string endText = item.substr(dash + 1);
        char* beginEnd = nullptr;
        char* endEnd = nullptr;
        const double begin = std::strtod(beginText.c_str(), &beginEnd);
        const double end = std::strtod(endText.c_str(), &endEnd);
        if (beginText.empty() || endText.empty() || *beginEnd != '\0' || *endEnd != '\0' ||
            end < begin) {
            return std::nullopt;
        }
        phases.push_back({item.substr(0, space), begin, end});
        at = comma + 2;
    }
    if (phases.empty()) return std::nullopt;
    return phases;
}

}  // namespace qv
