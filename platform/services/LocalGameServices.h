#pragma once
// The game services of a machine without the platform's: one local player.
//   [X] sign-in: the player is signed in shortly after start and UserAuthenticated is raised
//   [X] every reported score is kept with its date; the player's score is their best
//   [X] the player's score loads with a later callback (a frame or more after the call)
//   [X] achievements unlock once and stay unlocked; a toast shows the new one's title
//   [X] the leaderboard display: an overlay with the top scores and dates, the best one
//       highlighted, closed by its button or the back key
//   [X] with a score service set (OnlineBoards), "Global" and "Daily" tabs beside
//       "Mine": every player's boards and the player's place, "…" while they load,
//       an offline line when the service does not answer; without one, no tabs
//   [ ] no friends or other time-span filters
// The records live in GameServicesTables: the settings database, or memory.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/services/GameServices.h"
#include "platform/services/OnlineBoards.h"
#include "platform/storage/GameServicesTables.h"

namespace qv {

class GameObject;

class LocalGameServices : public Component, public GameServices {
public:
    /// Game seconds from start to the sign-in.
    float signInDelay = 0.5f;
    /// Game seconds from a load request to its callback.
    float loadDelay = 0.1f;
    /// The leaderboard the display shows.
    std::string displayedLeaderboard = "Score";
    /// Rows the display shows.
    int displayedRows = 10;
    /// Titles of the achievements by name, as declared for the build; the name when missing.
    std::map<std::string, std::string> achievementTitles;
    /// Shows a short message (the achievement toast); nothing when unset.
    std::function<void(const std::string& text)> showToast;
    /// Local date and time of a record; the wall clock when unset.
    std::function<std::string()> clock;

    /// Takes the records to keep; call before the first frame.
    void UseTables(std::shared_ptr<GameServicesTables> tables) { tables_ = std::move(tables); }
    const GameServicesTables& Tables() const { return *tables_; }

    bool SignedIn() const override { return signedIn_; }
    void Authenticate() override;
    void ReportScore(std::int64_t score, const std::string& leaderboard) override;
    void LoadPlayerScore(const std::string& leaderboard, ScoreLoaded handler) override;
    void ShowLeaderboardUI() override;
    void UnlockAchievement(const std::string& achievement) override;

    /// True while the leaderboard display stands.
    bool LeaderboardShown() const override { return static_cast<bool>(overlay_); }
    void HideLeaderboardUI() override;

    enum class Tab { MINE, GLOBAL, DAILY };
    /// Shows a tab of the display; the online ones only when a service is set.
    void ShowTab(Tab tab);
    /// "mine", "global" or "daily" while the display stands; empty otherwise.
    std::string LeaderboardTab() const;

    double SecondsUntilDue() const override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SignIn();
    std::string Now() const;
    OnlineBoards* Online() const;
    void BuildBody();
    void BuildMine(GameObject& body, float top);
    void BuildOnline(GameObject& body, float top, OnlineBoard board);
    void PaintTabs();

    std::shared_ptr<GameServicesTables> tables_;
    bool signedIn_ = false;
    bool signingIn_ = false;
    Ref<GameObject> overlay_;
    Ref<GameObject> panel_;
    Ref<GameObject> body_;
    Ref<GameObject> tabs_[3];
    Tab tab_ = Tab::MINE;
    /// The online view's version the body was built from.
    std::uint64_t shownVersion_ = 0;
};

}  // namespace qv
