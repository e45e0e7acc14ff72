// The rules of the board on the plain model: a fixture is nine short strings
// (the rings of slots 0..8 in placement order, "B1" a big ring of colour 1).
#include "core/BoardModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

using Texts = std::array<std::string, BoardModel::SLOT_COUNT>;
/// (slot, ring position in the slot) of every marked ring, slot by slot.
using Marks = std::vector<std::pair<int, int>>;
using LineRecord = std::array<int, 3>;  // first slot, middle slot, colour

Marks MarksOf(const DropEvaluation& drop) {
    Marks marks;
    for (int s = 0; s < BoardModel::SLOT_COUNT; ++s) {
        const auto& slot = drop.marked[static_cast<std::size_t>(s)];
        for (std::size_t k = 0; k < slot.size(); ++k) {
            if (slot[k]) marks.emplace_back(s, static_cast<int>(k));
        }
    }
    return marks;
}

std::vector<LineRecord> LinesOf(const DropEvaluation& drop) {
    std::vector<LineRecord> lines;
    for (const auto& m : drop.lineMatches)
        lines.push_back({m.firstDot, m.secondDot, m.color});
    return lines;
}

struct DropCase {
    const char* name;
    Texts board;  // after the drop: the dropped rings come last in their slot
    int slot;
    int comboStep;
    Marks marked;
    std::vector<LineRecord> lines;
};

const DropCase DROP_CASES[] = {
    {"top row",
     {"B1", "B1", "B1", "", "", "", "", "", ""},
     2,
     1,
     {{0, 0}, {1, 0}, {2, 0}},
     {{0, 1, 1}}},
    // The centre ring serves two lines and is marked once.
    {"centre on column and diagonal",
     {"N2", "B2", "", "", "B2", "", "", "B2", "S2"},
     4,
     2,
     {{0, 0}, {1, 0}, {4, 0}, {7, 0}, {8, 0}},
     {{1, 4, 2}, {0, 4, 2}}},
    {"left column is 0 5 6",
     {"B3", "", "", "", "", "B3", "B3", "", ""},
     0,
     1,
     {{0, 0}, {5, 0}, {6, 0}},
     {{0, 5, 3}}},
    {"0 3 6 is no line", {"B3", "", "", "B3", "", "", "B3", "", ""}, 0, 0, {}, {}},
    {"two colours on one line count once",
     {"B1 S4", "B1 S4", "B1 S4", "", "", "", "", "", ""},
     2,
     1,
     {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
     {{0, 1, 1}, {0, 1, 4}}},
    // Both rings of the colour in slot 0 are marked; each triple is recorded.
    {"two rings of the colour in one slot",
     {"B0 N0", "S0", "B0", "", "", "", "", "", ""},
     2,
     1,
     {{0, 0}, {0, 1}, {1, 0}, {2, 0}},
     {{0, 1, 0}, {0, 1, 0}}},
    {"one-colour slot that also completes a line",
     {"B5", "N5", "B5 N5 S5", "", "", "", "", "", ""},
     2,
     2,
     {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}},
     // One triple per ring of slot 2; the board keeps one marker of them.
     {{0, 1, 5}, {0, 1, 5}, {0, 1, 5}}},
    {"one-colour slot alone",
     {"", "", "", "", "B6 N6 S6", "", "", "", ""},
     4,
     1,
     {{4, 0}, {4, 1}, {4, 2}},
     {}},
    {"three colours in a slot are no one-colour slot",
     {"", "", "", "", "B6 N6 S1", "", "", "", ""},
     4,
     0,
     {},
     {}},
    {"all four lines through the centre",
     {"S0", "B0", "N1", "B1", "B0 N1", "N1", "S1", "N0", "B0"},
     4,
     4,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {5, 0}, {6, 0}, {7, 0}, {8, 0}},
     {{1, 4, 0}, {0, 4, 0}, {2, 4, 1}, {3, 4, 1}}},
    {"anti-diagonal from a corner",
     {"", "", "B3", "", "S3", "", "N3", "", ""},
     6,
     1,
     {{2, 0}, {4, 0}, {6, 0}},
     {{2, 4, 3}}},
    {"main diagonal from a corner",
     {"B3", "", "", "", "S3", "", "", "", "N3"},
     8,
     1,
     {{0, 0}, {4, 0}, {8, 0}},
     {{0, 4, 3}}},
    {"middle row from the right",
     {"", "", "", "B2", "B2", "B2", "", "", ""},
     3,
     1,
     {{3, 0}, {4, 0}, {5, 0}},
     {{3, 4, 2}}},
    {"right column from the bottom",
     {"", "", "B4", "N4", "", "", "", "", "S4"},
     8,
     1,
     {{2, 0}, {3, 0}, {8, 0}},
     {{2, 3, 4}}},
    // A match elsewhere on the board is not this drop's business.
    {"only lines through the receiving slot count",
     {"B1", "B1", "B1", "", "", "", "N2", "", ""},
     6,
     0,
     {},
     {}},
};

TEST(BoardModelDrop, MarksTheMatchedRingsRecordsTheLinesAndStepsTheCombo) {
    for (const DropCase& c : DROP_CASES) {
        SCOPED_TRACE(c.name);
        const DropEvaluation drop = BoardModel::Parse(c.board).EvaluateDrop(c.slot);
        EXPECT_EQ(drop.ComboStep(), c.comboStep);
        EXPECT_EQ(MarksOf(drop), c.marked);
        EXPECT_EQ(drop.MarkedCount(), static_cast<int>(c.marked.size()));
        EXPECT_EQ(LinesOf(drop), c.lines);
    }
}

