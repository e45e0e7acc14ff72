/*
 * Starts xdg-open as a child process for each address and keeps its pid until a later Reap
 * collects it.
 */
#include "platform/backends/glfw/DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>

extern char** environ;

namespace qv {

DesktopUrlOpener::~DesktopUrlOpener() {
    Reap(false);
}

bool DesktopUrlOpener::Launch(const std::string& url, std::string& error) {
    Reap(false);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int rc = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so strerror takes rc, not errno.
    if (rc != 0) {
        error = std::string("cannot run xdg-open (") + std::strerror(rc) + ")";
        return false;
    }
    children_.push_back(child);
    return true;
}

void DesktopUrlOpener::Reap(bool wait) {
    std::erase_if(children_, [wait](pid_t child) {
        int status = 0;
        // With WNOHANG, 0 means the child still runs and stays listed; a collected pid or -1 drops
        // it.
        return waitpid(child, &status, wait ? 0 : WNOHANG) != 0;
    });
}

}  // namespace qv
