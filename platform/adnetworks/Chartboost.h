#pragma once
// The Chartboost client as the game uses it: an initialised query, and
// interstitials and rewarded videos cached, tested and shown at a location.
// Its own start-up (app id and signature) belongs to the client's configuration.
#include <string>

#include "platform/adnetworks/AdEvent.h"

namespace qv::chartboost {

inline constexpr const char* DEFAULT_LOCATION = "Default";

class ChartboostClient {
public:
    virtual ~ChartboostClient() = default;
    AdEvent<std::string> DidCacheInterstitial;
    AdEvent<std::string> DidDismissInterstitial;
    /// location, error.
    AdEvent<std::string, std::string> DidFailToLoadInterstitial;
    AdEvent<std::string> DidCacheRewardedVideo;
    AdEvent<std::string> DidDismissRewardedVideo;
    AdEvent<std::string, std::string> DidFailToLoadRewardedVideo;
    /// location, reward amount.
    AdEvent<std::string, int> DidCompleteRewardedVideo;

    /// Whether the requests from now on may ask for personalised advertising; until this
    /// is called with true, none does.
    virtual void SetPersonalisedAds(bool personalised) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void CacheInterstitial(const std::string& location) = 0;
    virtual bool HasInterstitial(const std::string& location) const = 0;
    virtual void ShowInterstitial(const std::string& location) = 0;
    virtual void CacheRewardedVideo(const std::string& location) = 0;
    virtual bool HasRewardedVideo(const std::string& location) const = 0;
    virtual void ShowRewardedVideo(const std::string& location) = 0;
};

}  // namespace qv::chartboost
