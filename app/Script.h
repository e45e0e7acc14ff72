#pragma once
// The headless runner's script: one command per line, '#' starts a comment.
//   wait N | play | state
//   setup slot I SIZE COLOR [SIZE COLOR ...] | setup holder SIZE COLOR [SIZE COLOR]
//   press X Y | move X Y | release X Y | drop I
//   clock +SECONDS | click CloseAd
// The whole script is read and checked before the game runs, so a script
// with a typo stops before anything is played or stored.
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "core/RingType.h"
#include "platform/engine/Math.h"

namespace qv {

struct ScriptCommand {
    enum class Kind {
        WAIT,
        PLAY,
        STATE,
        SETUP_SLOT,
        SETUP_HOLDER,
        PRESS,
        MOVE,
        RELEASE,
        DROP,
        CLOCK,
        CLICK
    };
    Kind kind = Kind::WAIT;
    /// Line number in the script, from 1.
    int line = 0;
    long long frames = 0;
    int slot = 0;
    std::vector<std::pair<RingType, int>> rings;
    Vec2 point;
    /// clock: seconds to move the local clock forward.
    double seconds = 0.0;
    /// click: the operation of the button.
    std::string operation;
};

struct ScriptError {
    int line = 0;
    std::string message;
    /// "script line N: message".
    std::string Text() const;
};

/// Reads the script; colour indices are checked against the colour table's size.
/// False with the first error when a line is wrong.
bool ParseScript(std::istream& in, int colorCount, std::vector<ScriptCommand>& commands,
                 ScriptError& error);

}  // namespace qv
