#pragma once
// A real redis-server and a real quorvel-scores for the tests and the bench:
// each started on a free port with its files in a scratch folder, and stopped
// by its own process id (never by name).
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qv::testing {

/// A port nobody listens on this moment.
inline int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = -1;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) close(fd);
    return port;
}

inline bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok =
        fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return ok;
}

inline std::string TextOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// One child process with its output in files; stopped (SIGTERM, then SIGKILL) by id.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    bool Start(const std::vector<std::string>& args, const std::filesystem::path& out,
               const std::filesystem::path& err) {
        out_ = out;
        err_ = err;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) pid_ = -1;
        return pid_ > 0;
    }

    /// Stops the process by its id: asked first, killed when it does not go.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    /// Waits for the process to end by itself; its exit status as waitpid gives it.
    int Wait() {
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    bool Running() const {
        if (pid_ <= 0) return false;
        int status = 0;
        return waitpid(pid_, &status, WNOHANG) == 0;
    }
    pid_t Pid() const { return pid_; }
    std::string Out() const { return TextOfFile(out_); }
    std::string Err() const { return TextOfFile(err_); }

private:
    pid_t pid_ = -1;
    std::filesystem::path out_;
    std::filesystem::path err_;
};

/// A redis-server with nothing on disk, in `folder`, on a free port. The port is free when
/// asked for but not held: another test starting at once (here or in another build on the
/// machine) may take it first. So the server counts as started only once it says that it
/// listens itself, and a server that could not take its port tries the next free one.
class RedisProcess {
public:
    bool Start(const std::filesystem::path& folder) {
        folder_ = folder;
        std::filesystem::create_directories(folder);
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = FreePort();
            if (!child_.Start(
                    {"redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--dir",
                     folder.string(), "--save", "", "--appendonly", "no", "--daemonize", "no"},
                    folder / "redis.out", folder / "redis.err")) {
                return false;
            }
            for (int i = 0; i < 500 && child_.Running(); ++i) {
                if (child_.Out().find("Ready to accept connections") != std::string::npos &&
                    CanConnect(port)) {
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            child_.Stop();
        }
        return false;
    }
    void Stop() { child_.Stop(); }
    int port = -1;

private:
    std::filesystem::path folder_;
    Child child_;
};

/// quorvel-scores from the build, on a free port it chooses and tells.
class ServiceProcess {
public:
    static std::filesystem::path Program() {
        const char* dir = std::getenv("QV_BINARY_DIR");
        return std::filesystem::path(dir != nullptr ? dir : ".") / "server" / "quorvel-scores";
    }
    bool Start(const std::filesystem::path& folder, int redisPort,
               std::vector<std::string> extra = {}) {
        std::vector<std::string> args{Program().string(), "--redis",
                                      "127.0.0.1:" + std::to_string(redisPort), "--listen",
                                      "127.0.0.1:0"};
        args.insert(args.end(), extra.begin(), extra.end());
        if (!child.Start(args, folder / "service.out", folder / "service.err")) return false;
        for (int i = 0; i < 500; ++i) {
            const std::string out = child.Out();
            const std::size_t colon = out.rfind(':');
            if (out.find("listening on ") == 0 && out.find('\n') != std::string::npos &&
                colon != std::string::npos) {
                port = std::atoi(out.c_str() + colon + 1);
                return port > 0;
            }
            if (!child.Running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Stop() { child.Stop(); }
    int port = -1;
    Child child;
};

}  // namespace qv::testing
