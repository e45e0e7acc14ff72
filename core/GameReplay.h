#pragma once
// A whole game replayed from its record on the rules alone: the sets dealt
// from the seed as the game deals them (RingGeneration), each move checked and
// played out by the board model (its drop outcome), and the score and coins
// they give. No engine, no scene: the score service runs this for every
// submitted game.
#include <string>
#include <vector>

#include "core/BoardModel.h"
#include "core/GameRecord.h"

namespace qv {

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
