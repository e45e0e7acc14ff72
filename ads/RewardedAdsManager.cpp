/*
 * Keeps a queue of the networks whose rewarded video has loaded and shows the one at its front
 * when the player accepts the offer. A loaded handler queues its network, DisplayRewarded takes it
 * off, and the reward and close handlers of AdMob, AdColony and Chartboost ask for the next video;
 * IronSource announces its own. Reward handlers only set awardReward, which Update turns into the
 * stored timestamp and the thank-you alert. Failed loads come back through Retry. AdMob needs the
 * most care, since each of its videos is an object that has to be replaced, sometimes while still
 * on show.
 */
#include "ads/RewardedAdsManager.h"

#include <algorithm>
#include "ads/AdConsent.h"

#include "ads/AdGate.h"
#include "ads/AdsConstants.h"
#include "ads/AdsInitializer.h"
#include "ads/NoAdsTimestamp.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"

namespace qv {

void RewardedAdsManager::Awake() {
    ClaimSingleInstance(*this, instance_);
    // Emptied before Start joins the handlers, since they may add to the queue from then on.
    availableAds.clear();
}

// Looked up at each call and not kept. The result can be null, and so can each network inside it,
// so a new caller has to test both.
AdNetworks* RewardedAdsManager::Networks() const {
    return GetEngine().Service<AdNetworks>();
}

void RewardedAdsManager::Start() {
    // IronSource is only listened to: no request is sent to it, and its availability event fills
    // the queue.
    SetupIronSourceEvents();
    StartSequence(AdColonyAdsSetupEventsAndInitialRequest());
    RequestRewardedAd();
    // Asked once, so the initializer must exist and have its Chartboost flag set by now for the
    // set-up to start here.
    if (const AdsInitializer* init = AdsInitializer::Instance(); init && init->ChartboostInUse) {
        StartSequence(InitialChartboostSetup());
    }
}

void RewardedAdsManager::Update() {
    // Several rewards before this frame give one timestamp and one thank-you.
    if (awardReward) {
        WriteNoAdsTimestamp(GetEngine());
        ++rewardsStored_;
        // Kept apart from awardReward because the video can stay up for many frames after its
        // reward has been stored.
        thankYouPending_ = true;
        awardReward = false;
    }
    // The thanks come once the video is off the screen, not over it.
    if (thankYouPending_ && !AdOnShow()) {
        thankYouPending_ = false;
        ShowAlertThankYouForWatching();
    }
    // Runs beside the growing retry delay: once the time-out started by a failed AdColony load has
    // lasted timeOutBeforeNextCall seconds, 30 by default, the zone is asked again.
    if (adColony_.StepTimeOut(GetEngine().time.deltaTime, timeOutBeforeNextCall)) {
        RequestAdColonyRewardedAd();
    }
}

double RewardedAdsManager::SecondsUntilDue() const {
    return adColony_.SecondsUntilDue(timeOutBeforeNextCall);
}

// For each AdMob ad the handlers leave before Destroy, so an event raised while it goes cannot
// reach a component that is itself going. Both the current ad and one parked until its close have
// to be released.
void RewardedAdsManager::OnDestroy() {
    if (admobRewardedAd) {
        RemoveAdMobSubscribers();
        admobRewardedAd->Destroy();
        admobRewardedAd.reset();
    }
    admobClosingConnections_.clear();
    if (admobClosing_) {
        admobClosing_->Destroy();
        admobClosing_.reset();
    }
    adColony_.Remove(Networks(), adColonyRewarded);
    if (chartboost_.Joined()) RemoveChartboostSubscribers();
    RemoveIronSourceEvents();
}

// Successive failures wait 1, 2, 4, 8, 16, 32 and then 60 seconds. Each link keeps its own delay,
// so one failing network does not slow the others; the loaded handlers of AdMob, AdColony and
// Chartboost set theirs back to 1.
void RewardedAdsManager::Retry(NetworkLink& network, void (RewardedAdsManager::*request)()) {
    Invoke(request, network.retry.Next());
}

// --- set-up and requests ------------------------------------------------------------

void RewardedAdsManager::SetupIronSourceEvents() {
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->ironsource) return;
    ironsource::IronSourceClient& c = *networks->ironsource;
    using M = RewardedAdsManager;
    ironSource_.Join(c.OnRewardedVideoAdOpened, *this, &M::HandleOnIronSourceRewardedVideoAdOpened);
    ironSource_.Join(c.OnRewardedVideoAdClicked, *this,
                     &M::HandleOnIronSourceRewardedVideoAdClicked);
    ironSource_.Join(c.OnRewardedVideoAdClosed, *this, &M::HandleOnIronSourceRewardedVideoAdClosed);
    ironSource_.Join(c.OnRewardedVideoAvailabilityChanged, *this,
                     &M::HandleOnIronSourceRewardedVideoAvailabilityChanged);
    ironSource_.Join(c.OnRewardedVideoAdStarted, *this,
                     &M::HandleOnIronSourceRewardedVideoAdStarted);
    ironSource_.Join(c.OnRewardedVideoAdEnded, *this, &M::HandleOnIronSourceRewardedVideoAdEnded);
    ironSource_.Join(c.OnRewardedVideoAdRewarded, *this,
                     &M::HandleOnIronSourceRewardedVideoAdRewarded);
    ironSource_.Join(c.OnRewardedVideoAdShowFailed, *this,
                     &M::HandleOnIronSourceRewardedVideoAdShowFailed);
}

