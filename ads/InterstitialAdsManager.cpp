/*
 * Connects four ad networks to one queue of ready interstitials and spends that queue as rings are
 * dropped. Start joins the network events and begins the first loads; each load handler pushes its
 * network's number onto availableAds, and each close handler asks that network for the next ad. A
 * drop runs the day check, then the roll, then DisplayInterstitial, which takes one number off the
 * front and calls the matching show method. A show that is blocked only sets displayPending_, and
 * Update completes it later. Awake must claim the single instance before anything is joined, and
 * OnDestroy leaves the events again.
 */
#include "ads/InterstitialAdsManager.h"

#include <algorithm>
#include "ads/AdConsent.h"

#include "ads/AdGate.h"
#include "ads/AdsConstants.h"
#include "ads/AdsInitializer.h"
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
    // The lambda holds a bare this, so the connection is kept in ringDropped_ and left in
    // OnDestroy; a drop after that must not reach this object.
    ringDropped_ = AdsEvent::RingDropped.Join([this] { CheckIfAdsShouldPlay(); });
}

// Looked up on each call instead of being cached. The result can be null, and so can a single
// network's client inside it, so test both before use.
AdNetworks* InterstitialAdsManager::Networks() const {
    return GetEngine().Service<AdNetworks>();
}

// AdMob and IronSource are asked at once, while AdColony and Chartboost run as sequences that hold
// back their first request until the network reports itself initialized.
void InterstitialAdsManager::Start() {
    RequestAdmobInterstitialAd();
    StartSequence(AdColonyAdsSetupEventsAndInitialRequest());
    // Read once, here: an initializer that appears later, or sets the flag later, does not start
    // Chartboost.
    if (const AdsInitializer* init = AdsInitializer::Instance(); init && init->ChartboostInUse) {
        StartSequence(InitialChartboostSetup());
    }
    SetupIronSourceEvents();
}

void InterstitialAdsManager::Update() {
    // A true result is taken as the end of the time-out that a failed AdColony load started, so
    // the request refused in the meantime is made now.
    if (adColony_.StepTimeOut(GetEngine().time.deltaTime, timeOutBeforeNextCall)) {
        RequestAdColonyInterstitial();
    }
    // The roll was already won when the flag was set, so the waiting show is not rolled for again.
    // It is a flag and not a count: two wins during one long drag give one show.
    if (displayPending_ && !AdInterruptionBlocked(GetEngine())) DisplayInterstitial();
}

// Must pass the same limit as StepTimeOut in Update, or the reported time and the actual end of
// the time-out would differ.
double InterstitialAdsManager::SecondsUntilDue() const {
    return adColony_.SecondsUntilDue(timeOutBeforeNextCall);
}

// The handlers are detached before the AdMob ad is destroyed, so a close event raised on the way
// out cannot reach HandleOnAdClosed and request a new ad for a dying component.
void InterstitialAdsManager::OnDestroy() {
    ringDropped_.Leave();
    if (admobInterstitial) {
        RemoveAdMobSubscribers();
        admobInterstitial->Destroy();
        admobInterstitial.reset();
    }
    adColony_.Remove(Networks(), adColonyInterstitial);
    // Chartboost is joined only when it is in use and has a client; the test also keeps the
    // removal message out of the log otherwise.
    if (chartboost_.Joined()) RemoveChartboostSubscribers();
    RemoveIronSourceEvents();
}

// Each link carries its own delay, so a network that keeps failing does not slow the others.
// Next() moves the delay on and the load handler's Reset() starts it over, so call this once per
// failure.
void InterstitialAdsManager::Retry(NetworkLink& network,
                                   void (InterstitialAdsManager::*request)()) {
    Invoke(request, network.retry.Next());
}

// --- requests -----------------------------------------------------------------

void InterstitialAdsManager::RequestAdmobInterstitialAd() {
    Engine& engine = GetEngine();
    engine.log.Debug("Request interstitial ad invoked.");
    AdNetworks* networks = Networks();
    // Without an AdMob client the method leaves before touching the current ad, which stays as it
    // is.
    if (networks == nullptr || !networks->admob) return;
    const std::string& unit =
        AdmobUnit(AdsInitializer::Instance(), testInterstitialAdId, interstitialAdId);
    if (admobInterstitial) {
        // Detached before it goes, so the replaced ad can never enqueue again.
        RemoveAdMobSubscribers();
        admobInterstitial->Destroy();
    }
    admobInterstitial = networks->admob->CreateInterstitial(unit);
    admob::InterstitialAd& ad = *admobInterstitial;
    // AdMob events belong to the ad object, not to a lasting client, so they are joined anew for
    // every ad. This has to come before LoadAd, or an early answer would find no handler and the
    // ad would never be queued.
    admob_.Join(ad.OnAdLoaded, *this, &InterstitialAdsManager::HandleOnAdLoaded);
    admob_.Join(ad.OnAdFailedToLoad, *this, &InterstitialAdsManager::HandleOnAdFailedToLoad);
    admob_.Join(ad.OnAdOpening, *this, &InterstitialAdsManager::HandleOnAdOpened);
    admob_.Join(ad.OnAdClosed, *this, &InterstitialAdsManager::HandleOnAdClosed);
    admob_.Join(ad.OnAdLeavingApplication, *this,
                &InterstitialAdsManager::HandleOnAdLeavingApplication);
    ad.LoadAd(ConsentedAdRequest(GetEngine()));
    engine.log.Debug("Load ad invoked");
}

