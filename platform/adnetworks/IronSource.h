#pragma once
// The ironSource client as the game uses it: initialisation with ad units,
// interstitials loaded on request, rewarded videos loaded by the client
// itself and announced through their availability.
#include <string>
#include <vector>

#include "platform/adnetworks/AdEvent.h"

namespace qv::ironsource {

enum class AdUnit { INTERSTITIAL, REWARDED_VIDEO };

struct Error {
    int code = 0;
    std::string description;
};
struct Placement {
    std::string name = "DefaultRewardedVideo";
    std::string rewardName = "coins";
    int rewardAmount = 1;
};

class IronSourceClient {
public:
    virtual ~IronSourceClient() = default;
    AdEvent<> OnInterstitialAdReady;
    AdEvent<Error> OnInterstitialAdLoadFailed;
    AdEvent<> OnInterstitialAdShowSucceeded;
    AdEvent<Error> OnInterstitialAdShowFailed;
    AdEvent<> OnInterstitialAdClicked;
    AdEvent<> OnInterstitialAdOpened;
    AdEvent<> OnInterstitialAdClosed;

    AdEvent<> OnRewardedVideoAdOpened;
    AdEvent<Placement> OnRewardedVideoAdClicked;
    AdEvent<> OnRewardedVideoAdClosed;
    AdEvent<bool> OnRewardedVideoAvailabilityChanged;
    AdEvent<> OnRewardedVideoAdStarted;
    AdEvent<> OnRewardedVideoAdEnded;
    AdEvent<Placement> OnRewardedVideoAdRewarded;
    AdEvent<Error> OnRewardedVideoAdShowFailed;

    virtual void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) = 0;
    /// Whether the requests from now on may ask for personalised advertising; until this
    /// is called with true, none does.
    virtual void SetPersonalisedAds(bool personalised) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
};

}  // namespace qv::ironsource
