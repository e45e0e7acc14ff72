#include "ads/RewardedAdsManager.h"

#include <algorithm>

#include "ads/AdGate.h"
#include "ads/AdsConstants.h"
#include "ads/AdsInitializer.h"
#include "ads/Bound.h"
#include "ads/NoAdsTimestamp.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"

namespace qv {

void RewardedAdsManager::Awake() {
    ClaimSingleInstance(*this, instance_);
    availableAds.clear();
}

AdNetworks* RewardedAdsManager::Networks() const {
    return GetEngine().Service<AdNetworks>();
}

void RewardedAdsManager::Start() {
    SetupIronSourceEvents();
    StartSequence(AdColonyAdsSetupEventsAndInitialRequest());
    RequestRewardedAd();
    if (const AdsInitializer* init = AdsInitializer::Instance(); init && init->ChartboostInUse) {
        StartSequence(InitialChartboostSetup());
    }
}

void RewardedAdsManager::Update() {
    // Several rewards before this frame give one timestamp and one thank-you.
    if (awardReward) {
        WriteNoAdsTimestamp(GetEngine());
        ++rewardsStored_;
        thankYouPending_ = true;
        awardReward = false;
    }
    // The thanks come once the video is off the screen, not over it.
    if (thankYouPending_ && !AdOnShow()) {
        thankYouPending_ = false;
        ShowAlertThankYouForWatching();
    }
    if (timeOutActive) {
        runningTime += GetEngine().time.deltaTime;
        if (runningTime > timeOutBeforeNextCall) {
            timeOutActive = false;
            if (adColonyRefused_) {
                adColonyRefused_ = false;
                RequestAdColonyRewardedAd();
            }
        }
    }
}

double RewardedAdsManager::SecondsUntilDue() const {
    return timeOutActive ? std::max(0.0, static_cast<double>(timeOutBeforeNextCall - runningTime))
                         : NEVER_DUE;
}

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
    if (adColonyRewarded) {
        RemoveAdColonySubscribers();
        if (AdNetworks* networks = Networks()) networks->adcolony->DestroyAd(adColonyRewarded);
        adColonyRewarded.reset();
    }
    RemoveAdColonySubscribers();
    if (!chartboostConnections_.empty()) RemoveChartboostSubscribers();
    RemoveIronSourceEvents();
}

void RewardedAdsManager::Retry(RetryDelay& delay, void (RewardedAdsManager::*request)()) {
    Invoke(request, delay.Next());
}

// --- set-up and requests ------------------------------------------------------------

void RewardedAdsManager::SetupIronSourceEvents() {
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->ironsource) return;
    ironsource::IronSourceClient& c = *networks->ironsource;
    auto& list = ironSourceConnections_;
    list.push_back(c.OnRewardedVideoAdOpened.Join(
        Bound(*this, &RewardedAdsManager::HandleOnIronSourceRewardedVideoAdOpened)));
    list.push_back(c.OnRewardedVideoAdClicked.Join(
        Bound(*this, &RewardedAdsManager::HandleOnIronSourceRewardedVideoAdClicked)));
    list.push_back(c.OnRewardedVideoAdClosed.Join(
        Bound(*this, &RewardedAdsManager::HandleOnIronSourceRewardedVideoAdClosed)));
    list.push_back(c.OnRewardedVideoAvailabilityChanged.Join(
        Bound(*this, &RewardedAdsManager::HandleOnIronSourceRewardedVideoAvailabilityChanged)));
    list.push_back(c.OnRewardedVideoAdStarted.Join(
        Bound(*this, &RewardedAdsManager::HandleOnIronSourceRewardedVideoAdStarted)));
    list.push_back(c.OnRewardedVideoAdEnded.Join(
        Bound(*this, &RewardedAdsManager::HandleOnIronSourceRewardedVideoAdEnded)));
    list.push_back(c.OnRewardedVideoAdRewarded.Join(
        Bound(*this, &RewardedAdsManager::HandleOnIronSourceRewardedVideoAdRewarded)));
    list.push_back(c.OnRewardedVideoAdShowFailed.Join(
        Bound(*this, &RewardedAdsManager::HandleOnIronSourceRewardedVideoAdShowFailed)));
}