// Joins the events before waiting, so that no answer to the first request can be missed. If the
// initialized flag is never set, the sequence keeps waiting and makes no request.
Sequence InterstitialAdsManager::AdColonyAdsSetupEventsAndInitialRequest() {
    GetEngine().log.Debug("AdColony Ads Setup Events and initial request invoked");
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->adcolony) {
        adColony_.JoinCommonEvents(*networks->adcolony, *this);
    }
    co_await WaitUntil([] {
        // Fetched again at each poll because the initializer may not exist yet when Start runs.
        const AdsInitializer* init = AdsInitializer::Instance();
        return init != nullptr && init->adColonyInitialized;
    });
    RequestAdColonyInterstitial();
}

Sequence InterstitialAdsManager::InitialChartboostSetup() {
    GetEngine().log.Debug("Initial chartboost setup of events");
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->chartboost) co_return;
    // This reference serves only the joins before the wait. Afterwards the client is looked up
    // again, since the service may have changed while the sequence was suspended.
    chartboost::ChartboostClient& c = *networks->chartboost;
    chartboost_.Join(c.DidCacheInterstitial, *this,
                     &InterstitialAdsManager::HandleOnChartboostInterstitialLoaded);
    chartboost_.Join(c.DidDismissInterstitial, *this,
                     &InterstitialAdsManager::HandleOnChartboostInterstitialDismissed);
    chartboost_.Join(c.DidFailToLoadInterstitial, *this,
                     &InterstitialAdsManager::HandleOnChartboostInterstitialFailToLoad);
    // Only plain captures: GCC 12 releases an owning capture of a co_await'ed
    // lambda twice. The sequence ends with this component, so `this` is safe.
    co_await WaitUntil([this] {
        const AdNetworks* live = Networks();
        return live != nullptr && live->chartboost && live->chartboost->IsInitialized();
    });
    RequestChartboostInterstitial();
}

// The client outlives single ads, so its events are joined once, unlike AdMob's. The request after
// the block tests the client itself and does nothing if there is none.
void InterstitialAdsManager::SetupIronSourceEvents() {
    AdNetworks* networks = Networks();
    if (networks != nullptr && networks->ironsource) {
        ironsource::IronSourceClient& c = *networks->ironsource;
        using M = InterstitialAdsManager;
        ironSource_.Join(c.OnInterstitialAdReady, *this, &M::HandleOnIronSourceInterstitialLoaded);
        ironSource_.Join(c.OnInterstitialAdLoadFailed, *this,
                         &M::HandleOnIronSourceInterstitialFailed);
        ironSource_.Join(c.OnInterstitialAdShowSucceeded, *this,
                         &M::HandleOnIronSourceInterstitialDisplayed);
        ironSource_.Join(c.OnInterstitialAdShowFailed, *this,
                         &M::HandleOnIronSourceInterstitialDisplayFailed);
        ironSource_.Join(c.OnInterstitialAdClicked, *this,
                         &M::HandleOnIronSourceInterstitialClicked);
        ironSource_.Join(c.OnInterstitialAdOpened, *this, &M::HandleOnIronSourceInterstitialOpened);
        ironSource_.Join(c.OnInterstitialAdClosed, *this, &M::HandleOnIronSourceInterstitialClosed);
    }
    RequestIronSourceInterstitial();
}

// A refused request is dropped, not remembered: the scheduled retry or the end of the time-out in
// Update has to call again.
void InterstitialAdsManager::RequestAdColonyInterstitial() {
    if (!adColony_.MayRequest()) return;
    GetEngine().log.Debug("Requested ad colony interstitial");
    adColony_.Request(Networks());
}

