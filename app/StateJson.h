#pragma once
#include <string>

#include "core/RingType.h"

namespace qv {

class GameSession;

/// The ring size as scripts and the state name it: "BIG", "NORMAL", "SMALL".
const char* RingSizeName(RingType type);

/// The state of the session as one line of JSON (no trailing newline).
std::string StateJson(const GameSession& session);

}  // namespace qv
