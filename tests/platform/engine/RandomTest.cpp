// The seeded random source: replayable, in range, and evenly spread.
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace qv {
namespace {

// Takes the generator by reference, so each call moves the caller's sequence on by count draws.
std::vector<int> Draws(Random& random, int n, int count) {
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(random.Range(n));
    return draws;
}

// By the time of the first reseeding a has made 200 draws, so a match with the first run shows
// that Seed also discards the position reached.
TEST(RandomTest, SameSeedGivesTheSameSequenceAndReseedingReplays) {
    Random a(42);
    Random b(42);
    Random c(43);
    const std::vector<int> first = Draws(a, 1000, 200);
    EXPECT_EQ(first, Draws(b, 1000, 200));
    EXPECT_NE(first, Draws(c, 1000, 200));
    a.Seed(42);
    EXPECT_EQ(first, Draws(a, 1000, 200));
    a.Seed(42);
    EXPECT_FLOAT_EQ(a.Value(), (Random(42).Value()));
}

TEST(RandomTest, RangeStaysInsideItsBounds) {
    Random random(7);
    // A bound of 1 leaves 0 as the one legal result, while 1 << 20 and INT_MAX try the top of the
    // int range.
    for (int n : {1, 2, 3, 6, 7, 100, 1 << 20, INT_MAX}) {
        for (int i = 0; i < 2000; ++i) {
            const int r = random.Range(n);
            ASSERT_GE(r, 0) << "n = " << n;
            ASSERT_LT(r, n) << "n = " << n;
        }
    }
    EXPECT_EQ(random.Range(1), 0);
}

// A bound of zero or less has no valid draw, and the answer is 0. INT_MIN is included because it
// has no positive counterpart in an int.
TEST(RandomTest, RangeOfNothingIsZero) {
    Random random(7);
    for (int n : {0, -1, INT_MIN})
        EXPECT_EQ(random.Range(n), 0) << "n = " << n;
}

// Each face expects 60000 / 6 = 10000 hits. A face that is off by 100 adds 100 * 100 / 10000 = 1
// to the sum. The seed is fixed, so the outcome repeats from run to run.
TEST(RandomTest, RangeOfSixIsRoughlyUniform) {
    constexpr int DRAWS = 60000;
    Random random(2024);
    std::array<int, 6> counts{};
    for (int i = 0; i < DRAWS; ++i)
        ++counts[static_cast<std::size_t>(random.Range(6))];
    const double expected = DRAWS / 6.0;
    double chiSquare = 0.0;
    for (int count : counts)
        chiSquare += (count - expected) * (count - expected) / expected;
    // Five degrees of freedom: 20.5 is the 0.1 % tail; the bound is generous on purpose.
    EXPECT_LT(chiSquare, 40.0);
    for (int count : counts)
        EXPECT_GT(count, 0);
}

TEST(RandomTest, ValueStaysInTheUnitInterval) {
    Random random(3);
    // The extremes start at the opposite ends of the interval, so the first draw replaces them.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Of 100000 even draws about 100 fall below 0.001 and as many above 0.999, so both ends should
    // be reached.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

// Three properties are checked together: no point lies outside the ball, the mean lies near the
// centre, and the points reach the rim and both halves.
TEST(RandomTest, InsideUnitSphereIsInsideAndFillsTheWholeBall) {
    Random random(11);
    Vec3 sum;
    float farthest = 0.0f;
    int negativeZ = 0;
    constexpr int POINTS = 20000;
    for (int i = 0; i < POINTS; ++i) {
        const Vec3 p = random.InsideUnitSphere();
        // The small allowance covers float rounding in the length of a point on the rim.
        ASSERT_LE(p.Length(), 1.0f + 1e-6f);
        sum = sum + p;
        farthest = std::max(farthest, p.Length());
        negativeZ += p.z < 0.0f ? 1 : 0;
    }
    const Vec3 mean = sum * (1.0f / POINTS);
    EXPECT_LT(std::fabs(mean.x), 0.03f);
    EXPECT_LT(std::fabs(mean.y), 0.03f);
    EXPECT_LT(std::fabs(mean.z), 0.03f);
    // The shell beyond radius 0.99 holds 1 - 0.99^3, about 3 % of the volume, so some 600 of the
    // 20000 points should land there.
    EXPECT_GT(farthest, 0.99f);
    // About half the points, 10000 give or take 1000, must have a negative z. A generator that
    // filled a single hemisphere would fail here.
    EXPECT_NEAR(negativeZ, POINTS / 2, POINTS / 20);
}

TEST(RandomTest, ARestoredStateReplaysTheDrawsThatFollowIt) {
    Random original(11);
    // Moves away from the freshly seeded position, so the saved state has to carry more than the
    // seed.
    for (int i = 0; i < 40; ++i)
        original.Range(9);
    const std::string state = original.State();
    // Seeded differently, so the draws can agree only through the restored state.
    Random resumed(77);
    ASSERT_TRUE(resumed.SetState(state));
    // The bound changes with every draw, which compares the two generators over many ranges.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(resumed.Range(1 + i), original.Range(1 + i)) << "draw " << i;
    EXPECT_EQ(resumed.Value(), original.Value());
}

// The twin gets the same seed and no bad input. Equal draws at the end show that none of the
// rejected strings changed the generator.
TEST(RandomTest, AStateThatIsNotOneLeavesTheGeneratorAsItWas) {
    Random random(3);
    Random twin(3);
    for (const char* bad : {"", "1 2 3", "not numbers at all", "1  2", "-1 2", "7 10000001"}) {
        EXPECT_FALSE(random.SetState(bad)) << bad;
    }
    // A valid state followed by one more field must be refused as a whole, not read up to the
    // point where it stops making sense.
    std::string trailing = twin.State() + " 7";
    EXPECT_FALSE(random.SetState(trailing));
    EXPECT_EQ(random.Range(1000000), twin.Range(1000000));
}

// Rebase sets the draw count back to zero and goes on from a seed that depends only on the run so
// far, so two equal runs remain equal afterwards.
TEST(RandomTest, ARebasedGeneratorStaysReplayableAndItsStateShort) {
    Random a(4);
    Random b(4);
    for (int i = 0; i < 5000; ++i) {
        a.Range(10);
        b.Range(10);
    }
    a.Rebase();
    b.Rebase();
    EXPECT_EQ(a.Draws(), 0u);
    EXPECT_EQ(a.State(), b.State()) << "the same run rebases to the same seed";
    // The shortened state must still restore the generator: the next 100 draws have to match.
    Random resumed;
    ASSERT_TRUE(resumed.SetState(a.State()));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(resumed.Range(1000), a.Range(1000));
}

}  // namespace
}  // namespace qv
