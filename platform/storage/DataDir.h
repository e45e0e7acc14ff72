#pragma once
// Where the game keeps its files on a desktop or headless host.
#include <functional>
#include <string>

namespace qv {

/// Looks up an environment variable; returns "" when it is unset.
using EnvLookup = std::function<std::string(const std::string& name)>;

/// The data folder: explicitDir when non-empty; else $XDG_DATA_HOME/quorvel when that is
/// absolute; else $HOME/.local/share/quorvel when HOME is absolute; else "" (no folder
/// known: the caller keeps settings in memory). Trailing slashes are dropped.
std::string ResolveDataDir(const std::string& explicitDir, const EnvLookup& getEnv);
/// ResolveDataDir reading the process environment.
std::string ResolveDataDir(const std::string& explicitDir);
/// The settings file inside dataDir: dataDir + "/settings.db"; "" when dataDir is "".
std::string SettingsPath(const std::string& dataDir);

}  // namespace qv
