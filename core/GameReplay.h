#pragma once
// A whole game replayed from its record on the board model alone: the sets
// dealt from the seed as the game deals them, each move checked by the rules,
// and the score and coins the rules give. No engine, no scene: the score
// service runs this for every submitted game, and the game deals through the
// same DealSet so the two cannot drift apart.
#include <string>
#include <vector>

#include "core/BoardModel.h"
#include "core/GameRecord.h"

namespace qv {

class Random;

/// The numbers a game is played with; the scene's values must equal these for its
/// games to replay (the scene tests check that).
struct GameRules {
    /// Colours in play when a game starts.
    static constexpr int FIRST_COLOR_COUNT = 4;
    /// Each time the score passes the next multiple of this, one colour more.
    static constexpr int SCORE_PER_NEW_COLOR = 45;
    /// Colours in the game's table; play never grows past one below it.
    static constexpr int COLOR_TABLE_SIZE = 7;
};

/// Draws the next waiting set the way the game does: one of the candidate set codes,
/// then a colour per ring among the first `colorCount`. Empty when there is no candidate.
std::vector<Ring> DealSet(Random& dealing, const std::vector<int>& candidates, int colorCount);

/// The candidate set codes for a board as generation sees it.
std::vector<int> CandidatesOf(const BoardModel& board);

struct ReplayResult {
    /// Every move was one the rules take.
    bool valid = false;
    /// Why not, naming the move (1-based); empty when valid.
    std::string reason;
    int score = 0;
    int coins = 0;
    int drops = 0;
    int changes = 0;
    /// The last deal found no slot for any set.
    bool gameOver = false;
};

/// Replays the record from the start of a game.
ReplayResult Replay(const GameRecord& record);

}  // namespace qv
