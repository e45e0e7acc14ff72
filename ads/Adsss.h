#pragma once
// The single-network ad controller: answers the ad request events with AdMob
// alone: a banner (rotating between two units if asked), an interstitial on
// every third request, and two rewarded advertisements, the first paying ring
// changes. Banner changes make the gameplay layout room for the strip.
#include <memory>
#include <string>
#include <vector>

#include "ads/RetryDelay.h"
#include "platform/adnetworks/AdMob.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class Adsss : public Component {
public:
    static Adsss* instance() { return instance_.Get(); }

    /// Interstitial requests counted since the last interstitial shown.
    int adInterval = 0;
    bool useSecondBanner = false;
    bool useSecondRewarded = false;
    std::shared_ptr<admob::InterstitialAd> interstitial;
    std::shared_ptr<admob::RewardedAd> rewardedAD1;
    std::shared_ptr<admob::RewardedAd> rewardedAD2;
    std::shared_ptr<admob::BannerView> bannerView;
    std::string bannerId;
    std::string bannerId2;
    std::string InterstitialId;
    std::string RewardedId;
    std::string RewardedId2;
    /// The banner unit (1 or 2) the next rotation loads.
    int bannerAdIndex = 1;
    /// Banner hides per rotation (two units only).
    int bannerAdCounter = 0;
    int bannerAdCount = 0;
    /// Coins granted by a reward of rewarded ad 1.
    int ringDiscardsToReward = 0;
    int savedSoundStatus = 0;
    int savedMusicStatus = 0;
    bool bannerStatus = false;
    bool bannerIsShowing = false;

    void ShowBanner();
    void HideBanner();
    void InterstitialADS();
    void ShowInterstitial();
    void RewardedVideoForExtraTime();
    void RewardedVideoForRevive();
    void RequestBanner(const std::string& adUnit, int index);
    void RequestInterstitial();
    void CreateAndLoadRewardedAd1(const std::string& adUnit);
    void CreateAndLoadRewardedAd2(const std::string& adUnitId);
    bool canShowBanner() const { return bannerStatus; }
    bool rewardedAD1Status() const { return rewardedAD1 && rewardedAD1->IsLoaded(); }
    bool rewardedAD2Status() const { return rewardedAD2 && rewardedAD2->IsLoaded(); }
    /// The banner unit (1 or 2) of the current banner view.
    int BannerUnit() const { return bannerUnit_; }
    /// A game-over interstitial is waiting for the screen to clear.
    bool InterstitialPending() const { return interstitialPending_; }

    void HandleBannerLoaded();
    void HandleBannerFailedToLoad(const admob::AdError& error);
    void HandleBannerOpening();
    void HandleBannerClosed();
    void HandleInterstitialClosed();
    void HandleInterstitialFailedToLoad(const admob::AdError& error);
    void HandleRewarded1EarnedReward(const admob::Reward& reward);
    void HandleRewarded1Closed();
    void HandleRewarded2EarnedReward(const admob::Reward& reward);
    void HandleRewarded2Closed();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RefreshLayout(bool adaptFirst);
    /// RequestBanner for unit 1 or 2, remembering which unit it is (both may share an id).
    void RequestBannerUnit(int unit, int index);
    void ShowInterstitialNow();
    std::shared_ptr<admob::RewardedAd> MakeRewarded(std::shared_ptr<admob::RewardedAd>& slot,
                                                    std::vector<Connection>& connections,
                                                    const std::string& unit, bool first);

    static inline Ref<Adsss> instance_;
    bool interstitialPending_ = false;
    bool bannerAnswered_ = false;
    int bannerUnit_ = 1;
    int pendingUnit_ = 0;
    bool rewarded1Paid_ = false;
    RetryDelay bannerRetry_, interstitialRetry_, rewarded1Retry_, rewarded2Retry_;
    std::vector<Connection> bannerConnections_;
    std::vector<Connection> interstitialConnections_;
    std::vector<Connection> rewarded1Connections_;
    std::vector<Connection> rewarded2Connections_;
    std::vector<Connection> requestEvents_;
};

}  // namespace qv
