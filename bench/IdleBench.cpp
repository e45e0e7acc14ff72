// What a program costs while it waits for the player: resident memory 5 s after start
// (split into the GL driver's mappings and the program's own, and its threads by name),
// then over a measuring window the CPU of the program and of the sound server (ticks
// from /proc, with the schedulers' nanoseconds for precision) and the program's
// voluntary context switches a second, summed over its threads (its wake-ups).
//   IdleBench [--seconds S] [--settle S] [--click X,Y]... -- COMMAND [ARGS...]
// Clicks (screen pixels, through xdotool; a bare Xvfb puts the window at 0,0) are made after the
// settle time, e.g. to start a game; measuring starts 2 s after the last one. The sound
// server is the process named by QV_SOUND_SERVER_PID (tools/bench-env.sh sets it).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/ProcessMemory.h"

namespace {

struct Usage {
    long long ticks = 0;      // user + system, clock ticks
    long long runNanos = 0;   // on-CPU time of all threads
    long long voluntary = 0;  // voluntary context switches of all threads
};

Usage Read(pid_t pid) {
    Usage usage;
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream stat(base + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which may hold spaces, start after the last ')'.
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        long long utime = 0;
        long long stime = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 14) utime = std::atoll(field.c_str());
            if (index == 15) {
                stime = std::atoll(field.c_str());
                break;
            }
        }
        usage.ticks = utime + stime;
    }
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(base + "/task", ec)) {
        std::ifstream sched(task.path() / "schedstat");
        long long nanos = 0;
        if (sched >> nanos) usage.runNanos += nanos;
        std::ifstream status(task.path() / "status");
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                usage.voluntary += std::atoll(line.c_str() + 24);
            }
        }
    }
    return usage;
}

long long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
    }
    return -1;
}

// "34: 15 llvmpipe-N, 17 quorvel, ..." with numbered names folded into one.
std::string ThreadNames(pid_t pid) {
    std::map<std::string, int> counts;
    int total = 0;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        const std::size_t dash = name.rfind('-');
        if (dash != std::string::npos && dash + 1 < name.size() &&
            name.find_first_not_of("0123456789", dash + 1) == std::string::npos) {
            name = name.substr(0, dash) + "-N";
        }
        ++counts[name];
        ++total;
    }
    std::string text = std::to_string(total) + ":";
    for (const auto& [name, count] : counts)
        text += " " + std::to_string(count) + " " + name + ",";
    if (!text.empty() && text.back() == ',') text.pop_back();
    return text;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20.0;
    double settle = 5.0;
    std::vector<std::string> clicks;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--settle" && i + 1 < argc) {
            settle = std::atof(argv[++i]);
        } else if (arg == "--click" && i + 1 < argc) {
            clicks.emplace_back(argv[++i]);
        } else if (arg == "--") {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (i >= argc || seconds <= 0.0) {
        std::fprintf(stderr,
                     "usage: IdleBench [--seconds S] [--settle S] [--click X,Y]... -- COMMAND\n");
        return 2;
    }
    const char* server = std::getenv("QV_SOUND_SERVER_PID");
    const pid_t serverPid = server != nullptr ? static_cast<pid_t>(std::atoi(server)) : 0;

    const pid_t child = fork();
    if (child == 0) {
        // The program's own chatter is not part of the measurement.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
        execvp(argv[i], argv + i);
        _exit(127);
    }
    Sleep(settle);
    const long long residentKb = ResidentKb(child);
    const auto memory = qv::ReadProcessMemory(std::to_string(child));
    const std::string threads = ThreadNames(child);
    for (const std::string& click : clicks) {
        const std::size_t comma = click.find(',');
        if (comma == std::string::npos) continue;
        // Numbers only reach the command line: anything else is refused.
        const int x = std::atoi(click.substr(0, comma).c_str());
        const int y = std::atoi(click.substr(comma + 1).c_str());
        const std::string command =
            "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "IdleBench: xdotool failed\n");
        Sleep(0.3);
    }
    if (!clicks.empty()) Sleep(2.0);

    const Usage before = Read(child);
    const Usage serverBefore = serverPid > 0 ? Read(serverPid) : Usage{};
    Sleep(seconds);
    const Usage after = Read(child);
    const Usage serverAfter = serverPid > 0 ? Read(serverPid) : Usage{};
    const bool alive = waitpid(child, nullptr, WNOHANG) == 0;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!alive) {
        std::fprintf(stderr, "IdleBench: %s ended before the measurement\n", argv[i]);
        return 1;
    }

    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    const auto percentTicks = [&](long long ticks) { return 100.0 * ticks / tick / seconds; };
    const auto percentNanos = [&](long long nanos) { return 100.0 * nanos / 1e9 / seconds; };
    std::printf("%s\n", argv[i]);
    std::printf("resident at %.0f s     %.1f MB\n", settle, residentKb / 1024.0);
    if (memory) std::printf("  by mapping         %s\n", qv::DescribeMemory(*memory).c_str());
    std::printf("threads              %s\n", threads.c_str());
    std::printf("program CPU          %.2f %% (%lld ticks; %.3f %% by run time)\n",
                percentTicks(after.ticks - before.ticks), after.ticks - before.ticks,
                percentNanos(after.runNanos - before.runNanos));
    if (serverPid > 0) {
        std::printf("sound server CPU     %.2f %% (%lld ticks; %.3f %% by run time)\n",
                    percentTicks(serverAfter.ticks - serverBefore.ticks),
                    serverAfter.ticks - serverBefore.ticks,
                    percentNanos(serverAfter.runNanos - serverBefore.runNanos));
    }
    std::printf("wake-ups a second    %.1f\n", (after.voluntary - before.voluntary) / seconds);
    return 0;
}
