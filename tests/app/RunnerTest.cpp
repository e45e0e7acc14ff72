// The headless runner: the state it prints, how commands count frames, the
// frame limit, replays, whole games to their end, and the built program.
#include <set>

#include "core/GameManager.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/DataDirLock.h"
#include "platform/storage/SqliteStore.h"
#include "scenes/GameScene.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

// The "-" makes the runner read its script from standard input, which is the `input` text that
// RunInProcess and SpawnProgram pass on.
const std::vector<std::string> SCRIPT_ARGS{"--headless", "--script", "-"};

// Takes `args` by value, so the shared SCRIPT_ARGS stays as it is and each test gets its own
// longer list.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The size check comes first because the two indexed reads need both coordinates. A failed ASSERT
// leaves only this helper, so the calling test still goes on to its next check.
void ExpectPoint(const Json& point, Vec2 expected) {
    ASSERT_EQ(point.items.size(), 2u);
    EXPECT_NEAR(point[0].number, expected.x, 1e-3);
    EXPECT_NEAR(point[1].number, expected.y, 1e-3);
}

// Two lines are expected: one from the script's `state` command and one from --state at the end.
// The key list is compared in order as well as in content, so a field that is added, renamed or
// moved in the state line must be changed here too.
TEST(RunnerState, AStateLineHasEveryFieldInOrder) {
    const RunResult run = RunInProcess(With(SCRIPT_ARGS, {"--state"}), "play\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.Lines().size(), 2u) << run.out;
    const Json state = run.LineJson(0);
    ASSERT_EQ(state.kind, Json::Kind::OBJECT);
    EXPECT_EQ(state.order,
              (std::vector<std::string>{
                  "frame",          "state",       "paused",   "gameOver",   "score",
                  "highScore",      "coins",       "combo",    "colors",     "slots",
                  "holder",         "positions",   "home",     "sounds",     "buttons",
                  "panels",         "alert",       "texts",    "mixer",      "comfort",
                  "store",          "opened",      "shared",   "screenshot", "leaderboard",
                  "achievements",   "imageShares", "quit",     "saved",      "ads",
                  "daily",          "stats",       "language", "canvas",     "focus",
                  "layout",         "textBoxes",   "icons",    "scores",     "storeMode",
                  "leaderboardTab", "boards"}));
    // One frame runs before the script and `wait 40` adds forty, which makes 41; `play` and
    // `state` take no frame of their own.
    EXPECT_EQ(state["frame"].Int(), 41);
    EXPECT_EQ(state["state"].text, "Playing");
    EXPECT_EQ(state["paused"].kind, Json::Kind::BOOL);
    EXPECT_FALSE(state["paused"].boolean);
    EXPECT_EQ(state["gameOver"].kind, Json::Kind::BOOL);
    EXPECT_FALSE(state["gameOver"].boolean);
    EXPECT_EQ(state["score"].Int(), 0);
    EXPECT_EQ(state["highScore"].Int(), 0);
    EXPECT_EQ(state["coins"].Int(), 3);
    EXPECT_EQ(state["combo"].Int(), 0);
    EXPECT_EQ(state["colors"].Int(), 4);

    ASSERT_EQ(state["slots"].items.size(), 9u);
    for (const Json& slot : state["slots"].items) {
        EXPECT_EQ(slot.kind, Json::Kind::ARRAY);
        EXPECT_TRUE(slot.items.empty());
    }
    // The first set: one or two rings of different sizes in the four colours in play.
    const Json& holder = state["holder"];
    ASSERT_GE(holder.items.size(), 1u);
    ASSERT_LE(holder.items.size(), 2u);
    std::set<std::string> sizes;
    for (const Json& ring : holder.items) {
        ASSERT_EQ(ring.items.size(), 2u);
        EXPECT_TRUE(ring[0].text == "BIG" || ring[0].text == "NORMAL" || ring[0].text == "SMALL")
            << ring[0].text;
        sizes.insert(ring[0].text);
        EXPECT_GE(ring[1].Int(), 0);
        EXPECT_LT(ring[1].Int(), 4);
    }
    // The set drops repeats, so equal counts mean that no size occurs twice among the held rings.
    EXPECT_EQ(sizes.size(), holder.items.size());

    ASSERT_EQ(state["positions"].items.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        ExpectPoint(state["positions"][i], SLOT_POSITIONS[i]);
    ExpectPoint(state["home"], GameManager::HOLDER_HOME);
    EXPECT_EQ(state["sounds"].kind, Json::Kind::OBJECT);

    // --state prints the same state once more at the end.
    EXPECT_EQ(run.Lines()[1], run.Lines()[0]);
}

// Whether this run's settings are kept, as the state says it: a copy that finds the data
// folder owned by another plays from memory, and says so.
TEST(RunnerState, TheStoreModeSaysWhetherTheSettingsAreKept) {
    // The runs are child processes, so that a lock held by this test belongs to another process,
    // as it would with a second copy of the game. The order matters: the "saved" run has to finish
    // before the test takes the lock for itself.
    ScratchDir dir;
    // Reads the last line printed. With no output at all the index wraps to the largest value,
    // which LineJson reports as a failed test instead of reading past the end.
    const auto mode = [](const RunResult& run) {
        return run.LineJson(run.Lines().size() - 1)["storeMode"].text;
    };
    EXPECT_EQ(mode(SpawnProgram({"--headless", "--script", "-"}, "state\n")), "memory");
    EXPECT_EQ(
        mode(SpawnProgram({"--headless", "--data-dir", dir.Str(), "--script", "-"}, "state\n")),
        "saved");
    // Held to the end of the test, so the next child finds the folder owned. It is declared after
    // `dir` and therefore destroyed before the folder is removed.
    const DataDirLock other = DataDirLock::Acquire(SettingsPath(dir.Str()) + ".lock");
    ASSERT_TRUE(other.Owned());
    EXPECT_EQ(
        mode(SpawnProgram({"--headless", "--data-dir", dir.Str(), "--script", "-"}, "state\n")),
        "another copy");
}

TEST(RunnerState, TheStateShowsSetUpRingsScoreComboAndSounds) {
    const RunResult run = RunInProcess(SCRIPT_ARGS,
                                       "play\nwait 40\n"
                                       "setup slot 0 BIG 1 SMALL 6\nsetup slot 1 BIG 1\n"
                                       "setup holder BIG 1\nstate\ndrop 2\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json before = run.LineJson(0);
    // The reference points into `before`, so that parsed line has to stay in a named variable
    // while `slot0` is in use.
    const Json& slot0 = before["slots"][0];
    ASSERT_EQ(slot0.items.size(), 2u);
    EXPECT_EQ(slot0[0][0].text, "BIG");
    EXPECT_EQ(slot0[0][1].Int(), 1);
    EXPECT_EQ(slot0[1][0].text, "SMALL");
    EXPECT_EQ(slot0[1][1].Int(), 6);

    const Json after = run.LineJson(1);
    EXPECT_EQ(after["score"].Int(), 3);
    EXPECT_EQ(after["highScore"].Int(), 3);
    EXPECT_EQ(after["combo"].Int(), 1);
    ASSERT_EQ(after["slots"][0].items.size(), 1u);
    EXPECT_EQ(after["slots"][0][0][0].text, "SMALL");
    EXPECT_TRUE(after["slots"][1].items.empty());
    EXPECT_TRUE(after["slots"][2].items.empty());
    EXPECT_EQ(after["sounds"]["dropRing"].Int(), 1);
    EXPECT_EQ(after["sounds"]["lineDestroy"].Int(), 1);
}

// `frameAfter` is a running total, so a row put in the middle shifts every row below it. The rows
// show the cost of each command: `state`, `play`, `setup` and `wait 0` take no frame, `press`,
// `move` and `release` take one each, and `drop` takes four, as from 49 to 53.
TEST(RunnerFrames, EachCommandStartsInTheFrameThePreviousOneFinished) {
    struct Step {
        const char* command;
        long long frameAfter;
    };
    // The runner runs one frame before the script.
    const Step steps[] = {
        {"state", 1},     {"wait 5", 6},   {"wait 0", 6},
        {"press 0 0", 7}, {"move 0 0", 8}, {"release 0 0", 9},
        {"play", 9},      {"wait 40", 49}, {"setup slot 0 BIG 1", 49},
        {"drop 4", 53},   {"wait 1", 54},  {"drop 0", 58},
    };
    std::string script;
    for (const Step& s : steps)
        script += std::string(s.command) + "\nstate\n";
    const RunResult run = RunInProcess(SCRIPT_ARGS, script);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.Lines().size(), std::size(steps) + 1);
    EXPECT_EQ(run.LineJson(0)["frame"].Int(), 1);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(run.LineJson(i + 1)["frame"].Int(), steps[i].frameAfter) << steps[i].command;
    }
}

// Whole outputs are compared, frame numbers included, so the gesture made by hand must take as
// many frames as `drop`: a press at home, a move to the halfway point, a move to the slot and a
// release there, four in all.
TEST(RunnerFrames, PressMoveAndReleaseGoThroughTheCameraLikeADrop) {
    // Home and slot 4's centre in world units; the halfway point as drop makes it.
    const Vec2 home = GameManager::HOLDER_HOME;
    const Vec2 slot = SLOT_POSITIONS[4];
    const Vec2 half = home + (slot - home) * 0.5f;
    auto point = [](Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    const std::string lead = "play\nwait 40\nstate\n";
    const std::string byHand = lead + "press " + point(home) + "\nmove " + point(half) + "\nmove " +
                               point(slot) + "\nrelease " + point(slot) + "\nwait 30\nstate\n";
    const std::string byDrop = lead + "drop 4\nwait 30\nstate\n";

    const RunResult hand = RunInProcess(SCRIPT_ARGS, byHand);
    const RunResult drop = RunInProcess(SCRIPT_ARGS, byDrop);
    ASSERT_EQ(hand.status, 0) << hand.err;
    ASSERT_EQ(drop.status, 0) << drop.err;
    EXPECT_EQ(hand.out, drop.out);

    // The set really moved from the holder into slot 4.
    const Json before = drop.LineJson(0);
    const Json after = drop.LineJson(1);
    // Two runs that both did nothing would also print equal output, and an empty holder would let
    // the loop below pass without comparing a ring. The rings are looked up in the state before
    // the drop, because the holder has moved on afterwards.
    ASSERT_FALSE(before["holder"].items.empty());
    ASSERT_EQ(after["slots"][4].items.size(), before["holder"].items.size());
    for (std::size_t i = 0; i < after["slots"][4].items.size(); ++i) {
        EXPECT_EQ(after["slots"][4][i][0].text, before["holder"][i][0].text);
        EXPECT_EQ(after["slots"][4][i][1].Int(), before["holder"][i][1].Int());
    }
    EXPECT_EQ(after["sounds"]["dropRing"].Int(), 1);
}

// A drag starts only from a press on the holder's home. Here press and release both fall on slot
// 4, so the slot stays empty and the holder keeps its set.
TEST(RunnerFrames, APressAwayFromHomeDragsNothing) {
    const Vec2 slot = SLOT_POSITIONS[4];
    const std::string at = std::to_string(slot.x) + " " + std::to_string(slot.y);
    const RunResult run = RunInProcess(
        SCRIPT_ARGS, "play\nwait 40\npress " + at + "\nrelease " + at + "\nwait 30\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = run.LineJson(0);
    EXPECT_TRUE(state["slots"][4].items.empty());
    EXPECT_FALSE(state["holder"].items.empty());
}

// `script` is null for a run that is given no script, and `frames` is the frame number the last
// state line must show.
struct LimitCase {
    const char* name;
    std::vector<std::string> args;
    const char* script;
    long long frames;
};

TEST(RunnerFrames, TheFrameLimitStopsTheRunAtThatFrame) {
    // The limits are chosen to fall inside a command. `wait 1000` would end at frame 1001 but is
    // cut at 50, and `drop 4` would run from frame 1 to frame 5 but is cut at 3.
    const LimitCase cases[] = {
        {"NoScript", {"--headless", "--frames", "30", "--state"}, nullptr, 30},
        {"InsideAWait", With(SCRIPT_ARGS, {"--frames", "50", "--state"}), "wait 1000\nstate\n", 50},
        {"InsideADrop", With(SCRIPT_ARGS, {"--frames", "3", "--state"}), "drop 4\nstate\n", 3},
        {"Autoplay", {"--headless", "--autoplay", "--frames", "200", "--state"}, nullptr, 200},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A std::string must not be built from a null pointer, so a case without a script passes
        // an empty text.
        const RunResult run = RunInProcess(c.args, c.script ? c.script : "");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto lines = run.Lines();
        ASSERT_FALSE(lines.empty());
        // Only the final state: the script's own state line lies beyond the limit.
        const Json last = run.LineJson(lines.size() - 1);
        EXPECT_EQ(last["frame"].Int(), c.frames);
        // Left out for the cases without a script, because autoplay prints its summary line ahead
        // of the final state.
        if (c.script != nullptr) {
            EXPECT_EQ(lines.size(), 1u) << run.out;
        }
    }
}

// `games` and `scores` count finished games only, whereas `turns` already counts the drops of the
// game that the limit cut short.
TEST(RunnerFrames, AutoplayStoppedByTheLimitReportsNoFinishedGame) {
    const RunResult run = RunInProcess({"--headless", "--autoplay", "--frames", "600"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json summary = run.LineJson(0);
    EXPECT_EQ(summary["games"].Int(), 0);
    EXPECT_EQ(summary["frames"].Int(), 600);
    EXPECT_GT(summary["turns"].Int(), 0);
    EXPECT_TRUE(summary["scores"].items.empty());
}

// Prints six state lines, one before the first drop and one after each of the five. The drops go
// to five different slots, so each set meets a slot that has had no drop before.
const char* REPLAY_SCRIPT =
    "play\nwait 40\nstate\ndrop 4\nwait 40\nstate\ndrop 0\nwait 40\nstate\n"
    "drop 8\nwait 40\nstate\ndrop 2\nwait 40\nstate\ndrop 6\nwait 40\nstate\n";

TEST(RunnerReplay, TheSameSeedAndScriptPrintTheSameOutput) {
    const auto args = With(SCRIPT_ARGS, {"--seed", "12345", "--state"});
    const RunResult first = RunInProcess(args, REPLAY_SCRIPT);
    const RunResult second = RunInProcess(args, REPLAY_SCRIPT);
    ASSERT_EQ(first.status, 0) << first.err;
    // Six lines from the script and one more from --state.
    EXPECT_EQ(first.Lines().size(), 7u);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, second.err);

    // The seed is what decides: another one makes other sets.
    const RunResult other =
        RunInProcess(With(SCRIPT_ARGS, {"--seed", "54321", "--state"}), REPLAY_SCRIPT);
    EXPECT_NE(other.out, first.out);
}

// Needs the program to be built already, since ProgramPath only works out where it should lie. The
// same arguments and script go to both runs, and what they print must match byte for byte.
TEST(RunnerReplay, TheBuiltProgramPrintsWhatTheRunnerPrints) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath()))
        << ProgramPath() << " is missing: build the quorvel target";
    const auto args = With(SCRIPT_ARGS, {"--seed", "9", "--state"});
    const RunResult inside = RunInProcess(args, REPLAY_SCRIPT);
    const RunResult outside = SpawnProgram(args, REPLAY_SCRIPT);
    EXPECT_EQ(outside.status, 0) << outside.err;
    EXPECT_EQ(outside.out, inside.out);
}

// Built during static initialisation from the inline string in RunnerSupport.h. That string is
// defined earlier in this translation unit and so is ready first, which holds only while the
// include stays above this line.
const std::string FILL_THE_BOARD = "play\nwait 40\n" + FILL_THE_BOARD_AND_DROP + "state\n";

// The drop puts the last missing ring into slot 8, which makes 27 rings on the board. No line or
// slot matches in colour, so nothing is cleared, the score stays 0 and no further set is dealt to
// the holder.
TEST(RunnerGame, AScriptedGameRunsToGameOverWhenTheBoardIsFull) {
    const RunResult run = RunInProcess(With(SCRIPT_ARGS, {"--state"}), FILL_THE_BOARD);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = run.LineJson(0);
    EXPECT_EQ(state["state"].text, "GameOver");
    EXPECT_TRUE(state["gameOver"].boolean);
    EXPECT_EQ(state["score"].Int(), 0);
    EXPECT_EQ(state["combo"].Int(), 0);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(state["slots"][i].items.size(), 3u) << i;
    EXPECT_TRUE(state["holder"].items.empty());
    EXPECT_EQ(state["sounds"]["gameOver"].Int(), 1);
    EXPECT_EQ(run.Lines()[1], run.Lines()[0]);
}

TEST(RunnerGame, AutoplayPlaysWholeGamesAndSummarisesThem) {
    // A seed that makes two fairly short games; any seed must pass.
    const RunResult run =
        RunInProcess({"--headless", "--autoplay", "--games", "2", "--seed", "29", "--state"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.Lines().size(), 2u) << run.out;
    const Json summary = run.LineJson(0);
    EXPECT_EQ(summary.order, (std::vector<std::string>{"games", "frames", "turns", "scores"}));
    EXPECT_EQ(summary["games"].Int(), 2);
    ASSERT_EQ(summary["scores"].items.size(), 2u);
    EXPECT_GT(summary["turns"].Int(), 0);

    const Json state = run.LineJson(1);
    EXPECT_EQ(state["state"].text, "GameOver");
    EXPECT_TRUE(state["gameOver"].boolean);
    // No frame runs between the last game's end and the printing of the state.
    EXPECT_EQ(state["frame"].Int(), summary["frames"].Int());
    // The state is the second game's; the best score spans both.
    EXPECT_EQ(state["score"].Int(), summary["scores"][1].Int());
    EXPECT_EQ(state["highScore"].Int(),
              std::max(summary["scores"][0].Int(), summary["scores"][1].Int()));
    // Sound counts run on across both games, unlike the score, which starts again. That is why
    // they can be compared with the summary's total of turns.
    EXPECT_EQ(state["sounds"]["gameOver"].Int(), 2);
    // The player only drops where the set fits, and every drop is heard.
    EXPECT_EQ(state["sounds"]["dropRing"].Int(), summary["turns"].Int());
    // A set still fits into an empty slot, so a game cannot end while one is left.
    for (const Json& slot : state["slots"].items)
        EXPECT_FALSE(slot.items.empty());
}

// `outMentions` and `errMentions` are looked for as parts of the output, so the rest of a message
// may change without breaking a case.
struct ProgramCase {
    const char* name;
    std::vector<std::string> args;
    const char* input;
    int status;
    const char* outMentions;
    const char* errMentions;
};

TEST(RunnerProgram, TheBuiltProgramExitsWithTheRightStatus) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath()))
        << ProgramPath() << " is missing: build the quorvel target";
    // Status 0 is success, 1 a rejected option and 2 a script error. The two script errors differ
    // in kind: colour 8 is out of range whatever the board holds, while the second BIG ring is a
    // proper command that fails only because the line before it filled that place. Script lines
    // are counted from 1. In the good script, one frame before the script and two waited give
    // frame 3.
    const ProgramCase cases[] = {
        {"GoodScript", With(SCRIPT_ARGS, {"--state"}), "wait 2\n", 0, "\"frame\":3", ""},
        {"BadScriptLine", SCRIPT_ARGS, "wait 2\nsetup slot 3 BIG 8\n", 2, "",
         "script line 2: colour must be a whole number from 0 to 6"},
        {"RuntimeBadLine", SCRIPT_ARGS, "setup slot 3 BIG 1\nsetup slot 3 BIG 2\n", 2, "",
         "script line 2: slot 3 already holds a BIG ring"},
        {"UnknownOption", {"--headless", "--bogus"}, "", 1, "", "unknown option '--bogus'"},
        {"Help", {"--help"}, "", 0, "usage: quorvel", ""},
        {"Version", {"--version"}, "", 0, "quorvel ", ""},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = SpawnProgram(c.args, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.out.find(c.outMentions), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.errMentions), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace qv::testing

namespace qv::testing {
namespace {

// Checks the whole of a text against the UTF-8 rules; true when every sequence is
// well-formed.
bool IsValidUtf8(const std::string& text) {
    // The loop header has no step: `i` moves on by a whole sequence at the end of the body. A
    // length of 0 returns before that, so the loop cannot stand still.
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length: 0 means one byte, 110 two, 1110 three
        // and 11110 four. A continuation byte or any other pattern yields 0 and cannot start a
        // sequence.
        std::size_t n = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
        // The length is checked against the end of the text before any continuation byte is read,
        // so a sequence cut short is refused without reading past the end.
        if (n == 0 || i + n > text.size()) return false;
        // The mask keeps only the payload bits of the first byte: 0x1f for two bytes, 0x0f for
        // three, 0x07 for four. Each later byte adds six bits, so 0xc3 0xa9 gives 3, then 3 * 64 +
        // 0x29 = 0xe9.
        std::uint32_t code = n == 1 ? b : b & (0x7f >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            // A continuation byte has 10 as its top two bits.
            if ((c >> 6) != 2) return false;
            code = (code << 6) | (c & 0x3f);
        }
        // Indexed by length, the smallest code that really needs that many bytes. Anything lower
        // is an overlong form: 0xc0 0x80 decodes to 0, which is below 0x80. The next line also
        // refuses codes above 0x10ffff and the surrogates.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += n;
    }
    return true;
}

TEST(Runner, TheStateLineIsValidUtf8WhateverTheStoreHolds) {
    ScratchDir dir;
    const std::string kept = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb2";  // Well-formed: kept.
    const std::vector<std::string> bad = {
        "\xff",     "\xc0\x80",   "\xed\xa0\x80",         "\xf4\x90\x80\x80",
        "\xe2\x82", "\x80 stray", "\xf8\x88\x80\x80\x80",
        "\xc3",  // cut at the end
    };
    {
        // The log is passed to the store and declared before it, so it outlives the store. The
        // inner block destroys both before the run below opens the same settings.
        Log log;
        auto store = SqliteStore::Open(SettingsPath(dir.Path().string()), log);
        store->SetString("Kept", kept);
        for (std::size_t i = 0; i < bad.size(); ++i)
            store->SetString("Bad" + std::to_string(i), bad[i]);
        // Keys are printed as well as values, so a malformed key has to be tried too.
        store->SetString(std::string("Key\xfe"), "value");
    }
    const RunResult run =
        RunInProcess({"--headless", "--data-dir", dir.Str(), "--script", "-"}, "state\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string line = run.Lines().at(0);
    EXPECT_TRUE(IsValidUtf8(line));
    const Json state = run.LineJson(0);
    // Checking validity alone would pass if the runner replaced too much, so well-formed text of
    // two, three and four byte sequences must come back unchanged.
    EXPECT_EQ(state["store"]["Kept"].text, kept);
    // The expected bytes are U+FFFD, the replacement character. One bad byte gives one of them,
    // the two bytes of the overlong zero give two, and readable text after a bad byte is kept.
    EXPECT_EQ(state["store"]["Bad0"].text, "\xef\xbf\xbd");
    EXPECT_EQ(state["store"]["Bad1"].text, "\xef\xbf\xbd\xef\xbf\xbd") << "an overlong zero";
    EXPECT_EQ(state["store"]["Bad5"].text, "\xef\xbf\xbd stray");
    EXPECT_EQ(state["store"]["Key\xef\xbf\xbd"].text, "value");
}

}  // namespace
}  // namespace qv::testing