TEST(BoardModelDrop, AnEmptyOrUnknownSlotMatchesNothing) {
    const BoardModel board = BoardModel::Parse({"B1", "B1", "B1", "", "", "", "", "", ""});
    for (int slot : {-1, 9}) {
        const DropEvaluation drop = board.EvaluateDrop(slot);
        EXPECT_EQ(drop.ComboStep(), 0) << slot;
        EXPECT_EQ(drop.MarkedCount(), 0) << slot;
    }
}

TEST(BoardModelLines, TheLinesAreTheRowsColumnsAndDiagonalsOfTheGridWithTheMiddleSecond) {
    // Where each slot sits (row, column); the middle row runs the other way.
    const std::array<std::pair<int, int>, 9> at{
        {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}};
    std::set<std::set<int>> distinct;
    for (const auto& line : BoardModel::LINES) {
        const auto [r0, c0] = at[static_cast<std::size_t>(line[0])];
        const auto [r1, c1] = at[static_cast<std::size_t>(line[1])];
        const auto [r2, c2] = at[static_cast<std::size_t>(line[2])];
        // Equal steps: three in a straight line of the grid, the second between the others.
        EXPECT_EQ(r1 - r0, r2 - r1) << line[0] << line[1] << line[2];
        EXPECT_EQ(c1 - c0, c2 - c1) << line[0] << line[1] << line[2];
        distinct.insert({line[0], line[1], line[2]});
    }
    // A 3x3 grid has exactly eight straight lines of three.
    EXPECT_EQ(distinct.size(), 8u);
}

TEST(BoardModelLines, EachSlotExaminesEveryLineThroughItOnce) {
    for (int slot = 0; slot < 9; ++slot) {
        const auto& through = BoardModel::LinesThrough(slot);
        std::size_t containing = 0;
        for (const auto& line : BoardModel::LINES) {
            if (std::find(line.begin(), line.end(), slot) == line.end()) continue;
            ++containing;
            EXPECT_EQ(std::count(through.begin(), through.end(), line), 1) << "slot " << slot;
        }
        EXPECT_EQ(through.size(), containing) << "slot " << slot;
    }
    EXPECT_TRUE(BoardModel::LinesThrough(9).empty());
    EXPECT_TRUE(BoardModel::LinesThrough(-1).empty());
}

constexpr Sizes NONE{};
constexpr Sizes B{true, false, false};
constexpr Sizes N{false, true, false};
constexpr Sizes S{false, false, true};
constexpr Sizes BN{true, true, false};
constexpr Sizes BS{true, false, true};
constexpr Sizes NS{false, true, true};
constexpr Sizes ALL{true, true, true};

TEST(BoardModelFits, ASetFitsWhereNoneOfItsSizesIsTaken) {
    // For the sets B, N, S, B+N, B+S, N+S and no ring at all.
    const Sizes sets[7] = {B, N, S, BN, BS, NS, NONE};
    const std::pair<Sizes, const char*> slots[] = {
        {NONE, "1111111"}, {B, "0110011"},  {N, "1010101"},  {S, "1101001"},
        {BN, "0010001"},   {BS, "0100001"}, {NS, "1000001"}, {ALL, "0000000"}};
    for (const auto& [slot, accepted] : slots) {
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(BoardModel::Fits(slot, sets[i]), accepted[static_cast<std::size_t>(i)] == '1')
                << "slot " << accepted << ", set " << i;
        }
    }
}

TEST(BoardModelSets, CandidatesAreTheSetsThatFitSomeSlotInOrderOfFirstFinding) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Sizes>> slots;  // the slots not listed are full
        std::vector<int> candidates;
    };
    const Case cases[] = {
        {"first slot empty", {{0, NONE}}, {1, 2, 3, 4, 5, 6}},
        {"big only", {{0, B}}, {2, 3, 6}},
        {"normal only", {{0, N}}, {1, 3, 5}},
        {"small only", {{0, S}}, {1, 2, 4}},
        {"big and normal", {{4, BN}}, {3}},
        {"big and small", {{4, BS}}, {2}},
        {"normal and small", {{8, NS}}, {1}},
        {"two slots add only new codes", {{0, B}, {1, N}}, {2, 3, 6, 1, 5}},
        // An empty slot brings every code; what lies after it is not read.
        {"an empty slot ends the walk", {{0, BS}, {1, NONE}, {2, B}}, {2, 1, 3, 4, 5, 6}},
        {"a full board has none", {}, {}},
    };
    for (const Case& c : cases) {
        std::array<Sizes, BoardModel::SLOT_COUNT> held;
        held.fill(ALL);
        for (const auto& [slot, sizes] : c.slots)
            held[static_cast<std::size_t>(slot)] = sizes;
        EXPECT_EQ(BoardModel::CandidateSets(held), c.candidates) << c.name;
    }
}

TEST(BoardModelSets, EachCodeNamesOneOrTwoRingsOfDifferentSizesLargerFirst) {
    using T = RingType;
    const std::vector<T> expected[6] = {{T::BIG_RING},
                                        {T::NORMAL_RING},
                                        {T::SMALL_RING},
                                        {T::BIG_RING, T::NORMAL_RING},
                                        {T::BIG_RING, T::SMALL_RING},
                                        {T::NORMAL_RING, T::SMALL_RING}};
    for (int code = 1; code <= 6; ++code)
        EXPECT_EQ(BoardModel::RingsOfSet(code), expected[code - 1]) << code;
    EXPECT_TRUE(BoardModel::RingsOfSet(0).empty());
    EXPECT_TRUE(BoardModel::RingsOfSet(7).empty());
}

}  // namespace
}  // namespace qv
