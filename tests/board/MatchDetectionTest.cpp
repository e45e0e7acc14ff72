// Match detection after a drop on the real scene: the board reads its slots
// into the model, marks the rings the model names, moves the combo count and
// records the markers with their places and angles. The rules themselves are
// the model's (tests/core/BoardModelTest.cpp).
#include <algorithm>
#include <array>

#include "tests/scenes/BoardFixture.h"

namespace qv::testing {
namespace {

using Marked = std::vector<std::pair<int, RingType>>;

struct MatchCase {
    const char* name;
    std::vector<SlotSetup> board;
    RingList holder;
    int slot;
    int comboBefore;
    int comboAfter;
    /// Slot by slot, in attachment order (the dropped rings come last in their slot).
    Marked marked;
    /// In the order they are recorded.
    std::vector<ExpectedLine> lines;
};

std::ostream& operator<<(std::ostream& os, const MatchCase& c) {
    return os << c.name;
}

const MatchCase MATCH_CASES[] = {
    {"TopRowFromNoCombo",
     {{0, {{BIG, 1}}}, {1, {{BIG, 1}}}},
     {{BIG, 1}},
     2,
     0,
     1,
     {{0, BIG}, {1, BIG}, {2, BIG}},
     {{1, 90.0f, 1}}},
    // The ring in slot 4 serves both lines and is counted once.
    {"CentreOnColumnAndDiagonal",
     {{1, {{BIG, 2}}}, {7, {{BIG, 2}}}, {0, {{NORMAL, 2}}}, {8, {{SMALL, 2}}}},
     {{BIG, 2}},
     4,
     0,
     2,
     {{0, NORMAL}, {1, BIG}, {4, BIG}, {7, BIG}, {8, SMALL}},
     {{4, 0.0f, 2}, {4, 45.0f, 2}}},
    // Two colours on one line: both clear, two markers, but the line counts once.
    {"TwoColoursOnOneLine",
     {{0, {{BIG, 1}, {SMALL, 4}}}, {1, {{BIG, 1}, {SMALL, 4}}}},
     {{BIG, 1}, {SMALL, 4}},
     2,
     1,
     2,
     {{0, BIG}, {0, SMALL}, {1, BIG}, {1, SMALL}, {2, BIG}, {2, SMALL}},
     {{1, 90.0f, 1}, {1, 90.0f, 4}}},
    {"FullOneColourSlotThatAlsoCompletesALine",
     {{0, {{BIG, 5}}}, {1, {{NORMAL, 5}}}, {2, {{BIG, 5}}}},
     {{NORMAL, 5}, {SMALL, 5}},
     2,
     0,
     2,
     {{0, BIG}, {1, NORMAL}, {2, BIG}, {2, NORMAL}, {2, SMALL}},
     {{1, 90.0f, 5}}},
    // All four lines through the centre, two colours: markers in examination order.
    {"AllFourLinesThroughTheCentre",
     {{1, {{BIG, 0}}},
      {7, {{NORMAL, 0}}},
      {0, {{SMALL, 0}}},
      {8, {{BIG, 0}}},
      {2, {{NORMAL, 1}}},
      {6, {{SMALL, 1}}},
      {3, {{BIG, 1}}},
      {5, {{NORMAL, 1}}}},
     {{BIG, 0}, {NORMAL, 1}},
     4,
     0,
     4,
     {{0, SMALL},
      {1, BIG},
      {2, NORMAL},
      {3, BIG},
      {4, BIG},
      {4, NORMAL},
      {5, NORMAL},
      {6, SMALL},
      {7, NORMAL},
      {8, BIG}},
     {{4, 0.0f, 0}, {4, 45.0f, 0}, {4, 135.0f, 1}, {4, 90.0f, 1}}},
    {"MiddleRowFromTheRight",
     {{4, {{BIG, 2}}}, {5, {{BIG, 2}}}},
     {{BIG, 2}},
     3,
     0,
     1,
     {{3, BIG}, {4, BIG}, {5, BIG}},
     {{4, 90.0f, 2}}},
    {"RightColumnFromTheBottom",
     {{2, {{BIG, 4}}}, {3, {{NORMAL, 4}}}},
     {{SMALL, 4}},
     8,
     0,
     1,
     {{2, BIG}, {3, NORMAL}, {8, SMALL}},
     {{3, 0.0f, 4}}},
    // A run of matches ends on a drop that matches nothing.
    {"NoMatchAfterARunResetsTheCombo",
     {{0, {{BIG, 1}}}, {1, {{BIG, 2}}}},
     {{BIG, 1}},
     2,
     3,
     0,
     {},
     {}},
};

class MatchDetection : public BoardFixture, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchDetection, MarksRingsCountsTheComboAndRecordsTheLines) {
    const MatchCase& c = GetParam();
    Arrange(c.board, c.holder);
    Game().combo = c.comboBefore;
    ASSERT_TRUE(DropAndEvaluate(c.slot));

