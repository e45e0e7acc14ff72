// A drop's whole outcome on the plain model: what clears, the markers in the
// order they are drawn, the combo after the drop and what it pays. A fixture is
// nine short strings (the rings of slots 0..8 in placement order, "B1" a big
// ring of colour 1), the board as it stands once the dropped rings are in.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/BoardModel.h"

namespace qv {
namespace {

using Texts = std::array<std::string, BoardModel::SLOT_COUNT>;
using LineRecord = std::array<int, 3>;  // first slot, middle slot, colour

std::vector<LineRecord> LinesOf(const DropOutcome& outcome) {
    std::vector<LineRecord> lines;
    for (const auto& m : outcome.lines)
        lines.push_back({m.firstDot, m.secondDot, m.color});
    return lines;
}

int MarkedIn(const DropOutcome& outcome) {
    int count = 0;
    for (const auto& slot : outcome.marked) {
        for (bool marked : slot)
            count += marked ? 1 : 0;
    }
    return count;
}

struct OutcomeCase {
    const char* name;
    Texts board;
    int slot;
    int comboBefore;
    int cleared;
    int combo;
    int score;
    int coins;
    std::vector<LineRecord> lines;
};

const Texts TOP_ROW{"B1", "B1", "B1", "", "", "", "", "", ""};
// Column 1 4 7 and diagonal 0 4 8 in colour 2 through the centre.
const Texts COLUMN_AND_DIAGONAL{"N2", "B2", "", "", "B2", "", "", "B2", "S2"};
// All four lines through the centre: 1 4 7 and 0 4 8 in colour 0, 2 4 6 and 3 4 5 in colour 1.
const Texts FOUR_LINES{"S0", "B0", "N1", "B1", "B0 N1", "N1", "S1", "N0", "B0"};

const OutcomeCase OUTCOME_CASES[] = {
    // The combo steps: a miss ends the run, each matched line and a one-colour slot add one,
    // and the score counts the combo after the drop.
    {"a miss ends a run", {"B1", "B2", "", "", "", "", "", "", ""}, 1, 3, 0, 0, 0, 0, {}},
    {"a miss with no run", {"B1", "", "", "", "", "", "", "", ""}, 0, 0, 0, 0, 0, 0, {}},
    {"one line starts a run", TOP_ROW, 2, 0, 3, 1, 3, 0, {{0, 1, 1}}},
    {"one line on a run of one", TOP_ROW, 2, 1, 3, 2, 6, 0, {{0, 1, 1}}},
    {"one line on a run of two", TOP_ROW, 2, 2, 3, 3, 9, 0, {{0, 1, 1}}},
    {"two lines at once", COLUMN_AND_DIAGONAL, 4, 0, 5, 2, 10, 1, {{1, 4, 2}, {0, 4, 2}}},
    {"two lines on a run", COLUMN_AND_DIAGONAL, 4, 1, 5, 3, 15, 1, {{1, 4, 2}, {0, 4, 2}}},
    {"two lines on a run of two", COLUMN_AND_DIAGONAL, 4, 2, 5, 4, 20, 1, {{1, 4, 2}, {0, 4, 2}}},
    {"one-colour slot alone", {"", "", "", "", "B6 N6 S6", "", "", "", ""}, 4, 1, 3, 2, 6, 0, {}},
    {"three colours in a slot clear nothing",
     {"", "", "", "", "B6 N6 S1", "", "", "", ""},
     4,
     2,
     0,
     0,
     0,
     0,
     {}},
    // The slot's three rings each make a triple with the row; the row is one marker.
    {"one-colour slot completing a line",
     {"B5", "N5", "B5 N5 S5", "", "", "", "", "", ""},
     2,
     0,
     5,
     2,
     10,
     1,
     {{0, 1, 5}}},
    {"all four lines through the centre, in the centre's order",
     FOUR_LINES,
     4,
     0,
     10,
     4,
     40,
     2,
     {{1, 4, 0}, {0, 4, 0}, {2, 4, 1}, {3, 4, 1}}},
    // The coins: one per five rings started, none below five.
    {"four rings earn no coin",
     {"B0 N0", "B0", "B0", "", "", "", "", "", ""},
     2,
     0,
     4,
     1,
     4,
     0,
     {{0, 1, 0}}},
    {"five rings earn one coin",
     {"B0 N0", "B0 N0", "B0", "", "", "", "", "", ""},
     2,
     0,
     5,
     1,
     5,
     1,
     {{0, 1, 0}}},
    {"six rings earn two coins",
     {"B0 N0", "B0 N0", "B0 N0", "", "", "", "", "", ""},
     2,
     0,
     6,
     1,
     6,
     2,
     {{0, 1, 0}}},
    {"eleven rings earn three coins",
     {"S0", "B0 S0", "N1", "B1", "B0 N1", "N1", "S1", "N0", "B0"},
     4,
     0,
     11,
     4,
     44,
     3,
     {{1, 4, 0}, {0, 4, 0}, {2, 4, 1}, {3, 4, 1}}},
    // A match elsewhere on the board is not this drop's and pays nothing.
    {"only lines through the receiving slot",
     {"B1", "B1", "B1", "", "", "", "N2", "", ""},
     6,
     2,
     0,
     0,
     0,
     0,
     {}},
};

TEST(DropOutcome, ClearsScoresAndPaysAsTheRulesSay) {
    for (const OutcomeCase& c : OUTCOME_CASES) {
        SCOPED_TRACE(c.name);
        const DropOutcome outcome = BoardModel::Parse(c.board).OutcomeOfDrop(c.slot, c.comboBefore);
        EXPECT_EQ(outcome.cleared, c.cleared);
        EXPECT_EQ(MarkedIn(outcome), c.cleared);
        EXPECT_EQ(outcome.combo, c.combo);
        EXPECT_EQ(outcome.score, c.score);
        EXPECT_EQ(outcome.coins, c.coins);
        EXPECT_EQ(LinesOf(outcome), c.lines);
    }
}

TEST(DropOutcome, TheMarksAreTheEvaluationsMarks) {
    for (const OutcomeCase& c : OUTCOME_CASES) {
        SCOPED_TRACE(c.name);
        const BoardModel board = BoardModel::Parse(c.board);
        EXPECT_EQ(board.OutcomeOfDrop(c.slot, c.comboBefore).marked,
                  board.EvaluateDrop(c.slot).marked);
    }
}

TEST(DropOutcome, EveryLineClearsFromEachOfItsSlots) {
    for (const auto& line : BoardModel::LINES) {
        for (int slot : line) {
            Texts texts;
            for (int s : line)
                texts[static_cast<std::size_t>(s)] = s == slot ? "S3" : "B3";
            SCOPED_TRACE("line " + std::to_string(line[0]) + std::to_string(line[1]) +
                         std::to_string(line[2]) + " dropped on " + std::to_string(slot));
            const DropOutcome outcome = BoardModel::Parse(texts).OutcomeOfDrop(slot, 1);
            EXPECT_EQ(LinesOf(outcome), (std::vector<LineRecord>{{line[0], line[1], 3}}));
            EXPECT_EQ(outcome.cleared, 3);
            for (int s : line)
                EXPECT_EQ(outcome.marked[static_cast<std::size_t>(s)], std::vector<bool>{true});
            EXPECT_EQ(outcome.combo, 2);
            EXPECT_EQ(outcome.score, 6);
            EXPECT_EQ(outcome.coins, 0);
        }
    }
}

TEST(DropOutcome, CoinsAreOnePerFiveRingsStartedFromFiveUp) {
    const std::array<std::array<int, 2>, 10> table{
        {{0, 0}, {1, 0}, {4, 0}, {5, 1}, {6, 2}, {9, 2}, {10, 2}, {11, 3}, {15, 3}, {16, 4}}};
    for (const auto& [cleared, coins] : table)
        EXPECT_EQ(BoardModel::CoinsFor(cleared), coins) << cleared << " rings";
}

TEST(DropOutcome, AnUnknownSlotEndsTheRunAndPaysNothing) {
    const BoardModel board = BoardModel::Parse(TOP_ROW);
    for (int slot : {-1, 9}) {
        const DropOutcome outcome = board.OutcomeOfDrop(slot, 4);
        EXPECT_EQ(outcome.combo, 0) << slot;
        EXPECT_EQ(outcome.cleared, 0) << slot;
        EXPECT_EQ(outcome.score, 0) << slot;
        EXPECT_TRUE(outcome.lines.empty()) << slot;
    }
}

}  // namespace
}  // namespace qv
