/*
 * Shows the front's banner at start and counts game overs through the static GameStateChanged
 * event. Awake finds out whether this is a copy and must run before OnEnable, which joins the
 * event only for the first instance. The client is looked up anew through Front at each use, and
 * where it is missing that step is left out.
 */
#include "ads/AdDisplayer.h"

#include "core/GameManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"

namespace qv {

void AdDisplayer::Awake() {
    // A second copy does nothing else: its object is already gone.
    isCopy_ = !ClaimSingleInstance(*this, instance_);
}

adfront::AdFrontClient* AdDisplayer::Front() const {
    const AdNetworks* networks = GetEngine().Service<AdNetworks>();
    return networks != nullptr ? networks->front.get() : nullptr;
}

void AdDisplayer::OnEnable() {
    if (isCopy_) return;
    stateChanged_ = GameManager::GameStateChanged.Join(
        [this](GameState now, GameState before) { OnGameStateChanged(now, before); });
}

void AdDisplayer::OnDisable() {
    // The event is static and its handler holds a bare `this`, so it must be left before the
    // object goes.
    stateChanged_.Leave();
    rewardedCompleted_.Leave();
}

void AdDisplayer::Start() {
    adfront::AdFrontClient* front = Front();
    if (showBannerAd && front != nullptr && !front->IsShowingBannerAd()) {
        front->ShowBannerAd(bannerAdPosition);
    }
}

void AdDisplayer::OnGameStateChanged(GameState newState, GameState) {
    // With showInterstitialAd off the game over is not counted either, so gameCount stands still.
    if (newState != GameState::GameOver || !showInterstitialAd) return;
    ++gameCount;
    // From the counted game on, the front is asked and its answer left unused:
    // the game-over interstitial comes from the single-network controller.
    if (gameCount >= gamesPerInterstitial) {
        if (adfront::AdFrontClient* front = Front()) (void)front->IsInterstitialAdReady();
    }
}

void AdDisplayer::OnCompleteRewardedAd(const std::string&, const std::string&) {
    rewardedCompleted_.Leave();
    if (CompleteRewardedAd.HandlerCount() > 0) CompleteRewardedAd.Raise();
}

bool AdDisplayer::CanShowRewardedAd() {
    if (adfront::AdFrontClient* front = Front()) (void)front->IsRewardedAdReady();
    return false;
}

void AdDisplayer::ShowRewardedAd() {
    CanShowRewardedAd();
}

Sequence AdDisplayer::ShowInterstitial(float delay) {
    if (delay > 0.0f) co_await WaitSeconds(delay);
    // Looked up after the wait, so a client that went away meanwhile is noticed.
    if (adfront::AdFrontClient* front = Front()) front->ShowInterstitialAd();
}

}  // namespace qv