Sequence RewardedAdsManager::AdColonyAdsSetupEventsAndInitialRequest() {
    GetEngine().log.Debug("AdColony Ads Setup Events and initial request invoked");
    // Joined before the wait below, so that events raised while AdColony is still initializing are
    // heard; only the request has to wait.
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->adcolony) {
        adcolony::AdColonyClient& c = *networks->adcolony;
        adColony_.JoinCommonEvents(c, *this);
        adColony_.link.Join(c.OnRewardGranted, *this, &RewardedAdsManager::HandleOnRewardAwarded);
    }
    // The initializer is looked up at each check, so one that appears later is still found. Until
    // it reports AdColony ready, this sequence sends no request.
    co_await WaitUntil([] {
        const AdsInitializer* init = AdsInitializer::Instance();
        return init != nullptr && init->adColonyInitialized;
    });
    RequestAdColonyRewardedAd();
}

Sequence RewardedAdsManager::InitialChartboostSetup() {
    GetEngine().log.Debug("Initial chartboost setup of events");
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->chartboost) co_return;
    chartboost::ChartboostClient& c = *networks->chartboost;
    using M = RewardedAdsManager;
    chartboost_.Join(c.DidCacheRewardedVideo, *this, &M::HandleOnChartboostAdLoaded);
    chartboost_.Join(c.DidDismissRewardedVideo, *this, &M::HandleOnChartboostDismissRewardedVideo);
    chartboost_.Join(c.DidFailToLoadRewardedVideo, *this,
                     &M::HandleOnChartboostFailToLoadRewardedVideo);
    chartboost_.Join(c.DidCompleteRewardedVideo, *this,
                     &M::HandleOnChartboostCompletedRewardedVideo);
    // Only plain captures: GCC 12 releases an owning capture of a co_await'ed
    // lambda twice. The sequence ends with this component, so `this` is safe.
    co_await WaitUntil([this] {
        // Looked up afresh, because the wait can span many frames and a pointer taken before it
        // may no longer hold.
        const AdNetworks* live = Networks();
        return live != nullptr && live->chartboost && live->chartboost->IsInitialized();
    });
    RequestChartboostRewardedAd();
}

