#pragma once
// Posts the final score of every game to the leaderboard, and when the
// player signs in to the game services, reconciles the stored best score
// with the player's leaderboard score, whichever side is behind.
#include <cstdint>
#include <optional>
#include <string>

#include "core/GameState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class ScoreReporter : public Component {
public:
    static ScoreReporter* Instance() { return instance_.Get(); }

    /// Switches the automatic reports off.
    bool disable = false;
    /// The leaderboard as declared with the game services.
    std::string leaderboardName = "Score";

    void OnGameStateChanged(GameState newState, GameState oldState);
    void OnUserAuthenticated();
    /// May come after a scene load: it uses only the score service and this instance.
    void OnLeaderboardScoreLoaded(const std::string& name, std::optional<std::int64_t> score);
    void ReportScore(int score, const std::string& name);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Ref<ScoreReporter> instance_;
    Connection gameStateChanged_;
    Connection userAuthenticated_;
};

}  // namespace qv
