/*
 * Moves the player between menu, play, pause and game over by showing and hiding scene objects.
 * Start sets up the menu; a new, daily or continued game leaves it, and from then on Update copies
 * score and coins to the texts each frame and watches for the end. The final display follows one
 * second after game over, and a restart reloads the scene instead of resetting this object. The
 * pause button and a lost focus share one handler, with gameManager->isPaused as their common
 * state.
 */
#include "ui/UIManager.h"

#include <cstdint>
#include <string>

#include "board/DotManager.h"
#include "board/GameSaver.h"
#include "core/AdsEvent.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Canvas.h"
#include "services/CoinManager.h"
#include "services/DailyPuzzle.h"
#include "services/LanguageSetting.h"
#include "services/PlayerOptions.h"
#include "services/ScoreManager.h"
#include "services/SoundManager.h"
#include "services/StoredSettings.h"
#include "services/Utilities.h"
#include "ui/ScreenElements.h"

namespace qv {

using namespace screens;

// Both handlers capture this object, so the connections are kept as members for OnDisable to
// leave; otherwise an event could call into a manager that is no longer active.
void UIManager::OnEnable() {
    scoreUpdated_ = ScoreManager::ScoreUpdated.Join([this](int s) { OnScoreUpdated(s); });
    clearingAwarded_ = DotManager::ClearingAwarded.Join(
        [this](Vec3 at, int points, int coins) { ShowClearingAward(at, points, coins); });
}

void UIManager::OnDisable() {
    scoreUpdated_.Leave();
    clearingAwarded_.Leave();
}

void UIManager::ShowClearingAward(Vec3 at, int points, int coins) {
    Engine& engine = GetEngine();
    GameObject& floating = engine.CreateObject("FloatingScore");
    // The text starts 0.4 above the clearing and rises by 1.1 over 0.9 s, so it ends 1.5 above it.
    floating.SetPosition({at.x, at.y + 0.4f, 0.0f});
    TextRenderer& text = floating.AddComponent<TextRenderer>();
    text.text = "+" + std::to_string(points);
    text.height = floatingTextHeight;
    text.color = floatingTextColor;
    text.order = 200;
    Ref<GameObject> rising(floating);
    Ref<TextRenderer> label(text);
    const Color colour = floatingTextColor;
    engine.tweens.Value(floating, 0.0f, 1.0f, 0.9f, [rising, label, at, colour](float t) {
        // The tween works on references, since the object can be removed, by a scene reload for
        // instance, before the last step.
        if (!rising || !label) return;
        rising->SetPosition({at.x, at.y + 0.4f + 1.1f * t, 0.0f});
        // Full opacity for the first half, then a linear fade: at t = 0.75 the factor is 2 - 1.5 =
        // 0.5, and at t = 1 it is 0. The factor multiplies the configured alpha, so a translucent
        // colour keeps its own maximum.
        label->color = colour.WithAlpha(colour.a * (t < 0.5f ? 1.0f : 2.0f - 2.0f * t));
    });
    engine.Remove(floating, 0.9);

    // The coins fly to the counter they add to.
    GameObject* counter = txtChangeRing ? &txtChangeRing->Object() : nullptr;
    const Canvas* canvas = counter ? Canvas::Of(*counter) : nullptr;
    const Camera* camera = engine.MainCamera();
    // The points are already on their way here, so without coins, a canvas or a camera only the
    // flying coins are left out.
    if (coins <= 0 || canvas == nullptr || camera == nullptr) return;
    const Vec2 screen = canvas->ScreenPointOf(*counter);
    // The counter sits on a canvas and the coins in the world, so its place is converted through
    // screen coordinates to give the coins a world target.
    const Vec3 target = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    for (int i = 0; i < coins; ++i) {
        GameObject& coin = engine.CreateObject("FlyingCoin");
        // Below the points, so the two never cover each other.
        coin.SetPosition({at.x + 0.3f * static_cast<float>(i), at.y - 0.6f, 0.0f});
        SpriteRenderer& sprite = coin.AddComponent<SpriteRenderer>();
        sprite.texture = coinTexture;
        sprite.size = {0.5f, 0.5f};
        sprite.color = coinColor;
        sprite.order = 210;
        // Flight and removal both take 0.6 s, so a coin vanishes as it reaches the counter. Coins
        // start 0.3 apart, at x, x + 0.3 and x + 0.6 for three of them, and arrive together.
        engine.tweens.MoveTo(coin, {target.x, target.y, 0.0f}, 0.6f, Ease::IN_OUT_QUAD);
        engine.Remove(coin, 0.6);
    }
}

// Only the animation hangs on the event; the number itself is written by Update.
void UIManager::OnScoreUpdated(int /*newScore*/) {
    if (scoreAnimator_) scoreAnimator_->Play("NewScore");
}

void UIManager::Start() {
    // Must be read before play raises the high score, because ShowGameOverUI compares against it.
    // With 900 here and a final score of 950, the high score is 950 too, and only this older value
    // shows that 950 is a new best. It stays 0 without a score manager.
    if (const ScoreManager* score = ScoreManager::Instance()) bestAtStart_ = score->HighScore();
    if (txtScore) scoreAnimator_ = Ref<Animator>(txtScore->Object().GetComponent<Animator>());
    SetShown(mainMenu, showMenuAtStart);
    const bool premium = gameManager && gameManager->enablePremiumFeatures;
    SetShown(leaderboardBtn, premium);
    SetShown(leaderboardBtn2, premium);
    SetShown(shareUI, false);
    SetShown(gameOverButtons, false);
    SetShown(btnWatchAd, false);
    // One answer serves both the Continue button and the menu layout, so the two cannot disagree.
    const bool saved = gameSaver && gameSaver->HasSavedGame();
    SetShown(btnContinue, saved);
    if (arrangeMenu) arrangeMenu(saved);
    ShowMainUI();
    firstLoad = false;
    if (GameObject* best = GetEngine().Find("MMBestScore")) {
        if (auto* text = best->GetComponent<TextRenderer>()) {
            text->text =
                std::to_string(StoredSettings(GetEngine()).GetInt(ScoreManager::HIGHSCORE, 0));
        }
    } else {
        GetEngine().log.Error("no MMBestScore object on the scene; the menu shows no best score");
    }
    ShowDailyLine();
}

// The date is taken anew on each call, because both the streak and the best are asked for that
// day. It runs at start and again after a language change.
void UIManager::ShowDailyLine() {
    const std::string today = DailyPuzzle::Today(GetEngine());
    const DailyPuzzle daily(StoredSettings(GetEngine()));
    SetText(txtDaily,
            TrFormat("streak {0}   |   today's best {1}",
                     {std::to_string(daily.Streak(today)), std::to_string(daily.Best(today))}));
}

void UIManager::Update() {
    const InputState& input = GetEngine().Input();
    // Loss is handled before gain, so if both arrive in one frame, a game paused by the loss stays
    // paused. Both come before the gameManager check below, as the music has to follow the focus
    // even without a game.
    if (input.focusLost) OnFocusLost();
    if (input.focusGained) OnFocusGained();
    if (const ScoreManager* score = ScoreManager::Instance()) {
        SetText(txtScore, std::to_string(score->Score()));
        SetText(txtBestScore, std::to_string(score->HighScore()));
    }
    SetText(txtChangeRing, std::to_string(Coins()));
    ShowChangeRingCost();
    if (!gameManager) return;
    // While the banner pops with the combo, it alone tells it; the badge takes over after.
    const GameObject* banner = txtComboText ? txtComboText->Object().Parent() : nullptr;
    const bool bannerShown = banner != nullptr && banner->ActiveSelf();
    // A combo of 1 is not announced; from 2 on the badge shows "x2", "x3" and so forth, once the
    // banner is down.
    if (gameManager->combo >= 2 && !bannerShown) {
        ShowCombo();
    } else {
        HideCombo();
    }
    // gameOver stays set from frame to frame, so the flag makes sure the display is scheduled
    // once. Nothing here clears it; the reload brings a new manager with the flag unset.
    if (gameManager->gameOver && !hasCheckedGameOver_) {
        hasCheckedGameOver_ = true;
        Invoke(&UIManager::ShowGameOverUI, 1.0);
    }
}

void UIManager::ShowChangeRingCost() {
    // At 0 the button stays (its presses do nothing) but reads as spent.
    GameObject* button = btnChangeRing.Get();
    if (button == nullptr) return;
    // Set every frame from the current balance, so the button brightens again as soon as a coin
    // comes in.
    const float alpha = Coins() > 0 ? 1.0f : disabledAlpha;
    for (auto* sprite : {button->GetComponent<SpriteRenderer>()}) {
        if (sprite) sprite->color.a = alpha;
    }
    for (GameObject* child : button->Children()) {
        if (auto* text = child->GetComponent<TextRenderer>()) text->color.a = alpha;
    }
}

void UIManager::ShowCombo() {
    if (!txtCombo || !gameManager) return;
    txtCombo->Object().SetActive(true);
    txtCombo->text = "x" + std::to_string(gameManager->combo);
}

void UIManager::HideCombo() {
    SetShown(txtCombo, false);
}

// Takes down the overlay that ShowGameOverUI puts up and brings back the play controls, so an
// element added to one of the two usually needs its counterpart in the other.
void UIManager::ShowPlayDisplay(bool withBottomPanel) {
    SetShown(title, false);
    SetShown(gameOverButtons, false);
    SetShown(blackPanel, false);
    SetShown(btnPlay, false);
    SetShown(txtNoMoreMoves, false);
    SetShown(btnWatchAd, false);
    SetShown(btnReview, false);
    if (txtComboText && txtComboText->Object().Parent()) {
        txtComboText->Object().Parent()->SetActive(false);
    }
    if (withBottomPanel) SetShown(gameplayBottomPanel, true);
    // Shown only until the next Update, which hides it again while the combo is below 2.
    SetShown(txtCombo, true);
    SetShown(txtScore, true);
    SetShown(btnChangeRing, true);
    SetShown(btnPause, true);
    AdsEvent::ShowBannerAd.Raise();
}

void UIManager::ShowMainUI() {
    // The menu is silent; a reload from a finished game lands here.
    if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
    ShowPlayDisplay(false);
}

void UIManager::ShowGameplayUI() {
    ShowPlayDisplay(true);
}

void UIManager::ShowGameOverUI() {
    SetShown(gameOverButtons, true);
    SetShown(blackPanel, true);
    SetShown(btnPlay, true);
    SetShown(btnWatchAd, false);
    SetShown(txtNoMoreMoves, true);
    SetShown(btnReview, true);
    if (const ScoreManager* score = ScoreManager::Instance()) {
        SetText(txtFinalScore, std::to_string(score->Score()));
        // The best was raised to this score as it was made: a tie with an older best is no news.
        const bool newBest = score->Score() > 0 && score->Score() >= score->HighScore() &&
                             score->Score() > bestAtStart_;
        SetShown(txtNewBest, newBest);
        SetText(txtFinalBest, TrFormat("BEST {0}", {std::to_string(score->HighScore())}));
        SetShown(txtFinalBest, !newBest);
    }
    if (GameObject* panel = gameplayBottomPanel.Get()) {
        Engine& engine = GetEngine();
        // Removal at 0.4 s leaves the 0.2 s slide time to finish. Afterwards the reference is
        // empty, which is why other users of the panel test it first.
        engine.Remove(*panel, 0.4);
        engine.tweens.LocalYTo(*panel, -300.0f, 0.2f);
    }
    SetShown(btnChangeRing, false);
    SetShown(btnPause, false);
    AdsEvent::ShowInterstitialAd.Raise();
}

void UIManager::UpdateUI() {
    Tweens& tweens = GetEngine().tweens;
    if (GameObject* buttons = BottomButtons.Get()) tweens.LocalYTo(*buttons, -93.0f, 0.3f);
    if (GameObject* panel = gameplayBottomPanel.Get()) tweens.LocalYTo(*panel, -84.0f, 0.3f);
}

void UIManager::HandlePlayButtonOnPause() {
    // Away from the menu this is false, and ConfirmNewGame then starts the game without asking.
    const bool onMenu = mainMenu && mainMenu->ActiveSelf();
    // The answer may come long after this call, so the callback holds a Ref and does nothing if
    // the manager has gone.
    Ref<UIManager> self(this);
    ConfirmNewGame(onMenu, [self] {
        if (!self) return;
        // An empty date marks an ordinary game; a date left from a daily game would make this one
        // count as daily.
        if (self->gameManager) self->gameManager->dailyDate.clear();
        self->StartNewGame();
    });
}

void UIManager::HandleDailyButton() {
    if (!gameManager || !mainMenu || !mainMenu->ActiveSelf()) return;
    Ref<UIManager> self(this);
    ConfirmNewGame(true, [self] {
        if (self) self->StartDailyGame();
    });
}

void UIManager::StartDailyGame() {
    if (!gameManager) return;
    Engine& engine = GetEngine();
    const std::string today = DailyPuzzle::Today(engine);
    // Date, record and seed must all be in place before StartNewGame, which starts the dealing
    // sequence. The record and the dealing get the same seed, or a replay would deal different
    // sets.
    gameManager->dailyDate = today;
    // The day's sets, whoever plays them: the deal starts from the day's seed, and the
    // record says so, so a score service replays the same deal.
    const std::uint64_t seed = DailyPuzzle::Seed(today);
    gameManager->gameRecord = GameRecord{seed, {}};
    engine.dealing.Seed(seed);
    engine.log.Debug("daily game of " + today);
    StartNewGame();
}

void UIManager::ConfirmNewGame(bool onMenu, const std::function<void()>& start) {
    // With nothing to lose, start runs before this function returns; otherwise it runs later, from
    // the alert's callback, or not at all.
    if (!onMenu || !gameSaver || !gameSaver->HasSavedGame()) {
        start();
        return;
    }
    // "No", the answer that keeps the game, is the emphasised one and the back key's.
    Alert* alert =
        alerts::Show(GetEngine(), newGameTitle, newGameMessage, newGameYes, newGameNo, 1);
    // If no alert could be shown, nothing starts and the saved game is kept.
    if (alert == nullptr) return;
    // The callback copies start, because the parameter is a reference that may not outlive this
    // call. Index 0 is newGameYes, the first button passed above; any other index keeps the saved
    // game.
    alert->OnComplete([start](int index) {
        if (index == 0) start();
    });
}

void UIManager::StartNewGame() {
    // The old save goes before the new game's sequence starts, so the discard cannot hit anything
    // the new game saves.
    if (gameSaver) gameSaver->Discard();
    SetShown(mainMenu, false);
    if (gameManager) StartSequence(gameManager->CRStartGame());
    SetShown(mainCanvas, true);
    SetShown(gameplayBottomPanel, true);
    if (gameManager) gameManager->isPaused = false;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(music, true);
}

void UIManager::HandleContinueButton() {
    if (!gameManager || !gameSaver || !mainMenu || !mainMenu->ActiveSelf()) return;
    // Restoring comes before any screen change, so a failure leaves the player on the menu.
    if (!gameSaver->Continue()) {
        // Set aside as damaged after all: a new game is what is left to offer.
        SetShown(btnContinue, false);
        if (arrangeMenu) arrangeMenu(false);
        return;
    }
    SetShown(mainMenu, false);
    SetShown(mainCanvas, true);
    SetShown(gameplayBottomPanel, true);
    gameManager->isPaused = false;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(music, true);
    // The offer is normally made once per turn, and a restored game resumes in the middle of one,
    // so it is made here.
    CheckAndShowWatchAdOption();
}

void UIManager::HandlePlayButton() {
    if (firstLoad) {
        ShowGameplayUI();
        firstLoad = false;
    } else {
        StartSequence(CRRestart(0.0f));
    }
}

void UIManager::HandleRestartButton() {
    StartSequence(CRRestart(0.2f));
}

// Reloading the active scene replaces all its objects, this manager included, so no per-game field
// has to be reset by hand. Nothing may use this object after the load.
Sequence UIManager::CRRestart(float delay) {
    co_await WaitSeconds(delay);
    Engine& engine = GetEngine();
    engine.LoadScene(engine.ActiveSceneName());
}

// Returns false, with nothing created, when the template is missing or empty, so callers can hold
// back steps that rely on the panel's own close button.
bool UIManager::OpenPanel(const std::string& name) {
    Engine& engine = GetEngine();
    const Template* recipe = engine.LoadResource(name);
    if (recipe == nullptr || !*recipe) {
        engine.log.Error("no panel template " + name + " among the app resources");
        return false;
    }
    GameObject* parent = Object().Parent();
    // Without a parent the panel is created at the origin and stands on its own.
    GameObject& panel =
        engine.Instantiate(*recipe, parent ? parent->Position() : Vec3{}, 0.0f, parent);
    panel.SetLocalPosition({});
    panel.tag = name;
    panel.SetAsLastSibling();
    return true;
}

void UIManager::HandlePauseButton() {
    // Without the panel there would be no continue: the game would stay paused for good.
    if (!OpenPanel("PauseWindow")) return;
    AdsEvent::HideBannerAd.Raise();
    if (gameManager) gameManager->isPaused = true;
    if (SoundManager* sound = SoundManager::Instance()) sound->PauseMusic();
}

void UIManager::ShowSettingsUI() {
    OpenPanel("SettingsWindow");
    AdsEvent::HideBannerAd.Raise();
}

// The banner is hidden only if the panel opened, since it is the panel's close that asks for the
// banner again.
void UIManager::ShowStatsUI() {
    if (OpenPanel("StatsWindow")) AdsEvent::HideBannerAd.Raise();
}

void UIManager::ShowAudioWindow() {
    OpenPanel("AudioWindow");
}

void UIManager::ResumeAfterPause() {
    pausedByFocus_ = false;
    if (SoundManager* sound = SoundManager::Instance()) sound->ResumeMusic();
}

void UIManager::OnFocusLost() {
    // The music stops on every loss of focus, on the menu and at game over as well; only the pause
    // panel depends on a game being played.
    if (SoundManager* sound = SoundManager::Instance()) sound->PauseMusic();
    const bool playing =
        gameManager && gameManager->GetGameState() == GameState::Playing && !gameManager->gameOver;
    // Once: a second loss while the panel is up opens no second one.
    if (!playing || gameManager->isPaused) return;
    HandlePauseButton();
    // Read back instead of set to true, because HandlePauseButton leaves the game running when its
    // panel cannot be opened.
    pausedByFocus_ = gameManager->isPaused;
}

void UIManager::OnFocusGained() {
    // A paused game waits for the player's continue; only music held by the loss
    // alone (at game over, say) goes on.
    if (gameManager && gameManager->isPaused) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->ResumeMusic();
}

void UIManager::HideSettingsUI() {
    SetShown(settingsCanvas, false);
}

void UIManager::ShowComboText(float waitTime) {
    StartSequence(ComboText(waitTime));
}

Sequence UIManager::ComboText(float waitTime) {
    GameObject* banner = txtComboText ? txtComboText->Object().Parent() : nullptr;
    if (txtComboText && gameManager) {
        // The combo is read when the banner appears, so the text keeps that number for the whole
        // wait.
        txtComboText->text = TrFormat("combo x{0}", {std::to_string(gameManager->combo)});
    }
    // The scene may be reloaded during the wait, so the banner is held by a Ref and tested again
    // before it is hidden.
    Ref<GameObject> bannerRef(banner);
    if (banner) {
        // Reduced motion: the banner stands at its full size instead of popping in; it
        // shows for as long either way.
        const bool still = PlayerOptions::Of(GetEngine()).ReduceMotion();
        if (auto* pop = banner->GetComponent<Animator>()) pop->SetEnabled(!still);
        // With its animator off, the banner would keep whatever scale the last pop left it at, so
        // full size is set explicitly.
        if (still) banner->SetLocalScale({1.0f, 1.0f, 1.0f});
        banner->SetActive(true);
    }
    co_await WaitSeconds(waitTime);
    if (bannerRef) bannerRef->SetActive(false);
}

void UIManager::HandleSoundButton() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleMute();
}

void UIManager::HandleSymbolsButton() {
    PlayerOptions& options = PlayerOptions::Of(GetEngine());
    options.SetSymbols(!options.Symbols());
}

void UIManager::HandleReduceMotionButton() {
    PlayerOptions& options = PlayerOptions::Of(GetEngine());
    options.SetReduceMotion(!options.ReduceMotion());
}

void UIManager::HandleLanguageButton() {
    // The language has to change first, because ShowDailyLine composes its text in the language
    // current at that moment.
    ChooseLanguage(GetEngine(), NextLanguage(language::Current()));
    // The composed lines are this manager's; the fixed labels followed by themselves.
    ShowDailyLine();
}

void UIManager::ButtonClickSound() {
    Utilities::ButtonClickSound();
}

}  // namespace qv
