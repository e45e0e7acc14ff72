// The runner's interface commands (click, answer, key back, focus) and the
// state keys that show the interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

// The arguments the tests here start from. The script itself is the second argument of
// RunInProcess.
const std::vector<std::string> ARGS{"--headless", "--script", "-"};

// Takes args by value, so the additions go into a copy and the shared ARGS stays as it is for the
// next test.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Collects the text of each item in order. A missing field gives an empty list, because its null
// value has no items, and an item that is not a string gives an empty text.
std::vector<std::string> Strings(const Json& array) {
    std::vector<std::string> out;
    for (const Json& item : array.items)
        out.push_back(item.text);
    return out;
}

// The first state shows the menu, the second the game that the click started. Counting the names,
// instead of just finding them, also catches a button listed twice.
TEST(InterfaceCommands, AClickPressesTheButtonBoundToTheOperation) {
    const RunResult run =
        RunInProcess(ARGS, "state\nclick HandlePlayButtonOnPause\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json menu = run.LineJson(0);
    const std::vector<std::string> onMenu = Strings(menu["buttons"]);
    EXPECT_EQ(std::count(onMenu.begin(), onMenu.end(), "HandlePlayButtonOnPause"), 1);
    EXPECT_EQ(std::count(onMenu.begin(), onMenu.end(), "HandlePauseButton"), 0)
        << "the menu covers the gameplay display's buttons";
    EXPECT_EQ(std::count(onMenu.begin(), onMenu.end(), "HandleChangeRingButton"), 0);
    EXPECT_EQ(menu["texts"]["MMBestScore"].text, "0");
    EXPECT_EQ(menu["alert"].kind, Json::Kind::NUL);
    const Json playing = run.LineJson(1);
    EXPECT_EQ(playing["state"].text, "Playing");
    // A text that is not listed reads as null, so this tells a hidden text from one that is shown
    // but empty.
    EXPECT_EQ(playing["texts"]["MMBestScore"].kind, Json::Kind::NUL) << "hidden with the menu";
    EXPECT_EQ(playing["texts"]["txtChangeRing"].text, "3");
    EXPECT_EQ(playing["sounds"]["button"].Int(), 1) << "a click sounds";
}

TEST(InterfaceCommands, ACommandWhoseTargetIsMissingStopsWithStatusThree) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 2\nclick NoSuchOperation\nstate\n",
         "script line 2: no visible button 'NoSuchOperation'"},
        // The play-again button exists but is hidden until the game is over.
        {"click HandlePlayButton\n", "script line 1: no visible button 'HandlePlayButton'"},
        {"wait 1\nwait 1\nanswer 0\n", "script line 3: no alert is open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // With --state added as well as the `state` line in the first script, the output must
        // still be empty after the stop.
        const RunResult run = RunInProcess(With(ARGS, {"--state"}), c.script);
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "the run stops at the line";
    }
}

