#include "ads/InterstitialAdsManager.h"

#include <algorithm>

#include "ads/AdGate.h"
#include "ads/AdsConstants.h"
#include "ads/AdsInitializer.h"
#include "ads/Bound.h"
#include "ads/NoAdsTimestamp.h"
#include "core/AdsEvent.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "services/ScoreManager.h"
#include "services/StoredSettings.h"

namespace qv {

void InterstitialAdsManager::Awake() {
    // A second copy does nothing more: its object is gone, it never starts and never listens.
    if (!ClaimSingleInstance(*this, instance_)) return;
    availableAds.clear();
    ringDropped_ = AdsEvent::RingDropped.Join([this] { CheckIfAdsShouldPlay(); });
}

AdNetworks* InterstitialAdsManager::Networks() const {
    return GetEngine().Service<AdNetworks>();
}

void InterstitialAdsManager::Start() {
    RequestAdmobInterstitialAd();
    StartSequence(AdColonyAdsSetupEventsAndInitialRequest());
    if (const AdsInitializer* init = AdsInitializer::Instance(); init && init->ChartboostInUse) {
        StartSequence(InitialChartboostSetup());
    }
    SetupIronSourceEvents();
}

void InterstitialAdsManager::Update() {
    if (timeOutActive) {
        runningTime += GetEngine().time.deltaTime;
        if (runningTime > timeOutBeforeNextCall) {
            timeOutActive = false;
            // The request refused during the time-out is made now; without it
            // one failure would end AdColony for the rest of the run.
            if (adColonyRefused_) {
                adColonyRefused_ = false;
                RequestAdColonyInterstitial();
            }
        }
    }
    if (displayPending_ && !AdInterruptionBlocked(GetEngine())) DisplayInterstitial();
}

double InterstitialAdsManager::SecondsUntilDue() const {
    return timeOutActive ? std::max(0.0, static_cast<double>(timeOutBeforeNextCall - runningTime))
                         : NEVER_DUE;
}

void InterstitialAdsManager::OnDestroy() {
    ringDropped_.Leave();
    if (admobInterstitial) {
        RemoveAdMobSubscribers();
        admobInterstitial->Destroy();
        admobInterstitial.reset();
    }
    if (adColonyInterstitial) {
        RemoveAdColonySubscribers();
        if (AdNetworks* networks = Networks()) networks->adcolony->DestroyAd(adColonyInterstitial);
        adColonyInterstitial.reset();
    }
    // Every subscription leaves, whether or not the network still holds an
    // advertisement: a network's late event must never reach a removed manager.
    RemoveAdColonySubscribers();
    if (!chartboostConnections_.empty()) RemoveChartboostSubscribers();
    RemoveIronSourceEvents();
}

void InterstitialAdsManager::Retry(RetryDelay& delay, void (InterstitialAdsManager::*request)()) {
    Invoke(request, delay.Next());
}

// --- requests -----------------------------------------------------------------

void InterstitialAdsManager::RequestAdmobInterstitialAd() {
    Engine& engine = GetEngine();
    engine.log.Debug("Request interstitial ad invoked.");
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->admob) return;
    const AdsInitializer* init = AdsInitializer::Instance();
    const std::string& unit =
        init != nullptr && init->testMode ? testInterstitialAdId : interstitialAdId;
    if (admobInterstitial) {
        // Detached before it goes, so the replaced ad can never enqueue again.
        RemoveAdMobSubscribers();
        admobInterstitial->Destroy();
    }
    admobInterstitial = networks->admob->CreateInterstitial(unit);
    admob::InterstitialAd& ad = *admobInterstitial;
    admobConnections_.push_back(
        ad.OnAdLoaded.Join(Bound(*this, &InterstitialAdsManager::HandleOnAdLoaded)));
    admobConnections_.push_back(
        ad.OnAdFailedToLoad.Join(Bound(*this, &InterstitialAdsManager::HandleOnAdFailedToLoad)));
    admobConnections_.push_back(
        ad.OnAdOpening.Join(Bound(*this, &InterstitialAdsManager::HandleOnAdOpened)));
    admobConnections_.push_back(
        ad.OnAdClosed.Join(Bound(*this, &InterstitialAdsManager::HandleOnAdClosed)));
    admobConnections_.push_back(ad.OnAdLeavingApplication.Join(
        Bound(*this, &InterstitialAdsManager::HandleOnAdLeavingApplication)));
    ad.LoadAd(admob::AdRequest{});
    engine.log.Debug("Load ad invoked");
}

