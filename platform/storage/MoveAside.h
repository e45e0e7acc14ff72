#pragma once
// Keeps a damaged file out of the way without losing it.
#include <string>

namespace qv {

/// Outcome of MoveAside.
struct MovedAside {
    /// Where the file now lives; "" when nothing was moved.
    std::string newPath;
    /// Why the move failed; "" on success.
    std::string error;
};

/// Renames path and its SQLite companions (-wal, -shm, -journal) to
/// path + "." + tag, or path + "." + tag + "-2", "-3", ... when a name is taken.
/// Never deletes or replaces a file. Companions move first, so a failure never leaves
/// a stale journal next to a missing main file. A missing main file is not an error:
/// only the companions move.
MovedAside MoveAside(const std::string& path, const std::string& tag);

}  // namespace qv
