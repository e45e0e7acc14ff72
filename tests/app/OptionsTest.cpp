// The program's command line: what each option sets and how bad ones are refused.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

using Args = std::vector<std::string>;

// One accepted command line and the complete Options it must give. Fields a row leaves alone are
// compared too, against their defaults, so an option that disturbs another's field fails its row.
struct GoodCase {
    Args args;
    Options expected;
};

// Starts from default Options, so a row spells out only what differs. The parameter is a plain
// function pointer: only lambdas without captures convert to it.
Options With(void (*edit)(Options&)) {
    Options options;
    edit(options);
    return options;
}

const GoodCase GOOD_CASES[] = {
    {{}, Options{}},
    {{"--headless", "--seed", "42", "--frames", "10", "--state", "--log"}, With([](Options& o) {
         o.headless = true;
         o.seed = 42;
         // Expected apart from the seed itself, because 1 is also the default and the number alone
         // can't tell a typed seed from none.
         o.seedGiven = true;
         o.frames = 10;
         o.printState = true;
         o.log = true;
     })},
    {{"--headless", "--autoplay", "--games", "3"}, With([](Options& o) {
         o.headless = true;
         o.autoplay = true;
         o.games = 3;
     })},
    {{"--autoplay", "--turns", "8"}, With([](Options& o) {
         o.autoplay = true;
         o.turns = 8;
     })},
    {{"--headless", "--script", "-", "--data-dir", "/tmp/q v"}, With([](Options& o) {
         o.headless = true;
         o.script = "-";
         // The space survives because each argument is already one element; nothing splits it
         // again.
         o.dataDir = "/tmp/q v";
     })},
    {{"--seed", "18446744073709551615"}, With([](Options& o) {
         // The largest unsigned 64-bit value, 2^64 - 1. One more, ending in 616, stands among the
         // refused rows, so the two pin the limit from both sides.
         o.seed = 18446744073709551615ULL;
         o.seedGiven = true;
     })},
    {{"--seed", "0", "--frames", "0"}, With([](Options& o) {
         // Zero is a real seed, distinct from the default 1. Zero frames is accepted as well but
         // equals the default, so no line sets it here.
         o.seed = 0;
         o.seedGiven = true;
     })},
    {{"--size", "100x200", "--screenshot", "shot.png"}, With([](Options& o) {
         o.width = 100;
         o.height = 200;
         o.screenshot = "shot.png";
     })},
    // A value that looks like an option is still the value.
    {{"--script", "--state"}, With([](Options& o) { o.script = "--state"; })},
    {{"--seed", "1", "--seed", "7"}, With([](Options& o) {
         // A repeated option is no error: the later 7 replaces the 1.
         o.seed = 7;
         o.seedGiven = true;
     })},
    {{"--help"}, With([](Options& o) { o.help = true; })},
    {{"-h"}, With([](Options& o) { o.help = true; })},
    {{"--version"}, With([](Options& o) { o.version = true; })},
};

// Compares field by field so that a failure names the field, and goes on after a mismatch to
// report the others. A new field in Options is compared only once it has a line here.
void ExpectSame(const Options& got, const Options& want) {
    EXPECT_EQ(got.headless, want.headless);
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.version, want.version);
    EXPECT_EQ(got.seed, want.seed);
    EXPECT_EQ(got.seedGiven, want.seedGiven);
    EXPECT_EQ(got.dataDir, want.dataDir);
    EXPECT_EQ(got.script, want.script);
    EXPECT_EQ(got.frames, want.frames);
    EXPECT_EQ(got.log, want.log);
    EXPECT_EQ(got.printState, want.printState);
    EXPECT_EQ(got.autoplay, want.autoplay);
    EXPECT_EQ(got.games, want.games);
    EXPECT_EQ(got.turns, want.turns);
    EXPECT_EQ(got.screenshot, want.screenshot);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

// The brackets keep empty arguments and stray spaces visible in a failure trace: "--seed" with "12
// " becomes [--seed][12 ].
std::string Joined(const Args& args) {
    std::string text;
    for (const auto& a : args)
        text += "[" + a + "]";
    return text;
}

