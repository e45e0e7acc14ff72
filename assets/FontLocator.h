#pragma once
// Finds the font file the interface is drawn with.
#include <string>
#include <vector>

namespace qv {

class Log;

/// Installed fonts tried after QV_FONT, best first: Comfortaa Bold (the system's, then the
/// copy installed with the program), then DejaVu.
const std::vector<std::string>& DefaultFontCandidates();

/// The first readable file among `override` (skipped when empty) and `candidates`; "" when
/// none is. An override that cannot be read is reported to `log` (when given) before the
/// candidates are tried.
std::string LocateFont(const std::string& override, const std::vector<std::string>& candidates,
                       Log* log = nullptr);

/// The same with QV_FONT from the environment and the default candidates. The caller reports
/// "" as "quorvel: no font found (install fonts-comfortaa)".
std::string LocateFont(Log* log = nullptr);

}  // namespace qv
