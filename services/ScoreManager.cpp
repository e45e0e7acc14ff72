#include "services/ScoreManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "services/StoredSettings.h"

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
    highScore_ = StoredSettings(GetEngine()).GetInt(HIGHSCORE, 0);
    hasNewHighScore_ = false;
}

void ScoreManager::RestoreScore(int score) {
    score_ = score;
    hasNewHighScore_ = false;
    ScoreUpdated.Raise(score_);
}

void ScoreManager::AddScore(int amount) {
    score_ += amount;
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
    if (newHighScore <= highScore_) return;
    highScore_ = newHighScore;
    StoredSettings(GetEngine()).SetInt(HIGHSCORE, highScore_);
    HighscoreUpdated.Raise(highScore_);
}

}  // namespace qv