void InterstitialAdsManager::RequestChartboostInterstitial() {
    GetEngine().log.Debug("Request chartboost interstitial");
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->chartboost) {
        // The location must be the one ShowChartboostInterstitial asks for, or a cached ad would
        // never be found there.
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
    // Counted before any early return, so checks refused by the day rule are included.
    ++checksRequested_;
    Engine& engine = GetEngine();
    const ScoreManager* scores = ScoreManager::Instance();
    // With no score manager the score counts as 0, which selects the lower score bracket.
    const int score = scores ? scores->Score() : 0;
    const LocalDateTime now = LocalNow(engine);
    const auto stored = StoredNoAdsTimestamp(engine, now);
    if (stored) {
        const long long days = WholeDaysBetween(*stored, now);
        engine.log.Debug("Interval in days: " + std::to_string(days));
        // A count of 0 whole days ends the check without a roll, 1 or more lets it go on; a
        // negative count would also end it.
        if (days < 1) return;
    } else {
        engine.log.Debug("No ads has never been touched.");
    }
    RollIfAdShouldDisplay(score);
}

void InterstitialAdsManager::RollIfAdShouldDisplay(int score) {
    Engine& engine = GetEngine();
    AdNetworks* networks = Networks();
    // Draws from the networks' own generator when the service exists, which leaves the sequence of
    // engine.random undisturbed by ad decisions.
    const int roll = (networks != nullptr ? networks->decisions : engine.random).Range(100);
    engine.log.Debug("Roll of " + std::to_string(roll));
    // With the default percentages a roll of 5 shows nothing at score 99, since 5 < 5 fails, but
    // wins at score 100, where 5 < 10 holds.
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
    // Cleared before the queue is looked at, so a waiting show that finds the queue empty is given
    // up and does not wait for the next load.
    displayPending_ = false;
    engine.log.Debug("Available ads: " + std::to_string(availableAds.size()));
    if (availableAds.empty()) return;
    // Each entry is good for one attempt. If the show method finds nothing ready, the entry is
    // spent and the following one waits for the next winning roll.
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
    // A queued number only says that a load once succeeded; the ad may have been replaced since,
    // so the current one is asked again.
    if (admobInterstitial && admobInterstitial->IsLoaded()) admobInterstitial->Show();
}

void InterstitialAdsManager::ShowAdColonyInterstitial() {
    if (!adColonyInterstitial) return;
    GetEngine().log.Debug("Show ad colony interstitial");
    if (AdNetworks* networks = Networks()) networks->adcolony->ShowAd(adColonyInterstitial);
}

void InterstitialAdsManager::ShowChartboostInterstitial() {
    AdNetworks* networks = Networks();
    // The client is asked whether it still holds an ad, because the queue entry records only a
    // past load.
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
    admob_.Leave();
}

void InterstitialAdsManager::RemoveAdColonySubscribers() {
    // Drops only the event connections; OnDestroy goes through adColony_.Remove instead, which is
    // also handed the stored ad.
    adColony_.link.Leave();
}

void InterstitialAdsManager::RemoveChartboostSubscribers() {
    GetEngine().log.Debug("Removing chartboost subscribers");
    chartboost_.Leave();
}

void InterstitialAdsManager::RemoveIronSourceEvents() {
    ironSource_.Leave();
}

// --- handlers --------------------------------------------------------------------------

void InterstitialAdsManager::HandleOnAdLoaded() {
    // After a success the next failure starts again from the first delay.
    admob_.retry.Reset();
    GetEngine().log.Debug("Google AdMob has been loaded, Queueing...");
    availableAds.push_back(AdsConstants::ADMOB);
    // Raised after the push, so a listener already finds the entry in the queue.
    RaiseIfBound(OnInterstitialAdLoaded);
}

void InterstitialAdsManager::HandleOnAdFailedToLoad(const admob::AdError&) {
    RaiseIfBound(OnInterstitialAdFailed);
    Retry(admob_, &InterstitialAdsManager::RequestAdmobInterstitialAd);
}

void InterstitialAdsManager::HandleOnAdOpened() {
    RaiseIfBound(OnInterstitialAdOpened);
}

// An AdMob interstitial can be shown once, so closing it starts the next load. Nothing is queued
// until that load reports back.
void InterstitialAdsManager::HandleOnAdClosed() {
    RequestAdmobInterstitialAd();
    RaiseIfBound(OnInterstitialAdClosed);
}

void InterstitialAdsManager::HandleOnAdLeavingApplication() {
    RaiseIfBound(OnInterstitialAdLeftApplication);
}

void InterstitialAdsManager::HandleOnAdColonyRequestLoaded(const adcolony::Ad& ad) {
    // The client's events are not limited to this manager's zone, so every AdColony handler first
    // drops the ones that are not its own.
    if (!adColony_.Ours(ad)) return;
    adColony_.link.retry.Reset();
    // Stored before the number is queued, so the show method has a handle by the time the entry is
    // taken.
    adColonyInterstitial = ad;
    GetEngine().log.Debug("On ad colony request loaded");
    availableAds.push_back(AdsConstants::ADCOLONY);
    RaiseIfBound(OnInterstitialAdLoaded);
}