// Replaces the AdMob ad with a new one and starts its load. Start, the retry, a failed show, the
// reward and the close all come here, so an earlier ad may be in any state. One on show is parked
// with its handlers; any other is detached, destroyed and taken out of the queue. With no AdMob
// client it returns before touching the current ad.
void RewardedAdsManager::RequestRewardedAd() {
    Engine& engine = GetEngine();
    engine.log.Debug("Request rewarded ad invoked.");
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->admob) return;
    const std::string& unit = AdmobUnit(AdsInitializer::Instance(), testRewardedAdId, rewardedAdId);
    if (admobRewardedAd && admobOnShow_) {
        // Replaced while on show (at the reward): it keeps its handlers until its close.
        admobClosingConnections_.clear();
        // There is room for one parked ad, so an earlier one still waiting for its close is given
        // up, its handlers having left just before.
        if (admobClosing_) admobClosing_->Destroy();
        admobClosing_ = std::move(admobRewardedAd);
        // The connections move with their ad, so its events still arrive here. A moved-from vector
        // is not promised to be empty, hence the clear before the new ad's handlers are added. The
        // retry delay stays with admob_, as it belongs to the network and not to one ad.
        admobClosingConnections_ = std::move(admob_.connections);
        admob_.connections.clear();
    } else if (admobRewardedAd) {
        // Detached and destroyed before it is replaced: an old ad left live
        // would still enqueue when it loads and pay when it is watched.
        RemoveAdMobSubscribers();
        admobRewardedAd->Destroy();
        // Its entry in the queue would name an ad that is gone.
        if (admobLoaded_) {
            // The search can find nothing: DisplayRewarded takes the entry out before the ad
            // opens, so after a failed show admobLoaded_ may still be true with no entry left.
            if (auto it = std::find(availableAds.begin(), availableAds.end(), AdsConstants::ADMOB);
                it != availableAds.end()) {
                availableAds.erase(it);
            }
        }
    }
    // Both flags describe the current ad, so they start afresh with the new one. They are cleared
    // before LoadAd, as clearing them afterwards could wipe out a load reported during that call.
    admobOnShow_ = false;
    admobLoaded_ = false;
    admobRewardedAd = networks->admob->CreateRewarded(unit);
    admob::RewardedAd& ad = *admobRewardedAd;
    using M = RewardedAdsManager;
    // All handlers are joined before LoadAd, so a result that comes at once is not missed.
    admob_.Join(ad.OnAdLoaded, *this, &M::HandleRewardedAdLoaded);
    admob_.Join(ad.OnAdFailedToLoad, *this, &M::HandleRewardedAdFailedToLoad);
    admob_.Join(ad.OnAdOpening, *this, &M::HandleRewardedAdOpening);
    admob_.Join(ad.OnAdFailedToShow, *this, &M::HandleRewardedAdFailedToShow);
    admob_.Join(ad.OnUserEarnedReward, *this, &M::HandleUserEarnedReward);
    admob_.Join(ad.OnAdClosed, *this, &M::HandleRewardedAdClosed);
    ad.LoadAd(ConsentedAdRequest(GetEngine()));
    engine.log.Debug("Load ad invoked");
}

void RewardedAdsManager::RequestAdColonyRewardedAd() {
    // The retry, the time-out, an expiry, a reward and a close can all ask within a short time. A
    // call that MayRequest turns down is dropped, not put off.
    if (!adColony_.MayRequest()) return;
    GetEngine().log.Debug("Requested ad colony rewarded");
    adColony_.Request(Networks());
}

void RewardedAdsManager::RequestChartboostRewardedAd() {
    GetEngine().log.Debug("Request chartboost rewarded");
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->chartboost) {
        networks->chartboost->CacheRewardedVideo(chartboost::DEFAULT_LOCATION);
    }
}

// --- the offer and the show ------------------------------------------------------------

void RewardedAdsManager::ShowAlertNoAdsConfirmation() {
    // The alert can outlive this component, so its answer goes through a weak handle and does
    // nothing once the manager is gone. Index 0 is yesButton, the first label passed; any other
    // answer leaves the queue as it is.
    Ref<RewardedAdsManager> self(this);
    ShowAdAlert(GetEngine(), popUpTitle, popUpMessage, yesButton, noButton, [self](int index) {
        if (RewardedAdsManager* live = self.Get(); live && index == 0) live->DisplayRewarded();
    });
}

void RewardedAdsManager::ShowAlertThankYouForWatching() {
    // One shared do-nothing completion handler.
    static const std::function<void(int)> done = [](int) {};
    ShowAdAlert(GetEngine(), thankYouTitle, thankYouMessage, thankYouButton, done);
}

