#pragma once
// The screen manager: main menu, gameplay display, combo banner and game-over
// display around the board; starts a game, notices its end, restarts by
// reloading the scene. Each screen manager lives for exactly one game.
#include <string>

#include "core/ScreensLink.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class Animator;
class GameManager;
class GameObject;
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

    /// The game-over display has been scheduled for this game.
    bool HasCheckedGameOver() const { return hasCheckedGameOver_; }

    void UpdateUI();
    void OnScoreUpdated(int newScore);
    /// The main menu's play button: starts the game.
    void HandlePlayButtonOnPause();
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
    void ButtonClickSound();

    /// The change-ring button: spends a coin to discard the waiting set for a new one.
    void HandleChangeRingButton();
    /// Once per turn: offers the change-ring button, or the watch-ad button when no coins are left.
    void CheckAndShowWatchAdOption() override;
    Sequence CRShowWatchAdOption(float delay);
    void ShowWatchAdButton();
    void ShowChangeRingButton();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    /// The main and gameplay displays differ only in the bottom panel.
    void ShowPlayDisplay(bool withBottomPanel);
    void OpenPanel(const std::string& name);

    Ref<Animator> scoreAnimator_;
    bool hasCheckedGameOver_ = false;
    Connection scoreUpdated_;
};

}  // namespace qv
