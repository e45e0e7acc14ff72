/*
 * Listens for score and game state changes while enabled, and asks the game services to unlock the
 * achievements whose score lies between the last update and this one. The last score is kept
 * between updates and goes back to zero when play begins.
 */
#include "ui/AchievementUnlocker.h"

#include <set>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/services/GameServices.h"
#include "services/ScoreManager.h"

namespace qv {

void AchievementUnlocker::Awake() {
    ClaimSingleInstance(*this, instance_);
}

void AchievementUnlocker::OnEnable() {
    scoreUpdated_ = ScoreManager::ScoreUpdated.Join([this](int score) { OnScoreUpdated(score); });
    gameStateChanged_ = GameManager::GameStateChanged.Join(
        [this](GameState newState, GameState oldState) { OnGameStateChanged(newState, oldState); });
}

void AchievementUnlocker::OnDisable() {
    scoreUpdated_.Leave();
    gameStateChanged_.Leave();
}

void AchievementUnlocker::OnGameStateChanged(GameState newState, GameState /*oldState*/) {
    if (newState == GameState::Playing) previousScore_ = 0;
}

void AchievementUnlocker::OnScoreUpdated(int score) {
    const int previous = previousScore_;
    // Stored even while disabled, so switching unlocking back on does not bring up scores passed
    // in the meantime.
    previousScore_ = score;
    if (disable) return;
    GameServices* services = GetEngine().Service<GameServices>();
    std::set<int> seen;
    for (const ScoreAchievement& entry : achievements) {
        // Later entries with a value already met are not looked at.
        if (!seen.insert(entry.scoreToUnlock).second) continue;
        // Going from 8 to 13 reaches 10; going on from 10 to 13 does not reach it again.
        const bool reached = previous < entry.scoreToUnlock && entry.scoreToUnlock <= score;
        if (!reached || entry.achievementName.empty()) continue;
        if (services != nullptr) services->UnlockAchievement(entry.achievementName);
    }
}

}  // namespace qv
