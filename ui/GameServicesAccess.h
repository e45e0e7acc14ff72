#pragma once
// What the screens ask of the game services (leaderboard sign-in and display),
// as a narrow interface the services implement from their own layer.
namespace qv {

class GameServicesAccess {
public:
    virtual ~GameServicesAccess() = default;
    /// True once the services are signed in and ready.
    virtual bool IsInitialized() const = 0;
    /// Starts signing in; the result arrives later.
    virtual void Initialize() = 0;
    /// Shows the leaderboard display; only called once initialised.
    virtual void ShowLeaderboardUI() = 0;
};

}  // namespace qv
