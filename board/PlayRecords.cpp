#include "board/PlayRecords.h"

#include "board/DotManager.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "services/CoinManager.h"
#include "services/DailyPuzzle.h"
#include "services/PlayStats.h"
#include "services/ScoreManager.h"
#include "services/StoredSettings.h"

namespace qv {

void PlayRecords::Start() {
    // The coin service has read its stored balance by now: it starts before us.
    const CoinManager* coins = CoinManager::Instance();
    lastCoins_ = coins ? coins->Coins() : 0;
}

void PlayRecords::OnEnable() {
    clearingAwarded_ = DotManager::ClearingAwarded.Join([this](Vec3, int points, int) {
        const int combo = gameManager ? gameManager->combo : 0;
        if (combo < 1) return;
        Engine& engine = GetEngine();
        // A clearing scores the combo times the rings it takes.
        PlayStats::Add(engine, PlayStats::RINGS_KEY, points / combo);
        PlayStats::Raise(engine, PlayStats::BEST_COMBO_KEY, combo);
    });
    coinsUpdated_ = CoinManager::CoinsUpdated.Join([this](int balance) {
        Engine& engine = GetEngine();
        if (balance > lastCoins_)
            PlayStats::Add(engine, PlayStats::COINS_EARNED_KEY, balance - lastCoins_);
        if (balance < lastCoins_)
            PlayStats::Add(engine, PlayStats::COINS_SPENT_KEY, lastCoins_ - balance);
        lastCoins_ = balance;
    });
}

void PlayRecords::OnDisable() {
    clearingAwarded_.Leave();
    coinsUpdated_.Leave();
}

double PlayRecords::SecondsUntilDue() const {
    return gameManager && gameManager->gameOver && !recorded_ ? 0.0 : NEVER_DUE;
}

void PlayRecords::Update() {
    if (!gameManager || !gameManager->gameOver || recorded_) return;
    recorded_ = true;
    const ScoreManager* score = ScoreManager::Instance();
    const int final = score ? score->Score() : 0;
    Engine& engine = GetEngine();
    // Held with the game's last turn, which the game saver commits with the drop of the
    // saved game in this same frame (it comes after us).
    PlayStats::RecordGame(engine, final);
    if (!gameManager->dailyDate.empty()) {
        // Written at once; recording the same day's end twice changes nothing.
        const int streak =
            DailyPuzzle(StoredSettings(engine)).RecordFinished(gameManager->dailyDate, final);
        PlayStats::Raise(engine, PlayStats::BEST_STREAK_KEY, streak);
    }
}

}  // namespace qv
