#pragma once
// `quorvel --headless`: the real game scene without a window on fixed 1/60 s
// frames, driven by a script or the built-in player, printing to `out`.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

namespace qv {

class GameSession;
class HeadlessInput;

/// Exit status of a run whose script is bad.
inline constexpr int EXIT_BAD_SCRIPT = 2;
/// Exit status of a run whose script names a button or alert that is not there.
inline constexpr int EXIT_NO_TARGET = 3;

/// Reads and checks the whole script the options name (none: no commands); false with
/// the error written to `err`.
bool ReadScript(const Options& options, std::istream& in, std::vector<ScriptCommand>& commands,
                std::ostream& err);

/// Runs the headless game as the options say; `in` serves "--script -". Returns the exit status.
int RunHeadless(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

/// Plays parsed commands on a booted session; false with the error on a command that cannot run.
class ScriptPlayer {
public:
    ScriptPlayer(GameSession& session, HeadlessInput& input, std::ostream& out,
                 long long frameLimit)
        : session_(session), input_(input), out_(out), frameLimit_(frameLimit) {}

    bool Run(const std::vector<ScriptCommand>& commands, ScriptError& error);
    /// Runs one frame unless the frame limit is reached; false once it is.
    bool Step();
    bool LimitReached() const;

private:
    bool Execute(const ScriptCommand& command, ScriptError& error);
    bool SetupSlot(const ScriptCommand& command, ScriptError& error);
    bool SetupHolder(const ScriptCommand& command, ScriptError& error);
    bool Click(const ScriptCommand& command, ScriptError& error);
    bool AnswerAlert(const ScriptCommand& command, ScriptError& error);
    /// A press and a release at the screen point, one frame each.
    void Tap(Vec2 screen);
    Vec2 ToScreen(Vec2 world) const;

    GameSession& session_;
    HeadlessInput& input_;
    std::ostream& out_;
    long long frameLimit_;
};

}  // namespace qv
