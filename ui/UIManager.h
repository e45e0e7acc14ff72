#pragma once
// The screen manager: main menu, gameplay display, combo banner and game-over
// display around the board; starts a game, notices its end, restarts by
// reloading the scene. Each screen manager lives for exactly one game.
#include <functional>
#include <memory>
#include <string>

#include "core/ScreensLink.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class Animator;
class GameManager;
class GameSaver;
class GameObject;
class GameServicesAccess;
class ScreenshotAccess;
class Sound;
class TextRenderer;

class UIManager : public ScreensLink {
public:
    bool showMenuAtStart = true;
    Ref<GameManager> gameManager;
    Ref<GameObject> title;
    Ref<GameObject> mainCanvas;
    Ref<GameObject> mainMenu;
    Ref<GameObject> settingsCanvas;
    /// The score; its object also carries the animator with the "NewScore" state.
    Ref<TextRenderer> txtScore;
    // txtCombo and firstLoad: see ScreensLink.
    /// "combo x" and the combo; shown and hidden through its parent object.
    Ref<TextRenderer> txtComboText;
    Ref<TextRenderer> txtBestScore;
    /// Ring changes left: the coin balance.
    Ref<TextRenderer> txtChangeRing;
    Ref<TextRenderer> txtNoMoreMoves;
    Ref<GameObject> btnChangeRing;
    Ref<GameObject> btnPause;
    Ref<GameObject> btnPlay;
    Ref<GameObject> gameOverButtons;
    /// May be absent.
    Ref<GameObject> BottomButtons;
    Ref<GameObject> blackPanel;
    /// May be absent; removed at game over.
    Ref<GameObject> gameplayBottomPanel;
    Ref<GameObject> btnWatchAd;
    Ref<GameObject> leaderboardBtn;
    Ref<GameObject> leaderboardBtn2;
    Ref<GameObject> shareUI;
    /// The screenshot preview inside the share panel: a sprite with a RectTransform.
    Ref<GameObject> sharedImage;
    /// Beyond the screen table: the game-over display's button that hides and shows
    /// the overlay; it stays out of the four elements it toggles so it can be pressed again.
    Ref<GameObject> btnReview;
    /// The final score and best of the game-over display, and its "New best!" line.
    Ref<TextRenderer> txtFinalScore;
    Ref<TextRenderer> txtNewBest;
    /// "BEST n" on the game-over display, when the game did not beat it.
    Ref<TextRenderer> txtFinalBest;

    // The cross-promotion prompt.
    std::string popUpTitle = "Vantile";
    std::string popUpMessage = "Do you want to try your strategy and problem solving skills?";
    std::string yesButton = "Download Vantile";
    std::string noButton = "No, Thanks";
    std::string vantileBundleId;

    /// The leaderboard's services and the game-over capture; owned elsewhere, may be null.
    GameServicesAccess* gameServices = nullptr;
    ScreenshotAccess* screenshots = nullptr;
    /// The gameplay track, started when a game starts.
    std::shared_ptr<Sound> music;

    /// Set by a caller who joins OnCompleteRewardedAd to the ad front's completion
    /// event: the joining (left by the handler itself) and the front's amount.
    Connection completeRewardedAd;
    int rewardedRingSwaps = 5;
    /// The coin that flies from a clearing to the counter: its texture and colour.
    std::string coinTexture;
    Color coinColor{1.0f, 0.84f, 0.31f, 1.0f};
    /// Colour and height (world units) of the floating "+N" of a clearing.
    Color floatingTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    float floatingTextHeight = 0.7f;
    /// Opacity of the change-ring button while no changes are left.
    float disabledAlpha = 0.45f;
    /// Keeps the game in progress across runs; may be absent.
    Ref<GameSaver> gameSaver;
    /// The main menu's Continue, shown only while a saved game waits; may be absent.
    Ref<GameObject> btnContinue;
    /// The line under the menu's DAILY: the streak and today's best; may be absent.
    Ref<TextRenderer> txtDaily;
    /// Lays the main menu's PLAY and CONTINUE out: CONTINUE is the primary button
    /// while a saved game waits. Set by the scene, which knows the buttons' looks.
    std::function<void(bool savedGame)> arrangeMenu;
    /// Told when the change-ring button is pressed with no coin to spend.
    std::string noCoinsMessage = "Clear 5 rings at once to earn a coin";
    /// The question PLAY asks before it drops a game in progress.
    std::string newGameTitle = "New Game";
    std::string newGameMessage = "Start a new game? The game in progress will be lost.";
    std::string newGameYes = "Yes";
    std::string newGameNo = "No";

