#pragma once
// The player's statistics, each a count under its own stored key. Every
// change only adds or raises, and each is on disk when made, so a kill can
// cost at most the turn under way, never a value already shown.
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace qv {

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

    /// Adds to a stored count, held within 0 and the stored maximum; nothing for 0 or less.
    static void Add(KeyValueStore& store, const char* key, long long amount);
    /// Raises a stored count to the value when it is higher; never lowers it.
    static void Raise(KeyValueStore& store, const char* key, int value);
    /// A finished game: one more game, its score added and the best raised.
    static void RecordGame(KeyValueStore& store, int finalScore);
};

}  // namespace qv
