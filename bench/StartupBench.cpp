// Start-up as a player sees it: from exec to the window being mapped (MapNotify on the
// root window) and, for Quorvel, to its first frame on screen (the "first frame drawn"
// line of --log). Each run is a fresh process; `--cold` gives every run an empty
// XDG_CACHE_HOME (a first launch), otherwise one cache is warmed by an unmeasured run.
//   StartupBench [--runs N] [--cold] -- COMMAND [ARGS...]
// Run it under tools/bench-env.sh, and give Quorvel --log so it writes the line.
// Prints the median and the range in milliseconds, and for a game that logs its start-up
// timeline ("startup (ms from exec): ..."), the median begin and end of every phase. The
// child is told its exec time on the steady clock (QV_EXEC_MONOTONIC_NS), so the timeline
// starts where these figures do.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/StartupTimeline.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double mappedMs = -1.0;
    double firstFrameMs = -1.0;
    std::vector<qv::StartupPhase> phases;
};

std::string MakeTempDir(const char* what) {
    std::string pattern = std::string("/tmp/qv-startup-") + what + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts the command and waits until its window is mapped and (when `wantFrame`) it has
// logged its first frame, or until `timeoutMs`.
Run Measure(Display* display, char** command, const std::string& cacheDir, bool wantFrame,
            double timeoutMs) {
    Run run;
    const std::string dataDir = MakeTempDir("data");
    int out[2];
    if (pipe(out) != 0) return run;
    // Events from before this run are not ours.
    XSync(display, True);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CACHE_HOME", cacheDir.c_str(), 1);
        setenv("XDG_DATA_HOME", dataDir.c_str(), 1);
        const auto exec =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        setenv("QV_EXEC_MONOTONIC_NS", std::to_string(exec).c_str(), 1);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execvp(command[0], command);
        _exit(127);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string text;
    bool mapped = false;
    bool framed = !wantFrame;
    while (!(mapped && framed) && Ms(start, Clock::now()) < timeoutMs) {
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {out[0], POLLIN, 0}};
        poll(fds, 2, 20);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !mapped) {
                mapped = true;
                run.mappedMs = Ms(start, Clock::now());
            }
        }
        char chunk[4096];
        ssize_t got = 0;
        while ((got = read(out[0], chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        // Builds before the line existed print "first after" at exit; run them --frames 1.
        if (!framed && (text.find("first frame drawn") != std::string::npos ||
                        text.find("first after") != std::string::npos)) {
            framed = true;
            run.firstFrameMs = Ms(start, Clock::now());
        }
    }
    // The timeline follows the first-frame line in the same write or soon after.
    for (int wait = 0; wantFrame && framed && wait < 50; ++wait) {
        if (auto phases = qv::ParseStartupLine(text);
            phases && text.find('\n', text.find("startup (ms from exec)")) != std::string::npos) {
            run.phases = *phases;
            break;
        }
        char chunk[4096];
        ssize_t got = 0;
        while ((got = read(out[0], chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        usleep(10000);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    close(out[0]);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Each phase's median begin, end and length over the runs that logged it, in the order of
// the median begin.
void ReportPhases(const std::vector<Run>& runs) {
    struct Spans {
        std::vector<double> begins, ends, lengths;
    };
    std::map<std::string, Spans> byName;
    for (const Run& run : runs) {
        for (const qv::StartupPhase& phase : run.phases) {
            Spans& spans = byName[phase.name];
            spans.begins.push_back(phase.begin);
            spans.ends.push_back(phase.end);
            spans.lengths.push_back(phase.end - phase.begin);
        }
    }
    if (byName.empty()) return;
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, spans] : byName)
        order.emplace_back(Median(spans.begins), name);
    std::sort(order.begin(), order.end());
    std::printf("timeline, ms from exec (median begin - end, length; runs):\n");
    for (const auto& [begin, name] : order) {
        const Spans& spans = byName[name];
        std::printf("  %-18s %6.0f - %6.0f  %6.1f ms  (%zu)\n", name.c_str(), begin,
                    Median(spans.ends), Median(spans.lengths), spans.lengths.size());
    }
}

void Report(const char* what, std::vector<double> values) {
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty()) {
        std::printf("%-18s -\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    std::printf("%-18s median %6.0f ms  (min %4.0f, max %4.0f, %zu runs)\n", what, median,
                values.front(), values.back(), n);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    bool cold = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--cold") {
            cold = true;
        } else if (arg == "--") {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: StartupBench [--runs N] [--cold] -- COMMAND [ARGS...]\n");
        return 2;
    }
    char** command = argv + i;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "StartupBench: no display (run under tools/bench-env.sh)\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Only our own game writes the line; for any other program only the mapping is timed.
    const std::string name = command[0];
    const bool wantFrame = name.find("quorvel") != std::string::npos;
    std::vector<double> mapped;
    std::vector<double> framed;
    std::vector<Run> all;
    std::string warm = cold ? std::string() : MakeTempDir("cache");
    if (!cold) Measure(display, command, warm, wantFrame, 20000.0);
    for (int run = 0; run < runs; ++run) {
        const std::string cache = cold ? MakeTempDir("cache") : warm;
        const Run r = Measure(display, command, cache, wantFrame, 20000.0);
        mapped.push_back(r.mappedMs);
        framed.push_back(r.firstFrameMs);
        all.push_back(r);
        std::error_code ec;
        if (cold) std::filesystem::remove_all(cache, ec);
    }
    std::error_code ec;
    if (!cold) std::filesystem::remove_all(warm, ec);
    std::printf("%s (%s cache)\n", name.c_str(), cold ? "empty" : "warm");
    Report("window mapped", mapped);
    Report("first frame drawn", framed);
    ReportPhases(all);
    XCloseDisplay(display);
    return 0;
}
