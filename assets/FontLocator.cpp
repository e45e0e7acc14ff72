/*
 * Picks the font file by trying paths in order and returning the first that opens and holds at
 * least one byte. The path in QV_FONT goes first, then a fixed list that includes a copy found
 * relative to the running program. An empty result means that none could be read, which the caller
 * has to handle.
 */
#include "assets/FontLocator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/engine/Log.h"

namespace qv {

namespace {

bool Readable(const std::string& path) {
    if (path.empty()) return false;
    std::ifstream file(path, std::ios::binary);
    // Peeking asks for a first byte, so an empty file is refused too.
    return static_cast<bool>(file) && file.peek() != std::ifstream::traits_type::eof();
}

// The copy `cmake --install` puts beside the program: <prefix>/share/quorvel/fonts,
// found from the running program's own path so any prefix works.
std::string InstalledCopy() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return (program.parent_path().parent_path() / "share/quorvel/fonts/Comfortaa-Bold.ttf")
        .string();
}

}  // namespace

const std::vector<std::string>& DefaultFontCandidates() {
    // Built on the first call and then kept. The installed copy may be an empty string, which
    // Readable turns down.
    static const std::vector<std::string> CANDIDATES = {
        QV_SYSTEM_FONT,
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
        InstalledCopy(),
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    };
    return CANDIDATES;
}

std::string LocateFont(const std::string& override, const std::vector<std::string>& candidates,
                       Log* log) {
    if (!override.empty()) {
        if (Readable(override)) return override;
        if (log != nullptr) {
            log->Error("font: QV_FONT='" + override + "' cannot be read, trying installed fonts");
        }
    }
    for (const std::string& candidate : candidates) {
        if (Readable(candidate)) return candidate;
    }
    return "";
}

std::string LocateFont(Log* log) {
    const char* fromEnvironment = std::getenv("QV_FONT");
    // An unset variable is treated like an empty one: no override and no error logged.
    return LocateFont(fromEnvironment != nullptr ? fromEnvironment : "", DefaultFontCandidates(),
                      log);
}

}  // namespace qv
