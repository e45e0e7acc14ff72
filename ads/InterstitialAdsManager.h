#pragma once
// Keeps interstitials loaded from the four networks and decides after each
// drop whether one is shown: never within a day of a no-ads-today reward,
// otherwise by chance, from the front of the queue of networks that reported
// one ready. A failed load is tried again after a growing delay.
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

class InterstitialAdsManager : public Component {
public:
    static InterstitialAdsManager* Instance() { return instance_.Get(); }

    int percentageOfAdOccurringBefore100 = 5;
    int percentageOfAdOccurringAfterAndIncluding100 = 10;
    /// Seconds AdColony requests are refused after a failed one.
    float timeOutBeforeNextCall = 30.0f;
    /// The game's AdMob interstitial unit ("ca-app-pub-" 16 digits "/" 10 digits).
    std::string interstitialAdId;
    /// The network's published test interstitial unit, used in test mode.
    std::string testInterstitialAdId;
    std::function<void()> OnInterstitialAdLoaded;
    std::function<void()> OnInterstitialAdFailed;
    std::function<void()> OnInterstitialAdOpened;
    std::function<void()> OnInterstitialAdClosed;
    std::function<void()> OnInterstitialAdLeftApplication;

    /// Network numbers of ready interstitials, oldest first; not de-duplicated.
    std::deque<int> availableAds;
    std::shared_ptr<admob::InterstitialAd> admobInterstitial;
    adcolony::Ad adColonyInterstitial;
    bool timeOutActive = false;
    float runningTime = 0.0f;

    /// Called each time a dropped ring has reached its slot (AdsEvent::RingDropped).
    void CheckIfAdsShouldPlay();
    void RollIfAdShouldDisplay(int score);
    void DisplayInterstitial();
    /// Times the decision was asked for, so the turn's calls can be followed.
    int ChecksRequested() const { return checksRequested_; }
    /// A show is waiting for a drag, panel, alert or overlay to end.
    bool DisplayPending() const { return displayPending_; }

    void RequestAdmobInterstitialAd();
    void ShowAdmobInterstitial();
    void RequestAdColonyInterstitial();
    void ShowAdColonyInterstitial();
    void RequestChartboostInterstitial();
    void ShowChartboostInterstitial();
    void RequestIronSourceInterstitial();
    void ShowIronSourceInterstitial();

    Sequence AdColonyAdsSetupEventsAndInitialRequest();
    Sequence InitialChartboostSetup();
    void SetupIronSourceEvents();
    void RemoveAdMobSubscribers();
    void RemoveAdColonySubscribers();
    void RemoveChartboostSubscribers();
    void RemoveIronSourceEvents();

    // Network handlers.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const admob::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleOnAdColonyRequestLoaded(const adcolony::Ad& ad);
    void HandleOnAdColonyRequestInterstitialFailed(const std::string& zoneId);
    void HandleOnAdColonyExpiring(const adcolony::Ad& ad);
    void HandleOnAdColonyClosed(const adcolony::Ad& ad);
    void HandleOnAdColonyOpened(const adcolony::Ad& ad);
    void HandleOnAdColonyLeftApplication(const adcolony::Ad& ad);
    void HandleOnChartboostInterstitialLoaded(const std::string& location);
    void HandleOnChartboostInterstitialDismissed(const std::string& location);
    void HandleOnChartboostInterstitialFailToLoad(const std::string& location,
                                                  const std::string& error);
    void HandleOnIronSourceInterstitialLoaded();
    void HandleOnIronSourceInterstitialFailed(const ironsource::Error& error);
    void HandleOnIronSourceInterstitialDisplayed();
    void HandleOnIronSourceInterstitialDisplayFailed(const ironsource::Error& error);
    void HandleOnIronSourceInterstitialClicked();
    void HandleOnIronSourceInterstitialOpened();
    void HandleOnIronSourceInterstitialClosed();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    /// While the AdColony time-out runs, its end.
    double SecondsUntilDue() const override;
    void OnDestroy() override;

private:
    AdNetworks* Networks() const;
    /// Calls the request again after the network's growing delay.
    void Retry(NetworkLink& network, void (InterstitialAdsManager::*request)());

    static inline Ref<InterstitialAdsManager> instance_;
    int checksRequested_ = 0;
    bool displayPending_ = false;
    NetworkLink admob_, chartboost_, ironSource_;
    AdColonyZone adColony_{&AdsInitializer::adColonyInterstitialId, timeOutActive, runningTime};
    Connection ringDropped_;
};

}  // namespace qv
