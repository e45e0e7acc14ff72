// The statistics through the runner: what one scripted game adds to each
// figure, and that the figures stand across runs on the same data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

// A clearing of five rings at combo 2 (slot 4 and the middle row in colour 0: one
// coin), a second clearing of three at combo 3, a ring change paid with a coin, then a full board.
const std::string SCORED_GAME =
    "play\nwait 40\n"
    "setup slot 5 BIG 0\nsetup slot 3 BIG 0\nsetup slot 4 BIG 0 NORMAL 0\nsetup holder SMALL 0\n"
    "drop 4\nwait 90\n"
    "setup slot 0 BIG 1 NORMAL 1\nsetup holder SMALL 1\ndrop 0\nwait 90\n"
    "state\n"
    "click HandleChangeRingButton\nwait 40\n" +
    FILL_THE_BOARD_AND_DROP + "state\n";

TEST(StatsRunner, OneGameAddsItsRingsCombosCoinsAndScore) {
    ScratchDir data;
    const std::vector<std::string> args{"--headless", "--script", "-", "--data-dir", data.Str()};
    const RunResult first = RunInProcess(args, std::string("state\n") + SCORED_GAME);
    ASSERT_EQ(first.status, 0) << first.err;
    const Json fresh = first.LineJson(0)["stats"];
    EXPECT_EQ(fresh.order, (std::vector<std::string>{"gamesPlayed", "averageScore", "bestScore",
                                                     "bestCombo", "ringsCleared", "coinsEarned",
                                                     "coinsSpent", "dailyStreak", "bestStreak"}));
    for (const std::string& field : fresh.order)
        EXPECT_EQ(fresh[field].Int(), 0) << field;

    // Mid-game: the clearings are counted as they happen, the game not yet.
    const Json midGame = first.LineJson(1);
    ASSERT_EQ(midGame["score"].Int(), 2 * 5 + 3 * 3) << "the scripted clearings did not happen";
    EXPECT_EQ(midGame["stats"]["ringsCleared"].Int(), 8);
    EXPECT_EQ(midGame["stats"]["bestCombo"].Int(), 3);
    EXPECT_EQ(midGame["stats"]["coinsEarned"].Int(), 1);
    EXPECT_EQ(midGame["stats"]["gamesPlayed"].Int(), 0);

    const Json over = first.LineJson(2);
    ASSERT_TRUE(over["gameOver"].boolean);
    const Json stats = over["stats"];
    EXPECT_EQ(stats["gamesPlayed"].Int(), 1);
    EXPECT_EQ(stats["bestScore"].Int(), 19);
    EXPECT_EQ(stats["averageScore"].Int(), 19);
    EXPECT_EQ(stats["coinsSpent"].Int(), 1);
    EXPECT_EQ(stats["dailyStreak"].Int(), 0);

    // A second, pointless game on the same folder: two games, the average halves, bests stay.
    const RunResult second = RunInProcess(
        args,
        std::string("play\nwait 40\n") +
            (std::string(SCORED_GAME).substr(std::string(SCORED_GAME).find("setup slot 0 BIG 6"))));
    ASSERT_EQ(second.status, 0) << second.err;
    const Json after = second.LineJson(0)["stats"];
    EXPECT_EQ(after["gamesPlayed"].Int(), 2);
    EXPECT_EQ(after["averageScore"].Int(), 9);
    EXPECT_EQ(after["bestScore"].Int(), 19);
    EXPECT_EQ(after["bestCombo"].Int(), 3);
    EXPECT_EQ(after["ringsCleared"].Int(), 8);
}

TEST(StatsRunner, TheStatisticsPanelShowsTheStoredFigures) {
    ScratchDir data;
    const std::vector<std::string> args{"--headless", "--script", "-", "--data-dir", data.Str()};
    ASSERT_EQ(RunInProcess(args, SCORED_GAME).status, 0);
    const RunResult run =
        RunInProcess(args, "click ShowStatsUI\nwait 5\nstate\nclick Close\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json open = run.LineJson(0);
    ASSERT_EQ(open["panels"].items.size(), 1u);
    EXPECT_EQ(open["panels"][0].text, "StatsWindow");
    EXPECT_TRUE(run.LineJson(1)["panels"].items.empty());
}

}  // namespace
}  // namespace qv::testing
