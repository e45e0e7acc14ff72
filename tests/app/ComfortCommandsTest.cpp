// The runner's side of what players asked for: "saved" in the state and
// `click Continue` on the next run's menu, the settings panel's switches, and
// the play keys.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

// Both runs use one data folder, so the board the second run shows can be compared with the one
// the first run left there. LineJson(n) is read as the n-th `state` line of the script, counted
// from 0.
TEST(ComfortCommands, ASecondRunContinuesTheFirstRunsGameThroughTheMenu) {
    ScratchDir data;
    const std::vector<std::string> args{"--headless", "--data-dir", data.Str(), "--seed",
                                        "4",          "--script",   "-"};
    // The first state is taken before any play on an empty folder, the second after the drop has
    // had 60 frames to finish its turn.
    const RunResult first = RunInProcess(args, "state\nplay\nwait 40\ndrop 4\nwait 60\nstate\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_FALSE(first.LineJson(0)["saved"].boolean);
    const Json played = first.LineJson(1);
    EXPECT_TRUE(played["saved"].boolean);

    std::vector<std::string> other = args;
    // Index 4 is the value behind --seed, so the second run gets 9 instead of 4. A match then has
    // to come from the stored game and not from dealing the same seed again.
    other[4] = "9";
    const RunResult second = RunInProcess(other, "state\nclick Continue\nwait 2\nstate\n");
    ASSERT_EQ(second.status, 0) << second.err;
    const Json menu = second.LineJson(0);
    EXPECT_TRUE(menu["saved"].boolean);
    bool offered = false;
    for (const Json& button : menu["buttons"].items)
        offered = offered || button.text == "Continue";
    EXPECT_TRUE(offered) << "the main menu offers Continue";
    const Json resumed = second.LineJson(1);
    EXPECT_EQ(resumed["state"].text, "Playing");
    ASSERT_EQ(resumed["slots"].items.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        // A slot is a list of rings, and each ring is a pair: a text at [0] and a number at [1].
        const auto& want = played["slots"][i].items;
        const auto& got = resumed["slots"][i].items;
        // The sizes must match before the rings are compared, because want is a plain vector whose
        // index is not checked. A difference stops the test here instead of reading past its end.
        ASSERT_EQ(got.size(), want.size()) << "slot " << i;
        for (std::size_t r = 0; r < got.size(); ++r) {
            EXPECT_EQ(got[r][0].text, want[r][0].text);
            EXPECT_EQ(got[r][1].Int(), want[r][1].Int());
        }
    }
    // Only the number of waiting rings is compared here, not which rings they are.
    EXPECT_EQ(resumed["holder"].items.size(), played["holder"].items.size());
    EXPECT_EQ(resumed["score"].Int(), played["score"].Int());
}

TEST(ComfortCommands, WithNoSavedGameThereIsNoContinueToClick) {
    ScratchDir data;
    const RunResult run =
        RunInProcess({"--headless", "--data-dir", data.Str(), "--script", "-"}, "click Continue\n");
    EXPECT_EQ(run.status, EXIT_NO_TARGET);
    EXPECT_NE(run.err.find("no visible button 'Continue'"), std::string::npos) << run.err;
}

// The symbols switch is clicked twice and the motion switch once. The first state must show 1 and
// 1, the second 0 and 1, so switching one option back leaves the other alone.
TEST(ComfortCommands, TheSettingsSwitchesStoreTheirOptionsUnderTheirOwnKeys) {
    ScratchDir data;
    const RunResult run = RunInProcess(
        {"--headless", "--data-dir", data.Str(), "--script", "-"},
        "click ShowSettingsUI\nclick HandleSymbolsButton\nclick HandleReduceMotionButton\nstate\n"
        "click HandleSymbolsButton\nstate\nclick Close\nwait 60\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json both = run.LineJson(0);
    EXPECT_EQ(both["store"]["Symbols"].Int(), 1);
    EXPECT_EQ(both["store"]["ReduceMotion"].Int(), 1);
    EXPECT_EQ(run.LineJson(1)["store"]["Symbols"].Int(), 0);
    EXPECT_EQ(run.LineJson(1)["store"]["ReduceMotion"].Int(), 1);
    EXPECT_TRUE(run.LineJson(2)["panels"].items.empty()) << "the panel closed";
}

// "comfort" is what is in force: the stored choice, else the desktop's wish, which a
// choice then overrides; the store itself never records the desktop's wish.
TEST(ComfortCommands, TheStateTellsTheComfortOptionsInForce) {
    struct Case {
        const char* animations;  // GTK_ENABLE_ANIMATIONS, null for unset
        const char* script;
        bool symbols;
        bool reduceMotion;
    };
    // The fourth case shows the override: with "0" the option is already on by the desktop's wish,
    // so one click turns it off and the result is false. The last case makes the same click with
    // nothing set and gets true.
    const Case cases[] = {
        {nullptr, "state\n", false, false},
        {"0", "state\n", false, true},
        {"1", "state\n", false, false},
        {"0", "click ShowSettingsUI\nclick HandleReduceMotionButton\nstate\n", false, false},
        {nullptr, "click ShowSettingsUI\nclick HandleSymbolsButton\nstate\n", true, false},
        {nullptr, "click ShowSettingsUI\nclick HandleReduceMotionButton\nstate\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animations ? c.animations : "unset") + ": " + c.script);
        // Both branches write the variable, so a value inherited from the shell that started the
        // tests cannot change the "unset" cases.
        if (c.animations) {
            ::setenv("GTK_ENABLE_ANIMATIONS", c.animations, 1);
        } else {
            ::unsetenv("GTK_ENABLE_ANIMATIONS");
        }
        const RunResult run = RunInProcess({"--headless", "--script", "-"}, c.script);
        ::unsetenv("GTK_ENABLE_ANIMATIONS");
        ASSERT_EQ(run.status, 0) << run.err;
        const Json comfort = run.LineJson(0)["comfort"];
        ASSERT_EQ(comfort.kind, Json::Kind::OBJECT);
        EXPECT_EQ(comfort.order, (std::vector<std::string>{"symbols", "reduceMotion"}));
        // A missing field also reads as false, so the kind is checked to prove that the value was
        // really written.
        EXPECT_EQ(comfort["symbols"].kind, Json::Kind::BOOL);
        EXPECT_EQ(comfort["symbols"].boolean, c.symbols);
        EXPECT_EQ(comfort["reduceMotion"].boolean, c.reduceMotion);
    }
}

TEST(ComfortCommands, PlayKeysMoveTheCursorAndDropTheSet) {
    struct Case {
        const char* keys;
        int slot;
    };
    // Each case plays a new game in its own run. For `key left` and `key space` slot 5 must hold
    // the drop and the other eight slots must be empty.
    for (const Case& c : {Case{"key enter\n", 4}, Case{"key left\nkey space\n", 5},
                          Case{"key up\nkey up\nkey right\nkey enter\n", 2}}) {
        SCOPED_TRACE(c.keys);
        const RunResult run =
            RunInProcess({"--headless", "--script", "-"},
                         std::string("play\nwait 40\n") + c.keys + "wait 30\nstate\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const Json state = run.LineJson(0);
        for (std::size_t i = 0; i < 9; ++i) {
            // Both sides are booleans: a slot has to be empty exactly when it is not the expected
            // one. For slot 4, i = 4 needs false and i = 3 needs true.
            EXPECT_EQ(state["slots"][i].items.empty(), static_cast<int>(i) != c.slot)
                << "slot " << i;
        }
        // One drop sound means that the arrow keys before it only moved the cursor.
        EXPECT_EQ(state["sounds"]["dropRing"].Int(), 1);
    }
}

}  // namespace
}  // namespace qv::testing