// Only the simulator is asked. Without one this is false, and Update gives the thanks in the same
// frame as the timestamp.
bool RewardedAdsManager::AdOnShow() const {
    const AdNetworks* networks = Networks();
    return networks != nullptr && networks->simulator && networks->simulator->Showing();
}

// Asks the network's present state, because a queue entry only says that a video loaded at some
// time; it may have expired or been withdrawn since. An unknown number is never ready.
bool RewardedAdsManager::Ready(int network) const {
    const AdNetworks* networks = Networks();
    switch (network) {
        case AdsConstants::ADMOB:
            return admobRewardedAd && admobRewardedAd->IsLoaded();
        case AdsConstants::ADCOLONY:
            return adColonyRewarded && !adColonyRewarded->Expired();
        case AdsConstants::CHARTBOOST:
            return networks != nullptr && networks->chartboost &&
                   networks->chartboost->HasRewardedVideo(chartboost::DEFAULT_LOCATION);
        case AdsConstants::IRONSOURCE:
            return networks != nullptr && networks->ironsource &&
                   networks->ironsource->IsRewardedVideoAvailable();
        default:
            return false;
    }
}

bool RewardedAdsManager::HasReadyAd() const {
    // Only the front counts, as that is the one DisplayRewarded would show. With an expired
    // AdColony ad in front and a ready Chartboost video behind it, the answer is false.
    return !availableAds.empty() && Ready(availableAds.front());
}

void RewardedAdsManager::DisplayRewarded() {
    Engine& engine = GetEngine();
    engine.log.Debug("Available ads: " + std::to_string(availableAds.size()));
    if (availableAds.empty()) return;
    const int adToShow = availableAds.front();
    // Taken off before the show, so an entry whose video turns out not to be ready is used up and
    // cannot block the queue. With ADMOB and then CHARTBOOST queued, the next call shows
    // CHARTBOOST whether or not AdMob had anything to show.
    availableAds.pop_front();
    engine.log.Debug("current adToShow: " + std::to_string(adToShow) + " ");
    switch (adToShow) {
        case AdsConstants::ADMOB:
            ShowAdmobRewarded();
            break;
        case AdsConstants::ADCOLONY:
            ShowAdColonyRewarded();
            break;
        case AdsConstants::CHARTBOOST:
            ShowChartboostRewarded();
            break;
        case AdsConstants::IRONSOURCE:
            ShowIronSourceRewardedAd();
            break;
        default:
            break;
    }
}

void RewardedAdsManager::ShowAdmobRewarded() {
    if (admobRewardedAd && admobRewardedAd->IsLoaded()) admobRewardedAd->Show();
}

void RewardedAdsManager::ShowAdColonyRewarded() {
    AdNetworks* networks = Networks();
    if (adColonyRewarded && networks != nullptr) networks->adcolony->ShowAd(adColonyRewarded);
}

void RewardedAdsManager::ShowChartboostRewarded() {
    // Ready has tested both the networks and the Chartboost client, which is what allows the
    // unchecked use of Networks() below. The IronSource show relies on it in the same way.
    if (!Ready(AdsConstants::CHARTBOOST)) return;
    GetEngine().log.Debug("Show chartboost ad");
    Networks()->chartboost->ShowRewardedVideo(chartboost::DEFAULT_LOCATION);
}

void RewardedAdsManager::ShowIronSourceRewardedAd() {
    if (Ready(AdsConstants::IRONSOURCE)) Networks()->ironsource->ShowRewardedVideo();
}

// --- removal ---------------------------------------------------------------------------

void RewardedAdsManager::RemoveAdMobSubscribers() {
    // Reaches the current ad only; the handlers of a parked ad are held in
    // admobClosingConnections_ and stay joined.
    admob_.Leave();
}

void RewardedAdsManager::RemoveAdColonySubscribers() {
    adColony_.link.Leave();
}

void RewardedAdsManager::RemoveChartboostSubscribers() {
    GetEngine().log.Debug("Removing chartboost subscribers");
    chartboost_.Leave();
}

void RewardedAdsManager::RemoveIronSourceEvents() {
    ironSource_.Leave();
}

