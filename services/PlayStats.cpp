#include "services/PlayStats.h"

#include "services/StoredSettings.h"

namespace qv {

namespace {

int Count(const KeyValueStore& store, const char* key) {
    const int value = store.GetInt(key, 0);
    return value >= 0 && value <= MAX_STORED_COUNT ? value : 0;
}

// The count about to be written over; a damaged one is first kept aside under
// KEY.damaged, as the coins and the best score keep theirs.
int CountToChange(KeyValueStore& store, const char* key) {
    const int value = store.GetInt(key, 0);
    if (value >= 0 && value <= MAX_STORED_COUNT) return value;
    const std::string aside = std::string(key) + ".damaged";
    if (!store.HasKey(aside)) store.SetInt(aside, value);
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

void PlayStats::Add(KeyValueStore& store, const char* key, long long amount) {
    if (amount <= 0) return;
    store.SetInt(key, SaturatingAdd(CountToChange(store, key), amount));
}

void PlayStats::Raise(KeyValueStore& store, const char* key, int value) {
    if (value > CountToChange(store, key)) {
        store.SetInt(key, value < MAX_STORED_COUNT ? value : MAX_STORED_COUNT);
    }
}

void PlayStats::RecordGame(KeyValueStore& store, int finalScore) {
    Add(store, GAMES_KEY, 1);
    Add(store, TOTAL_SCORE_KEY, finalScore);
    Raise(store, BEST_SCORE_KEY, finalScore);
}

}  // namespace qv
