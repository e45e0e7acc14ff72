// The runner's script: what a good script reads as, and how a bad line stops
// the run with status 2 and a message naming its line, before anything is
// played or stored.
#include "app/Script.h"

#include <cstdint>
#include <sstream>
#include <streambuf>

#include "scenes/GameScene.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

using Kind = ScriptCommand::Kind;

// Checks the script reader at two levels: ParseScript on a stream, for commands, line numbers,
// bounds and error texts, and the whole runner in process, for exit status, output and what is
// left in the data folder. A script is parsed to its end before its first command runs, so a parse
// error leaves no output and no stored change, while a line that fails only in play stops the run
// at that point. Tables of bad lines pair each input with a piece of the message it must give. Two
// stream buffers supply inputs too long to hold in memory or failing midway.
TEST(ScriptParse, AGoodScriptReadsAsItsCommandsWithTheirLineNumbers) {
    std::istringstream in(
        "# a comment line\n"
        "\n"
        "wait 5   # trailing comment\n"
        "  play\n"
        "setup slot 8 BIG 0 SMALL 6\r\n"
        "setup holder NORMAL 3\n"
        "press -1.28 -4.85\n"
        "move 0.5 1e1\n"
        "release -3 2.2\n"
        "drop 0\n"
        "state\n"
        "wait 0");
    // The second argument is the number of ring colours, so 6, used in the slot setup above, is
    // the highest that reads.
    auto parsed = ParseScript(in, 7);
    ASSERT_TRUE(parsed.Ok()) << parsed.Error().Text();
    const std::vector<ScriptCommand>& commands = *parsed;
    ASSERT_EQ(commands.size(), 10u);

    EXPECT_EQ(commands[0].kind, Kind::WAIT);
    EXPECT_EQ(commands[0].frames, 5);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].kind, Kind::PLAY);
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[2].kind, Kind::SETUP_SLOT);
    EXPECT_EQ(commands[2].slot, 8);
    // The rings keep the order of the line, and the carriage return after the 6 is not taken as
    // part of the colour.
    EXPECT_EQ(commands[2].rings, (std::vector<std::pair<RingType, int>>{
                                     {RingType::BIG_RING, 0}, {RingType::SMALL_RING, 6}}));
    EXPECT_EQ(commands[3].kind, Kind::SETUP_HOLDER);
    EXPECT_EQ(commands[3].rings,
              (std::vector<std::pair<RingType, int>>{{RingType::NORMAL_RING, 3}}));
    EXPECT_EQ(commands[4].kind, Kind::PRESS);
    EXPECT_EQ(commands[4].point, (Vec2{-1.28f, -4.85f}));
    EXPECT_EQ(commands[5].kind, Kind::MOVE);
    EXPECT_EQ(commands[5].point, (Vec2{0.5f, 10.0f}));
    EXPECT_EQ(commands[6].kind, Kind::RELEASE);
    EXPECT_EQ(commands[6].point, (Vec2{-3.0f, 2.2f}));
    EXPECT_EQ(commands[7].kind, Kind::DROP);
    EXPECT_EQ(commands[7].slot, 0);
    EXPECT_EQ(commands[8].kind, Kind::STATE);
    EXPECT_EQ(commands[9].kind, Kind::WAIT);
    EXPECT_EQ(commands[9].frames, 0);
    EXPECT_EQ(commands[9].line, 12);
}

TEST(ScriptParse, EachPlayKeyReadsAsItsKeyAndBackStaysTheBackKey) {
    std::istringstream in(
        "key left\nkey right\nkey up\nkey down\nkey enter\nkey space\nkey c\n"
        "key p\nkey back\n");
    auto parsed = ParseScript(in, 7);
    ASSERT_TRUE(parsed.Ok()) << parsed.Error().Text();
    const std::vector<ScriptCommand>& commands = *parsed;
    ASSERT_EQ(commands.size(), 9u);
    const Key keys[] = {Key::LEFT,  Key::RIGHT, Key::UP, Key::DOWN,
                        Key::ENTER, Key::SPACE, Key::C,  Key::P};
    // The keys stand in the order of the script lines, so one index serves both lists; `back`
    // comes ninth and is checked apart because it has a command kind of its own.
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(commands[i].kind, Kind::KEY) << i;
        EXPECT_EQ(commands[i].key, keys[i]) << i;
    }
    EXPECT_EQ(commands[8].kind, Kind::KEY_BACK);
}

