/*
 * Reads the statistics from the store and changes them through the turn's transaction. Read sees
 * only what is stored, while Add and Raise start from the value an open turn already holds, so
 * several changes in one turn build on each other.
 */
#include "services/PlayStats.h"

#include <variant>

#include "platform/engine/Engine.h"
#include "services/StoredSettings.h"
#include "services/TurnTransaction.h"

namespace qv {

namespace {

// An out-of-range count reads as 0 and nothing is written, so Read leaves damaged values in place.
int Count(const KeyValueStore& store, const char* key) {
    const int value = store.GetInt(key, 0);
    return value >= 0 && value <= MAX_STORED_COUNT ? value : 0;
}

// The count as the turn has it so far: its own held value, else the stored one. A
// damaged stored count reads as 0 and is first kept aside under KEY.damaged, as the
// coins and the best score keep theirs.
int CountToChange(Engine& engine, const char* key) {
    const TurnTransaction& turn = TurnTransaction::Of(engine);
    // With 10 stored, adding 3 twice in one open turn must give 16: the second Add finds the 13
    // held here.
    if (turn.IsOpen()) {
        const auto held = turn.Held().find(key);
        if (held != turn.Held().end() && held->second) {
            if (const int* value = std::get_if<int>(&*held->second)) return *value;
        }
    }
    const KeyValueStore& store = StoredSettings(engine);
    const int value = store.GetInt(key, 0);
    if (value >= 0 && value <= MAX_STORED_COUNT) return value;
    const std::string aside = std::string(key) + ".damaged";
    // The first damaged value set aside is kept; a later one does not replace it.
    if (!store.HasKey(aside)) TurnTransaction::Of(engine).SetInt(aside, value);
    return 0;
}

}  // namespace

PlayStats PlayStats::Read(const KeyValueStore& store) {
    PlayStats stats;
    stats.gamesPlayed = Count(store, GAMES_KEY);
    stats.totalScore = Count(store, TOTAL_SCORE_KEY);
    stats.bestScore = Count(store, BEST_SCORE_KEY);
    stats.bestCombo = Count(store, BEST_COMBO_KEY);
    stats.ringsCleared = Count(store, RINGS_KEY);
    stats.coinsEarned = Count(store, COINS_EARNED_KEY);
    stats.coinsSpent = Count(store, COINS_SPENT_KEY);
    stats.bestStreak = Count(store, BEST_STREAK_KEY);
    return stats;
}

void PlayStats::Add(Engine& engine, const char* key, long long amount) {
    if (amount <= 0) return;
    TurnTransaction::Of(engine).SetInt(key, SaturatingAdd(CountToChange(engine, key), amount));
}

void PlayStats::Raise(Engine& engine, const char* key, int value) {
    if (value > CountToChange(engine, key)) {
        // Capped because a count above the maximum would read back as damaged.
        TurnTransaction::Of(engine).SetInt(key,
                                           value < MAX_STORED_COUNT ? value : MAX_STORED_COUNT);
    }
}

// A final score of 0 still counts as a game, but leaves the total and the best as they are.
void PlayStats::RecordGame(Engine& engine, int finalScore) {
    Add(engine, GAMES_KEY, 1);
    Add(engine, TOTAL_SCORE_KEY, finalScore);
    Raise(engine, BEST_SCORE_KEY, finalScore);
}

}  // namespace qv
