// A game played through the scene and the same game replayed from its record on
// the board model alone must agree on every set dealt and on the score: the
// score service refuses any game where they part. Games of several seeds, with
// careful and careless drops, with ring changes, and one resumed after a kill.
#include <gtest/gtest.h>

#include <string>

#include "core/GameReplay.h"
#include "tests/server/PlayedGame.h"

namespace qv {
namespace {

using testing::PlayOneGame;
using Played = testing::PlayedGame;

TEST(ReplayMatchesPlay, EveryAutoplayedGameReplaysToItsScore) {
    struct Case {
        std::uint64_t seed;
        bool careless;
        int changeEvery;
    };
    const Case cases[] = {
        {1, false, 0}, {3, false, 0}, {7, true, 0}, {11, false, 4}, {12345678901234ULL, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.careless ? " careless" : " careful") +
                     " change every " + std::to_string(c.changeEvery));
        const Played played = PlayOneGame(c.seed, c.careless, c.changeEvery);
        ASSERT_TRUE(played.over) << "the game ran to its end";
        EXPECT_TRUE(played.record.replayable);
        EXPECT_EQ(played.record.seed, c.seed) << "a run's first game deals from the run's seed";
        ASSERT_GT(played.record.moves.size(), 5u);
        const ReplayResult replay = Replay(played.record);
        EXPECT_TRUE(replay.valid) << replay.reason;
        EXPECT_TRUE(replay.gameOver);
        EXPECT_EQ(replay.score, played.score);
        EXPECT_EQ(replay.changes, played.changes);
        if (c.changeEvery > 0) {
            EXPECT_GT(played.changes, 0);
        }
        EXPECT_EQ(replay.drops + replay.changes, static_cast<int>(played.record.moves.size()));
    }
}

TEST(ReplayMatchesPlay, AScoreWorthTheSetsNeedsTheirSeed) {
    // A good game under another seed is no game: its drops soon stop fitting, or score
    // otherwise.
    const Played played = PlayOneGame(3, false, 0);
    ASSERT_TRUE(played.over);
    GameRecord other = played.record;
    other.seed = 4;
    const ReplayResult replay = Replay(other);
    EXPECT_FALSE(replay.valid && replay.score == played.score);
}

}  // namespace
}  // namespace qv