// A line that must not parse, and a part of the message that tells its reason. The part is
// searched for, so the rest of the message may change freely.
struct BadLine {
    const char* line;
    const char* mentions;
};

// Words are matched with their case, numbers must use up the whole word, and `1e999` is refused
// because it overflows. The order of checks shows too: a slot given BIG, NORMAL, SMALL and BIG
// again is reported as too many rings, not as two of one size.
const BadLine BAD_LINES[] = {
    {"jump 3", "unknown command 'jump'"},
    {"clock 60", "+SECONDS, not '60'"},
    {"clock +", "+SECONDS"},
    {"clock +-5", "+SECONDS"},
    {"clock +1h", "+SECONDS"},
    {"Wait 3", "unknown command 'Wait'"},
    {"wait", "'wait' takes 1 argument, got 0"},
    {"wait 1 2", "'wait' takes 1 argument, got 2"},
    {"play now", "'play' takes 0 arguments, got 1"},
    {"state 1", "'state' takes 0 arguments"},
    {"press 1", "'press' takes 2 arguments, got 1"},
    {"release 1 2 3", "'release' takes 2 arguments, got 3"},
    {"drop", "'drop' takes 1 argument"},
    {"wait x", "frame count must be a whole number"},
    {"wait -1", "'-1'"},
    {"wait 2.5", "'2.5'"},
    {"press a 2", "'a' is not a number"},
    {"move 1 nan", "'nan' is not a number"},
    {"release 1e999 0", "'1e999' is not a number"},
    {"setup slot 0 HUGE 1", "ring size must be BIG, NORMAL or SMALL, not 'HUGE'"},
    {"setup slot 0 big 1", "not 'big'"},
    {"setup slot 0 BIG 7", "colour must be a whole number from 0 to 6, not '7'"},
    {"setup holder BIG -1", "colour must be a whole number from 0 to 6, not '-1'"},
    {"setup holder BIG red", "not 'red'"},
    {"setup slot 9 BIG 1", "slot must be a whole number from 0 to 8, not '9'"},
    {"setup slot -1 BIG 1", "not '-1'"},
    {"drop 9", "slot must be a whole number from 0 to 8, not '9'"},
    {"drop one", "not 'one'"},
    {"setup slot 0 BIG 1 BIG 2", "two rings of size BIG"},
    {"setup holder SMALL 1 SMALL 2", "two rings of size SMALL"},
    {"setup holder BIG 1 NORMAL 1 SMALL 1", "at most 2 rings"},
    {"setup slot 0 BIG 1 NORMAL 1 SMALL 1 BIG 2", "at most 3 rings"},
    {"setup slot 0 BIG", "SIZE COLOR pairs"},
    {"setup slot 0", "SIZE COLOR pairs"},
    {"setup holder", "SIZE COLOR pairs"},
    {"setup slot", "needs a slot index"},
    {"setup", "needs 'slot' or 'holder'"},
    {"setup table 0 BIG 1", "not 'table'"},
    {"click", "'click' takes 1 argument, got 0"},
    {"click Continue now", "'click' takes 1 argument, got 2"},
    {"answer", "'answer' takes 1 argument"},
    {"answer yes", "button index must be a whole number from 0 to 9, not 'yes'"},
    {"answer -1", "not '-1'"},
    {"key", "'key' takes 1 argument"},
    {"key home",
     "key must be back, left, right, up, down, enter, space, c, p, tab or backspace, not 'home'"},
    {"key Left", "not 'Left'"},
    {"focus", "'focus' takes 1 argument"},
    {"focus away", "'focus' takes 'lost' or 'gained', not 'away'"},
};

// Good lines before the bad one, with a comment and a blank line that count.
const std::string LEAD = "# lead-in\nwait 3\n\nplay\n";
// LEAD has four lines (comment, wait, blank, play), so the bad line is the fifth. Change the two
// together.
constexpr int BAD_LINE_NUMBER = 5;

