// The score service's address typed in from the settings, as a player would:
// a wrong one is refused with its reason and stored nowhere, the entry coming
// back with the text; a right one is kept, used at once (the leaderboard gains
// its tabs) and used again at the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

bool HasButton(const Json& state, const std::string& op) {
    for (const Json& element : state["layout"].items) {
        if (element["op"].text == op) return true;
    }
    return false;
}

TEST(ScoresUrlEntry, AWrongAddressIsRefusedAndARightOneIsKeptAndUsed) {
    ScratchDir data;
    const std::vector<std::string> args{"--headless", "--data-dir", data.Str(), "--script", "-"};
    const RunResult run = RunInProcess(
        args,
        "wait 120\nclick ShowSettingsUI\nwait 40\nclick ScoresUrl\nwait 20\n"
        "type ftp://x.test/\nwait 2\nstate\n"
        "answer 0\nwait 10\nstate\n"
        "answer 0\nwait 10\nstate\n"
        "answer 1\nwait 10\nclick ScoresUrl\nwait 20\n"
        "type http://127.0.0.1:9/x\nkey backspace\nkey backspace\nanswer 0\nwait 5\nstate\n"
        "click Close\nwait 40\nclick ShowLeaderboardUI\nwait 20\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.Lines().size(), 5u) << run.out;

    const Json typing = run.LineJson(0);
    EXPECT_EQ(typing["alert"]["title"].text, "SCORE SERVICE");
    bool shown = false;
    for (const Json& text : typing["textBoxes"].items)
        shown = shown || text["text"].text.find("ftp://x.test/_") != std::string::npos;
    EXPECT_TRUE(shown) << "the entry shows what is typed";

    const Json refused = run.LineJson(1);
    EXPECT_EQ(refused["alert"]["message"].text,
              "Not saved: 'ftp://x.test/' is not an http:// or https:// address");
    EXPECT_EQ(refused["scores"]["url"].text, "");
    EXPECT_EQ(refused["store"]["ScoresUrl"].kind, Json::Kind::NUL) << "nothing stored";

    const Json again = run.LineJson(2);
    EXPECT_EQ(again["alert"]["title"].text, "SCORE SERVICE");
    EXPECT_EQ(again["alert"]["buttons"].items.size(), 2u) << "the entry is back";

    const Json saved = run.LineJson(3);
    EXPECT_EQ(saved["scores"]["url"].text, "http://127.0.0.1:9");
    EXPECT_EQ(saved["store"]["ScoresUrl"].text, "http://127.0.0.1:9");
    EXPECT_EQ(saved["alert"].kind, Json::Kind::NUL);
    const Json board = run.LineJson(4);
    EXPECT_TRUE(HasButton(board, "LeaderboardGlobal")) << "the tabs come with the service";
    EXPECT_EQ(board["leaderboardTab"].text, "mine");

    const RunResult next = RunInProcess(args, "wait 5\nstate\n");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.LineJson(0)["scores"]["url"].text, "http://127.0.0.1:9")
        << "the next start uses it";
}

}  // namespace
}  // namespace qv::testing