    EXPECT_EQ(Board().dotIndex, c.slot);
    EXPECT_EQ(Board().PreviousCombo(), c.comboBefore);
    EXPECT_EQ(Game().combo, c.comboAfter);
    EXPECT_EQ(MarkedRings(), c.marked);
    // The clearing collected exactly the marked rings in the same frame.
    EXPECT_EQ(Board().ListDestroyRing().size(), c.marked.size());
    std::vector<Line> expected;
    for (const ExpectedLine& e : c.lines)
        expected.push_back(MakeExpectedLine(e));
    EXPECT_EQ(Board().ListLine(), expected);
}

INSTANTIATE_TEST_SUITE_P(Drops, MatchDetection, ::testing::ValuesIn(MATCH_CASES),
                         [](const ::testing::TestParamInfo<MatchCase>& p) {
                             return std::string(p.param.name);
                         });

using MatchDetectionScene = BoardFixture;

TEST_F(MatchDetectionScene, TheComboGrowsOverConsecutiveMatchingDropsAndEndsOnAMiss) {
    Arrange({{0, {{BIG, 1}}}, {1, {{BIG, 1}}}}, {{BIG, 1}});
    ASSERT_TRUE(DropAndEvaluate(2));
    EXPECT_EQ(Game().combo, 1);
    ASSERT_TRUE(WaitForNextSet());

    Arrange({{6, {{NORMAL, 2}}}, {7, {{NORMAL, 2}}}}, {{NORMAL, 2}});
    ASSERT_TRUE(DropAndEvaluate(8));
    EXPECT_EQ(Game().combo, 2);
    ASSERT_TRUE(WaitForNextSet());
    EXPECT_EQ(Score(), 1 * 3 + 2 * 3);

    SetHolder({{SMALL, 3}});
    ASSERT_TRUE(DropAndEvaluate(4));
    EXPECT_EQ(Game().combo, 0);
    EXPECT_TRUE(MarkedRings().empty());
    EXPECT_TRUE(Board().ListLine().empty());
    EXPECT_TRUE(Board().ListDestroyRing().empty());
}

TEST_F(MatchDetectionScene, ARejectedDropRunsNoEvaluation) {
    Arrange({{0, {{BIG, 1}}}, {1, {{BIG, 1}}}, {2, {{BIG, 3}}}}, {{BIG, 1}});
    Game().combo = 2;
    Board().dotIndex = 7;
    const int dropsBefore = SoundCount("dropRing");

    Drop(2);  // slot 2 already holds a big ring
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        ASSERT_FALSE(Game().finishDrop) << "frame " << i;
    }
    EXPECT_EQ(Game().combo, 2);
    EXPECT_EQ(Board().dotIndex, 7);
    EXPECT_EQ(SoundCount("dropRing"), dropsBefore);
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
    EXPECT_TRUE(MarkedRings().empty());
    EXPECT_EQ(RingsIn(2).size(), 1u);
    EXPECT_EQ(HolderRings(), 1);
}

TEST_F(MatchDetectionScene, TheEvaluationRunsAlsoWhileThePauseIsOn) {
    Arrange({{0, {{BIG, 1}}}, {1, {{BIG, 1}}}}, {{BIG, 1}});
    Drop(2);
    Game().isPaused = true;
    ASSERT_TRUE(RunUntil([&] { return Board().finishCheckAfterDestroy; }, 60));
    EXPECT_EQ(Game().combo, 1);
    EXPECT_TRUE(Dot(2).isEmptyRing);
    // The game core waits for the pause to end before it takes the turn back.
    Frames(5);
    EXPECT_TRUE(Board().finishCheckAfterDestroy);
    Game().isPaused = false;
    Frames(1);
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
}

TEST_F(MatchDetectionScene, EachSlotKnowsItsBoardIndex) {
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Dot(i).dotIndex, i);
}

TEST_F(MatchDetectionScene, MarkerAnglesFollowTheMiddleSlotAndForTheCentreTheFirst) {
    struct AngleCase {
        int first;
        int second;
        float angle;
    };
    const AngleCase cases[] = {
        {0, 1, 90.0f}, {6, 7, 90.0f},  {0, 5, 0.0f},  {2, 3, 0.0f},  {1, 4, 0.0f},
        {0, 4, 45.0f}, {2, 4, 135.0f}, {3, 4, 90.0f}, {8, 4, 45.0f}, {5, 4, 45.0f},
    };
    for (const AngleCase& c : cases) {
        const std::size_t before = Board().ListLine().size();
        Board().AddForListLine(c.first, c.second, c.first % 7);
        ASSERT_EQ(Board().ListLine().size(), before + 1) << c.first << "-" << c.second;
        EXPECT_EQ(Board().ListLine().back(), MakeExpectedLine({c.second, c.angle, c.first % 7}))
            << c.first << "-" << c.second;
    }
}

TEST_F(MatchDetectionScene, AMarkerIsRecordedOncePerLineAndColour) {
    // A marker is the same only when place, angle and colour all agree.
    Board().AddForListLine(0, 1, 2);
    Board().AddForListLine(0, 1, 2);
    EXPECT_EQ(Board().ListLine().size(), 1u);
    Board().AddForListLine(2, 1, 2);  // same middle, colour and angle: the same marker
    EXPECT_EQ(Board().ListLine().size(), 1u);
    Board().AddForListLine(0, 1, 3);  // another colour
    EXPECT_EQ(Board().ListLine().size(), 2u);
    Board().AddForListLine(1, 4, 2);  // another place
    EXPECT_EQ(Board().ListLine().size(), 3u);
    Board().AddForListLine(0, 4, 2);  // the same place at another angle
    EXPECT_EQ(Board().ListLine().size(), 4u);
    Board().AddForListLine(8, 4, 2);  // that place and angle again
    EXPECT_EQ(Board().ListLine().size(), 4u);
    // Colours differing in one channel only are other colours.
    Game().ringColors[3].a = Game().ringColors[2].a;
    Game().ringColors[3].r = Game().ringColors[2].r;
    Game().ringColors[3].g = Game().ringColors[2].g;
    Game().ringColors[3].b = Game().ringColors[2].b + 0.01f;
    Board().AddForListLine(8, 4, 3);
    EXPECT_EQ(Board().ListLine().size(), 5u);
}

}  // namespace
}  // namespace qv::testing