    /// The game-over display has been scheduled for this game.
    bool HasCheckedGameOver() const { return hasCheckedGameOver_; }

    void UpdateUI();
    void OnScoreUpdated(int newScore);
    /// The main menu's play button: starts a new game; while a saved game waits it asks
    /// first, since the new game drops that one.
    void HandlePlayButtonOnPause();
    /// The main menu's DAILY: starts today's game (UTC) from the day's seed; while a
    /// saved game waits it asks first, as PLAY does, since the day's game drops that one.
    void HandleDailyButton();
    /// Starts a new game at once, dropping any saved one.
    void StartNewGame();
    /// The main menu's Continue: goes on with the saved game; does nothing when none waits.
    void HandleContinueButton();
    /// The game-over display's play-again button: reloads the scene.
    void HandlePlayButton();
    void HandleRestartButton();
    Sequence CRRestart(float delay);
    void HandlePauseButton();
    void ShowSettingsUI();
    void HideSettingsUI();
    void ShowMainUI();
    void ShowGameplayUI();
    void ShowGameOverUI();
    void ShowCombo();
    void HideCombo();
    /// Shows the "combo x" banner for the given seconds.
    void ShowComboText(float waitTime) override;
    Sequence ComboText(float waitTime);
    void HandleSoundButton();
    /// The settings panel's switches of the colour-blind symbols and of reduced motion.
    void HandleSymbolsButton();
    void HandleReduceMotionButton();
    /// The settings panel's language row: the next language, stored, shown at once.
    void HandleLanguageButton();
    void ButtonClickSound();

    /// The change-ring button: spends a coin to discard the waiting set for a new one.
    void HandleChangeRingButton();
    /// Once per turn: offers the change-ring button, or the watch-ad button when no coins are left.
    void CheckAndShowWatchAdOption() override;
    Sequence CRShowWatchAdOption(float delay);
    void ShowWatchAdButton();
    void ShowChangeRingButton();
    /// The watch-ad button: grants 5 changes at once when premium features are on.
    void WatchRewardedAd();
    void RewardAfterWatchAd(int amount);
    /// Leaves completeRewardedAd, then grants rewardedRingSwaps changes.
    void OnCompleteRewardedAd();
    /// Hides the game-over overlay to look at the board, or shows it again.
    void HandleReviewButton();
    /// Opens this app's store listing.
    void Review();
    void ShowLeaderboardUI();
    /// The cross-promotion prompt; its first button opens the other game's listing.
    void ShowVantileConfirmation();
    void OpenVantileApp();
    /// Opens the share panel with the game-over screenshot; nothing without one.
    void ShowShareUI();
    void HideShareUI();
    void ShareScreenshot();
    /// The main menu's statistics panel.
    void ShowStatsUI();
    /// Beyond the screen table: the main menu's audio window.
    void ShowAudioWindow();

    /// The pause panel's continue: the music goes on where it was held.
    void ResumeAfterPause();
    /// The review toggle's sign; only the sign is used.
    int T() const { return t_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    /// The menu's line of the day's streak and best, in the language in use.
    void ShowDailyLine();
    /// The main and gameplay displays differ only in the bottom panel.
    void ShowPlayDisplay(bool withBottomPanel);
    /// Copies the app resource template under this manager's parent, tagged, on top.
    bool OpenPanel(const std::string& name);
    void ShowChangeRingCost();
    /// Today's game: the day's seed set, then started as a new game.
    void StartDailyGame();
    /// Runs `start` at once, or on "Yes" when it would drop a saved game from the menu.
    void ConfirmNewGame(bool onMenu, const std::function<void()>& start);
    /// The floating "+N" and the coins flying to the counter.
    void ShowClearingAward(Vec3 at, int points, int coins);
    void OnFocusLost();
    void OnFocusGained();

    Ref<Animator> scoreAnimator_;
    bool hasCheckedGameOver_ = false;
    int t_ = 1;
    int bestAtStart_ = 0;
    bool pausedByFocus_ = false;
    Connection scoreUpdated_;
    Connection clearingAwarded_;
};

}  // namespace qv