TEST(Options, GoodArgumentsSetWhatTheySay) {
    for (const GoodCase& c : GOOD_CASES) {
        SCOPED_TRACE(Joined(c.args));
        std::string error;
        const auto options = ParseOptions(c.args, error);
        // Must stop the test here, since the result is dereferenced below.
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(error.empty());
        ExpectSame(*options, c.expected);
    }
}

// The table above builds its expectations from the same defaults, so a changed default would alter
// both sides and pass there. The literal values here catch it.
TEST(Options, TheDefaultsAreSeedOneNoLimitOneGame) {
    const Options o;
    EXPECT_EQ(o.seed, 1u);
    EXPECT_FALSE(o.seedGiven);
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.games, 1);
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.script.empty());
}

struct BadCase {
    Args args;
    /// The message names the option or the offending word.
    const char* mentions;
};

// A number must fill its whole argument, so "12 " and "1.5" are refused. Zero is refused for games
// and turns though frames accepts it. The last row shows that valid options before a bad one don't
// rescue the call.
const BadCase BAD_CASES[] = {
    {{"--seed"}, "--seed needs a value"},
    {{"--seed", "abc"}, "'abc'"},
    {{"--seed", "-1"}, "'-1'"},
    {{"--seed", "1.5"}, "'1.5'"},
    {{"--seed", ""}, "--seed"},
    {{"--seed", "18446744073709551616"}, "--seed"},
    {{"--seed", "12 "}, "--seed"},
    {{"--frames"}, "--frames needs a value"},
    {{"--frames", "-5"}, "'-5'"},
    {{"--frames", "ten"}, "'ten'"},
    {{"--games", "0"}, "--games"},
    {{"--games", "two"}, "'two'"},
    {{"--turns", "0"}, "--turns"},
    {{"--turns", "-2"}, "'-2'"},
    {{"--size", "10x10"}, "'10x10'"},
    {{"--size", "100"}, "'100'"},
    {{"--size", "100x"}, "'100x'"},
    {{"--size", "9000x100"}, "'9000x100'"},
    {{"--data-dir"}, "--data-dir needs a value"},
    {{"--data-dir", ""}, "--data-dir"},
    {{"--script"}, "--script needs a value"},
    {{"--script", ""}, "--script"},
    {{"--bogus"}, "unknown option '--bogus'"},
    {{"headless"}, "unknown option 'headless'"},
    {{"--headless", "--state", "--frames", "5", "--nope"}, "'--nope'"},
};

TEST(Options, BadArgumentsAreRefusedWithAMessageNamingThem) {
    for (const BadCase& c : BAD_CASES) {
        SCOPED_TRACE(Joined(c.args));
        // Fresh for each row, so a message left by an earlier one can't satisfy the search.
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// Whatever is typed, the message is short and holds no byte that steers the terminal.
TEST(Options, OutsideTextInAMessageIsShortAndEscaped) {
    const std::string huge(100'000, 'v');
    // The doubled backslashes expect the escape as visible text, four characters for one byte. In
    // the inputs, a hex escape swallows every hex digit after it, so the next character must not
    // be one, as with the 'n' after \x9b.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus\x1b[2J"}, "unknown option '--bogus\\x1b[2J'"},
        {{"--seed", "1\x1b]0;pwned\x07"}, "not '1\\x1b]0;pwned\\x07'"},
        {{"--frames", huge}, "not '" + std::string(40, 'v') + "...'"},
        {{"--size", "10x\r10"}, "not '10x\\x0d10'"},
        {{"--now", huge}, "..."},
        {{"--ads", "fill=\x1b[31m"}, "not '\\x1b[31m'"},
        {{"--ads", "\x9bnet.fill=1"}, "'\\x9bnet'"},
        {{"--ads", huge + "=1"}, "..."},
        {{huge}, "unknown option '" + std::string(40, 'v') + "...'"},
    };
    for (const auto& [args, mentions] : cases) {
        SCOPED_TRACE(mentions);
        std::string error;
        int status = 0;
        EXPECT_FALSE(ParseOptions(args, error, status));
        EXPECT_NE(error.find(mentions), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u);
        // Where char is signed, a byte such as 0x9b is negative and fails the lower bound; where
        // it is unsigned, it fails the upper one.
        for (const char byte : error)
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << static_cast<int>(byte);
    }
}

}  // namespace
}  // namespace qv