// --- handlers ----------------------------------------------------------------------------

void RewardedAdsManager::HandleRewardedAdLoaded() {
    admob_.retry.Reset();
    // Set together with the queue entry, so that RequestRewardedAd knows there may be one to take
    // out if this ad is replaced before it is shown.
    admobLoaded_ = true;
    availableAds.push_back(AdsConstants::ADMOB);
    RaiseIfBound(OnRewardedAdLoaded);
}

void RewardedAdsManager::HandleRewardedAdFailedToLoad(const admob::AdError&) {
    RaiseIfBound(OnRewardedAdFailed);
    // The retry makes a whole new ad object; the failed one is detached and destroyed at that
    // point, not here.
    Retry(admob_, &RewardedAdsManager::RequestRewardedAd);
}

void RewardedAdsManager::HandleRewardedAdOpening() {
    // Taken from the queue to be shown, so it is no longer a loaded one waiting there.
    admobOnShow_ = true;
    admobLoaded_ = false;
    RaiseIfBound(OnRewardedAdOpened);
}

void RewardedAdsManager::HandleRewardedAdFailedToShow(const admob::AdError&) {
    // The scene hears a failed AdMob show as a close, while a failed IronSource show reaches it as
    // OnRewardedAdFailed. The next ad is requested at once, without the retry delay.
    RaiseIfBound(OnRewardedAdClosed);
    RequestRewardedAd();
}

void RewardedAdsManager::HandleUserEarnedReward(const admob::Reward&) {
    awardReward = true;
    // The ad is normally still on show here, so the request parks it and the next video can load
    // while this one finishes. Its handlers stay joined, and its close arrives in
    // HandleRewardedAdClosed.
    RequestRewardedAd();
    RaiseIfBound(OnUserEarnedReward);
}

void RewardedAdsManager::HandleRewardedAdClosed() {
    // The ad that closed goes now; when it was replaced at the reward, it is the parked one.
    if (admobClosing_) {
        admobClosingConnections_.clear();
        admobClosing_->Destroy();
        admobClosing_.reset();
    } else {
        // Closed without having been replaced. Were the flag left set, the request below would
        // park this ad to wait for a close that has already come, instead of destroying it.
        admobOnShow_ = false;
    }
    RaiseIfBound(OnRewardedAdClosed);
    RequestRewardedAd();
}

void RewardedAdsManager::HandleOnAdColonyRequestLoaded(const adcolony::Ad& ad) {
    // The events are joined on the AdColony client and not on a single ad, so each of these
    // handlers first drops what Ours does not accept as this zone's.
    if (!adColony_.Ours(ad)) return;
    adColony_.link.retry.Reset();
    // Stored before the network is queued, so that Ready judges the new ad and not the one it
    // replaces.
    adColonyRewarded = ad;
    GetEngine().log.Debug("On ad colony request loaded");
    availableAds.push_back(AdsConstants::ADCOLONY);
    RaiseIfBound(OnRewardedAdLoaded);
}

void RewardedAdsManager::HandleOnAdColonyRequestInterstitialFailed(const std::string& zoneId) {
    if (!adColony_.Ours(zoneId)) return;
    GetEngine().log.Debug("On Ad Colony Request Failed.");
    // Two ways back are set going: the growing delay, 1 second after a first failure, and the
    // fixed time-out that Update counts. Both end in RequestAdColonyRewardedAd, where MayRequest
    // decides whether a request is still wanted.
    Retry(adColony_.link, &RewardedAdsManager::RequestAdColonyRewardedAd);
    adColony_.StartTimeOut();
    RaiseIfBound(OnRewardedAdFailed);
}

void RewardedAdsManager::HandleOnAdColonyExpiring(const adcolony::Ad& ad) {
    if (!adColony_.Ours(ad)) return;
    GetEngine().log.Debug("On ad colony expiring");
    // Until the new ad takes its place in adColonyRewarded, Ready turns the old one down once it
    // reports itself expired.
    RequestAdColonyRewardedAd();
}