// The difference covers the three lines between the two states: key back, focus lost and focus
// gained make 3. The `state` lines must add no frame of their own.
TEST(InterfaceCommands, KeyAndFocusLinesEachTakeOneFrame) {
    const RunResult run = RunInProcess(ARGS, "state\nkey back\nfocus lost\nfocus gained\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.LineJson(1)["frame"].Int() - run.LineJson(0)["frame"].Int(), 3);
}

TEST(InterfaceCommands, TheStateListsTheStoreTheMixerAndNothingOpenedOrShared) {
    const RunResult run = RunInProcess(ARGS, "click HandlePlayButtonOnPause\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = run.LineJson(0);
    EXPECT_EQ(state["mixer"]["SoundVolume"].Int(), 0);
    EXPECT_EQ(state["mixer"]["MusicVolume"].Int(), 0);
    EXPECT_EQ(state["store"].kind, Json::Kind::OBJECT);
    // The kind is checked first because a missing field has no items either and would pass the
    // emptiness check below.
    EXPECT_EQ(state["opened"].kind, Json::Kind::ARRAY);
    EXPECT_TRUE(state["opened"].items.empty());
    EXPECT_TRUE(state["shared"].items.empty());
    EXPECT_TRUE(state["panels"].items.empty());
}

// The first state comes straight after the pause click and sees the panel open. The second comes
// 40 frames after Continue, which leaves time for the panel to be removed.
TEST(InterfaceCommands, ThePauseSoundSwitchAndContinueRunThroughClicks) {
    const RunResult run = RunInProcess(ARGS,
                                       "click HandlePlayButtonOnPause\nwait 40\n"
                                       "click HandlePauseButton\nstate\n"
                                       "click ToggleSound\nclick Continue\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json paused = run.LineJson(0);
    EXPECT_TRUE(paused["paused"].boolean);
    EXPECT_EQ(Strings(paused["panels"]), std::vector<std::string>{"PauseWindow"});
    // While the panel is up, its own Continue is listed and the buttons under it are not, so a
    // script can only click what a player could reach.
    const std::vector<std::string> reachable = Strings(paused["buttons"]);
    EXPECT_EQ(std::count(reachable.begin(), reachable.end(), "HandleChangeRingButton"), 0)
        << "the panel covers the gameplay display";
    EXPECT_EQ(std::count(reachable.begin(), reachable.end(), "Continue"), 1);

    const Json after = run.LineJson(1);
    EXPECT_FALSE(after["paused"].boolean);
    EXPECT_TRUE(after["panels"].items.empty()) << "removed half a second after continue";
    // One click on ToggleSound has to show in two places: the mixer's volume drops from 0 to -80,
    // and the choice is stored as 0 under SOUND.
    EXPECT_EQ(after["mixer"]["SoundVolume"].Int(), -80);
    EXPECT_EQ(after["store"]["SOUND"].Int(), 0);
}

TEST(InterfaceCommands, ThePromptIsAnsweredByIndexOrByTheBackKey) {
    const std::string ask = "wait 1\nclick ShowVantileConfirmation\nstate\n";
    const RunResult yes = RunInProcess(ARGS, ask + "answer 0\nstate\n");
    ASSERT_EQ(yes.status, 0) << yes.err;
    const Json open = yes.LineJson(0);
    EXPECT_EQ(open["alert"]["title"].text, "Vantile");
    // The titles stand in answer order: index 0 is the download and index 1 the refusal. The list
    // of reachable buttons below has them the other way round.
    EXPECT_EQ(Strings(open["alert"]["buttons"]),
              (std::vector<std::string>{"Download Vantile", "No, Thanks"}));
    EXPECT_EQ(Strings(open["buttons"]), (std::vector<std::string>{"Answer1", "Answer0"}))
        << "only the alert's buttons can be reached";
    const Json answered = yes.LineJson(1);
    EXPECT_EQ(answered["alert"].kind, Json::Kind::NUL);
    EXPECT_EQ(Strings(answered["opened"]),
              std::vector<std::string>{
                  "https://play.google.com/store/apps/details?id=com.quorvel.vantile"});

    // The back key must close the prompt like a refusal, with no address opened.
    const RunResult back = RunInProcess(ARGS, ask + "key back\nstate\n");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.LineJson(1)["alert"].kind, Json::Kind::NUL);
    EXPECT_TRUE(back.LineJson(1)["opened"].items.empty());

    // Two buttons have the indexes 0 and 1, so 2 is the first one out of range. It ends the run
    // with the same status as a missing button.
    const RunResult third = RunInProcess(ARGS, ask + "answer 2\n");
    EXPECT_EQ(third.status, 3);
    EXPECT_NE(third.err.find("script line 4: the alert has no button 2"), std::string::npos)
        << third.err;
}

// The script leaves the game paused by the focus loss, and the player takes over from there. If it
// did not continue the game, no game could finish and the count would not reach 1.
TEST(InterfaceCommands, TheBuiltInPlayerContinuesAPauseTheFocusLossOpened) {
    const RunResult run = RunInProcess(With(ARGS, {"--autoplay", "--frames", "200000"}),
                                       "click HandlePlayButtonOnPause\nwait 40\nfocus lost\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.LineJson(0)["games"].Int(), 1) << "the game is played to its end";
}

}  // namespace
}  // namespace qv::testing
