// The day's game through the runner: `--now` picks the day, every zone and
// every run seed of that day deals the same sets, a game started before
// midnight is recorded as that day's, and a killed one resumes as the daily.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

// The waiting set after each of a few drops, from the day's first set on.
std::string DealtSets(const std::string& now, const std::string& seed) {
    std::string script = "click HandleDailyButton\nwait 40\nstate\n";
    for (int slot : {4, 0, 8, 2, 6})
        script += "drop " + std::to_string(slot) + "\nwait 60\nstate\n";
    const RunResult run =
        RunInProcess({"--headless", "--script", "-", "--now", now, "--seed", seed}, script);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string sets;
    for (std::size_t i = 0; i < run.Lines().size(); ++i) {
        const Json state = run.LineJson(i);
        for (const Json& ring : state["holder"].items)
            sets += ring[0].text + std::to_string(ring[1].Int()) + " ";
        sets += "| ";
    }
    return sets;
}

TEST(DailyRunner, EveryPlayerOfOneUtcDayIsDealtTheSameSets) {
    // 23:00 UTC on the 24th, from Tokyo and from New York, with other run seeds.
    const std::string tokyo = DealtSets("2026-12-25T08:00:00+09:00", "1");
    const std::string newYork = DealtSets("2026-12-24T18:00:00-05:00", "77");
    EXPECT_EQ(tokyo, newYork);
    EXPECT_NE(tokyo.find("| "), std::string::npos);
    // An hour later it is the 25th everywhere: another game.
    EXPECT_NE(DealtSets("2026-12-25T09:00:00+09:00", "1"), tokyo);
}

// Fills the board so the next set finds no room (as the runner's game-over test does).
const std::string& FILL_BOARD = FILL_THE_BOARD_AND_DROP;

TEST(DailyRunner, AGameStartedBeforeMidnightEndsAsThatDaysAndTheStreakGoesOn) {
    ScratchDir data;
    const std::vector<std::string> args{
        "--headless", "--script", "-", "--data-dir", data.Str(), "--now", "2026-12-24T23:59:30Z"};
    const RunResult first = RunInProcess(
        args, std::string("state\nclick HandleDailyButton\nwait 40\nstate\nclock +3600\n") +
                  FILL_BOARD + "state\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const Json menu = first.LineJson(0);
    EXPECT_EQ(menu["daily"]["date"].text, "2026-12-24");
    EXPECT_FALSE(menu["daily"]["playing"].boolean);
    EXPECT_EQ(menu["daily"]["streak"].Int(), 0);
    const Json playing = first.LineJson(1);
    EXPECT_TRUE(playing["daily"]["playing"].boolean);
    EXPECT_EQ(playing["daily"]["date"].text, "2026-12-24");

    const Json over = first.LineJson(2);
    ASSERT_TRUE(over["gameOver"].boolean);
    EXPECT_FALSE(over["daily"]["playing"].boolean);
    EXPECT_EQ(over["daily"]["date"].text, "2026-12-24");
    EXPECT_EQ(over["store"]["DailyLast"].text, "2026-12-24");
    EXPECT_EQ(over["store"]["DailyStreak"].Int(), 1);

    // The next evening's game makes it two; the one after a missed day starts again.
    const auto playOn = [&](const std::string& now) {
        std::vector<std::string> at = args;
        at.back() = now;
        const RunResult run = RunInProcess(
            at, std::string("click HandleDailyButton\nwait 40\n") + FILL_BOARD + "state\n");
        EXPECT_EQ(run.status, 0) << run.err;
        return run.LineJson(0);
    };
    const Json second = playOn("2026-12-25T20:00:00Z");
    EXPECT_EQ(second["daily"]["date"].text, "2026-12-25");
    EXPECT_EQ(second["daily"]["streak"].Int(), 2);
    EXPECT_EQ(second["store"]["DailyStreak"].Int(), 2);
    const Json third = playOn("2026-12-27T10:00:00Z");
    EXPECT_EQ(third["daily"]["streak"].Int(), 1);
    EXPECT_EQ(third["store"]["DailyLast"].text, "2026-12-27");
}

TEST(DailyRunner, AKilledDailyGameResumesAsTheDaily) {
    ScratchDir data;
    const std::vector<std::string> args{"--headless",
                                        "--script",
                                        "-",
                                        "--data-dir",
                                        data.Str(),
                                        "--now",
                                        "2026-03-10T12:00:00+01:00"};
    const RunResult first =
        RunInProcess(args, "click HandleDailyButton\nwait 40\ndrop 4\nwait 60\nstate\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const Json before = first.LineJson(0);
    ASSERT_TRUE(before["saved"].boolean);

    // A day later the saved game is still the 10th's.
    std::vector<std::string> later = args;
    later.back() = "2026-03-11T12:00:00+01:00";
    const RunResult second = RunInProcess(later, "state\nclick Continue\nwait 5\nstate\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_FALSE(second.LineJson(0)["daily"]["playing"].boolean);
    EXPECT_EQ(second.LineJson(0)["daily"]["date"].text, "2026-03-11");
    const Json resumed = second.LineJson(1);
    EXPECT_TRUE(resumed["daily"]["playing"].boolean);
    EXPECT_EQ(resumed["daily"]["date"].text, "2026-03-10");
    EXPECT_EQ(resumed["holder"].items.size(), before["holder"].items.size());
    EXPECT_EQ(resumed["slots"][4].items.size(), before["slots"][4].items.size());

    // PLAY afterwards is a free game again.
    const RunResult third = RunInProcess(later, "play\nwait 40\nstate\n");
    EXPECT_FALSE(third.LineJson(0)["daily"]["playing"].boolean);
}

TEST(DailyRunner, DailyAsksBeforeItDropsASavedGame) {
    ScratchDir data;
    const std::vector<std::string> args{
        "--headless", "--script", "-", "--data-dir", data.Str(), "--now", "2026-05-02T09:00:00Z"};
    ASSERT_EQ(RunInProcess(args, "play\nwait 40\nsetup holder SMALL 0\ndrop 4\nwait 90\n").status,
              0);
    // "No" keeps the saved game and the menu; "Yes" drops it for the day's game.
    const RunResult run =
        RunInProcess(args,
                     "wait 60\nclick HandleDailyButton\nwait 20\nstate\nanswer 1\nwait 20\nstate\n"
                     "click HandleDailyButton\nwait 20\nanswer 0\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json asked = run.LineJson(0);
    EXPECT_EQ(asked["alert"]["title"].text, "New Game");
    EXPECT_FALSE(asked["daily"]["playing"].boolean);
    const Json kept = run.LineJson(1);
    EXPECT_EQ(kept["alert"].kind, Json::Kind::NUL);
    EXPECT_TRUE(kept["saved"].boolean);
    EXPECT_FALSE(kept["daily"]["playing"].boolean);
    EXPECT_NE(kept["state"].text, "Playing");
    const Json daily = run.LineJson(2);
    EXPECT_TRUE(daily["daily"]["playing"].boolean);
    EXPECT_EQ(daily["daily"]["date"].text, "2026-05-02");
}

}  // namespace
}  // namespace qv::testing
