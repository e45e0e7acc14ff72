#pragma once
// The headless runner's script: one command per line, '#' starts a comment.
//   wait N | wait service | play | state
//   setup slot I SIZE COLOR [SIZE COLOR ...] | setup holder SIZE COLOR [SIZE COLOR]
//   press X Y | move X Y | release X Y | drop I
//   click OPERATION | answer N | key back | focus lost | focus gained | clock +SECONDS
//   key left|right|up|down|enter|space|c|p|tab|backspace | type TEXT
// The whole script is read and checked before the game runs, so a script
// with a typo stops before anything is played or stored.
#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "core/RingType.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/QuoteInput.h"
#include "platform/engine/Result.h"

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
        CLICK,
        ANSWER,
        KEY_BACK,
        FOCUS,
        KEY,
        KILL,
        /// Frames until the score service has answered what was sent and asked (or given up).
        WAIT_SERVICE,
        /// Types the rest of the line (after one space) into a text being entered.
        TYPE
    };
    Kind kind = Kind::WAIT;
    /// Line number in the script, from 1 (64 bits: a generated script may be long).
    std::int64_t line = 0;
    long long frames = 0;
    int slot = 0;
    std::vector<std::pair<RingType, int>> rings;
    Vec2 point;
    /// clock: seconds to move the local clock forward.
    double seconds = 0.0;
    /// The operation a `click` looks for ("HandlePauseButton").
    std::string operation;
    /// The button index of an `answer`.
    int button = 0;
    /// `focus gained` (true) or `focus lost` (false).
    bool focused = false;
    Key key = Key::LEFT;
    /// What a `type` types.
    std::string text;
};

struct ScriptError {
    std::int64_t line = 0;
    std::string message;
    /// Exit status of the run this error stops: 2 for a bad line, 3 for a target
    /// that is not there when the line runs (no such button, no alert).
    int status = 2;
    /// "script line N: message", or "script: message" for no line (line 0).
    std::string Text() const;
};

/// The bounds of a script: longer lines, more lines or more bytes are an error before
/// anything runs.
constexpr std::size_t MAX_SCRIPT_LINE_BYTES = 4096;
constexpr std::int64_t MAX_SCRIPT_LINES = 1'000'000;
constexpr std::uint64_t MAX_SCRIPT_BYTES = 16ULL * 1024 * 1024;

/// Reads the script; colour indices are checked against the colour table's size.
/// The commands, or the first error when a line is wrong.
/// A leading UTF-8 byte-order mark is skipped; a read error stops with an error.
Result<std::vector<ScriptCommand>, ScriptError> ParseScript(std::istream& in, int colorCount);

}  // namespace qv
