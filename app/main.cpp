// quorvel: the game in a window, or headless with --headless.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/WindowApp.h"
#include "platform/engine/StartupTimeline.h"

int main(int argc, char** argv) {
    // Loading the program and its libraries, before any code of ours runs.
    qv::StartupTimeline::Process().Add("main", qv::ExecTime(), qv::StartupTimeline::Clock::now());
    // A file size limit then fails the write (EFBIG), which the store handles as a full
    // disk, instead of killing the game with its unsaved turn.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    int status = 1;
    const auto options = qv::ParseOptions(args, error, status);
    if (!options) {
        std::cerr << "quorvel: " << error << "\n";
        return status;
    }
    if (options->help) {
        std::cout << qv::UsageText();
        return 0;
    }
    if (options->version) {
        std::cout << qv::VersionText() << "\n";
        return 0;
    }
    if (options->headless) {
        qv::StartupTimeline::Process().Close();
        return qv::RunHeadless(*options, std::cin, std::cout, std::cerr);
    }
    return qv::RunWindow(*options, std::cerr);
}
