#pragma once
// How new rings are dealt, as arithmetic on a random source:
// which set comes next, each ring's colour, and when a colour joins the game.
// GameManager deals through these functions, and a program without the scene
// can deal the same rings from the same seed (the qv_rules library).
//
// The scene deals from a generator of its own (Engine::dealing), which nothing
// else draws from: the bursts and the camera shake draw from the engine's other
// one, so a game replays from its seed and moves alone (GameReplay).
#include <array>
#include <vector>

#include "core/BoardModel.h"

namespace qv {

class Random;

class RingGeneration {
public:
    /// The set codes the board can take (BoardModel::CandidateSets on its sizes).
    static std::vector<int> CandidatesOf(const BoardModel& board);
    /// Which of `count` candidates is dealt: one draw, none when count is 0 or less.
    static int DrawCandidate(int count, Random& random);
    /// A new ring's colour: uniform over the first `colours` of a table of `tableSize`
    /// (never beyond the table); one draw, none when nothing is left to choose from.
    static int DrawColour(int colours, int tableSize, Random& random);
    /// After a turn ended on `score`: once the score passes `counter`, one colour more (while
    /// the table has a colour beyond them) and the counter moves on by `step`.
    static void GrowColours(int score, int step, int tableSize, int& counter, int& colours);

    /// The rings of the next set for a board, larger size first, each with its colour;
    /// empty when no slot takes any set (the game is over). Draws as the scene does.
    static std::vector<Ring> Deal(const BoardModel& board, int colours, int tableSize,
                                  Random& random);
};

}  // namespace qv
