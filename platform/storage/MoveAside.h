#pragma once
// Keeps a damaged file out of the way without losing it.
#include <string>

#include "platform/engine/Result.h"

namespace qv {

/// Renames path and its SQLite companions (-wal, -shm, -journal) to
/// path + "." + tag, or path + "." + tag + "-2", "-3", ... when a name is taken.
/// Never deletes or replaces a file. Companions move first, so a failure never leaves
/// a stale journal next to a missing main file. A missing main file is not an error:
/// only the companions move. The value is where the file now lives ("" when nothing
/// was there to move); on failure the reason names the file that could not move.
Result<std::string> MoveAside(const std::string& path, const std::string& tag);

}  // namespace qv
