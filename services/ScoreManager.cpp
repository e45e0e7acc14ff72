#include "services/ScoreManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "services/StoredSettings.h"
#include "services/TurnTransaction.h"

namespace qv {

void ScoreManager::Awake() {
    // A second copy does nothing more: it never starts.
    ClaimSingleInstance(*this, instance_);
}

void ScoreManager::Start() {
    Reset();
}

void ScoreManager::Reset() {
    score_ = 0;
    highScore_ = ReadStoredCount(GetEngine(), HIGHSCORE, 0);
    hasNewHighScore_ = false;
}

void ScoreManager::RestoreScore(int score) {
    score_ = score;
    hasNewHighScore_ = false;
    ScoreUpdated.Raise(score_);
}

void ScoreManager::AddScore(int amount) {
    score_ = SaturatingAdd(score_, amount);
    // Listeners see the new score with the best score as it was before it.
    ScoreUpdated.Raise(score_);
    if (score_ > highScore_) {
        UpdateHighScore(score_);
        hasNewHighScore_ = true;
    } else {
        hasNewHighScore_ = false;
    }
}

void ScoreManager::UpdateHighScore(int newHighScore) {
    newHighScore = std::min(newHighScore, MAX_STORED_COUNT);
    if (newHighScore <= highScore_) return;
    // What is stored may be higher than what this run read (an older build, an edited
    // file): the write never lowers it.
    const int stored = StoredSettings(GetEngine()).GetInt(HIGHSCORE, 0);
    highScore_ = stored > newHighScore && stored <= MAX_STORED_COUNT ? stored : newHighScore;
    // Reached in a turn, the best is stored with that turn's board.
    TurnTransaction::Of(GetEngine()).SetInt(HIGHSCORE, highScore_);
    HighscoreUpdated.Raise(highScore_);
}

}  // namespace qv