Sequence RewardedAdsManager::AdColonyAdsSetupEventsAndInitialRequest() {
    GetEngine().log.Debug("AdColony Ads Setup Events and initial request invoked");
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->adcolony) {
        adcolony::AdColonyClient& c = *networks->adcolony;
        auto& list = adColonyConnections_;
        list.push_back(c.OnRequestInterstitial.Join(
            Bound(*this, &RewardedAdsManager::HandleOnAdColonyRequestLoaded)));
        list.push_back(
            c.OnExpiring.Join(Bound(*this, &RewardedAdsManager::HandleOnAdColonyExpiring)));
        list.push_back(c.OnClosed.Join(Bound(*this, &RewardedAdsManager::HandleOnAdColonyClosed)));
        list.push_back(c.OnOpened.Join(Bound(*this, &RewardedAdsManager::HandleOnAdColonyOpened)));
        list.push_back(c.OnLeftApplication.Join(
            Bound(*this, &RewardedAdsManager::HandleOnAdColonyLeftApplication)));
        list.push_back(c.OnRequestInterstitialFailedWithZone.Join(
            Bound(*this, &RewardedAdsManager::HandleOnAdColonyRequestInterstitialFailed)));
        list.push_back(
            c.OnRewardGranted.Join(Bound(*this, &RewardedAdsManager::HandleOnRewardAwarded)));
    }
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
    auto& list = chartboostConnections_;
    list.push_back(c.DidCacheRewardedVideo.Join(
        Bound(*this, &RewardedAdsManager::HandleOnChartboostAdLoaded)));
    list.push_back(c.DidDismissRewardedVideo.Join(
        Bound(*this, &RewardedAdsManager::HandleOnChartboostDismissRewardedVideo)));
    list.push_back(c.DidFailToLoadRewardedVideo.Join(
        Bound(*this, &RewardedAdsManager::HandleOnChartboostFailToLoadRewardedVideo)));
    list.push_back(c.DidCompleteRewardedVideo.Join(
        Bound(*this, &RewardedAdsManager::HandleOnChartboostCompletedRewardedVideo)));
    // Only plain captures: GCC 12 releases an owning capture of a co_await'ed
    // lambda twice. The sequence ends with this component, so `this` is safe.
    co_await WaitUntil([this] {
        const AdNetworks* live = Networks();
        return live != nullptr && live->chartboost && live->chartboost->IsInitialized();
    });
    RequestChartboostRewardedAd();
}

void RewardedAdsManager::RequestRewardedAd() {
    Engine& engine = GetEngine();
    engine.log.Debug("Request rewarded ad invoked.");
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->admob) return;
    const AdsInitializer* init = AdsInitializer::Instance();
    const std::string& unit = init != nullptr && init->testMode ? testRewardedAdId : rewardedAdId;
    if (admobRewardedAd && admobOnShow_) {
        // Replaced while on show (at the reward): it keeps its handlers until its close.
        admobClosingConnections_.clear();
        if (admobClosing_) admobClosing_->Destroy();
        admobClosing_ = std::move(admobRewardedAd);
        admobClosingConnections_ = std::move(admobConnections_);
        admobConnections_.clear();
    } else if (admobRewardedAd) {
        // Detached and destroyed before it is replaced: an old ad left live
        // would still enqueue when it loads and pay when it is watched.
        RemoveAdMobSubscribers();
        admobRewardedAd->Destroy();
        // Its entry in the queue would name an ad that is gone.
        if (admobLoaded_) {
            if (auto it = std::find(availableAds.begin(), availableAds.end(), AdsConstants::ADMOB);
                it != availableAds.end()) {
                availableAds.erase(it);
            }
        }
    }
    admobOnShow_ = false;
    admobLoaded_ = false;
    admobRewardedAd = networks->admob->CreateRewarded(unit);
    admob::RewardedAd& ad = *admobRewardedAd;
    auto& list = admobConnections_;
    list.push_back(ad.OnAdLoaded.Join(Bound(*this, &RewardedAdsManager::HandleRewardedAdLoaded)));
    list.push_back(
        ad.OnAdFailedToLoad.Join(Bound(*this, &RewardedAdsManager::HandleRewardedAdFailedToLoad)));
    list.push_back(ad.OnAdOpening.Join(Bound(*this, &RewardedAdsManager::HandleRewardedAdOpening)));
    list.push_back(
        ad.OnAdFailedToShow.Join(Bound(*this, &RewardedAdsManager::HandleRewardedAdFailedToShow)));
    list.push_back(
        ad.OnUserEarnedReward.Join(Bound(*this, &RewardedAdsManager::HandleUserEarnedReward)));
    list.push_back(ad.OnAdClosed.Join(Bound(*this, &RewardedAdsManager::HandleRewardedAdClosed)));
    ad.LoadAd(admob::AdRequest{});
    engine.log.Debug("Load ad invoked");
}