void InterstitialAdsManager::HandleOnAdColonyRequestInterstitialFailed(const std::string& zoneId) {
    if (!adColony_.Ours(zoneId)) return;
    GetEngine().log.Debug("On Ad Colony Request Failed.");
    // Two things follow a failure: a retry is scheduled and the time-out starts. A retry falling
    // due inside the time-out can be turned away by MayRequest, and Update then makes the request
    // at its end.
    Retry(adColony_.link, &InterstitialAdsManager::RequestAdColonyInterstitial);
    adColony_.StartTimeOut();
    RaiseIfBound(OnInterstitialAdFailed);
}

// Asks for a replacement without telling listeners; when it loads, its handle overwrites the
// stored one.
void InterstitialAdsManager::HandleOnAdColonyExpiring(const adcolony::Ad& ad) {
    if (!adColony_.Ours(ad)) return;
    GetEngine().log.Debug("On ad colony expiring");
    RequestAdColonyInterstitial();
}

void InterstitialAdsManager::HandleOnAdColonyClosed(const adcolony::Ad& ad) {
    if (!adColony_.Ours(ad)) return;
    GetEngine().log.Debug("On ad colony closed");
    RequestAdColonyInterstitial();
    RaiseIfBound(OnInterstitialAdClosed);
}

void InterstitialAdsManager::HandleOnAdColonyOpened(const adcolony::Ad& ad) {
    if (!adColony_.Ours(ad)) return;
    GetEngine().log.Debug("On ad colony opened");
    RaiseIfBound(OnInterstitialAdOpened);
}

void InterstitialAdsManager::HandleOnAdColonyLeftApplication(const adcolony::Ad& ad) {
    if (!adColony_.Ours(ad)) return;
    GetEngine().log.Debug("On ad colony left application");
    RaiseIfBound(OnInterstitialAdLeftApplication);
}

// The location is ignored because this manager caches at DEFAULT_LOCATION only.
void InterstitialAdsManager::HandleOnChartboostInterstitialLoaded(const std::string&) {
    chartboost_.retry.Reset();
    GetEngine().log.Debug("Handle on chartboost interstitial loaded");
    availableAds.push_back(AdsConstants::CHARTBOOST);
    RaiseIfBound(OnInterstitialAdLoaded);
}

void InterstitialAdsManager::HandleOnChartboostInterstitialDismissed(const std::string&) {
    GetEngine().log.Debug("Handle on chartboost interstitial dismissed");
    RequestChartboostInterstitial();
    RaiseIfBound(OnInterstitialAdClosed);
}

void InterstitialAdsManager::HandleOnChartboostInterstitialFailToLoad(const std::string& location,
                                                                      const std::string& error) {
    Engine& engine = GetEngine();
    engine.log.Debug("Handle on chartboost interstitial failed to load");
    engine.log.Debug("didFailToLoadInterstitial: " + error + " at location " + location);
    Retry(chartboost_, &InterstitialAdsManager::RequestChartboostInterstitial);
    RaiseIfBound(OnInterstitialAdFailed);
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialLoaded() {
    ironSource_.retry.Reset();
    GetEngine().log.Debug("Ironsource has been loaded, Queueing...");
    availableAds.push_back(AdsConstants::IRONSOURCE);
    RaiseIfBound(OnInterstitialAdLoaded);
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialFailed(const ironsource::Error&) {
    RaiseIfBound(OnInterstitialAdFailed);
    Retry(ironSource_, &InterstitialAdsManager::RequestIronSourceInterstitial);
}

// Only logged: listeners hear of a shown ad through the opened event, so raising here as well
// would tell them twice.
void InterstitialAdsManager::HandleOnIronSourceInterstitialDisplayed() {
    GetEngine().log.Debug("Iron source interstitial displayed.");
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialDisplayFailed(
    const ironsource::Error& error) {
    GetEngine().log.Debug("Iron source interstitial failed : " + error.description);
    RaiseIfBound(OnInterstitialAdFailed);
    // This is a failed show, not a failed load, so a new ad is requested at once and the retry
    // delay is not advanced. Should that load fail too, HandleOnIronSourceInterstitialFailed
    // applies the delay.
    RequestIronSourceInterstitial();
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialClicked() {
    GetEngine().log.Debug("Iron source interstitial clicked");
}

void InterstitialAdsManager::HandleOnIronSourceInterstitialOpened() {
    RaiseIfBound(OnInterstitialAdOpened);
}

// Listeners are told before the next load is requested; the close handlers of the other three
// networks do it the other way round.
void InterstitialAdsManager::HandleOnIronSourceInterstitialClosed() {
    RaiseIfBound(OnInterstitialAdClosed);
    RequestIronSourceInterstitial();
}

}  // namespace qv