Sequence InterstitialAdsManager::AdColonyAdsSetupEventsAndInitialRequest() {
    GetEngine().log.Debug("AdColony Ads Setup Events and initial request invoked");
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->adcolony) {
        adcolony::AdColonyClient& c = *networks->adcolony;
        auto& list = adColonyConnections_;
        list.push_back(c.OnRequestInterstitial.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnAdColonyRequestLoaded)));
        list.push_back(
            c.OnExpiring.Join(Bound(*this, &InterstitialAdsManager::HandleOnAdColonyExpiring)));
        list.push_back(
            c.OnClosed.Join(Bound(*this, &InterstitialAdsManager::HandleOnAdColonyClosed)));
        list.push_back(
            c.OnOpened.Join(Bound(*this, &InterstitialAdsManager::HandleOnAdColonyOpened)));
        list.push_back(c.OnLeftApplication.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnAdColonyLeftApplication)));
        list.push_back(c.OnRequestInterstitialFailedWithZone.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnAdColonyRequestInterstitialFailed)));
    }
    co_await WaitUntil([] {
        const AdsInitializer* init = AdsInitializer::Instance();
        return init != nullptr && init->adColonyInitialized;
    });
    RequestAdColonyInterstitial();
}

Sequence InterstitialAdsManager::InitialChartboostSetup() {
    GetEngine().log.Debug("Initial chartboost setup of events");
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->chartboost) co_return;
    chartboost::ChartboostClient& c = *networks->chartboost;
    chartboostConnections_.push_back(c.DidCacheInterstitial.Join(
        Bound(*this, &InterstitialAdsManager::HandleOnChartboostInterstitialLoaded)));
    chartboostConnections_.push_back(c.DidDismissInterstitial.Join(
        Bound(*this, &InterstitialAdsManager::HandleOnChartboostInterstitialDismissed)));
    chartboostConnections_.push_back(c.DidFailToLoadInterstitial.Join(
        Bound(*this, &InterstitialAdsManager::HandleOnChartboostInterstitialFailToLoad)));
    // Only plain captures: GCC 12 releases an owning capture of a co_await'ed
    // lambda twice. The sequence ends with this component, so `this` is safe.
    co_await WaitUntil([this] {
        const AdNetworks* live = Networks();
        return live != nullptr && live->chartboost && live->chartboost->IsInitialized();
    });
    RequestChartboostInterstitial();
}

void InterstitialAdsManager::SetupIronSourceEvents() {
    AdNetworks* networks = Networks();
    if (networks != nullptr && networks->ironsource) {
        ironsource::IronSourceClient& c = *networks->ironsource;
        auto& list = ironSourceConnections_;
        list.push_back(c.OnInterstitialAdReady.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnIronSourceInterstitialLoaded)));
        list.push_back(c.OnInterstitialAdLoadFailed.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnIronSourceInterstitialFailed)));
        list.push_back(c.OnInterstitialAdShowSucceeded.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnIronSourceInterstitialDisplayed)));
        list.push_back(c.OnInterstitialAdShowFailed.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnIronSourceInterstitialDisplayFailed)));
        list.push_back(c.OnInterstitialAdClicked.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnIronSourceInterstitialClicked)));
        list.push_back(c.OnInterstitialAdOpened.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnIronSourceInterstitialOpened)));
        list.push_back(c.OnInterstitialAdClosed.Join(
            Bound(*this, &InterstitialAdsManager::HandleOnIronSourceInterstitialClosed)));
    }
    RequestIronSourceInterstitial();
}

void InterstitialAdsManager::RequestAdColonyInterstitial() {
    if (timeOutActive) {
        adColonyRefused_ = true;
        return;
    }
    GetEngine().log.Debug("Requested ad colony interstitial");
    AdNetworks* networks = Networks();
    const AdsInitializer* init = AdsInitializer::Instance();
    if (networks == nullptr || !networks->adcolony || init == nullptr) return;
    networks->adcolony->RequestInterstitialAd(init->adColonyInterstitialId);
}

void InterstitialAdsManager::RequestChartboostInterstitial() {
    GetEngine().log.Debug("Request chartboost interstitial");
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->chartboost) {
        networks->chartboost->CacheInterstitial(chartboost::DEFAULT_LOCATION);
    }
}

void InterstitialAdsManager::RequestIronSourceInterstitial() {
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->ironsource) {
        networks->ironsource->LoadInterstitial();
    }
}

// --- the decision and the show -------------------------------------------------------

