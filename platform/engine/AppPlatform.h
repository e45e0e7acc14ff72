#pragma once
// What the program knows about the device it runs on: which platform it is,
// its package identifier and its version. The backend provides one; a program
// that provided none is a desktop build of no particular version.
#include <string>

namespace qv {

/// The platform families the game tells apart; the desktop and the browser are OTHER.
enum class RuntimePlatform { ANDROID, IOS, OTHER };

struct AppPlatform {
    RuntimePlatform platform = RuntimePlatform::OTHER;
    /// The version text of the build, "0.1.0".
    std::string version;
    /// The package identifier the platform knows the app by; empty on the desktop.
    std::string identifier;
};

/// The build's version, as `--version` prints it after the program's name.
const char* BuildVersion();

}  // namespace qv
