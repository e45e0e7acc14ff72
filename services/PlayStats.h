#pragma once
// The player's statistics, each a count under its own stored key. Every
// change only adds or raises, and goes through the turn's transaction: a
// turn's figures are committed with its saved game, so a kill costs at most
// the turn under way (which the resumed game plays again), never a value
// already stored, and no turn is counted twice.
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace qv {

class Engine;

struct PlayStats {
    static constexpr const char* GAMES_KEY = "Stats.GamesPlayed";
    static constexpr const char* TOTAL_SCORE_KEY = "Stats.TotalScore";
    static constexpr const char* BEST_SCORE_KEY = "Stats.BestScore";
    static constexpr const char* BEST_COMBO_KEY = "Stats.BestCombo";
    static constexpr const char* RINGS_KEY = "Stats.RingsCleared";
    static constexpr const char* COINS_EARNED_KEY = "Stats.CoinsEarned";
    static constexpr const char* COINS_SPENT_KEY = "Stats.CoinsSpent";
    static constexpr const char* BEST_STREAK_KEY = "Stats.BestStreak";

    /// Finished games.
    int gamesPlayed = 0;
    /// The final scores of those games added up (held at the stored maximum).
    int totalScore = 0;
    int bestScore = 0;
    int bestCombo = 0;
    int ringsCleared = 0;
    int coinsEarned = 0;
    int coinsSpent = 0;
    /// The longest run of days with a finished daily game.
    int bestStreak = 0;

    /// The stored statistics; a missing or damaged count reads as 0.
    static PlayStats Read(const KeyValueStore& store);
    /// The whole-number average of the finished games' scores, 0 before the first.
    int AverageScore() const { return gamesPlayed > 0 ? totalScore / gamesPlayed : 0; }

    /// Adds to a count, held within 0 and the stored maximum; nothing for 0 or less.
    static void Add(Engine& engine, const char* key, long long amount);
    /// Raises a count to the value when it is higher; never lowers it.
    static void Raise(Engine& engine, const char* key, int value);
    /// A finished game: one more game, its score added and the best raised.
    static void RecordGame(Engine& engine, int finalScore);
};

}  // namespace qv
