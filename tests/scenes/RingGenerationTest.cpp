// Ring set generation: the candidate sets read from the slot flags, the draw,
// the end of the game on a full board, the colours in play and their growth
// with the score, the slide of new rings onto the holder and the discard.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/AdsEvent.h"
#include "platform/engine/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {

namespace {

using Sizes = CoreFixture::SlotSizes;
using StateChange = CoreFixture::StateChange;
constexpr Sizes B{true, false, false};
constexpr Sizes N{false, true, false};
constexpr Sizes BN{true, true, false};
constexpr Sizes BS{true, false, true};
constexpr Sizes NS{false, true, true};
constexpr Sizes EMPTY = CoreFixture::NO_SIZES;

/// The set code of rings made in this order; 0 when they form no set.
int CodeOf(const std::vector<RingType>& types) {
    static const std::map<std::vector<RingType>, int> codes{
        {{BIG}, 1},         {{NORMAL}, 2},     {{SMALL}, 3},
        {{BIG, NORMAL}, 4}, {{BIG, SMALL}, 5}, {{NORMAL, SMALL}, 6}};
    auto it = codes.find(types);
    return it == codes.end() ? 0 : it->second;
}

class RingGenerationTest : public CoreFixture {
protected:
    /// Runs one generation and returns the code of the set it made (0 for none);
    /// the new rings are taken away again so the next draw starts clean.
    int GenerateAndTakeAway() {
        Game().GenerateRings();
        const std::vector<GameObject*> made = LooseRings();
        const int code = CodeOf(TypesOf(made));
        for (GameObject* ring : made)
            engine().Remove(*ring);
        return code;
    }
    void AddScore(int amount) { ScoreManager::Instance()->AddScore(amount); }
    /// One turn: the ring drops into the slot without a match and the next set arrives.
    void PlayTurn(int slot, RingType type, int colour) {
        SetHolder({{type, colour}});
        Drop(slot);
        WaitForSet();
    }
};

struct CandidateCase {
    std::string name;
    std::vector<std::pair<int, Sizes>> slots;  // the slots not listed are full
    std::vector<int> candidates;               // in the order of their first addition
};
void PrintTo(const CandidateCase& c, std::ostream* os) {
    *os << c.name;
}

class CandidateTest : public RingGenerationTest,
                      public ::testing::WithParamInterface<CandidateCase> {};

TEST_P(CandidateTest, TheDrawnSetIsTheCandidateAtTheDrawnPosition) {
    const CandidateCase& c = GetParam();
    int banners = 0;
    auto joined = AdsEvent::ShowBannerAd.Join([&] { ++banners; });
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SetAllSizes(ALL_SIZES);
        for (const auto& [slot, sizes] : c.slots)
            SetSizes(slot, sizes);
        engine().dealing.Seed(seed);
        Random same(seed);
        const int expected = c.candidates[static_cast<std::size_t>(
            same.Range(static_cast<int>(c.candidates.size())))];
        EXPECT_EQ(GenerateAndTakeAway(), expected) << "seed " << seed;
        EXPECT_TRUE(Game().ListCreateRings().empty());
    }
    EXPECT_EQ(banners, 60);
    EXPECT_FALSE(Game().gameOver);
    EXPECT_EQ(SoundCount("gameOver"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, CandidateTest,
    ::testing::Values(
        // The table of which sets fit which slot is the model's; these follow the
        // flags of the scene's slots through the candidates to the draw.
        CandidateCase{"FirstSlotEmpty", {{0, EMPTY}}, {1, 2, 3, 4, 5, 6}},
        CandidateCase{"TwoSlotsAddOnlyNewCodes", {{0, B}, {1, N}}, {2, 3, 6, 1, 5}},
        CandidateCase{"FullSlotsAddNothing", {{3, BN}, {7, NS}}, {3, 1}},
        // An empty slot brings every code; what lies after it is not read.
        CandidateCase{"EmptySlotEndsTheWalk", {{0, BS}, {1, EMPTY}, {2, B}}, {2, 1, 3, 4, 5, 6}},
        CandidateCase{
            "OnlyTheSmallSizeFreeAnywhere", {{0, BN}, {2, BN}, {4, BN}, {6, BN}, {8, BN}}, {3}}),
    [](const auto& p) { return p.param.name; });

// Pearson's statistic over equally likely outcomes.
double ChiSquare(const std::map<int, int>& counts, const std::vector<int>& outcomes, int draws) {
    const double expected = static_cast<double>(draws) / static_cast<double>(outcomes.size());
    double sum = 0.0;
    for (int outcome : outcomes) {
        auto it = counts.find(outcome);
        const double seen = it == counts.end() ? 0.0 : it->second;
        sum += (seen - expected) * (seen - expected) / expected;
    }
    return sum;
}

TEST_F(RingGenerationTest, EachDistinctCandidateIsEquallyLikely) {
    struct Case {
        std::vector<std::pair<int, Sizes>> slots;
        std::vector<int> codes;
        double limit;  // chi-square at p = 0.001 for codes - 1 degrees of freedom
    };
    // The second board offers the lone small ring from two slots; it must not count twice.
    const Case cases[] = {{{{0, EMPTY}}, {1, 2, 3, 4, 5, 6}, 20.52},
                          {{{0, B}, {1, N}}, {1, 2, 3, 5, 6}, 18.47}};
    constexpr int DRAWS = 3000;
    engine().dealing.Seed(20240611);
    for (const Case& c : cases) {
        SetAllSizes(ALL_SIZES);
        for (const auto& [slot, sizes] : c.slots)
            SetSizes(slot, sizes);
        std::map<int, int> counts;
        for (int i = 0; i < DRAWS; ++i) {
            ++counts[GenerateAndTakeAway()];
            if (i % 200 == 0) Frames(1);  // frees the rings taken away
        }
        EXPECT_EQ(counts.size(), c.codes.size());
        EXPECT_LT(ChiSquare(counts, c.codes, DRAWS), c.limit);
    }
}

TEST_F(RingGenerationTest, EverySetMadeFitsSomeSlotOfTheBoardItWasMadeFor) {
    std::mt19937 boards(7);
    GameObject& holder = *Game().randomPoint;
    for (int board = 0; board < 400; ++board) {
        bool room = false;
        for (int slot = 0; slot < 9; ++slot) {
            // Half the slots full, so that a fitting slot is often far down the list.
            const unsigned r = static_cast<unsigned>(boards()) % 16u;
            const Sizes sizes =
                r < 8u ? ALL_SIZES : Sizes{(r & 1u) != 0, (r & 2u) != 0, (r & 4u) != 0};
            SetSizes(slot, sizes);
            room = room || !Dot(slot).isFullRing;
        }
        if (!room) continue;
        Game().GenerateRings();
        const std::vector<GameObject*> made = LooseRings();
        ASSERT_FALSE(made.empty()) << "board " << board;
        for (GameObject* ring : made)
            ring->SetParent(&holder);
        bool fits = false;
        for (int slot = 0; slot < 9; ++slot)
            fits = fits || Game().AllowDrop(SlotObject(slot));
        EXPECT_TRUE(fits) << "board " << board;
        for (GameObject* ring : made)
            engine().Remove(*ring);
        if (board % 100 == 0) Frames(1);
    }
    EXPECT_FALSE(Game().gameOver);
}

TEST_F(RingGenerationTest, AnEmptyBoardAlwaysYieldsASet) {
    PlayUntilFirstSet();
    EXPECT_FALSE(Game().gameOver);
    const int code = CodeOf(TypesOf(HolderChildren()));
    EXPECT_GE(code, 1);
    EXPECT_LE(code, 6);
}

TEST_F(RingGenerationTest, AFullBoardEndsTheGameWithOneSoundAndOneChange) {
    PlayUntilFirstSet();
    FillBoard();
    stateChanges.clear();
    const int ringsBefore = LiveRings();
    int banners = 0;
    auto joined = AdsEvent::ShowBannerAd.Join([&] { ++banners; });

    Game().GenerateRings();
    EXPECT_TRUE(Game().gameOver);
    EXPECT_EQ(Game().GetGameState(), GameState::GameOver);
    EXPECT_EQ(stateChanges, (std::vector<StateChange>{{GameState::GameOver, GameState::Playing}}));
    EXPECT_EQ(LiveRings(), ringsBefore);
    EXPECT_TRUE(Game().ListCreateRings().empty());
    EXPECT_EQ(banners, 1);
    Frames(30);
    const std::vector<PlayRecord> plays = PlaysOf("gameOver");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
}

TEST_F(RingGenerationTest, NewRingsTakeColoursInPlayOnly) {
    for (int inPlay : {1, 4, 6}) {
        SCOPED_TRACE(::testing::Message() << inPlay << " colours in play");
        Game().initialColorNumber = inPlay;
        engine().dealing.Seed(static_cast<std::uint64_t>(inPlay));
        std::map<int, int> seen;
        int sharedPairs = 0;
        int mixedPairs = 0;
        for (int i = 0; i < 600; ++i) {
            Game().GenerateRings();
            const std::vector<GameObject*> made = LooseRings();
            std::vector<int> colours;
            for (GameObject* ring : made) {
                const int c = ring->GetComponent<RingController>()->colorIndex;
                ASSERT_GE(c, 0);
                ASSERT_LT(c, inPlay);
                EXPECT_EQ(ring->GetComponent<SpriteRenderer>()->color,
                          Game().ringColors[static_cast<std::size_t>(c)]);
                ++seen[c];
                colours.push_back(c);
            }
            if (colours.size() == 2) ++(colours[0] == colours[1] ? sharedPairs : mixedPairs);
            for (GameObject* ring : made)
                engine().Remove(*ring);
            if (i % 100 == 0) Frames(1);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), inPlay);
        // The two rings of a set draw their colours on their own.
        EXPECT_GT(sharedPairs, 0);
        if (inPlay > 1) {
            EXPECT_GT(mixedPairs, 0);
        }
    }
}

struct GrowthCase {
    std::string name;
    int tableSize;
    int startCount;
    int score;
    int calls;
    int expectedCount;
    int expectedNextStep;
};
void PrintTo(const GrowthCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourGrowthTest : public RingGenerationTest,
                         public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(ColourGrowthTest, UpdateColorNumber) {
    const GrowthCase& c = GetParam();
    Game().ringColors.resize(static_cast<std::size_t>(c.tableSize));
    Game().initialColorNumber = c.startCount;
    AddScore(c.score);
    for (int i = 0; i < c.calls; ++i)
        Game().UpdateColorNumber();
    EXPECT_EQ(Game().initialColorNumber, c.expectedCount);
    EXPECT_EQ(Game().ScoreCounter(), c.expectedNextStep);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ColourGrowthTest,
    ::testing::Values(GrowthCase{"ScoreAtTheStepAddsNothing", 7, 4, 45, 1, 4, 45},
                      GrowthCase{"ScoreAboveTheStepAddsOne", 7, 4, 46, 1, 5, 90},
                      GrowthCase{"OneColourPerCallHoweverFarAbove", 7, 4, 1000, 1, 5, 90},
                      GrowthCase{"LaterCallsCatchUpOneAtATime", 7, 4, 1000, 2, 6, 135},
                      GrowthCase{"SevenColoursGiveAtMostSix", 7, 4, 1000, 10, 6, 135},
                      GrowthCase{"FiveColoursNeverGrowPastFour", 5, 4, 1000, 10, 4, 45},
                      GrowthCase{"ACountAtTheCapStays", 7, 6, 1000, 3, 6, 45}),
    [](const auto& p) { return p.param.name; });

TEST_F(RingGenerationTest, AJumpFrom40To100AddsOneColourAtEachOfTwoTurns) {
    PlayUntilFirstSet();
    AddScore(40);
    // Big rings whose colours make no line on the top row or through slot 3.
    PlayTurn(0, BIG, 1);
    EXPECT_EQ(Game().initialColorNumber, 4);
    AddScore(60);
    PlayTurn(1, BIG, 2);
    EXPECT_EQ(Game().initialColorNumber, 5);
    EXPECT_EQ(Game().ScoreCounter(), 90);
    PlayTurn(2, BIG, 3);
    EXPECT_EQ(Game().initialColorNumber, 6);
    EXPECT_EQ(Game().ScoreCounter(), 135);
    PlayTurn(3, BIG, 2);
    EXPECT_EQ(Game().initialColorNumber, 6);
    EXPECT_EQ(ScoreManager::Instance()->Score(), 100);
}

TEST_F(RingGenerationTest, AColourAddedAtATurnIsInPlayForThatTurnsSet) {
    PlayUntilFirstSet();
    AddScore(1);
    int secondColour = 0;
    for (int turn = 0; turn < 20; ++turn) {
        // One colour in play until this turn's handshake adds the second.
        Game().initialColorNumber = 1;
        AddScore(Game().scoreToAddNewRingColor);
        ASSERT_GT(ScoreManager::Instance()->Score(), Game().ScoreCounter());
        // The board is done; a release away from the slots brings the holder home.
        Board().finishCheckAfterDestroy = true;
        PressAt(Game().FirstRandomPointPosition());
        ReleaseAt({2.2f, -4.6f});
        ASSERT_TRUE(RunUntil([&] { return !LooseRings().empty(); }, 30));
        EXPECT_EQ(Game().initialColorNumber, 2);
        for (GameObject* ring : LooseRings()) {
            if (ring->GetComponent<RingController>()->colorIndex == 1) ++secondColour;
            engine().Remove(*ring);
        }
    }
    EXPECT_GT(secondColour, 0);
}

// The first seed whose draw on an empty board makes a two-ring set.
std::uint64_t SeedForTwoRings() {
    for (std::uint64_t seed = 1;; ++seed) {
        Random r(seed);
        if (r.Range(6) >= 3) return seed;
    }
}

class SlideTest : public RingGenerationTest, public ::testing::WithParamInterface<float> {};

TEST_P(SlideTest, NewRingsSlideTogetherInAStraightLineOverTheMovingTime) {
    const float movingTime = GetParam();
    Game().ringMovingTime = movingTime;
    engine().dealing.Seed(SeedForTwoRings());
    const Vec2 start = Game().OriginalRingPostion();
    const Vec2 end = Game().randomPoint->Position().XY();

    Game().GenerateRings();
    const std::vector<GameObject*> rings = LooseRings();
    ASSERT_EQ(rings.size(), 2u);
    const Ref<GameObject> first(rings[0]);
    const Ref<GameObject> second(rings[1]);
    auto fraction = [&] { return (first->Position().x - start.x) / (end.x - start.x); };

    int frames = 0;
    float last = 0.0f;
    while (!Game().finishMoveRing) {
        // The first step runs at once and counts one frame time; the slide eases in.
        EXPECT_NEAR(fraction(),
                    ApplyEase(DEFAULT_EASE,
                              std::min(1.0f, static_cast<float>(frames + 1) / 60.0f / movingTime)),
                    1e-3f)
            << "after " << frames << " frames";
        EXPECT_GE(fraction(), last);
        last = fraction();
        EXPECT_EQ(first->Position(), second->Position());
        const Vec2 p = first->Position().XY();
        EXPECT_NEAR(p.y, start.y + (end.y - start.y) * fraction(), 1e-4f);
        EXPECT_EQ(first->Position().z, 0.0f);
        EXPECT_EQ(first->Parent(), nullptr);
        ASSERT_LT(frames, 200);
        Frames(1);
        ++frames;
    }
    const int expectedFrames = static_cast<int>(std::lround(movingTime * 60.0f));
    EXPECT_GE(frames, expectedFrames - 1);
    EXPECT_LE(frames, expectedFrames + 1);
    EXPECT_EQ(first->Parent(), Game().randomPoint.Get());
    EXPECT_EQ(second->Parent(), Game().randomPoint.Get());
    EXPECT_NEAR(first->Position().x, end.x, 1e-4f);
    EXPECT_NEAR(first->Position().y, end.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(MovingTimes, SlideTest, ::testing::Values(0.3f, 0.6f, 0.1f));

TEST_F(RingGenerationTest, ANewRingSlidesHomeAndRestsAtTheHolderCentreWhereverTheHolderWent) {
    Frames(15);  // the start's tween of the holder to home is over
    const Vec2 home = Game().FirstRandomPointPosition();
    GameObject& holder = *Game().randomPoint;
    // The holder is away when the slide starts, and elsewhere again when the ring lands.
    holder.SetPosition({home.x + 1.0f, home.y + 0.5f, 0.0f});
    Game().GenerateRings();
    ASSERT_FALSE(LooseRings().empty());
    const Ref<GameObject> ring(LooseRings().front());
    Frames(5);
    holder.SetPosition({home.x - 1.0f, home.y + 0.2f, 0.0f});
    Vec2 lastLoose = ring->Position().XY();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ring->Parent() == nullptr) lastLoose = ring->Position().XY();
            return ring->Parent() != nullptr;
        },
        60));
    EXPECT_NEAR(lastLoose.x, home.x, 1e-4f);
    EXPECT_NEAR(lastLoose.y, home.y, 1e-4f);
    EXPECT_EQ(ring->Parent(), &holder);
    EXPECT_EQ(ring->LocalPosition(), (Vec3{}));

