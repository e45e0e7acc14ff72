#pragma once
// The game services as the game uses them: sign-in, leaderboard score report
// and load, the leaderboard display and achievement unlocks. Reports and
// unlocks take no completion handler; the game reads no result from them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/StaticEvent.h"

namespace qv {

class GameServices {
public:
    /// Raised each time the player signs in to the game services.
    static inline StaticEvent<> UserAuthenticated;

    /// Called later (never inside the load call) with the leaderboard's name and the
    /// signed-in player's score on it, or none.
    using ScoreLoaded =
        std::function<void(const std::string& leaderboard, std::optional<std::int64_t> score)>;

    virtual ~GameServices() = default;
    virtual bool SignedIn() const = 0;
    /// Starts signing in when not signed in; UserAuthenticated is raised once it succeeds.
    virtual void Authenticate() = 0;
    virtual void ReportScore(std::int64_t score, const std::string& leaderboard) = 0;
    virtual void LoadPlayerScore(const std::string& leaderboard, ScoreLoaded handler) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void UnlockAchievement(const std::string& achievement) = 0;
    /// True while the leaderboard display stands over the game.
    virtual bool LeaderboardShown() const { return false; }
    virtual void HideLeaderboardUI() {}
};

}  // namespace qv
