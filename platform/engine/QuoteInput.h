#pragma once
// Outside text (a script line, an option, a path from the environment, a stored
// value, a browser message) as it may appear in a message to the player: short,
// and unable to move the cursor, change colours or break a line.
#include <string>

namespace qv {

/// Part of outside input fit to quote in a message: at most 40 bytes, in single
/// quotes, every byte outside printable ASCII (and the backslash) as \xNN, and "..."
/// when cut.
std::string QuoteInput(const std::string& text);

}  // namespace qv
