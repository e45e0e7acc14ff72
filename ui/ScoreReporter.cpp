/*
 * Listens for two static events while enabled. A change to GameOver posts the current score; a
 * sign-in requests the player's leaderboard score, whose reply is compared with the stored best so
 * that the lower side is brought up. `disable` is tested when either event arrives, not when the
 * reply does.
 */
#include "ui/ScoreReporter.h"

#include <climits>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/services/GameServices.h"
#include "services/ScoreManager.h"
#include "services/StoredSettings.h"

namespace qv {

void ScoreReporter::Awake() {
    ClaimSingleInstance(*this, instance_);
}

void ScoreReporter::OnEnable() {
    userAuthenticated_ = GameServices::UserAuthenticated.Join([this] { OnUserAuthenticated(); });
    gameStateChanged_ = GameManager::GameStateChanged.Join(
        [this](GameState newState, GameState oldState) { OnGameStateChanged(newState, oldState); });
}

// Both handlers capture a bare `this`, so they have to leave the static events before the
// component goes away.
void ScoreReporter::OnDisable() {
    userAuthenticated_.Leave();
    gameStateChanged_.Leave();
}

void ScoreReporter::OnGameStateChanged(GameState newState, GameState /*oldState*/) {
    if (newState != GameState::GameOver || disable) return;
    if (const ScoreManager* score = ScoreManager::Instance()) {
        ReportScore(score->Score(), leaderboardName);
    }
}

void ScoreReporter::ReportScore(int score, const std::string& name) {
    // Without a game service the score is dropped here; it is not queued for a later attempt.
    if (GameServices* services = GetEngine().Service<GameServices>()) {
        services->ReportScore(static_cast<std::int64_t>(score), name);
    }
}

void ScoreReporter::OnUserAuthenticated() {
    if (disable) return;
    GameServices* services = GetEngine().Service<GameServices>();
    if (services == nullptr) return;
    // The reply may outlive this scene; the weak handle tells whether the reporter is still here.
    Ref<ScoreReporter> self(this);
    services->LoadPlayerScore(leaderboardName,
                              [self](const std::string& name, std::optional<std::int64_t> score) {
                                  if (ScoreReporter* reporter = self.Get()) {
                                      reporter->OnLeaderboardScoreLoaded(name, score);
                                  }
                              });
}

void ScoreReporter::OnLeaderboardScoreLoaded(const std::string& /*name*/,
                                             std::optional<std::int64_t> score) {
    // An empty reply means no score was obtained, so neither side is touched; it is not treated as
    // zero.
    if (!score) return;
    ScoreManager* scores = ScoreManager::Instance();
    if (scores == nullptr) return;
    // The leaderboard keeps 64 bits, the best score 32 and the settings no more than
    // MAX_STORED_COUNT: a larger value is held at that top rather than wrapped into a
    // negative best.
    int v = 0;
    if (*score > MAX_STORED_COUNT || *score < INT_MIN) {
        v = *score > MAX_STORED_COUNT ? MAX_STORED_COUNT : INT_MIN;
        GetEngine().log.Debug("OnLeaderboardScoreLoaded: score " + std::to_string(*score) +
                              " is out of range; taken as " + std::to_string(v));
    } else {
        v = static_cast<int>(*score);
    }
    // A stored best of 120 against a loaded 90 posts 120; against a loaded 200 it passes 200 to
    // UpdateHighScore; equal values do nothing.
    const int highScore = scores->HighScore();
    if (highScore > v) {
        ReportScore(highScore, leaderboardName);
    } else if (highScore < v) {
        scores->UpdateHighScore(v);
    }
}

}  // namespace qv
