#pragma once
// The command line of the quorvel program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/adnetworks/AdBehaviour.h"
#include "platform/engine/LocalTime.h"

namespace qv {

/// Exit status of a bad `--ads` or `--now` text.
inline constexpr int EXIT_BAD_AD_OPTION = 2;

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    /// Folder of the stored settings; empty: in memory (headless) or the user's data folder.
    std::string dataDir;
    /// Script path; "-" reads standard input.
    std::string script;
    /// Stop after this many frames; 0 = no limit.
    long long frames = 0;
    bool log = false;
    bool printState = false;
    bool autoplay = false;
    int games = 1;
    /// With autoplay, stop once this many drops are made and the board is at rest; 0 = no limit.
    int turns = 0;
    /// The built-in player takes the first slot that fits instead of the best one.
    bool careless = false;
    std::string screenshot;
    int width = 540;
    int height = 960;
    /// How the simulated ad networks behave (`--ads SETTINGS`).
    AdsSettings ads;
    /// The score service's address (`--scores URL`); empty: the stored "ScoresUrl", if any.
    std::string scores;
    /// The local clock's start (`--now`); nothing: the real clock.
    std::optional<LocalDateTime> now;
};

/// Parses the arguments (without the program name). On a bad argument,
/// returns nothing and sets the message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
/// The same, also giving the exit status a bad argument calls for.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    int& exitStatus);

/// The usage text printed by --help.
std::string UsageText();

/// The program's version text.
const char* VersionText();

}  // namespace qv