void RewardedAdsManager::HandleOnAdColonyClosed(const adcolony::Ad& ad) {
    if (!adColony_.Ours(ad)) return;
    GetEngine().log.Debug("On ad colony closed");
    // A watched video asks for the next one at its reward and again here; a video closed early
    // gets here without a reward, so this request is the one that counts for it.
    RequestAdColonyRewardedAd();
    RaiseIfBound(OnRewardedAdClosed);
}

void RewardedAdsManager::HandleOnAdColonyOpened(const adcolony::Ad& ad) {
    if (!adColony_.Ours(ad)) return;
    GetEngine().log.Debug("On ad colony opened");
    RaiseIfBound(OnRewardedAdOpened);
}

void RewardedAdsManager::HandleOnAdColonyLeftApplication(const adcolony::Ad& ad) {
    if (!adColony_.Ours(ad)) return;
    GetEngine().log.Debug("On ad colony left application");
    RaiseIfBound(OnRewardedAdLeftApplication);
}

void RewardedAdsManager::HandleOnRewardAwarded(const std::string& zoneId, bool, const std::string&,
                                               int) {
    if (!adColony_.Ours(zoneId)) return;
    awardReward = true;
    RequestAdColonyRewardedAd();
    RaiseIfBound(OnUserEarnedReward);
}

void RewardedAdsManager::HandleOnChartboostAdLoaded(const std::string&) {
    chartboost_.retry.Reset();
    GetEngine().log.Debug("Handle on chartboost rewarded loaded");
    availableAds.push_back(AdsConstants::CHARTBOOST);
    RaiseIfBound(OnRewardedAdLoaded);
}

void RewardedAdsManager::HandleOnChartboostDismissRewardedVideo(const std::string&) {
    GetEngine().log.Debug("Handle on chartboost rewarded dismissed");
    // Needed besides the request at completion, because a video dismissed before its end is never
    // reported as completed.
    RequestChartboostRewardedAd();
    RaiseIfBound(OnRewardedAdClosed);
}

void RewardedAdsManager::HandleOnChartboostFailToLoadRewardedVideo(const std::string&,
                                                                   const std::string&) {
    // Chartboost has no time-out running beside this, so after a failed load the growing delay
    // alone brings the next request.
    Retry(chartboost_, &RewardedAdsManager::RequestChartboostRewardedAd);
    RaiseIfBound(OnRewardedAdFailed);
}

void RewardedAdsManager::HandleOnChartboostCompletedRewardedVideo(const std::string&, int) {
    GetEngine().log.Debug("Handle on chartboost completed reward video");
    awardReward = true;
    RequestChartboostRewardedAd();
    RaiseIfBound(OnUserEarnedReward);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdOpened() {
    GetEngine().log.Debug("Iron source rewarded video ad opened.");
    RaiseIfBound(OnRewardedAdOpened);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdClicked(const ironsource::Placement&) {
    GetEngine().log.Debug("Rewarded video ad clicked");
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdClosed() {
    GetEngine().log.Debug("Iron source rewarded video ad closed.");
    RaiseIfBound(OnRewardedAdClosed);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAvailabilityChanged(bool available) {
    // A loss of availability leaves a queued entry where it is; Ready asks IronSource again before
    // that entry is offered or shown.
    if (!available) return;
    GetEngine().log.Debug("Iron source rewarded video ad loaded.");
    availableAds.push_back(AdsConstants::IRONSOURCE);
    RaiseIfBound(OnRewardedAdLoaded);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdStarted() {
    GetEngine().log.Debug("Iron source rewarded video ad started.");
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdEnded() {
    GetEngine().log.Debug("Iron source rewarded video ad ended.");
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdRewarded(const ironsource::Placement&) {
    GetEngine().log.Debug("Handle on ironsource completed reward video");
    // No request follows, unlike at the other networks' rewards: the next IronSource entry comes
    // from its availability event.
    awardReward = true;
    RaiseIfBound(OnUserEarnedReward);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdShowFailed(const ironsource::Error&) {
    GetEngine().log.Debug("Iron source rewarded video ad failed.");
    // Only the scene is told. The entry was already taken off the queue for this show, and no
    // retry is started.
    RaiseIfBound(OnRewardedAdFailed);
}

}  // namespace qv
