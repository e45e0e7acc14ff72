// The change-ring button and the watch-ad offer, the refills, the review
// toggle, the rating link, the leaderboard, the cross-promotion prompt and
// the share panel: operations of UIManager.
#include <string>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Alert.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toast.h"
#include "services/CoinManager.h"
#include "ui/GameServicesAccess.h"
#include "ui/ScreenElements.h"
#include "ui/ScreenshotAccess.h"
#include "ui/StoreLinks.h"
#include "ui/UIManager.h"

namespace qv {

using namespace screens;

void UIManager::HandleChangeRingButton() {
    const CoinManager* coins = CoinManager::Instance();
    // Without a coin manager the balance check is skipped and the request still goes on to the
    // game manager.
    if (coins != nullptr && coins->Coins() < 1) {
        // A press that does nothing says how a coin is earned.
        ShowToast(GetEngine(), noCoinsMessage);
        return;
    }
    if (gameManager) gameManager->BuyRingChange();
}

// Swaps the two buttons by balance: at 0 coins the ad offer is due, from 1 coin up the ring button
// returns. The Hidden tests make repeated calls do nothing once the right button is up.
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
    // The balance is read again because coins may have been added during the wait; the offer would
    // then replace a usable ring button.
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

void UIManager::WatchRewardedAd() {
    if (!gameManager || !gameManager->enablePremiumFeatures) return;
    ShowChangeRingButton();
    RewardAfterWatchAd(5);
}

void UIManager::RewardAfterWatchAd(int amount) {
    // With no coin manager the reward is dropped silently.
    if (CoinManager* coins = CoinManager::Instance()) coins->AddCoins(amount);
}

void UIManager::OnCompleteRewardedAd() {
    completeRewardedAd.Leave();
    RewardAfterWatchAd(rewardedRingSwaps);
}

void UIManager::HandleReviewButton() {
    if (firstLoad) return;
    // The sign of t_ holds the toggle state: from 1, a press gives -1 and hides the four elements,
    // and the next gives 1 and shows them again.
    t_ = -t_;
    const bool show = t_ >= 0;
    SetShown(btnPlay, show);
    SetShown(gameOverButtons, show);
    SetShown(blackPanel, show);
    SetShown(txtNoMoreMoves, show);
}

void UIManager::Review() {
    OpenURL(GetEngine(), AppListing());
}

void UIManager::ShowLeaderboardUI() {
    if (gameServices == nullptr) {
        GetEngine().log.Error("no game services to show the leaderboard with");
        return;
    }
    if (gameServices->IsInitialized()) {
        gameServices->ShowLeaderboardUI();
    } else {
        // This press only starts the initialization; the leaderboard call is made on a later
        // press, once the services report ready.
        gameServices->Initialize();
    }
}

void UIManager::ShowVantileConfirmation() {
    Alert* alert = alerts::Show(GetEngine(), popUpTitle, popUpMessage, yesButton, noButton);
    if (alert == nullptr) return;
    // The answer may come after this screen manager is gone (a reload under the alert).
    Ref<UIManager> self(this);
    alert->OnComplete([self](int index) {
        // Index 0 is the first button passed to the alert, yesButton; any other answer just leaves
        // the game as it is.
        if (index == 0 && self) self->OpenVantileApp();
    });
}

void UIManager::OpenVantileApp() {
    OpenURL(GetEngine(), std::string(STORE_LISTING_ADDRESS) + vantileBundleId);
}

void UIManager::ShowShareUI() {
    const CapturedScreenshot* shot = screenshots ? screenshots->Captured() : nullptr;
    // The size check also protects the division by native.x further down.
    if (shot == nullptr || shot->width <= 0 || shot->height <= 0) {
        GetEngine().log.Debug("no screenshot to share yet");
        return;
    }
    GameObject* image = sharedImage.Get();
    if (image != nullptr) {
        auto* rect = image->GetComponent<RectTransform>();
        auto* sprite = image->GetComponent<SpriteRenderer>();
        // The old width has to be read before rect->size is overwritten below, or the scale factor
        // would always be 1.
        const float w0 = rect ? rect->size.x : 0.0f;
        const Vec2 native{static_cast<float>(shot->width), static_cast<float>(shot->height)};
        if (sprite) {
            sprite->texture = shot->texture;
            sprite->size = native;
        }
        if (rect) rect->size = native;
        // Keeps the on-screen width the preview had, with the screenshot's aspect.
        if (w0 > 0.0f) image->SetLocalScale(image->LocalScale() * (w0 / native.x));
    }
    SetShown(shareUI, true);
}

void UIManager::HideShareUI() {
    SetShown(shareUI, false);
}

void UIManager::ShareScreenshot() {
    SetShown(shareUI, false);
    if (screenshots) screenshots->ShareScreenshot();
}

}  // namespace qv
