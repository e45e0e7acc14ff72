// Achievements unlock as the score reaches or passes their value from below.
#include <gtest/gtest.h>

#include "tests/ui/OutsideFixture.h"
#include "ui/AchievementUnlocker.h"

namespace qv {
namespace {

class AchievementUnlockerTest : public testing::OutsideFixture {
protected:
    AchievementUnlockerTest() {
        game = &Make<GameManager>("GameManager");
        unlocker = &Make<AchievementUnlocker>("AchievementUnlocker");
        unlocker->achievements = {{"fifty", 50}, {"hundred", 100}, {"fifty-again", 50},
                                  {"", 150},     {"late", 150},    {"two-hundred", 200}};
        Frame();
        game->SetGameState(GameState::Playing);
    }
    /// Scores added one after another within one game.
    void Add(std::initializer_list<int> amounts) {
        for (int amount : amounts)
            Score().AddScore(amount);
    }
    GameManager* game;
    AchievementUnlocker* unlocker;
};

struct CrossingCase {
    const char* name;
    std::vector<int> additions;
    std::vector<std::string> unlocks;
};

class AchievementCrossing : public AchievementUnlockerTest,
                            public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(AchievementCrossing, UnlocksWhatTheScoreReachedOrPassed) {
    for (int amount : GetParam().additions)
        Score().AddScore(amount);
    EXPECT_EQ(services->unlocks, GetParam().unlocks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AchievementCrossing,
    ::testing::Values(
        CrossingCase{"BelowNothing", {20, 29}, {}},
        CrossingCase{"LandingExactly", {20, 30}, {"fifty"}},
        // Scores move in steps; 40 to 57 passes 50 without landing on it.
        CrossingCase{"JumpingOver", {40, 17}, {"fifty"}},
        CrossingCase{"TwoInOneStep", {45, 60}, {"fifty", "hundred"}},
        CrossingCase{"OncePerGame", {50, 1, 1}, {"fifty"}},
        // Of two entries with one value only the first is looked at, even without a name.
        CrossingCase{"SameValueFirstOnly", {150}, {"fifty", "hundred"}},
        CrossingCase{"AllTheWay", {250}, {"fifty", "hundred", "two-hundred"}}),
    [](const ::testing::TestParamInfo<CrossingCase>& param) { return param.param.name; });

TEST_F(AchievementUnlockerTest, ALaterGameThatPassesTheValueAsksAgain) {
    Add({60});
    game->SetGameState(GameState::GameOver);
    // The next game's manager comes with a reloaded scene; its score starts from zero.
    Score().Reset();
    game->SetGameState(GameState::Playing);
    Add({30, 25});
    EXPECT_EQ(services->unlocks, (std::vector<std::string>{"fifty", "fifty"}));
}

TEST_F(AchievementUnlockerTest, DisabledUnlocksNothing) {
    unlocker->disable = true;
    Add({300});
    EXPECT_TRUE(services->unlocks.empty());
}

}  // namespace
}  // namespace qv
