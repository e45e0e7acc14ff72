// The runner's interface commands (click, answer, key back, focus) and the
// state keys that show the interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

const std::vector<std::string> ARGS{"--headless", "--script", "-"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> Strings(const Json& array) {
    std::vector<std::string> out;
    for (const Json& item : array.items)
        out.push_back(item.text);
    return out;
}

TEST(InterfaceCommands, AClickPressesTheButtonBoundToTheOperation) {
    const RunResult run =
        RunInProcess(ARGS, "state\nclick HandlePlayButtonOnPause\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json menu = run.LineJson(0);
    EXPECT_EQ(Strings(menu["buttons"]), std::vector<std::string>{"HandlePlayButtonOnPause"})
        << "the menu covers the gameplay display's buttons";
    EXPECT_EQ(menu["texts"]["MMBestScore"].text, "0");
    EXPECT_EQ(menu["alert"].kind, Json::Kind::NUL);
    const Json playing = run.LineJson(1);
    EXPECT_EQ(playing["state"].text, "Playing");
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
        const RunResult run = RunInProcess(With(ARGS, {"--state"}), c.script);
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "the run stops at the line";
    }
}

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
    EXPECT_EQ(state["opened"].kind, Json::Kind::ARRAY);
    EXPECT_TRUE(state["opened"].items.empty());
    EXPECT_TRUE(state["shared"].items.empty());
    EXPECT_TRUE(state["panels"].items.empty());
}

}  // namespace
}  // namespace qv::testing
