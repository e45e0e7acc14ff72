#pragma once
// Keeps rewarded videos loaded from the four networks, offers the player a
// day without chance interstitials for watching one to its end, and stores
// the moment of the reward under "NoAdsTimestamp" in the next frame.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdColonyZone.h"
#include "ads/NetworkLink.h"
#include "platform/adnetworks/AdColony.h"
#include "platform/adnetworks/AdMob.h"
#include "platform/adnetworks/IronSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

struct AdNetworks;

class RewardedAdsManager : public Component {
public:
    static RewardedAdsManager* Instance() { return instance_.Get(); }

    std::string popUpTitle = "No Ads Today!";
    std::string popUpMessage =
        "Do you want to avoid being interrupted by ads today? You can do that by watching a "
        "complete ad once.";
    std::string yesButton = "Yes, sure";
    std::string noButton = "No Thanks";
    std::string thankYouTitle = "No Ads Today!";
    std::string thankYouMessage = "Thanks for watching the ads. No more interruptions today.";
    std::string thankYouButton = "Continue";
    float timeOutBeforeNextCall = 30.0f;
    /// The game's AdMob rewarded unit ("ca-app-pub-" 16 digits "/" 10 digits).
    std::string rewardedAdId;
    /// The network's published test rewarded unit, used in test mode.
    std::string testRewardedAdId;
    std::function<void()> OnRewardedAdLoaded;
    std::function<void()> OnRewardedAdFailed;
    std::function<void()> OnRewardedAdOpened;
    std::function<void()> OnRewardedAdClosed;
    std::function<void()> OnRewardedAdLeftApplication;
    std::function<void()> OnUserEarnedReward;

    std::shared_ptr<admob::RewardedAd> admobRewardedAd;
    adcolony::Ad adColonyRewarded;
    /// Set by every reward event; the next per-frame step turns it into the timestamp.
    bool awardReward = false;
    bool timeOutActive = false;
    float runningTime = 0.0f;
    std::deque<int> availableAds;

    /// The offer alert ("No ads today").
    void ShowAlertNoAdsConfirmation();
    void DisplayRewarded();
    void ShowAlertThankYouForWatching();
    /// True when the front of the queue names a network with a video ready now.
    bool HasReadyAd() const;
    /// Timestamps written so far (one per frame with a reward, however many arrived).
    int RewardsStored() const { return rewardsStored_; }

    void RequestRewardedAd();
    void ShowAdmobRewarded();
    void RequestAdColonyRewardedAd();
    void ShowAdColonyRewarded();
    void RequestChartboostRewardedAd();
    void ShowChartboostRewarded();
    void ShowIronSourceRewardedAd();

    void SetupIronSourceEvents();
    Sequence AdColonyAdsSetupEventsAndInitialRequest();
    Sequence InitialChartboostSetup();
    void RemoveAdMobSubscribers();
    void RemoveAdColonySubscribers();
    void RemoveChartboostSubscribers();
    void RemoveIronSourceEvents();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const admob::AdError& error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const admob::AdError& error);
    void HandleUserEarnedReward(const admob::Reward& reward);
    void HandleRewardedAdClosed();
    void HandleOnAdColonyRequestLoaded(const adcolony::Ad& ad);
    void HandleOnAdColonyRequestInterstitialFailed(const std::string& zoneId);
    void HandleOnAdColonyExpiring(const adcolony::Ad& ad);
    void HandleOnAdColonyClosed(const adcolony::Ad& ad);
    void HandleOnAdColonyOpened(const adcolony::Ad& ad);
    void HandleOnAdColonyLeftApplication(const adcolony::Ad& ad);
    void HandleOnRewardAwarded(const std::string& zoneId, bool success, const std::string& name,
                               int amount);
    void HandleOnChartboostAdLoaded(const std::string& location);
    void HandleOnChartboostDismissRewardedVideo(const std::string& location);
    void HandleOnChartboostFailToLoadRewardedVideo(const std::string& location,
                                                   const std::string& error);
    void HandleOnChartboostCompletedRewardedVideo(const std::string& location, int reward);
    void HandleOnIronSourceRewardedVideoAdOpened();
    void HandleOnIronSourceRewardedVideoAdClicked(const ironsource::Placement& placement);
    void HandleOnIronSourceRewardedVideoAdClosed();
    void HandleOnIronSourceRewardedVideoAvailabilityChanged(bool available);
    void HandleOnIronSourceRewardedVideoAdStarted();
    void HandleOnIronSourceRewardedVideoAdEnded();
    void HandleOnIronSourceRewardedVideoAdRewarded(const ironsource::Placement& placement);
    void HandleOnIronSourceRewardedVideoAdShowFailed(const ironsource::Error& error);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    /// While the AdColony time-out runs, its end.
    double SecondsUntilDue() const override;
    void OnDestroy() override;

private:
    AdNetworks* Networks() const;
    bool Ready(int network) const;
    bool AdOnShow() const;
    void Retry(NetworkLink& network, void (RewardedAdsManager::*request)());

    static inline Ref<RewardedAdsManager> instance_;
    bool thankYouPending_ = false;
    int rewardsStored_ = 0;
    NetworkLink admob_;
    /// The AdMob ad on show when its replacement was made at the reward: it stays
    /// joined until its close, so that close is still heard, and goes then.
    std::shared_ptr<admob::RewardedAd> admobClosing_;
    std::vector<Connection> admobClosingConnections_;
    /// The current AdMob ad has opened (it is on show until it closes).
    bool admobOnShow_ = false;
    /// The current AdMob ad has loaded, so the queue holds an entry for it.
    bool admobLoaded_ = false;
    NetworkLink chartboost_, ironSource_;
    AdColonyZone adColony_{&AdsInitializer::adColonyRewardedId, timeOutActive, runningTime};
};

}  // namespace qv