void RewardedAdsManager::RequestAdColonyRewardedAd() {
    if (timeOutActive) {
        adColonyRefused_ = true;
        return;
    }
    GetEngine().log.Debug("Requested ad colony rewarded");
    AdNetworks* networks = Networks();
    const AdsInitializer* init = AdsInitializer::Instance();
    if (networks == nullptr || !networks->adcolony || init == nullptr) return;
    networks->adcolony->RequestInterstitialAd(init->adColonyRewardedId);
}

void RewardedAdsManager::RequestChartboostRewardedAd() {
    GetEngine().log.Debug("Request chartboost rewarded");
    if (AdNetworks* networks = Networks(); networks != nullptr && networks->chartboost) {
        networks->chartboost->CacheRewardedVideo(chartboost::DEFAULT_LOCATION);
    }
}

// --- the offer and the show ------------------------------------------------------------

void RewardedAdsManager::ShowAlertNoAdsConfirmation() {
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

bool RewardedAdsManager::AdOnShow() const {
    const AdNetworks* networks = Networks();
    return networks != nullptr && networks->simulator && networks->simulator->Showing();
}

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
    return !availableAds.empty() && Ready(availableAds.front());
}

void RewardedAdsManager::DisplayRewarded() {
    Engine& engine = GetEngine();
    engine.log.Debug("Available ads: " + std::to_string(availableAds.size()));
    if (availableAds.empty()) return;
    const int adToShow = availableAds.front();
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
    if (!Ready(AdsConstants::CHARTBOOST)) return;
    GetEngine().log.Debug("Show chartboost ad");
    Networks()->chartboost->ShowRewardedVideo(chartboost::DEFAULT_LOCATION);
}

void RewardedAdsManager::ShowIronSourceRewardedAd() {
    if (Ready(AdsConstants::IRONSOURCE)) Networks()->ironsource->ShowRewardedVideo();
}

// --- removal ---------------------------------------------------------------------------

void RewardedAdsManager::RemoveAdMobSubscribers() {
    admobConnections_.clear();
}

void RewardedAdsManager::RemoveAdColonySubscribers() {
    adColonyConnections_.clear();
}

void RewardedAdsManager::RemoveChartboostSubscribers() {
    GetEngine().log.Debug("Removing chartboost subscribers");
    chartboostConnections_.clear();
}

void RewardedAdsManager::RemoveIronSourceEvents() {
    ironSourceConnections_.clear();
}

// --- handlers ----------------------------------------------------------------------------

void RewardedAdsManager::HandleRewardedAdLoaded() {
    admobRetry_.Reset();
    admobLoaded_ = true;
    availableAds.push_back(AdsConstants::ADMOB);
    Raise(OnRewardedAdLoaded);
}

void RewardedAdsManager::HandleRewardedAdFailedToLoad(const admob::AdError&) {
    Raise(OnRewardedAdFailed);
    Retry(admobRetry_, &RewardedAdsManager::RequestRewardedAd);
}

void RewardedAdsManager::HandleRewardedAdOpening() {
    // Taken from the queue to be shown, so it is no longer a loaded one waiting there.
    admobOnShow_ = true;
    admobLoaded_ = false;
    Raise(OnRewardedAdOpened);
}

void RewardedAdsManager::HandleRewardedAdFailedToShow(const admob::AdError&) {
    Raise(OnRewardedAdClosed);
    RequestRewardedAd();
}

void RewardedAdsManager::HandleUserEarnedReward(const admob::Reward&) {
    awardReward = true;
    RequestRewardedAd();
    Raise(OnUserEarnedReward);
}

void RewardedAdsManager::HandleRewardedAdClosed() {
    // The ad that closed goes now; when it was replaced at the reward, it is the parked one.
    if (admobClosing_) {
        admobClosingConnections_.clear();
        admobClosing_->Destroy();
        admobClosing_.reset();
    } else {
        admobOnShow_ = false;
    }
    Raise(OnRewardedAdClosed);
    RequestRewardedAd();
}

bool RewardedAdsManager::OurZone(const std::string& zoneId) const {
    const AdsInitializer* init = AdsInitializer::Instance();
    return init != nullptr && zoneId == init->adColonyRewardedId;
}

