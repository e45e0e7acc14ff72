#include "ui/UIManager.h"

#include <string>

#include "core/AdsEvent.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/TextRenderer.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "services/SoundManager.h"
#include "services/StoredSettings.h"

namespace qv {

namespace {
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void SetShown(const Ref<TextRenderer>& text, bool shown) {
    if (text) text->Object().SetActive(shown);
}
bool Hidden(const Ref<GameObject>& object) {
    return object && !object->ActiveSelf();
}
void SetText(const Ref<TextRenderer>& text, const std::string& value) {
    if (text) text->text = value;
}
int Coins() {
    const CoinManager* coins = CoinManager::Instance();
    return coins ? coins->Coins() : 0;
}
}  // namespace

void UIManager::OnEnable() {
    scoreUpdated_ = ScoreManager::ScoreUpdated.Join([this](int s) { OnScoreUpdated(s); });
}

void UIManager::OnDisable() {
    scoreUpdated_.Leave();
}

void UIManager::OnScoreUpdated(int /*newScore*/) {
    if (scoreAnimator_) scoreAnimator_->Play("NewScore");
}

void UIManager::Start() {
    if (txtScore) scoreAnimator_ = Ref<Animator>(txtScore->Object().GetComponent<Animator>());
    SetShown(mainMenu, showMenuAtStart);
    const bool premium = gameManager && gameManager->enablePremiumFeatures;
    SetShown(leaderboardBtn, premium);
    SetShown(leaderboardBtn2, premium);
    SetShown(shareUI, false);
    SetShown(gameOverButtons, false);
    SetShown(btnWatchAd, false);
    ShowMainUI();
    firstLoad = false;
    if (GameObject* best = GetEngine().Find("MMBestScore")) {
        if (auto* text = best->GetComponent<TextRenderer>()) {
            text->text = std::to_string(StoredSettings(GetEngine()).GetInt("HIGHSCORE", 0));
        }
    } else {
        GetEngine().log.Debug("no MMBestScore object on the scene");
    }
}

void UIManager::Update() {
    if (const ScoreManager* score = ScoreManager::Instance()) {
        SetText(txtScore, std::to_string(score->Score()));
        SetText(txtBestScore, std::to_string(score->HighScore()));
    }
    SetText(txtChangeRing, std::to_string(Coins()));
    if (!gameManager) return;
    if (gameManager->combo >= 2) {
        ShowCombo();
    } else {
        HideCombo();
    }
    if (gameManager->gameOver && !hasCheckedGameOver_) {
        hasCheckedGameOver_ = true;
        Invoke(&UIManager::ShowGameOverUI, 1.0);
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

void UIManager::ShowPlayDisplay(bool withBottomPanel) {
    SetShown(title, false);
    SetShown(gameOverButtons, false);
    SetShown(blackPanel, false);
    SetShown(btnPlay, false);
    SetShown(txtNoMoreMoves, false);
    SetShown(btnWatchAd, false);
    if (txtComboText && txtComboText->Object().Parent()) {
        txtComboText->Object().Parent()->SetActive(false);
    }
    if (withBottomPanel) SetShown(gameplayBottomPanel, true);
    SetShown(txtCombo, true);
    SetShown(txtScore, true);
    SetShown(btnChangeRing, true);
    SetShown(btnPause, true);
    AdsEvent::ShowBannerAd.Raise();
}

void UIManager::ShowMainUI() {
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
    if (GameObject* panel = gameplayBottomPanel.Get()) {
        Engine& engine = GetEngine();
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
    SetShown(mainMenu, false);
    if (gameManager) StartSequence(gameManager->CRStartGame());
    SetShown(mainCanvas, true);
    SetShown(gameplayBottomPanel, true);
    if (gameManager) gameManager->isPaused = false;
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

Sequence UIManager::CRRestart(float delay) {
    co_await WaitSeconds(delay);
    Engine& engine = GetEngine();
    engine.LoadScene(engine.ActiveSceneName());
}

void UIManager::OpenPanel(const std::string& name) {
    Engine& engine = GetEngine();
    const Template* recipe = engine.LoadResource(name);
    if (recipe == nullptr) {
        engine.log.Error("no panel template " + name + " among the app resources");
        return;
    }
    GameObject* parent = Object().Parent();
    GameObject& panel =
        engine.Instantiate(*recipe, parent ? parent->Position() : Vec3{}, 0.0f, parent);
    panel.SetLocalPosition({});
    panel.tag = name;
    panel.SetAsLastSibling();
}

void UIManager::HandlePauseButton() {
    OpenPanel("PauseWindow");
    AdsEvent::HideBannerAd.Raise();
    if (gameManager) gameManager->isPaused = true;
}

void UIManager::ShowSettingsUI() {
    OpenPanel("SettingsWindow");
    AdsEvent::HideBannerAd.Raise();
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
        txtComboText->text = "combo x" + std::to_string(gameManager->combo);
    }
    Ref<GameObject> bannerRef(banner);
    if (banner) banner->SetActive(true);
    co_await WaitSeconds(waitTime);
    if (bannerRef) bannerRef->SetActive(false);
}

void UIManager::HandleSoundButton() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleMute();
}

void UIManager::ButtonClickSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(sound->button, true, 1.0f);
}

void UIManager::HandleChangeRingButton() {
    CoinManager* coins = CoinManager::Instance();
    if (coins == nullptr || coins->Coins() < 1 || !gameManager || !gameManager->finishMoveRing) {
        return;
    }
    // Between a drop and the next set the holder is empty: a discard then
    // would carry nothing and leave two sets on the holder, so it waits.
    if (!gameManager->randomPoint || gameManager->randomPoint->ChildCount() == 0) return;
    gameManager->combo = 0;
    gameManager->finishMoveRing = false;
    StartSequence(gameManager->ChangeRing());
    coins->AddCoins(-1);
}

void UIManager::CheckAndShowWatchAdOption() {
    const int coins = Coins();
    if (coins == 0 && Hidden(btnWatchAd)) {
        if (gameManager && gameManager->enablePremiumFeatures) {
            StartSequence(CRShowWatchAdOption(0.5f));
        } else {
            ShowChangeRingButton();
        }
    } else if (coins >= 1 && Hidden(btnChangeRing)) {
        ShowChangeRingButton();
    }
}

Sequence UIManager::CRShowWatchAdOption(float delay) {
    co_await WaitSeconds(delay);
    if (Coins() == 0) ShowWatchAdButton();
}

void UIManager::ShowWatchAdButton() {
    SetShown(btnWatchAd, true);
    SetShown(btnChangeRing, false);
}

void UIManager::ShowChangeRingButton() {
    SetShown(btnChangeRing, true);
    SetShown(btnWatchAd, false);
}

}  // namespace qv
