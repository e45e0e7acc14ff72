// The runner's view of the outside services: the capture, the leaderboard,
// the achievements and the shares in the state, and the software picture
// written by --headless --screenshot.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "scenes/GameScene.h"
#include "tests/app/RunnerSupport.h"

#include "tests/StbImageOnce.h"

namespace qv {
namespace {

using testing::Json;
using testing::RunInProcess;
using testing::ScratchDir;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                                3;
    }
};

Picture Load(const std::string& path) {
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data != nullptr) {
        picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width) *
                                            static_cast<std::size_t>(picture.height) * 3);
        stbi_image_free(data);
    }
    return picture;
}

// Pixels of the region close to the colour; shaded rings match loosely.
int PixelsNear(const Picture& picture, Color colour, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            const float dr = static_cast<float>(p[0]) / 255.0f - colour.r;
            const float dg = static_cast<float>(p[1]) / 255.0f - colour.g;
            const float db = static_cast<float>(p[2]) / 255.0f - colour.b;
            if (std::sqrt(dr * dr + dg * dg + db * db) < 0.12f) ++count;
        }
    }
    return count;
}

// Seeds 4 and 15 make short games (about 4000 frames) that pass the first three marks.
TEST(OutsideServicesRunner, AFinishedGameIsCapturedReportedAndItsMarksUnlocked) {
    ScratchDir dir;
    const std::string shot = dir.File("final.png").string();
    const auto run =
        RunInProcess({"--headless", "--autoplay", "--seed", "4", "--state", "--screenshot", shot});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = run.LineJson(1);
    EXPECT_EQ(state["state"].text, "GameOver");
    EXPECT_EQ(state["screenshot"]["width"].Int(), 540);
    EXPECT_EQ(state["screenshot"]["height"].Int(), 960);

    const long long score = state["score"].Int();
    ASSERT_EQ(state["leaderboard"].items.size(), 1u);
    EXPECT_EQ(state["leaderboard"][0]["score"].Int(), score);
    EXPECT_TRUE(std::regex_match(state["leaderboard"][0]["date"].text,
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)")))
        << state["leaderboard"][0]["date"].text;
    // Every mark the score passed, in the order they were reached.
    std::vector<std::string> expected;
    for (int mark : {50, 100, 150, 200, 250, 300, 400, 500}) {
        if (score >= mark)
            expected.push_back("achievement_achieve_" + std::to_string(mark) + "_mark");
    }
    ASSERT_FALSE(expected.empty()) << "the seeded game should pass the first mark";
    std::vector<std::string> unlocked;
    for (const Json& name : state["achievements"].items)
        unlocked.push_back(name.text);
    EXPECT_EQ(unlocked, expected);
    EXPECT_TRUE(state["imageShares"].items.empty());
    EXPECT_FALSE(state["quit"].boolean);

    // The software picture shows the board's rings in their colours and the score.
    const Picture picture = Load(shot);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    int coloursSeen = 0;
    for (const Color& colour : RingColorTable()) {
        // The board lies between the score and the holder.
        coloursSeen += PixelsNear(picture, colour, 230, 740) > 400 ? 1 : 0;
    }
    EXPECT_GE(coloursSeen, 4);
    EXPECT_GT(PixelsNear(picture, ColorFromHex(0xF4F7FB), 40, 140), 500);
}

TEST(OutsideServicesRunner, BeforeAnyGameEndsThereIsNoCaptureAndNoRecord) {
    const auto run = RunInProcess({"--headless", "--script", "-"}, "play\nwait 30\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = run.LineJson(0);
    EXPECT_EQ(state["screenshot"].kind, Json::Kind::NUL);
    EXPECT_TRUE(state["leaderboard"].items.empty());
    EXPECT_TRUE(state["achievements"].items.empty());
}

TEST(OutsideServicesRunner, TheLeaderboardIsKeptInTheDataFolderAcrossRuns) {
    ScratchDir dir;
    // Careless games end after a few dozen turns: what is kept does not depend on how long
    // a game lasted, and two of the best player's games take minutes under the sanitizers.
    const std::vector<std::string> args{"--headless", "--autoplay", "--careless",
                                        "--data-dir", dir.Str(),    "--state"};
    std::vector<std::string> first = args;
    first.insert(first.end(), {"--seed", "4"});
    std::vector<std::string> second = args;
    second.insert(second.end(), {"--seed", "15"});
    const auto one = RunInProcess(first);
    const auto two = RunInProcess(second);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(two.status, 0) << two.err;
    const long long a = one.LineJson(1)["score"].Int();
    const long long b = two.LineJson(1)["score"].Int();
    const Json board = two.LineJson(1)["leaderboard"];
    ASSERT_EQ(board.items.size(), 2u);
    EXPECT_EQ(board[0]["score"].Int(), std::max(a, b));
    EXPECT_EQ(board[1]["score"].Int(), std::min(a, b));
}

// A board with one free size left in slot 4 and no colour on a whole line; the drop there
// ends the game at the next set.
constexpr const char* LAST_DROP =
    "play\nwait 40\n"
    "setup slot 0 BIG 1 NORMAL 3 SMALL 3\nsetup slot 1 BIG 2 NORMAL 0 SMALL 1\n"
    "setup slot 2 BIG 3 NORMAL 2 SMALL 3\nsetup slot 3 BIG 2 NORMAL 2 SMALL 1\n"
    "setup slot 4 BIG 3 NORMAL 0\nsetup slot 5 BIG 0 NORMAL 3 SMALL 3\n"
    "setup slot 6 BIG 2 NORMAL 0 SMALL 0\nsetup slot 7 BIG 1 NORMAL 2 SMALL 2\n"
    "setup slot 8 BIG 0 NORMAL 1 SMALL 1\nsetup holder SMALL 3\ndrop 4\nwait 120\n";

TEST(OutsideServicesRunner, TheGameOverScreensShareTheCaptureAndOpenTheLeaderboard) {
    ScratchDir dir;
    const std::string script = std::string(LAST_DROP) +
                               "click ShowShareUI\nwait 5\nclick ShareScreenshot\nwait 5\n"
                               "state\nclick ShowLeaderboardUI\nwait 5\nstate\nkey back\n"
                               "wait 2\nstate\n";
    const auto run = RunInProcess({"--headless", "--data-dir", dir.Str(), "--script", "-"}, script);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json shared = run.LineJson(0);
    EXPECT_EQ(shared["state"].text, "GameOver");
    ASSERT_EQ(shared["imageShares"].items.size(), 1u);
    EXPECT_EQ(shared["imageShares"][0]["file"].text, "screenshot.png");
    EXPECT_EQ(shared["imageShares"][0]["message"].text,
              "Awesome! I've just scored 0 in Quorvel! #Quorvel");
    const Picture picture = Load(dir.File("shared/screenshot.png").string());
    EXPECT_EQ(picture.width, 540);
    EXPECT_EQ(testing::ReadFile(dir.File("shared/screenshot.txt")),
              "Awesome! I've just scored 0 in Quorvel! #Quorvel\n");

    // The display stands over everything: its close is the only button to take a click.
    const Json board = run.LineJson(1);
    ASSERT_EQ(board["buttons"].items.size(), 1u);
    EXPECT_EQ(board["buttons"][0].text, "Close");
    ASSERT_EQ(board["leaderboard"].items.size(), 1u);
    EXPECT_EQ(board["leaderboard"][0]["score"].Int(), 0);
    // The back key closes it instead of asking to quit.
    const Json closed = run.LineJson(2);
    EXPECT_EQ(closed["alert"].kind, Json::Kind::NUL);
    EXPECT_NE(closed["buttons"].items.size(), 1u);
}

// The pause panel's continue and the share panel's close answer the back key before any exit
// question does.
TEST(OutsideServicesRunner, TheBackKeyClosesAnOpenPanelFirst) {
    const std::string script = std::string(LAST_DROP) +
                               "click ShowShareUI\nwait 5\nstate\nkey back\nwait 5\nstate\n"
                               "key back\nwait 2\nstate\n";
    const auto ended = RunInProcess({"--headless", "--script", "-"}, script);
    ASSERT_EQ(ended.status, 0) << ended.err;
    const auto buttons = [](const Json& state) {
        std::vector<std::string> names;
        for (const Json& name : state["buttons"].items)
            names.push_back(name.text);
        return names;
    };
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(has(buttons(ended.LineJson(0)), "HideShareUI"));
    EXPECT_FALSE(has(buttons(ended.LineJson(1)), "HideShareUI"));
    EXPECT_EQ(ended.LineJson(1)["alert"].kind, Json::Kind::NUL);
    EXPECT_EQ(ended.LineJson(2)["alert"]["title"].text, "Exit Game");

    const auto paused =
        RunInProcess({"--headless", "--script", "-"},
                     "play\nwait 40\nclick HandlePauseButton\nwait 30\nkey back\nwait 40\nstate\n");
    ASSERT_EQ(paused.status, 0) << paused.err;
    const Json state = paused.LineJson(0);
    EXPECT_FALSE(state["paused"].boolean);
    EXPECT_TRUE(state["panels"].items.empty());
    EXPECT_EQ(state["alert"].kind, Json::Kind::NUL);
}

TEST(OutsideServicesRunner, AScreenshotThatCannotBeWrittenIsAnError) {
    ScratchDir dir;
    const auto run = RunInProcess(
        {"--headless", "--frames", "5", "--screenshot", dir.File("missing/folder/x.png").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("screenshot"), std::string::npos) << run.err;
}

// "Yes" on the exit question ends the program after that frame with status 0, the script's
// remaining commands unplayed and the stored best score in place for the next run.
TEST(OutsideServicesRunner, AnsweringYesToTheBackKeyQuitsCleanly) {
    ScratchDir dir;
    const std::string script =
        "play\nwait 40\nsetup slot 4 BIG 0 NORMAL 0\nsetup holder SMALL 0\ndrop 4\nwait 60\n"
        "key back\nstate\nanswer 0\nwait 30\nstate\n";
    const auto run = testing::SpawnProgram(
        {"--headless", "--data-dir", dir.Str(), "--script", "-", "--state"}, script);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.Lines().size(), 2u) << run.out;
    const Json asking = run.LineJson(0);
    EXPECT_EQ(asking["alert"]["title"].text, "Exit Game");
    EXPECT_FALSE(asking["quit"].boolean);
    const Json last = run.LineJson(1);
    EXPECT_TRUE(last["quit"].boolean);
    // The answer takes its frame or two; the 30 frames of waiting after it never run.
    EXPECT_LE(last["frame"].Int(), asking["frame"].Int() + 2);
    EXPECT_EQ(last["highScore"].Int(), 3);

    const auto again =
        RunInProcess({"--headless", "--data-dir", dir.Str(), "--frames", "2", "--state"});
    EXPECT_EQ(again.LineJson(0)["highScore"].Int(), 3);
}

TEST(OutsideServicesRunner, AnsweringNoGoesOnWithTheGame) {
    const auto run = RunInProcess({"--headless", "--script", "-"},
                                  "play\nwait 20\nkey back\nanswer 1\nwait 5\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = run.LineJson(0);
    EXPECT_FALSE(state["quit"].boolean);
    EXPECT_EQ(state["alert"].kind, Json::Kind::NUL);
    EXPECT_EQ(state["state"].text, "Playing");
}

}  // namespace
}  // namespace qv