void RewardedAdsManager::HandleOnAdColonyRequestLoaded(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    adColonyRetry_.Reset();
    adColonyRewarded = ad;
    GetEngine().log.Debug("On ad colony request loaded");
    availableAds.push_back(AdsConstants::ADCOLONY);
    Raise(OnRewardedAdLoaded);
}

void RewardedAdsManager::HandleOnAdColonyRequestInterstitialFailed(const std::string& zoneId) {
    if (!OurZone(zoneId)) return;
    GetEngine().log.Debug("On Ad Colony Request Failed.");
    Retry(adColonyRetry_, &RewardedAdsManager::RequestAdColonyRewardedAd);
    if (!timeOutActive) {
        timeOutActive = true;
        runningTime = 0.0f;
    }
    Raise(OnRewardedAdFailed);
}

void RewardedAdsManager::HandleOnAdColonyExpiring(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    GetEngine().log.Debug("On ad colony expiring");
    RequestAdColonyRewardedAd();
}

void RewardedAdsManager::HandleOnAdColonyClosed(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    GetEngine().log.Debug("On ad colony closed");
    RequestAdColonyRewardedAd();
    Raise(OnRewardedAdClosed);
}

void RewardedAdsManager::HandleOnAdColonyOpened(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    GetEngine().log.Debug("On ad colony opened");
    Raise(OnRewardedAdOpened);
}

void RewardedAdsManager::HandleOnAdColonyLeftApplication(const adcolony::Ad& ad) {
    if (!ad || !OurZone(ad->ZoneId())) return;
    GetEngine().log.Debug("On ad colony left application");
    Raise(OnRewardedAdLeftApplication);
}

void RewardedAdsManager::HandleOnRewardAwarded(const std::string& zoneId, bool, const std::string&,
                                               int) {
    if (!OurZone(zoneId)) return;
    awardReward = true;
    RequestAdColonyRewardedAd();
    Raise(OnUserEarnedReward);
}

void RewardedAdsManager::HandleOnChartboostAdLoaded(const std::string&) {
    chartboostRetry_.Reset();
    GetEngine().log.Debug("Handle on chartboost rewarded loaded");
    availableAds.push_back(AdsConstants::CHARTBOOST);
    Raise(OnRewardedAdLoaded);
}

void RewardedAdsManager::HandleOnChartboostDismissRewardedVideo(const std::string&) {
    GetEngine().log.Debug("Handle on chartboost rewarded dismissed");
    RequestChartboostRewardedAd();
    Raise(OnRewardedAdClosed);
}

void RewardedAdsManager::HandleOnChartboostFailToLoadRewardedVideo(const std::string&,
                                                                   const std::string&) {
    Retry(chartboostRetry_, &RewardedAdsManager::RequestChartboostRewardedAd);
    Raise(OnRewardedAdFailed);
}

void RewardedAdsManager::HandleOnChartboostCompletedRewardedVideo(const std::string&, int) {
    GetEngine().log.Debug("Handle on chartboost completed reward video");
    awardReward = true;
    RequestChartboostRewardedAd();
    Raise(OnUserEarnedReward);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdOpened() {
    GetEngine().log.Debug("Iron source rewarded video ad opened.");
    Raise(OnRewardedAdOpened);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdClicked(const ironsource::Placement&) {
    GetEngine().log.Debug("Rewarded video ad clicked");
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdClosed() {
    GetEngine().log.Debug("Iron source rewarded video ad closed.");
    Raise(OnRewardedAdClosed);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAvailabilityChanged(bool available) {
    if (!available) return;
    GetEngine().log.Debug("Iron source rewarded video ad loaded.");
    availableAds.push_back(AdsConstants::IRONSOURCE);
    Raise(OnRewardedAdLoaded);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdStarted() {
    GetEngine().log.Debug("Iron source rewarded video ad started.");
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdEnded() {
    GetEngine().log.Debug("Iron source rewarded video ad ended.");
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdRewarded(const ironsource::Placement&) {
    GetEngine().log.Debug("Handle on ironsource completed reward video");
    awardReward = true;
    Raise(OnUserEarnedReward);
}

void RewardedAdsManager::HandleOnIronSourceRewardedVideoAdShowFailed(const ironsource::Error&) {
    GetEngine().log.Debug("Iron source rewarded video ad failed.");
    Raise(OnRewardedAdFailed);
}

}  // namespace qv
