// What makes a scene's game replayable: the scene plays by the numbers the replay
// knows, each game deals from a seed of its own, and the moves are recorded as made.
#include <gtest/gtest.h>

#include "core/GameReplay.h"
#include "tests/scenes/SceneFixture.h"

namespace qv {
namespace {

class DealSeedTest : public testing::SceneFixture {};

TEST_F(DealSeedTest, TheScenePlaysByTheReplaysNumbers) {
    EXPECT_EQ(Game().initialColorNumber, GameRules::FIRST_COLOR_COUNT);
    EXPECT_EQ(Game().scoreToAddNewRingColor, GameRules::SCORE_PER_NEW_COLOR);
    EXPECT_EQ(static_cast<int>(Game().ringColors.size()), GameRules::COLOR_TABLE_SIZE);
}

TEST_F(DealSeedTest, TheEffectsDrawsLeaveTheDealAlone) {
    // Shake and bursts draw from the effects' generator at the frame rate's whim; the
    // deal must not see them.
    const std::string before = engine().dealing.State();
    for (int i = 0; i < 50; ++i)
        engine().random.Value();
    EXPECT_EQ(engine().dealing.State(), before);
}

TEST_F(DealSeedTest, EachGameOfARunDealsFromTheNextSeed) {
    const std::uint64_t first = Game().gameRecord.seed;
    EXPECT_EQ(first, session->Seed());
    EXPECT_EQ(engine().nextGameSeed, NextGameSeed(first));
    engine().LoadScene(engine().ActiveSceneName());
    Frames(2);
    EXPECT_EQ(Game().gameRecord.seed, NextGameSeed(first));
    EXPECT_TRUE(Game().gameRecord.moves.empty());
    EXPECT_NE(NextGameSeed(first), first);
}

}  // namespace
}  // namespace qv