TEST(ScriptErrors, ABadLineStopsTheRunWithStatusTwoAndNamesTheLine) {
    for (const BadLine& c : BAD_LINES) {
        SCOPED_TRACE(c.line);
        // `--state` and the `state` line after the bad one both ask for output, which gives the
        // empty-output check below its meaning.
        const RunResult run =
            RunInProcess({"--headless", "--script", "-", "--state"}, LEAD + c.line + "\nstate\n");
        EXPECT_EQ(run.status, EXIT_BAD_SCRIPT);
        EXPECT_NE(run.err.find("script line " + std::to_string(BAD_LINE_NUMBER) + ": "),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        // Nothing ran: not even the lines before the bad one, nor the final state.
        EXPECT_EQ(run.out, "");
    }
}

TEST(ScriptErrors, TheColourTableIsTheScenes) {
    // The check follows the table the game draws from, not a fixed number.
    const int colours = static_cast<int>(RingColorTable().size());
    // Other tests here pass 7 to ParseScript and expect messages saying 0 to 6. This stops first
    // when the scene's table changes size, and points at those numbers.
    ASSERT_EQ(colours, 7);
    // The highest valid index, here 6, must be accepted by the real runner.
    const std::string last = "setup slot 0 BIG " + std::to_string(colours - 1) + "\n";
    EXPECT_EQ(RunInProcess({"--headless", "--script", "-"}, last).status, 0);
}

TEST(ScriptErrors, AnUnreadableScriptFileIsAnError) {
    ScratchDir dir;
    // The folder exists and the file does not, so the error is about the file itself.
    const RunResult run =
        RunInProcess({"--headless", "--script", dir.File("missing.txt").string(), "--state"});
    EXPECT_EQ(run.status, EXIT_BAD_SCRIPT);
    EXPECT_NE(run.err.find("missing.txt"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(ScriptErrors, AScriptFileIsReadLikeStandardInput) {
    ScratchDir dir;
    dir.Write("ok.txt", "wait 4\nstate\n");
    dir.Write("bad.txt", "wait 4\n\nwiat 4\n");
    const RunResult ok = RunInProcess({"--headless", "--script", dir.File("ok.txt").string()});
    EXPECT_EQ(ok.status, 0);
    // One frame runs before the script acts, and `wait 4` adds four, which makes 5.
    EXPECT_EQ(ok.LineJson(0)["frame"].Int(), 5);
    const RunResult bad = RunInProcess({"--headless", "--script", dir.File("bad.txt").string()});
    EXPECT_EQ(bad.status, EXIT_BAD_SCRIPT);
    EXPECT_NE(bad.err.find("script line 3: unknown command 'wiat'"), std::string::npos) << bad.err;
}

// A script that parses but has a line the game cannot carry out in the state it has reached by
// then. `line` counts from one and names the line that must be blamed, not the last one of the
// script.
struct RuntimeBad {
    const char* name;
    const char* script;
    int line;
    const char* mentions;
};

// The waits choose the moment: 5 frames is before the first set is made, 15 is while it slides in,
// and 40 is after it has come to rest. In the first row NORMAL would fit in the slot, but SMALL is
// already there and the line is refused.
const RuntimeBad RUNTIME_BAD[] = {
    {"SlotAlreadyHoldsTheSize", "setup slot 0 BIG 1 SMALL 2\nsetup slot 0 NORMAL 3 SMALL 4\n", 2,
     "slot 0 already holds a SMALL ring"},
    // The first set is made 0.2 s after play and slides in for 0.3 s.
    {"HolderWhileTheFirstSetSlidesIn", "play\nwait 15\nsetup holder BIG 1\n", 3,
     "still sliding in"},
    {"HolderBeforeTheFirstSetIsMade", "play\nwait 5\nsetup holder BIG 1\n", 3, "still on its way"},
    // Right after a drop the holder is empty until the turn ends and the next set comes.
    {"HolderRightAfterADrop", "play\nwait 40\ndrop 4\nsetup holder BIG 1\n", 4, "still on its way"},
    // Play is the main menu's button: a second press would make a second set.
    {"PlayTwice", "play\nwait 40\nplay\n", 3, "already started"},
    {"PlayOntoAHolderSetUpBefore", "setup holder BIG 1\nplay\n", 2,
     "the holder already holds rings"},
};

TEST(ScriptErrors, ALineThatCannotRunStopsTheRunWithStatusTwo) {
    for (const RuntimeBad& c : RUNTIME_BAD) {
        SCOPED_TRACE(c.name);
        // The added `state` line would print if the run went on after the failed line.
        const RunResult run = RunInProcess({"--headless", "--script", "-", "--state"},
                                           std::string(c.script) + "state\n");
        EXPECT_EQ(run.status, EXIT_BAD_SCRIPT);
        EXPECT_NE(run.err.find("script line " + std::to_string(c.line) + ": "), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        // The run stops there: no state line after the error.
        EXPECT_EQ(run.out, "");
    }
}

TEST(ScriptErrors, AHolderSetUpOnceTheNextSetHasComeReplacesIt) {
    // The first wait lets the opening set come to rest so that it can be dropped; the second lets
    // the next set arrive, since a holder still waiting for its set refuses a setup.
    const RunResult run = RunInProcess({"--headless", "--script", "-"},
                                       "play\nwait 40\ndrop 4\nwait 40\n"
                                       "setup holder BIG 1 SMALL 5\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json holder = run.LineJson(0)["holder"];
    ASSERT_EQ(holder.items.size(), 2u);
    // Each ring in the state is a pair, the size name and then the colour index.
    EXPECT_EQ(holder[0][0].text, "BIG");
    EXPECT_EQ(holder[0][1].Int(), 1);
    EXPECT_EQ(holder[1][0].text, "SMALL");
    EXPECT_EQ(holder[1][1].Int(), 5);
}

// A script that scores, so the run stores a best score and coins; it waits until the
// next set rests, when the turn's values are stored.
const std::string SCORING =
    "play\nwait 40\nsetup slot 0 BIG 1\nsetup slot 1 BIG 1\nsetup holder BIG 1\n"
    "drop 2\nwait 90\nstate\n";

TEST(ScriptErrors, AFailedParseDoesNotCreateTheSettings) {
    ScratchDir dir;
    // The lines before the bad one would store a score if they ran. Colour 9 is out of range, so
    // the parse fails and the folder must stay empty.
    const RunResult run = RunInProcess({"--headless", "--data-dir", dir.Str(), "--script", "-"},
                                       SCORING + "setup slot 0 BIG 9\n");
    EXPECT_EQ(run.status, EXIT_BAD_SCRIPT);
    EXPECT_TRUE(dir.Snapshot().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.db")));
}

TEST(ScriptErrors, AFailedParseLeavesStoredSettingsByteForByte) {
    ScratchDir dir;
    const std::vector<std::string> args{"--headless", "--data-dir", dir.Str(), "--script", "-"};
    const RunResult first = RunInProcess(args, SCORING);
    ASSERT_EQ(first.status, 0) << first.err;
    // The drop puts a third BIG ring of colour 1 beside those in slots 0 and 1, which scores 3.
    EXPECT_EQ(first.LineJson(0)["score"].Int(), 3);
    const auto before = dir.Snapshot();
    // With an empty snapshot the comparison after the bad run would hold without proving that
    // stored data was kept.
    ASSERT_FALSE(before.empty());

    // The last line names a size without its colour. The play and the drop before it are valid and
    // must not run either.
    const RunResult bad = RunInProcess(args, "play\nwait 40\ndrop 4\nsetup slot 3 NORMAL\n");
    EXPECT_EQ(bad.status, EXIT_BAD_SCRIPT);
    EXPECT_EQ(dir.Snapshot(), before);

    // The store still answers with what the first run kept.
    const RunResult again = RunInProcess(args, "state\n");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.LineJson(0)["highScore"].Int(), 3);
}

}  // namespace
}  // namespace qv::testing

namespace qv::testing {
namespace {

// Serves `count` empty lines and then `tail`, without holding them in memory.
class EmptyLines : public std::streambuf {
public:
    // The count is 64-bit because the test below asks for more lines than a signed 32-bit number
    // can hold.
    EmptyLines(std::int64_t count, std::string tail) : left_(count), tail_(std::move(tail)) {}

protected:
    // Called when the current piece is used up. It hands out blocks of line ends while some are
    // left, then the tail once, then the end of input. For 2^31 + 5 lines that is 2048 full blocks
    // and a last one of 5.
    int_type underflow() override {
        static const std::string BLOCK(1 << 20, '\n');
        if (left_ > 0) {
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(left_, static_cast<std::int64_t>(BLOCK.size())));
            left_ -= static_cast<std::int64_t>(n);
            // setg takes pointers to non-const characters, but this buffer is only read from. The
            // block is static and shared by all objects of the class, so it must not be written
            // through these pointers.
            char* begin = const_cast<char*>(BLOCK.data());
            setg(begin, begin, begin + n);
        } else if (!tail_.empty()) {
            // The tail moves to a member because the stream goes on reading from it after this
            // returns. Clearing `tail_` makes the next call report the end.
            current_ = std::move(tail_);
            tail_.clear();
            setg(current_.data(), current_.data(), current_.data() + current_.size());
        } else {
            return traits_type::eof();
        }
        // The contract of underflow is to return the next character without consuming it. Both
        // branches above leave at least one character, so gptr() may be read.
        return traits_type::to_int_type(*gptr());
    }

private:
    std::int64_t left_;
    std::string tail_;
    std::string current_;
};

// Gives `text`, then fails the read as a bad disk would.
class FailingRead : public std::streambuf {
public:
    explicit FailingRead(std::string text) : text_(std::move(text)) {
        // The pointers are set after the move and point into the member, not into the argument,
        // which is gone when the constructor ends.
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    // Reached once the text has been read. The input functions of std::istream catch what the
    // buffer throws and set badbit, so a reader has to tell this apart from a plain end of input.
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string text_;
};

// Once counted past two billion; now such a script stops at the line bound, long before
// its counter could matter, and nothing of it is run.
TEST(ScriptParse, TwoBillionLinesStopAtTheLineBound) {
    // 2147483653 lines. The cast comes before the shift because 1 << 31 does not fit a positive
    // 32-bit int.
    const std::int64_t blank = (std::int64_t{1} << 31) + 5;
    EmptyLines lines(blank, "wait 1\nbogus\n");
    std::istream in(&lines);
    const auto parsed = ParseScript(in, 7);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.Error().status, 2);
    // The bound belongs to the whole script, so the message names no line. The `bogus` command in
    // the tail would give another error if it were reached.
    EXPECT_EQ(parsed.Error().Text(), "script: the script has more than 1000000 lines");
}

TEST(ScriptParse, AScriptBeyondItsBoundsIsAnErrorBeforeAnythingRuns) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // "" when it must read.
    };
    // Two bytes of comment mark and 4094 of filling make exactly 4096, the longest line allowed.
    // The line end is not counted, as the first case shows.
    const std::string longest = "# " + std::string(MAX_SCRIPT_LINE_BYTES - 2, 'x');
    std::string manyLines;
    for (std::int64_t i = 0; i < MAX_SCRIPT_LINES; ++i)
        manyLines += "\n";
    // Short comment lines, so only the byte bound is passed.
    std::string manyBytes;
    // Each comment line is 4003 bytes with its line end, so about four thousand of them pass 16
    // MB, far below the bound of a million lines.
    const std::string comment = "# " + std::string(4000, 'c') + "\n";
    while (manyBytes.size() <= MAX_SCRIPT_BYTES)
        manyBytes += comment;
    // Each bound is tried at its limit and just past it, except the total size, which is only
    // tried past it. A too long line is named by its number; the bounds of the whole script are
    // not tied to a line.
    const Case cases[] = {
        {"a line of the longest length", "wait 1\n" + longest + "\nstate\n", ""},
        {"a line one byte longer", "wait 1\n" + longest + "x\nstate\n",
         "script line 2: the line is longer than 4096 bytes"},
        {"a last line without its end, too long", "wait 1\n" + longest + "xy",
         "script line 2: the line is longer than 4096 bytes"},
        {"the most lines", manyLines, ""},
        {"one line more", manyLines + "state\n", "script: the script has more than 1000000 lines"},
        {"more than 16 MB", manyBytes, "script: the script is larger than 16 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        const auto parsed = ParseScript(in, 7);
        if (c.error.empty()) {
            // The message after << is evaluated only when the check fails, so Error() is not asked
            // of a script that parsed.
            EXPECT_TRUE(parsed) << parsed.Error().Text();
        } else {
            ASSERT_FALSE(parsed);
            EXPECT_EQ(parsed.Error().Text(), c.error);
            EXPECT_EQ(parsed.Error().status, 2);
        }
    }
}

// An input that never ends (a device full of zeros) stops at the line bound at once.
TEST(ScriptErrors, AnEndlessScriptStopsWithStatusTwoBeforeAnythingRuns) {
    ScratchDir dir;
    const RunResult run =
        RunInProcess({"--headless", "--data-dir", dir.Str(), "--script", "/dev/zero"}, "");
    EXPECT_EQ(run.status, EXIT_BAD_SCRIPT);
    // Zeros hold no line end, so the input is one endless line and the bound on a line's length is
    // what ends it.
    EXPECT_NE(run.err.find("longer than 4096 bytes"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.db")));
}

TEST(ScriptParse, AByteOrderMarkAtTheStartIsSkippedAndNowhereElse) {
    std::istringstream start("\xEF\xBB\xBFwait 2\r\nstate\n");
    const auto parsed = ParseScript(start, 7);
    ASSERT_TRUE(parsed) << parsed.Error().Text();
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].kind, Kind::WAIT);
    EXPECT_EQ((*parsed)[0].frames, 2);

    // On a later line the same three bytes are part of the word, so the command is unknown and is
    // quoted with the bytes escaped.
    std::istringstream later("wait 2\n\xEF\xBB\xBFstate\n");
    const auto refused = ParseScript(later, 7);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error().Text(), "script line 2: unknown command '\\xef\\xbb\\xbfstate'");
}

TEST(ScriptErrors, ErrorLinesQuoteAShortEscapedPieceOfTheInput) {
    struct Case {
        std::string line;
        std::string message;
    };
    // The longest line a script may have, all one word.
    const std::string huge(MAX_SCRIPT_LINE_BYTES, 'w');
    // Control bytes, bytes above ASCII and the backslash are shown as \xHH, so a typed backslash
    // cannot pass for an escape. At most 40 bytes of input are quoted, counted before escaping: 39
    // ones and an escape byte appear whole, as 43 characters, while 41 ones are cut to 40 and
    // "...". The "\x9b" literal is split because the digits after it would otherwise be read as
    // part of the hex number.
    const Case cases[] = {
        {"jump\x1b[2J 3", "unknown command 'jump\\x1b[2J'"},
        {"\x9b"
         "31m",
         "unknown command '\\x9b31m'"},
        {"wait \x07", "not '\\x07'"},
        {"key C:\\home", "not 'C:\\x5chome'"},
        {"press caf\xc3\xa9 0", "'caf\\xc3\\xa9' is not a number"},
        {huge, "unknown command '" + std::string(40, 'w') + "...'"},
        {"drop " + std::string(39, '1') + "\x1b", "not '" + std::string(39, '1') + "\\x1b'"},
        {"drop " + std::string(41, '1'), "not '" + std::string(40, '1') + "...'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::istringstream in(c.line + "\n");
        const auto parsed = ParseScript(in, 7);
        ASSERT_FALSE(parsed);
        const std::string text = parsed.Error().Text();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_LT(text.size(), 200u);
        // Both ends of the range matter for bytes above ASCII: they are negative where char is
        // signed and fail the first test, and fail the second where it is unsigned.
        for (const char byte : text)
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << static_cast<int>(byte);
    }
}

TEST(ScriptErrors, AScriptThatCannotBeReadStopsWithStatusTwo) {
    // Both lines read well before the failure. The parse must still give an error, not the two
    // commands, since the rest of the script is unknown.
    FailingRead failing("wait 2\nplay\n");
    std::istream in(&failing);
    const auto parsed = ParseScript(in, 7);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.Error().Text(), "script: cannot be read to its end (a read error)");

    ScratchDir dir;
    // A folder given as the script is refused with a message of its own, compared here in full.
    const RunResult run = RunInProcess({"--headless", "--script", dir.Str(), "--state"});
    EXPECT_EQ(run.status, EXIT_BAD_SCRIPT);
    EXPECT_EQ(run.err, "quorvel: cannot read the script " + dir.Str() + " (it is a folder)\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace qv::testing
