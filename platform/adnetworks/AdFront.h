#pragma once
// The ad front of the mobile-services package: one banner, an interstitial
// and a rewarded advertisement served by whatever network the package picks,
// with readiness tests and a rewarded-completed event.
#include <string>

#include "platform/adnetworks/AdEvent.h"

namespace qv::adfront {

enum class BannerAdPosition {
    TOP = 0,
    BOTTOM = 1,
    TOP_LEFT = 2,
    TOP_RIGHT = 3,
    BOTTOM_LEFT = 4,
    BOTTOM_RIGHT = 5
};

class AdFrontClient {
public:
    virtual ~AdFrontClient() = default;
    /// network, placement.
    AdEvent<std::string, std::string> RewardedAdCompleted;

    /// Whether the requests from now on may ask for personalised advertising; until this
    /// is called with true, none does.
    virtual void SetPersonalisedAds(bool personalised) = 0;
    virtual bool IsShowingBannerAd() const = 0;
    virtual void ShowBannerAd(BannerAdPosition position) = 0;
    virtual bool IsInterstitialAdReady() const = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual bool IsRewardedAdReady() const = 0;
    virtual void ShowRewardedAd() = 0;
};

}  // namespace qv::adfront
