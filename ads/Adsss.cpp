/*
 * Runs the AdMob banner, interstitial and two rewarded ads. Awake requests them and then joins the
 * static request events through which the game asks for one. The formats share a cycle: load, show
 * on request, and load anew when the ad closes or, after a delay, when loading fails. Each ad's
 * connections sit in a vector of their own, cleared before a new set is joined, so a replaced ad
 * no longer calls back. Update copies the sound and music status from the store and shows an
 * interstitial that had to wait.
 */
#include "ads/Adsss.h"

#include "ads/AdGate.h"
#include "ads/Bound.h"
#include "ads/NoAdsTimestamp.h"
#include "core/AdsEvent.h"
#include "core/GameManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "services/CoinManager.h"
#include "services/StoredSettings.h"
#include "ui/UIManager.h"

namespace qv {

namespace {
// Null when the service or its client is missing; each caller below tests for that.
admob::AdMobClient* AdMob(Engine& engine) {
    AdNetworks* networks = engine.Service<AdNetworks>();
    return networks != nullptr ? networks->admob.get() : nullptr;
}
}  // namespace

void Adsss::Awake() {
    // A copy leaves here, before it requests ads or joins events; otherwise one request event
    // would be served twice.
    if (!ClaimSingleInstance(*this, instance_)) return;
    if (admob::AdMobClient* client = AdMob(GetEngine())) {
        static const std::function<void()> initialised = [] {};
        client->Initialize(initialised);
    }
    // Unit 1 with index 1: the first id is loaded, and RequestBanner notes 2 as the unit to
    // follow.
    RequestBannerUnit(1, 1);
    RequestInterstitial();
    CreateAndLoadRewardedAd1(RewardedId);
    if (useSecondRewarded) CreateAndLoadRewardedAd2(RewardedId2);
    Ref<Adsss> self(this);
    // The handlers hold a weak Ref instead of `this`, so a call that comes after removal finds
    // nothing to run on.
    auto call = [self](void (Adsss::*operation)()) {
        return [self, operation] {
            if (Adsss* live = self.Get()) (live->*operation)();
        };
    };
    requestEvents_.push_back(AdsEvent::ShowBannerAd.Join(call(&Adsss::ShowBanner)));
    requestEvents_.push_back(AdsEvent::HideBannerAd.Join(call(&Adsss::HideBanner)));
    requestEvents_.push_back(AdsEvent::ShowInterstitialAd.Join(call(&Adsss::InterstitialADS)));
    requestEvents_.push_back(
        AdsEvent::ShowRewardedForCoins.Join(call(&Adsss::RewardedVideoForExtraTime)));
}

void Adsss::Start() {
    KeyValueStore& store = StoredSettings(GetEngine());
    // Written only when the key is absent, so a sound the player switched off stays off. Update
    // relies on the key and logs an error in each frame without it.
    if (!store.HasKey("SOUND")) {
        store.SetInt("SOUND", 1);
        savedSoundStatus = 1;
    }
    if (!store.HasKey("MUSIC")) {
        store.SetInt("MUSIC", 1);
        savedMusicStatus = 1;
    }
}

void Adsss::Update() {
    Engine& engine = GetEngine();
    KeyValueStore& store = StoredSettings(engine);
    if (store.HasKey("SOUND")) {
        savedSoundStatus = store.GetInt("SOUND", 0);
    } else {
        engine.log.Error("No PPREF FOUND");
    }
    if (store.HasKey("MUSIC")) savedMusicStatus = store.GetInt("MUSIC", 0);
    // Asked again every frame until nothing blocks. The flag is cleared before showing, so a
    // postponed request leads to one attempt, even if the ad is no longer loaded by then.
    if (interstitialPending_ && !AdInterruptionBlocked(engine)) {
        interstitialPending_ = false;
        ShowInterstitialNow();
    }
}

void Adsss::OnDestroy() {
    // Leaving on removal: the request events are static and outlive any scene.
    requestEvents_.clear();
    bannerConnections_.clear();
    interstitialConnections_.clear();
    rewarded1Connections_.clear();
    rewarded2Connections_.clear();
}

// Both steps run either way and only their order differs: the banner's load answers adapt the game
// first, while ShowBanner updates the screens first. Either object may be missing from the scene.
void Adsss::RefreshLayout(bool adaptFirst) {
    Engine& engine = GetEngine();
    GameManager* game = engine.FindObjectOfType<GameManager>();
    UIManager* screens = engine.FindObjectOfType<UIManager>();
    if (adaptFirst) {
        if (game) game->adaptUI();
        if (screens) screens->UpdateUI();
    } else {
        if (screens) screens->UpdateUI();
        if (game) game->adaptUI();
    }
}

// --- banner -------------------------------------------------------------------------------

void Adsss::RequestBanner(const std::string& adUnit, int index) {
    Engine& engine = GetEngine();
    admob::AdMobClient* client = AdMob(engine);
    if (client == nullptr) return;
    // Only index 1 or 2 makes a new view; with another value, such as the 0 of a retry, the
    // current view loads again. bannerAdIndex gets the opposite number: index 1 stores 2, and
    // index 2 stores 1.
    if (index == 2 || index == 1) {
        bannerAdIndex = index == 2 ? 1 : 2;
        bannerView = client->CreateBanner(adUnit, admob::AdSize{}, admob::AdPosition::BOTTOM);
        // The number noted by RequestBannerUnit wins. Comparing ids is the fallback for a direct
        // call, and it cannot tell the units apart when both ids are equal: it then gives 1.
        bannerUnit_ =
            pendingUnit_ > 0 ? pendingUnit_ : (adUnit == bannerId2 && adUnit != bannerId ? 2 : 1);
    }
    // Cleared so that a later direct call does not inherit this unit.
    pendingUnit_ = 0;
    if (!bannerView) return;
    bannerView->LoadAd(admob::AdRequest{});
    // Joined once per view: a reload of the same view must not double its handlers.
    bannerConnections_.clear();
    bannerConnections_.push_back(
        bannerView->OnAdLoaded.Join(Bound(*this, &Adsss::HandleBannerLoaded)));
    bannerConnections_.push_back(
        bannerView->OnAdFailedToLoad.Join(Bound(*this, &Adsss::HandleBannerFailedToLoad)));
    bannerConnections_.push_back(
        bannerView->OnAdClosed.Join(Bound(*this, &Adsss::HandleBannerClosed)));
    bannerConnections_.push_back(
        bannerView->OnAdOpening.Join(Bound(*this, &Adsss::HandleBannerOpening)));
    engine.log.Debug("REQUESTING BANNER!");
}

void Adsss::RequestBannerUnit(int unit, int index) {
    pendingUnit_ = unit;
    RequestBanner(unit == 2 ? bannerId2 : bannerId, index);
}

void Adsss::HandleBannerLoaded() {
    bannerAnswered_ = true;
    // A success ends the series of failures, so the next one does not inherit its grown delay.
    bannerRetry_.Reset();
    bannerStatus = true;
    RefreshLayout(true);
    GetEngine().log.Debug("GREATTT!!!!!!!!!!!!!!!!!!!!!!");
}

void Adsss::HandleBannerFailedToLoad(const admob::AdError&) {
    // The layout moves when the banner's state changes, not on every retry's
    // failure: a refresh sends the holder home, which must not keep
    // interrupting play while a network stays down.
    const bool changed = bannerStatus || !bannerAnswered_;
    // Set only after `changed` is worked out: a first answer that is a failure must still count as
    // a change, even if bannerStatus was false already.
    bannerAnswered_ = true;
    bannerStatus = false;
    GetEngine().log.Debug("AD FAILED TO LOAD!");
    if (changed) RefreshLayout(true);
    // Tried again later on the same view, or the run would stay without a banner.
    std::weak_ptr<admob::BannerView> failed = bannerView;
    Ref<Adsss> self(this);
    Invoke(
        [self, failed] {
            Adsss* live = self.Get();
            auto view = failed.lock();
            // A view replaced while the delay ran is left alone, since its successor has its own
            // load and retries. Otherwise index 0 below loads the same view again instead of
            // creating one.
            if (live == nullptr || !view || view != live->bannerView) return;
            live->pendingUnit_ = live->bannerUnit_;
            live->RequestBanner(view->AdUnit(), 0);
        },
        bannerRetry_.Next());
}

void Adsss::HandleBannerOpening() {
    bannerIsShowing = true;
}

void Adsss::HandleBannerClosed() {
    if (bannerView) bannerView->Destroy();
    bannerIsShowing = false;
    // The index passed on leaves bannerAdIndex as it was: at 2, unit 2 is requested with index 1,
    // which stores 2 again.
    if (bannerAdIndex == 2) {
        RequestBannerUnit(2, 1);
    } else {
        RequestBannerUnit(1, 2);
    }
}

void Adsss::ShowBanner() {
    // The layout is refreshed even when no banner is loaded; showing one also needs bannerStatus,
    // which the latest load answer set.
    RefreshLayout(false);
    if (!bannerStatus) return;
    if (bannerIsShowing) {
        GetEngine().log.Debug("Banner already Showing!");
    } else if (bannerView) {
        bannerView->Show();
    }
}

void Adsss::HideBanner() {
    Engine& engine = GetEngine();
    // Without a second banner, each hide destroys the view and requests the first unit again. With
    // one, the view is only hidden until the count reaches bannerAdCounter: at a counter of 3, the
    // third hide destroys it and requests a new one.
    if (!useSecondBanner) {
        if (bannerView) bannerView->Destroy();
        RequestBannerUnit(1, 1);
        engine.log.Debug("BANNER 1 REQUESTED");
        return;
    }
    if (bannerView) bannerView->Hide();
    ++bannerAdCount;
    if (bannerAdCount == bannerAdCounter) {
        if (bannerView) bannerView->Destroy();
        // Here bannerAdIndex names the unit to request next. At 2, unit 2 is requested with index
        // 2, which stores 1, so the following change goes back to unit 1 and the two alternate.
        if (bannerAdIndex == 2) {
            RequestBannerUnit(2, 2);
            engine.log.Debug("BANNER 2 REQUESTED");
        } else if (bannerAdIndex == 1) {
            RequestBannerUnit(1, 1);
            engine.log.Debug("BANNER 1 REQUESTED");
        }
        bannerAdCount = 0;
    }
}

// --- interstitial -----------------------------------------------------------------------------

void Adsss::RequestInterstitial() {
    Engine& engine = GetEngine();
    admob::AdMobClient* client = AdMob(engine);
    if (client == nullptr) return;
    // The connections go before Destroy, so an event it raises cannot enter
    // HandleInterstitialClosed and start a second request.
    interstitialConnections_.clear();
    if (interstitial) interstitial->Destroy();
    interstitial = client->CreateInterstitial(InterstitialId);
    interstitial->LoadAd(admob::AdRequest{});
    interstitialConnections_.push_back(
        interstitial->OnAdClosed.Join(Bound(*this, &Adsss::HandleInterstitialClosed)));
    interstitialConnections_.push_back(
        interstitial->OnAdFailedToLoad.Join(Bound(*this, &Adsss::HandleInterstitialFailedToLoad)));
    engine.log.Debug("REQUESTING INTERSTITIAL!");
}

void Adsss::InterstitialADS() {
    ShowInterstitial();
}

void Adsss::ShowInterstitial() {
    // Each request counts, and the first two do no more than that. A third that finds no loaded
    // ad, or falls in the no-ads window, leaves the count at 3, so the fourth tries again at once.
    ++adInterval;
    // At three or more, not only at exactly three: a count that passed 3
    // while nothing was loaded would otherwise never show again.
    if (adInterval < 3 || !interstitial || !interstitial->IsLoaded()) return;
    // The no-ads-today reward covers this interstitial too.
    if (NoAdsWindowOpen(GetEngine())) return;
    // Reset also when the ad has to wait: Update shows it later, and the next two requests only
    // count again.
    adInterval = 0;
    if (AdInterruptionBlocked(GetEngine())) {
        interstitialPending_ = true;
        return;
    }
    ShowInterstitialNow();
}

void Adsss::ShowInterstitialNow() {
    // Tested again because a postponed ad may have been replaced by one that is still loading.
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void Adsss::HandleInterstitialClosed() {
    // The delay starts over only here, once an ad has been closed; a successful load alone does
    // not reset it.
    interstitialRetry_.Reset();
    RequestInterstitial();
}

void Adsss::HandleInterstitialFailedToLoad(const admob::AdError& error) {
    GetEngine().log.Debug("HandleInterstitialFailedToLoad event received with message: " +
                          error.message);
    // Unlike the banner's retry, which loads the same view again, this one builds a new ad.
    Invoke(&Adsss::RequestInterstitial, interstitialRetry_.Next());
}

// --- rewarded -----------------------------------------------------------------------------------

std::shared_ptr<admob::RewardedAd> Adsss::MakeRewarded(std::shared_ptr<admob::RewardedAd>& slot,
                                                       std::vector<Connection>& connections,
                                                       const std::string& unit, bool first) {
    // `slot` is the member rewardedAD1 or rewardedAD2 and is replaced in place; without a client
    // it keeps its old ad and null is returned. `first` selects the handlers, the retry delay and
    // the member that a retry compares with.
    admob::AdMobClient* client = AdMob(GetEngine());
    if (client == nullptr) return nullptr;
    // Cleared before Destroy for the same reason as with the interstitial: the old ad's close
    // would load yet another.
    connections.clear();
    if (slot) slot->Destroy();
    slot = client->CreateRewarded(unit);
    slot->LoadAd(admob::AdRequest{});
    if (first) {
        connections.push_back(
            slot->OnUserEarnedReward.Join(Bound(*this, &Adsss::HandleRewarded1EarnedReward)));
        connections.push_back(slot->OnAdClosed.Join(Bound(*this, &Adsss::HandleRewarded1Closed)));
    } else {
        connections.push_back(
            slot->OnUserEarnedReward.Join(Bound(*this, &Adsss::HandleRewarded2EarnedReward)));
        connections.push_back(slot->OnAdClosed.Join(Bound(*this, &Adsss::HandleRewarded2Closed)));
    }
    // A failed load is tried again later; without it the coin refill would be gone for the run.
    Ref<Adsss> self(this);
    // Weak, so a waiting retry does not keep the ad alive. When the slot holds a newer ad by then,
    // the comparison below fails and the retry ends.
    std::weak_ptr<admob::RewardedAd> made = slot;
    connections.push_back(slot->OnAdFailedToLoad.Join([self, made, first](const admob::AdError&) {
        Adsss* live = self.Get();
        if (live == nullptr) return;
        // Each slot has its own delay, so failures of one do not hold back the other.
        RetryDelay& delay = first ? live->rewarded1Retry_ : live->rewarded2Retry_;
        live->Invoke(
            [self, made, first] {
                Adsss* again = self.Get();
                if (again == nullptr) return;
                auto& current = first ? again->rewardedAD1 : again->rewardedAD2;
                if (made.lock() != current) return;
                if (first) {
                    again->CreateAndLoadRewardedAd1(again->RewardedId);
                } else {
                    again->CreateAndLoadRewardedAd2(again->RewardedId2);
                }
            },
            delay.Next());
    }));
    connections.push_back(slot->OnAdLoaded.Join([self, first] {
        if (Adsss* live = self.Get())
            (first ? live->rewarded1Retry_ : live->rewarded2Retry_).Reset();
    }));
    return slot;
}

void Adsss::CreateAndLoadRewardedAd1(const std::string& adUnit) {
    MakeRewarded(rewardedAD1, rewarded1Connections_, adUnit, true);
}

void Adsss::CreateAndLoadRewardedAd2(const std::string& adUnitId) {
    MakeRewarded(rewardedAD2, rewarded2Connections_, adUnitId, false);
}

void Adsss::RewardedVideoForExtraTime() {
    Engine& engine = GetEngine();
    if (!rewardedAD1Status()) {
        engine.log.Error("rewardedAD1 NOT AVAILABLE!!!!!!!!");
        return;
    }
    // Cleared before Show, so this show can pay once, whenever in its course the reward is
    // reported.
    rewarded1Paid_ = false;
    rewardedAD1->Show();
    engine.log.Debug("<color=#7251FF>The rewardedAD1 was successfully shown.</color>");
}

void Adsss::RewardedVideoForRevive() {
    Engine& engine = GetEngine();
    if (!rewardedAD2Status()) {
        engine.log.Error("rewardedAD2 NOT AVAILABLE!!!!!!!!");
        return;
    }
    rewardedAD2->Show();
    engine.log.Debug("<color=#7251FF>The RewardedAD2 was successfully shown.</color>");
}

void Adsss::HandleRewarded1EarnedReward(const admob::Reward&) {
    GetEngine().log.Debug("The ad was successfully shown.");
    // One payment per show, however often the network reports the reward.
    if (rewarded1Paid_) return;
    // Marked before the coins are added, so a repeated report meanwhile is ignored. The show
    // counts as paid even when there is no CoinManager.
    rewarded1Paid_ = true;
    if (CoinManager* coins = CoinManager::Instance()) coins->AddCoins(ringDiscardsToReward);
}

void Adsss::HandleRewarded1Closed() {
    // A rewarded ad serves a single show, so its close is the moment to load the next.
    CreateAndLoadRewardedAd1(RewardedId);
}

void Adsss::HandleRewarded2EarnedReward(const admob::Reward&) {
    GetEngine().log.Debug("The ad was successfully shown.");
}

void Adsss::HandleRewarded2Closed() {
    // Uses the second slot's own id and connections, so an ad waiting in the first slot is not
    // touched.
    CreateAndLoadRewardedAd2(RewardedId2);
}

}  // namespace qv