void InterstitialAdsManager::CheckIfAdsShouldPlay() {
    ++checksRequested_;
    Engine& engine = GetEngine();
    const ScoreManager* scores = ScoreManager::Instance();
    const int score = scores ? scores->Score() : 0;
    const LocalDateTime now = LocalNow(engine);
    const auto stored = StoredNoAdsTimestamp(engine, now);
    if (stored) {
        const long long days = WholeDaysBetween(*stored, now);
        engine.log.Debug("Interval in days: " + std::to_string(days));
        if (days < 1) return;
    } else {
        engine.log.Debug("No ads has never been touched.");
    }
    RollIfAdShouldDisplay(score);
}

void InterstitialAdsManager::RollIfAdShouldDisplay(int score) {
    Engine& engine = GetEngine();
    AdNetworks* networks = Networks();
    const int roll = (networks != nullptr ? networks->decisions : engine.random).Range(100);
    engine.log.Debug("Roll of " + std::to_string(roll));
    const int threshold = score <= 99 ? percentageOfAdOccurringBefore100
                                      : percentageOfAdOccurringAfterAndIncluding100;
    if (roll < threshold) {
        engine.log.Debug("Less than percentageOfAdOccurringBefore100");
        DisplayInterstitial();
    }
}

void InterstitialAdsManager::DisplayInterstitial() {
    Engine& engine = GetEngine();
    // Never over a drag, a panel, an alert or another advertisement: the show
    // waits, and the queue keeps its entry.
    if (AdInterruptionBlocked(engine)) {
        displayPending_ = true;
        return;
    }
    displayPending_ = false;
    engine.log.Debug("Available ads: " + std::to_string(availableAds.size()));
    if (availableAds.empty()) return;
    const int adToShow = availableAds.front();
    availableAds.pop_front();
    engine.log.Debug("current adToShow: " + std::to_string(adToShow) + " ");
    switch (adToShow) {
        case AdsConstants::ADMOB:
            ShowAdmobInterstitial();
            break;
        case AdsConstants::ADCOLONY:
            ShowAdColonyInterstitial();
            break;
        case AdsConstants::CHARTBOOST:
            ShowChartboostInterstitial();
            break;
        case AdsConstants::IRONSOURCE:
            ShowIronSourceInterstitial();
            break;
        default:
            break;
    }
}

void InterstitialAdsManager::ShowAdmobInterstitial() {
    if (admobInterstitial && admobInterstitial->IsLoaded()) admobInterstitial->Show();
}

void InterstitialAdsManager::ShowAdColonyInterstitial() {
    if (!adColonyInterstitial) return;
    GetEngine().log.Debug("Show ad colony interstitial");
    if (AdNetworks* networks = Networks()) networks->adcolony->ShowAd(adColonyInterstitial);
}

void InterstitialAdsManager::ShowChartboostInterstitial() {
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->chartboost ||
        !networks->chartboost->HasInterstitial(chartboost::DEFAULT_LOCATION)) {
        return;
    }
    GetEngine().log.Debug("Show chartboost ad");
    networks->chartboost->ShowInterstitial(chartboost::DEFAULT_LOCATION);
}

void InterstitialAdsManager::ShowIronSourceInterstitial() {
    AdNetworks* networks = Networks();
    if (networks != nullptr && networks->ironsource &&
        networks->ironsource->IsInterstitialReady()) {
        networks->ironsource->ShowInterstitial();
    }
}

// --- removal -------------------------------------------------------------------------

void InterstitialAdsManager::RemoveAdMobSubscribers() {
    admobConnections_.clear();
}

void InterstitialAdsManager::RemoveAdColonySubscribers() {
    adColonyConnections_.clear();
}

void InterstitialAdsManager::RemoveChartboostSubscribers() {
    GetEngine().log.Debug("Removing chartboost subscribers");
    chartboostConnections_.clear();
}

void InterstitialAdsManager::RemoveIronSourceEvents() {
    ironSourceConnections_.clear();
}

// --- handlers --------------------------------------------------------------------------

void InterstitialAdsManager::HandleOnAdLoaded() {
    admobRetry_.Reset();
    GetEngine().log.Debug("Google AdMob has been loaded, Queueing...");
    availableAds.push_back(AdsConstants::ADMOB);
    Raise(OnInterstitialAdLoaded);
}

void InterstitialAdsManager::HandleOnAdFailedToLoad(const admob::AdError&) {
    Raise(OnInterstitialAdFailed);
    Retry(admobRetry_, &InterstitialAdsManager::RequestAdmobInterstitialAd);
}

