// quorvel-scores: the global score boards. Every submitted game is replayed
// through the game's rules before its score is kept.
#include <csignal>
#include <iostream>

#include "server/ScoreService.h"

namespace {
// Lets the signal handler, which receives only a signal number, reach the service. It stays null
// until the port is bound.
qv::scores::ScoreService* running = nullptr;
void StopOnSignal(int) {
    if (running != nullptr) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    std::string why;
    const auto options = qv::scores::ParseServiceOptions(argc, argv, why);
    if (!options) {
        std::cerr << "quorvel-scores: " << why << "\n"
                  << "usage: quorvel-scores [--redis HOST:PORT] [--listen ADDR:PORT]"
                     " [--allow-origin ORIGIN] [--player-limit N] [--address-limit N]\n";
        // Status 2 marks unusable options; status 1 marks a failed bind or a Serve that returned
        // false.
        return 2;
    }
    qv::scores::ScoreService service(*options, std::cerr);
    const int port = service.Bind();
    if (port < 0) {
        std::cerr << "quorvel-scores: cannot listen on " << options->listenHost << ":"
                  << options->listenPort << "\n";
        return 1;
    }
    // The port printed is the one Bind returned, not the one requested, and endl flushes the line
    // before Serve is entered.
    std::cout << "listening on " << options->listenHost << ":" << port << std::endl;
    // Set before the handlers are installed, so a signal they catch finds a service to stop.
    running = &service;
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGINT, StopOnSignal);
    return service.Serve() ? 0 : 1;
}