    holder.SetPosition({2.0f, 2.0f, 0.0f});
    EXPECT_NEAR(ring->Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(ring->Position().y, 2.0f, 1e-4f);
}

TEST_F(RingGenerationTest, TheSlideFlagIsDownOnlyWhileANewSetSlidesIn) {
    PlayUntilFirstSet();
    SetHolder({{BIG, 1}});
    Drop(0);
    int framesDown = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        // A drop leaves the flag up; only the next set's slide lowers it.
        EXPECT_EQ(Game().finishMoveRing, LooseRings().empty()) << "frame " << i;
        if (!Game().finishMoveRing) ++framesDown;
    }
    EXPECT_GT(framesDown, 10);
    EXPECT_TRUE(Game().finishMoveRing);
    EXPECT_FALSE(HolderChildren().empty());
}

TEST_F(RingGenerationTest, ADiscardSlidesTheSetRightFadingAndThenMakesANewOne) {
    PlayUntilFirstSet();
    PutRings(4, {{BIG, 2}});
    AddScore(100);
    const int coloursBefore = Game().initialColorNumber;
    std::vector<Ref<GameObject>> old;
    for (GameObject* ring : HolderChildren())
        old.emplace_back(*ring);
    ASSERT_FALSE(old.empty());
    const Vec2 start = Game().randomPoint->Position().XY();
    const float endX = Game().TheLeftPosition().x + 1.0f + start.x;

    Game().ChangeRing();
    EXPECT_TRUE(HolderChildren().empty());
    GameObject* carrier = old.front()->Parent();
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(carrier, Game().randomPoint.Get());
    const Ref<GameObject> carrierRef(*carrier);
    for (const Ref<GameObject>& ring : old)
        EXPECT_EQ(ring->Parent(), carrier);

    auto alpha = [&] { return old.front()->GetComponent<SpriteRenderer>()->color.a; };
    float previousAlpha = 1.0f;
    int frames = 0;
    while (carrierRef) {
        const float u = (carrierRef->Position().x - start.x) / (endX - start.x);
        EXPECT_NEAR(carrierRef->Position().y, start.y, 1e-5f);
        // Each step multiplies what the last one left.
        EXPECT_NEAR(alpha(), previousAlpha * (1.0f - u), 1e-4f) << "after " << frames << " frames";
        if (u > 0.05f && u < 0.95f) {
            EXPECT_LT(alpha(), 1.0f - u);
        }
        for (const Ref<GameObject>& ring : old) {
            EXPECT_FLOAT_EQ(ring->GetComponent<SpriteRenderer>()->color.a, alpha());
        }
        previousAlpha = alpha();
        if (u >= 1.0f) {
            EXPECT_EQ(alpha(), 0.0f);
        }
        ASSERT_LT(frames, 60);
        Frames(1);
        ++frames;
    }
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 20);
    for (const Ref<GameObject>& ring : old)
        EXPECT_FALSE(ring);
    // The new set was made in the step that ended the discard.
    EXPECT_FALSE(LooseRings().empty());

    WaitForSet();
    EXPECT_EQ(Game().initialColorNumber, coloursBefore);
    EXPECT_TRUE(Dot(4).hasBigRing);
    EXPECT_EQ(Dot(4).Object().ChildCount(), 1u);
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
}

}  // namespace

}  // namespace qv::testing