void InterstitialAdsManager::HandleOnAdOpened() {
    Raise(OnInterstitialAdOpened);
}

void InterstitialAdsManager::HandleOnAdClosed() {
    RequestAdmobInterstitialAd();
    Raise(OnInterstitialAdClosed);
}

void InterstitialAdsManager::HandleOnAdLeavingApplication() {
    Raise(OnInterstitialAdLeftApplication);
}

bool InterstitialAdsManager::OurZone(const std::string& zoneId) const {
    const AdsInitializer* init = AdsInitializer::Instance();
    return init != nullptr && zoneId == init->adColonyInterstitialId;
}

void InterstitialAdsManager::HandleOnAdColonyRequestLoaded(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    adColonyRetry_.Reset();
    adColonyInterstitial = ad;
    GetEngine().log.Debug("On ad colony request loaded");
    availableAds.push_back(AdsConstants::ADCOLONY);
    Raise(OnInterstitialAdLoaded);
}

void InterstitialAdsManager::HandleOnAdColonyRequestInterstitialFailed(const std::string& zoneId) {
    if (!OurZone(zoneId)) return;
    GetEngine().log.Debug("On Ad Colony Request Failed.");
    Retry(adColonyRetry_, &InterstitialAdsManager::RequestAdColonyInterstitial);
    if (!timeOutActive) {
        timeOutActive = true;
        // Counted from this failure: a time-out that kept its old count would end at once.
        runningTime = 0.0f;
    }
    Raise(OnInterstitialAdFailed);
}

void InterstitialAdsManager::HandleOnAdColonyExpiring(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    GetEngine().log.Debug("On ad colony expiring");
    RequestAdColonyInterstitial();
}

void InterstitialAdsManager::HandleOnAdColonyClosed(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    GetEngine().log.Debug("On ad colony closed");
    RequestAdColonyInterstitial();
    Raise(OnInterstitialAdClosed);
}

void InterstitialAdsManager::HandleOnAdColonyOpened(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    GetEngine().log.Debug("On ad colony opened");
    Raise(OnInterstitialAdOpened);
}

void InterstitialAdsManager::HandleOnAdColonyLeftApplication(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    GetEngine().log.Debug("On ad colony left application");
    Raise(OnInterstitialAdLeftApplication);
}

void InterstitialAdsManager::HandleOnChartboostInterstitialLoaded(const std::string&) {
    chartboostRetry_.Reset();
    GetEngine().log.Debug("Handle on chartboost interstitial loaded");
    availableAds.push_back(AdsConstants::CHARTBOOST);
    Raise(OnInterstitialAdLoaded);
}

void InterstitialAdsManager::HandleOnChartboostInterstitialDismissed(const std::string&) {
    GetEngine().log.Debug("Handle on chartboost interstitial dismissed");
    RequestChartboostInterstitial();
    Raise(OnInterstitialAdClosed);
}

void InterstitialAdsManager::HandleOnChartboostInterstitialFailToLoad(const std::string& location,
                                                                      const std::string& error) {
    Engine& engine = GetEngine();
    engine.log.Debug("Handle on chartboost interstitial failed to load");
    engine.log.Debug("didFailToLoadInterstitial: " + error + " at location " + location);
    Retry(chartboostRetry_, &InterstitialAdsManager::RequestChartboostInterstitial);
    Raise(OnInterstitialAdFailed);
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialLoaded() {
    ironSourceRetry_.Reset();
    GetEngine().log.Debug("Ironsource has been loaded, Queueing...");
    availableAds.push_back(AdsConstants::IRONSOURCE);
    Raise(OnInterstitialAdLoaded);
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialFailed(const ironsource::Error&) {
    Raise(OnInterstitialAdFailed);
    Retry(ironSourceRetry_, &InterstitialAdsManager::RequestIronSourceInterstitial);
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialDisplayed() {
    GetEngine().log.Debug("Iron source interstitial displayed.");
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialDisplayFailed(
    const ironsource::Error& error) {
    GetEngine().log.Debug("Iron source interstitial failed : " + error.description);
    Raise(OnInterstitialAdFailed);
    RequestIronSourceInterstitial();
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialClicked() {
    GetEngine().log.Debug("Iron source interstitial clicked");
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialOpened() {
    Raise(OnInterstitialAdOpened);
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialClosed() {
    Raise(OnInterstitialAdClosed);
    RequestIronSourceInterstitial();
}

}  // namespace qv
