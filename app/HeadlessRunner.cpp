/*
 * Plays the game without a window by feeding parsed script commands, or the built-in player's
 * moves, into a session one frame at a time. RunHeadless reads the whole script, boots a session,
 * runs a first frame and then hands the commands to ScriptPlayer, which turns each into input,
 * direct scene changes or output. Frames after boot all go through Step, so the frame limit and a
 * quit request hold for scripts and autoplay alike. Reaching the limit ends a run normally, while
 * a command that cannot run fills in the ScriptError that decides the exit status. The state line
 * and the screenshot come last, and only if the script did not fail.
 */
#include "app/HeadlessRunner.h"

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/AutoPlayer.h"
#include "app/BoardReader.h"
#include "app/GameSession.h"
#include "app/ScoreSubmitter.h"
#include "app/StateJson.h"
#include "board/DotManager.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/headless/HeadlessScreenCapture.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "scenes/GameScene.h"
#include "ui/UIManager.h"

namespace qv {

// A limit of 0 means no limit. The count compared is the engine's own, not one kept here, so the
// first frame RunHeadless runs before the script uses up the limit too.
bool ScriptPlayer::LimitReached() const {
    // A quit asked for in a frame ends the run after that frame.
    if (session_.engine.quitRequested) return true;
    return frameLimit_ > 0 &&
           static_cast<long long>(session_.engine.time.frameCount) >= frameLimit_;
}

// The limit is tested before the frame, so the frame that reaches it, or in which a quit is asked
// for, still returns true and only the next call returns false.
bool ScriptPlayer::Step() {
    if (LimitReached()) return false;
    session_.Frame(HEADLESS_FRAME_TIME);
    return true;
}

// Script points are in world units while the input takes screen points. Without a main camera the
// point passes through unchanged.
Vec2 ScriptPlayer::ToScreen(Vec2 world) const {
    const Camera* camera = session_.engine.MainCamera();
    return camera ? camera->WorldToScreenPoint({world.x, world.y, 0.0f}).XY() : world;
}

// Running out of frames counts as success: the commands left over are dropped without an error.
// The line number is stored before each command runs, so an error raised in Execute already points
// at its script line.
bool ScriptPlayer::Run(const std::vector<ScriptCommand>& commands, ScriptError& error) {
    for (const ScriptCommand& command : commands) {
        if (LimitReached()) return true;
        error.line = command.line;
        if (!Execute(command, error)) return false;
    }
    return true;
}

bool ScriptPlayer::Execute(const ScriptCommand& command, ScriptError& error) {
    using Kind = ScriptCommand::Kind;
    // Input commands queue their event first and then run the frame that delivers it. PLAY, STATE,
    // CLOCK and the two setup commands run no frame of their own, so what needs a frame to take
    // effect shows only after a later command that runs one.
    switch (command.kind) {
        case Kind::WAIT:
            // Step sits in the loop condition, so a long wait stops at the frame limit instead of
            // counting on without frames.
            for (long long i = 0; i < command.frames && Step(); ++i) {
            }
            return true;
        case Kind::WAIT_SERVICE: {
#ifdef __EMSCRIPTEN__
            // A page's requests are answered only between its own frames, never while a
            // command runs: one frame here, and the page's loop brings the answers.
            Step();
#else
            // The reads run on real time while the frames run as fast as they can: a
            // little real time a frame, bounded, and the reader's own timeout ends a read
            // that never comes back.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Waits for both the board reads and the score sending. With at least 5 ms slept per
            // frame, the 20 seconds allow at most about 4000 frames. Running out of time is not an
            // error, and the script goes on.
            while ((session_.Boards().Busy() || session_.Scores().Sending()) &&
                   std::chrono::steady_clock::now() < until) {
                if (!Step()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Runs even when nothing was pending, so outside a page this command takes at least
            // one frame unless the limit is reached.
            Step();
#endif
            return true;
        }
        case Kind::PLAY: {
            UIManager* screens = session_.Screens();
            if (screens == nullptr) {
                error.message = "the scene has no screen manager to start a game";
                return false;
            }
            // The button stands on the main menu only; a second press would make
            // a second first set on the same holder.
            if (screens->mainMenu && !screens->mainMenu->ActiveInHierarchy()) {
                error.message = "the game has already started ('play' is the main menu's button)";
                return false;
            }
            const GameManager* game = session_.Game();
            // This has to be checked before StartNewGame, because rings placed by a holder setup
            // on the main menu would otherwise share the holder with the first set.
            if (game != nullptr && game->randomPoint && game->randomPoint->ChildCount() > 0) {
                error.message =
                    "the holder already holds rings, which the first set would join; "
                    "set up the holder once the first set has come";
                return false;
            }
            screens->StartNewGame();
            return true;
        }
        case Kind::STATE:
            out_ << StateJson(session_) << "\n" << std::flush;
            return true;
        case Kind::CLOCK:
            session_.Clock().Advance(command.seconds);
            return true;
        case Kind::SETUP_SLOT:
            return SetupSlot(command, error);
        case Kind::SETUP_HOLDER:
            return SetupHolder(command, error);
        case Kind::PRESS:
            input_.Press(ToScreen(command.point));
            Step();
            return true;
        case Kind::MOVE:
            input_.Move(ToScreen(command.point));
            Step();
            return true;
        case Kind::RELEASE:
            input_.Release(ToScreen(command.point));
            Step();
            return true;
        case Kind::KEY:
            input_.KeyDown(command.key);
            Step();
            return true;
        case Kind::TYPE:
            input_.Type(command.text);
            Step();
            return true;
        case Kind::CLICK:
            return Click(command, error);
        case Kind::ANSWER:
            return AnswerAlert(command, error);
        case Kind::KEY_BACK:
            input_.Back();
            Step();
            return true;
        case Kind::FOCUS:
            input_.Focus(command.focused);
            Step();
            return true;
        case Kind::KILL:
            // As the system kills an app: no destructor, no last save, only what the
            // store has committed. The state lines printed so far reach their reader.
            out_ << std::flush;
            // SIGKILL cannot be caught and skips all stream cleanup, so both the C++ stream and
            // the C streams are flushed by hand first.
            std::fflush(nullptr);
            std::raise(SIGKILL);
            return false;
        // A drop is a drag spread over four frames: press at the holder's position, move halfway,
        // move to the slot, release there. With the holder at (0, -3) and the slot at (2, 1), the
        // halfway point is (1, -1). The command succeeds once the drag is played, whether or not
        // the board took the rings.
        case Kind::DROP: {
            const GameManager* game = session_.Game();
            const DotManager* board = session_.Board();
            const DotController* dot = board ? board->Dot(command.slot) : nullptr;
            const GameObject* slot = dot ? &dot->Object() : nullptr;
            if (game == nullptr || slot == nullptr) {
                error.message = "the scene has no board to drop on";
                return false;
            }
            const Vec2 home = game->FirstRandomPointPosition();
            const Vec2 target = slot->Position().XY();
            input_.Press(ToScreen(home));
            // If the limit falls in the middle of the drag, the remaining events are never sent,
            // and the command still counts as done.
            if (!Step()) return true;
            input_.Move(ToScreen(home + (target - home) * 0.5f));
            if (!Step()) return true;
            input_.Move(ToScreen(target));
            if (!Step()) return true;
            input_.Release(ToScreen(target));
            Step();
            return true;
        }
    }
    return true;
}

// Press and release need separate frames so that each is seen by a frame of its own. If the limit
// is reached after the press, no release is sent.
void ScriptPlayer::Tap(Vec2 screen) {
    input_.Press(screen);
    if (!Step()) return;
    input_.Release(screen);
    Step();
}

// Only buttons that ButtonInput reports as reachable are tried, and the first whose operation
// matches is tapped at its centre. A miss sets its own exit status, so a caller can tell an absent
// button from a bad script.
bool ScriptPlayer::Click(const ScriptCommand& command, ScriptError& error) {
    for (Button* button : ButtonInput::ReachableButtons(session_.engine)) {
        if (button->operation == command.operation) {
            Tap(button->ScreenCentre());
            return true;
        }
    }
    error.message = "no visible button " + QuoteInput(command.operation);
    error.status = EXIT_NO_TARGET;
    return false;
}

bool ScriptPlayer::AnswerAlert(const ScriptCommand& command, ScriptError& error) {
    Alert* alert = alerts::Topmost(session_.engine);
    if (alert == nullptr) {
        error.message = "no alert is open to answer";
        error.status = EXIT_NO_TARGET;
        return false;
    }
    // Alert buttons are found by operation name, so button 1 is looked up as "Answer1".
    const std::string wanted = "Answer" + std::to_string(command.button);
    for (Button* button : ButtonInput::ReachableButtons(session_.engine)) {
        // Several open alerts may have buttons of the same name, so the button must also be a
        // direct child of the topmost alert.
        if (button->operation == wanted && button->Object().Parent() == &alert->Object()) {
            Tap(button->ScreenCentre());
            return true;
        }
    }
    error.message = "the alert has no button " + std::to_string(command.button);
    error.status = EXIT_NO_TARGET;
    return false;
}

namespace {

void MakeRings(GameManager& game, GameObject& parent,
               const std::vector<std::pair<RingType, int>>& rings) {
    for (const auto& [type, colour] : rings)
        game.MakeRing(type, colour, &parent);
}

}  // namespace

// Adds rings to what the slot already holds, at most one of each type. All the given rings are
// compared with the held ones before any is made, so a refused command leaves the slot as it was:
// if one of two rings clashes, neither is added.
bool ScriptPlayer::SetupSlot(const ScriptCommand& command, ScriptError& error) {
    GameManager* game = session_.Game();
    DotManager* board = session_.Board();
    DotController* dot = board ? board->Dot(command.slot) : nullptr;
    if (game == nullptr || dot == nullptr) {
        error.message = "the scene has no slot " + std::to_string(command.slot);
        return false;
    }
    for (const Ring& held : RingsUnder(&dot->Object()).rings) {
        for (const auto& [type, colour] : command.rings) {
            if (held.type == type) {
                error.message = "slot " + std::to_string(command.slot) + " already holds a " +
                                RingSizeName(type) + " ring";
                return false;
            }
        }
    }
    MakeRings(*game, dot->Object(), command.rings);
    // Called once after the whole group is in place, not after each ring.
    dot->CheckRing();
    // A board laid out by hand is no deal of the seed: no score service could replay it.
    game->gameRecord.replayable = false;
    return true;
}

// Replaces the holder's rings, unlike SetupSlot, which adds to them. Both refusals below come
// before the first removal, so a refused command changes nothing.
bool ScriptPlayer::SetupHolder(const ScriptCommand& command, ScriptError& error) {
    Engine& engine = session_.engine;
    GameManager* game = session_.Game();
    if (game == nullptr || !game->randomPoint) {
        error.message = "the scene has no holder";
        return false;
    }
    // A ring still sliding in has no parent yet.
    for (GameObject* root : engine.Roots()) {
        if (root->GetComponent<RingController>() != nullptr) {
            error.message = "a ring set is still sliding in; wait for it first";
            return false;
        }
    }
    GameObject& holder = *game->randomPoint;
    // An empty holder in a running game means a set is due (after a drop, a
    // discard or the start): filling it now would leave two sets on it.
    if (game->GetGameState() == GameState::Playing && !game->gameOver && holder.ChildCount() == 0) {
        error.message = "the next ring set is still on its way; wait for it first";
        return false;
    }
    // Takes the first child until none is left, which relies on Remove detaching the child from
    // the holder at once.
    while (holder.ChildCount() > 0)
        engine.Remove(*holder.Child(0));
    MakeRings(*game, holder, command.rings);
    // These rings are made directly on the holder and never slide in, so the flag is set here by
    // hand.
    game->finishMoveRing = true;
    game->gameRecord.replayable = false;
    return true;
}

// The commands are assigned only after the whole script has parsed, so on failure the caller's
// list is untouched.
bool ReadScript(const Options& options, std::istream& in, std::vector<ScriptCommand>& commands,
                std::ostream& err) {
    if (options.script.empty()) return true;
    const int colours = static_cast<int>(RingColorTable().size());
    std::ifstream file;
    if (options.script != "-") {
        // A folder opens like a file and reads as empty, which once ran as an empty script.
        struct stat info {};
        // A failed stat is not reported here; a missing file falls through to the open below,
        // which reports it.
        if (::stat(options.script.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            err << "quorvel: cannot read the script " << options.script << " (it is a folder)\n";
            return false;
        }
        file.open(options.script);
        if (!file) {
            err << "quorvel: cannot read the script " << options.script << "\n";
            return false;
        }
    }
    // The file stream stays unopened for "-", where the script comes from the caller's stream. The
    // number of colours is passed along for the parser.
    auto parsed = ParseScript(options.script == "-" ? in : file, colours);
    if (!parsed) {
        err << "quorvel: " << parsed.Error().Text() << "\n";
        return false;
    }
    commands = std::move(*parsed);
    return true;
}

namespace {

// Builds one line of JSON by hand. Scores of 120 and 45 end up as "scores":[120,45], and no
// finished game gives an empty list.
std::string Summary(const AutoPlayer& player, const GameSession& session) {
    std::string scores;
    for (int score : player.Scores()) {
        if (!scores.empty()) scores += ",";
        scores += std::to_string(score);
    }
    return "{\"games\":" + std::to_string(player.GamesFinished()) +
           ",\"frames\":" + std::to_string(session.engine.time.frameCount) +
           ",\"turns\":" + std::to_string(player.Turns()) + ",\"scores\":[" + scores + "]}";
}

}  // namespace

int RunHeadless(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    std::vector<ScriptCommand> commands;
    // The script is read whole before anything runs, so a typo touches nothing stored.
    if (!ReadScript(options, in, commands, err)) return EXIT_BAD_SCRIPT;

    GameSession session(options, true);
    HeadlessInput input;
    session.engine.SetInputSource(&input);
    session.Boot();
    ScriptPlayer player(session, input, out, options.frames);
    // The first frame starts every component, so the menu stands before the script acts.
    player.Step();

    ScriptError error;
    // A failed script returns at once, before autoplay, the state line and the screenshot.
    if (!player.Run(commands, error)) {
        err << "quorvel: " << error.Text() << "\n";
        return error.status;
    }

    // Autoplay starts from wherever the script left the game, so a script can prepare the board
    // first.
    if (options.autoplay) {
        AutoPlayer autoPlayer(session, options.games);
        autoPlayer.turnLimit = options.turns;
        autoPlayer.careless = options.careless;
        session.engine.SetInputSource(&autoPlayer);
        while (!autoPlayer.Finished() && player.Step()) {
        }
        // The automatic player is destroyed at the end of this block, so the engine must be
        // pointed back at the script input before that.
        session.engine.SetInputSource(&input);
        out << Summary(autoPlayer, session) << "\n";
    } else if (commands.empty()) {
        // With neither script nor autoplay, the run plays until the frame limit. When no limit is
        // set, Step would go on until a quit, so one more frame after the first is enough.
        while (player.Step()) {
            if (options.frames == 0) break;
        }
    }
    if (options.printState) out << StateJson(session) << "\n" << std::flush;
    // The picture is drawn after the state is printed, so a screenshot that cannot be written
    // still leaves the state line in the output, and the run ends with status 1.
    if (!options.screenshot.empty()) {
        const Image shot =
            session.HeadlessCapture().Draw(session.engine.screenWidth, session.engine.screenHeight);
        const Result<> written = WritePng(shot, options.screenshot);
        if (!written) {
            err << "quorvel: screenshot: " << written.Error().reason << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace qv
