// A game's record and its replay on the board model: the text form, the deal
// from the seed, and each kind of move the rules refuse.
#include "core/GameReplay.h"

#include <gtest/gtest.h>

#include <string>

#include "core/RingGeneration.h"
#include "platform/engine/Random.h"

namespace qv {
namespace {

TEST(GameRecord, TheTextGivesBackSeedAndMoves) {
    const GameRecord record{18446744073709551615ULL,
                            {GameMove::Drop(0), GameMove::Change(), GameMove::Drop(8)}};
    EXPECT_EQ(record.Encode(), "18446744073709551615 0 c 8");
    std::string why;
    const auto read = GameRecord::Decode(record.Encode(), why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, record);
    const auto bare = GameRecord::Decode("42", why);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->moves.empty());
}

TEST(GameRecord, AnUnreadableTextSaysWhy) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {{"", "it is empty"},
                 {"x 1 2", "it does not start with a seed"},
                 {"-3 1", "it does not start with a seed"},
                 {"18446744073709551616 1", "it does not start with a seed"},
                 {"5 1 9", "move 2 is not a slot or c"},
                 {"5 1 12", "move 2 is not a slot or c"},
                 {"5 C", "move 1 is not a slot or c"}};
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(GameRecord::Decode(c.text, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(PlayerDisplayName, IsPlayerAndFourDigitsTheSameForTheSameId) {
    const std::string a = PlayerDisplayName("abcdefgh12");
    EXPECT_EQ(a.size(), 11u);
    EXPECT_EQ(a.rfind("Player ", 0), 0u);
    for (char c : a.substr(7))
        EXPECT_TRUE(c >= '0' && c <= '9') << a;
    EXPECT_EQ(PlayerDisplayName("abcdefgh12"), a);
    // Ids differing in one character almost always differ in name.
    int same = 0;
    for (char c = 'a'; c <= 'z'; ++c)
        same += PlayerDisplayName(std::string("abcdefgh1") + c) == a ? 1 : 0;
    EXPECT_LE(same, 2);
}

// The sets a seed deals when every drop goes to an empty slot: what a test needs to
// build a record that fits, or one that does not.
std::vector<Ring> FirstSet(std::uint64_t seed) {
    Random dealing(seed);
    return RingGeneration::Deal(BoardModel{}, GameRules::FIRST_COLOR_COUNT,
                                GameRules::COLOR_TABLE_SIZE, dealing);
}

// A seed whose first set holds a big ring.
std::uint64_t SeedWithBigFirst() {
    for (std::uint64_t seed = 1;; ++seed) {
        const std::vector<Ring> set = FirstSet(seed);
        if (!set.empty() && set.front().type == RingType::BIG_RING) return seed;
    }
}

TEST(Replay, EveryRefusedMoveIsNamedWithItsNumber) {
    const std::uint64_t seed = SeedWithBigFirst();
    // Keep dropping on slot 0 until the set does not fit: a big ring cannot go twice
    // (at most three drops can fit one slot, since every set holds a size).
    GameRecord full{seed, {}};
    ReplayResult last;
    for (int drops = 1; drops <= 4; ++drops) {
        full.moves.push_back(GameMove::Drop(0));
        last = Replay(full);
        if (!last.valid) break;
    }
    ASSERT_FALSE(last.valid);
    EXPECT_EQ(last.reason,
              "move " + std::to_string(full.moves.size()) + ": the set does not fit slot 0");

    const struct {
        const char* name;
        GameRecord record;
        std::string reason;
    } cases[] = {
        {"a slot off the board",
         {seed, {GameMove::Drop(1), GameMove::Drop(9)}},
         "move 2: slot 9 is off the board"},
        {"a negative slot", {seed, {GameMove::Drop(-1)}}, "move 1: slot -1 is off the board"},
    };
    for (const auto& c : cases) {
        const ReplayResult replay = Replay(c.record);
        EXPECT_FALSE(replay.valid) << c.name;
        EXPECT_EQ(replay.reason, c.reason) << c.name;
    }
}

TEST(Replay, NoMoveIsTakenAfterTheGameIsOver) {
    // Fill the board with drops that fit wherever they fit first, until the deal finds
    // no room; one more move of any kind is refused.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        GameRecord record{seed, {}};
        ReplayResult replay = Replay(record);
        for (int guard = 0; guard < 2000 && replay.valid && !replay.gameOver; ++guard) {
            bool placed = false;
            for (int slot = 0; slot < 9 && !placed; ++slot) {
                record.moves.push_back(GameMove::Drop(slot));
                const ReplayResult tried = Replay(record);
                if (tried.valid) {
                    replay = tried;
                    placed = true;
                } else {
                    record.moves.pop_back();
                }
            }
            ASSERT_TRUE(placed) << "some slot takes a set while the game is on";
        }
        ASSERT_TRUE(replay.gameOver) << "seed " << seed;
        EXPECT_EQ(replay.drops, static_cast<int>(record.moves.size()));
        for (const GameMove more : {GameMove::Drop(0), GameMove::Change()}) {
            GameRecord after = record;
            after.moves.push_back(more);
            const ReplayResult refused = Replay(after);
            EXPECT_FALSE(refused.valid);
            EXPECT_EQ(refused.reason,
                      "move " + std::to_string(after.moves.size()) + ": the game was over");
        }
    }
}

TEST(Replay, AChangeDealsAnotherSetAndScoresNothing) {
    // A change on its own scores nothing and takes any slot's drop after it.
    const std::uint64_t seed = SeedWithBigFirst();
    const ReplayResult replay = Replay({seed, {GameMove::Change(), GameMove::Drop(0)}});
    EXPECT_TRUE(replay.valid) << replay.reason;
    EXPECT_EQ(replay.changes, 1);
    EXPECT_EQ(replay.drops, 1);
    EXPECT_EQ(replay.score, 0);
}

}  // namespace
}  // namespace qv
