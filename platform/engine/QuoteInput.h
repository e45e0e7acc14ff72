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

/// True for a path short enough to be one and holding only bytes that print
/// (UTF-8 past ASCII is kept; control bytes and DEL are not).
bool IsPrintablePath(const std::string& path);

/// An environment variable's value as a folder to use: empty when unset, relative,
/// longer than a path can be, or holding a byte that does not print. Such a value
/// would end up in every message that names the folder, so it is not used at all.
std::string FolderFromEnvironment(const char* name);

}  // namespace qv
