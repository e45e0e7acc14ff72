// Dealing new rings on the plain model with the game's random source alone:
// which sets a board can take, the draws a deal makes, the colours it may
// use and when a colour joins the game.
#include "core/RingGeneration.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Random.h"

namespace qv {
namespace {

using Texts = std::array<std::string, BoardModel::SLOT_COUNT>;

TEST(RingGeneration, AFullBoardDealsNothingAndDrawsNothing) {
    const BoardModel full =
        BoardModel::Parse({"B0 N1 S2", "B0 N1 S2", "B0 N1 S2", "B0 N1 S2", "B0 N1 S2", "B0 N1 S2",
                           "B0 N1 S2", "B0 N1 S2", "B0 N1 S2"});
    Random random(5);
    EXPECT_TRUE(RingGeneration::Deal(full, 4, 7, random).empty());
    EXPECT_EQ(random.Draws(), 0u);
}

TEST(RingGeneration, TheDealIsASetTheBoardTakesWithOneDrawForTheSetAndOnePerRing) {
    struct Case {
        const char* name;
        Texts board;
        std::set<std::vector<RingType>> allowed;
    };
    using enum RingType;
    const Case cases[] = {
        // Every slot holds a big and a normal ring: only a small ring fits anywhere.
        {"small only",
         {"B0 N1", "B0 N1", "B0 N1", "B0 N1", "B0 N1", "B0 N1", "B0 N1", "B0 N1", "B0 N1"},
         {{SMALL_RING}}},
        // One slot holds a big ring, the rest are full.
        {"normal, small or both",
         {"B0", "B0 N1 S2", "B0 N1 S2", "B0 N1 S2", "B0 N1 S2", "B0 N1 S2", "B0 N1 S2", "B0 N1 S2",
          "B0 N1 S2"},
         {{NORMAL_RING}, {SMALL_RING}, {NORMAL_RING, SMALL_RING}}},
        {"anything on an empty board",
         {},
         {{BIG_RING},
          {NORMAL_RING},
          {SMALL_RING},
          {BIG_RING, NORMAL_RING},
          {BIG_RING, SMALL_RING},
          {NORMAL_RING, SMALL_RING}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardModel board = BoardModel::Parse(c.board);
        std::set<std::vector<RingType>> seen;
        Random random(11);
        for (int deal = 0; deal < 200; ++deal) {
            const std::uint64_t before = random.Draws();
            const std::vector<Ring> rings = RingGeneration::Deal(board, 3, 7, random);
            std::vector<RingType> sizes;
            for (const Ring& ring : rings) {
                sizes.push_back(ring.type);
                EXPECT_GE(ring.color, 0);
                EXPECT_LT(ring.color, 3);
            }
            EXPECT_TRUE(c.allowed.contains(sizes)) << "deal " << deal;
            EXPECT_EQ(random.Draws() - before, 1 + rings.size()) << "deal " << deal;
            seen.insert(sizes);
        }
        // Every set the board takes comes up.
        EXPECT_EQ(seen, c.allowed);
    }
}

TEST(RingGeneration, OneSeedDealsOneGame) {
    const BoardModel board = BoardModel::Parse({"B0", "", "N2 S1", "", "", "", "", "", ""});
    Random first(3);
    Random second(3);
    Random other(4);
    bool differs = false;
    for (int deal = 0; deal < 50; ++deal) {
        const std::vector<Ring> a = RingGeneration::Deal(board, 5, 7, first);
        EXPECT_EQ(a, RingGeneration::Deal(board, 5, 7, second)) << "deal " << deal;
        differs = differs || a != RingGeneration::Deal(board, 5, 7, other);
    }
    EXPECT_TRUE(differs);
}

TEST(RingGeneration, ColoursComeFromTheColoursInPlayNeverBeyondTheTable) {
    struct Case {
        int colours;
        int table;
        int expectedDistinct;
    };
    for (const Case& c : {Case{4, 7, 4}, Case{10, 3, 3}, Case{1, 7, 1}}) {
        Random random(9);
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            const int colour = RingGeneration::DrawColour(c.colours, c.table, random);
            EXPECT_GE(colour, 0);
            EXPECT_LT(colour, std::min(c.colours, c.table));
            seen.insert(colour);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.expectedDistinct)
            << c.colours << " of " << c.table;
    }
    // An empty table gives colour 0 without a draw, as a scene without colours does.
    Random random(9);
    EXPECT_EQ(RingGeneration::DrawColour(4, 0, random), 0);
    EXPECT_EQ(random.Draws(), 0u);
}

TEST(RingGeneration, AColourJoinsOnceTheScorePassesTheCounterWhileTheTableHasOneBeyond) {
    struct Case {
        const char* name;
        int score, counter, colours, table;
        int counterAfter, coloursAfter;
    };
    const Case cases[] = {
        {"below the counter", 30, 45, 4, 7, 45, 4},
        {"at the counter", 45, 45, 4, 7, 45, 4},
        {"past the counter", 46, 45, 4, 7, 90, 5},
        // One colour per turn, however far the score has run.
        {"far past the counter", 500, 45, 4, 7, 90, 5},
        {"the last colour but one is the top", 500, 45, 6, 7, 45, 6},
        {"beyond the table already", 500, 45, 9, 7, 45, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int counter = c.counter;
        int colours = c.colours;
        RingGeneration::GrowColours(c.score, 45, c.table, counter, colours);
        EXPECT_EQ(counter, c.counterAfter);
        EXPECT_EQ(colours, c.coloursAfter);
    }
}

}  // namespace
}  // namespace qv
