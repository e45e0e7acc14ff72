#include "platform/storage/DataDir.h"

#include "platform/engine/QuoteInput.h"

namespace qv {

namespace {

// "/a/b/" and "/a/b" name the same folder; the root keeps its only slash.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return "";
    std::string base = WithoutTrailingSlash(dir);
    return base == "/" ? base + name : base + "/" + name;
}

}  // namespace

std::string ResolveDataDir(const std::string& explicitDir, const EnvLookup& getEnv) {
    if (!explicitDir.empty()) return WithoutTrailingSlash(explicitDir);
    // A relative XDG_DATA_HOME or HOME would make the folder depend on the working
    // directory, so it is treated as unset.
    const std::string xdg = getEnv("XDG_DATA_HOME");
    if (IsAbsolute(xdg)) return Join(xdg, "quorvel");
    const std::string home = getEnv("HOME");
    if (IsAbsolute(home)) return Join(home, ".local/share/quorvel");
    return "";
}

std::string ResolveDataDir(const std::string& explicitDir) {
    return ResolveDataDir(
        explicitDir, [](const std::string& name) { return FolderFromEnvironment(name.c_str()); });
}

std::string SettingsPath(const std::string& dataDir) {
    return Join(dataDir, "settings.db");
}

}  // namespace qv
