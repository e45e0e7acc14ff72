#pragma once
// The AdColony client as the game uses it: configuration with its zones,
// requests per zone answered by global events that carry the zone id, and
// advertisement objects that are shown and destroyed.
#include <memory>
#include <string>
#include <vector>

#include "platform/adnetworks/AdEvent.h"

namespace qv::adcolony {

/// One loaded advertisement of a zone.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual const std::string& ZoneId() const = 0;
    virtual bool Expired() const = 0;
};
using Ad = std::shared_ptr<InterstitialAd>;

struct Zone {
    std::string identifier;
};

class AdColonyClient {
public:
    virtual ~AdColonyClient() = default;
    AdEvent<std::vector<Zone>> OnConfigurationCompleted;
    AdEvent<Ad> OnRequestInterstitial;
    AdEvent<std::string> OnRequestInterstitialFailedWithZone;
    AdEvent<Ad> OnExpiring;
    AdEvent<Ad> OnClosed;
    AdEvent<Ad> OnOpened;
    AdEvent<Ad> OnLeftApplication;
    /// zone id, success, reward name, amount.
    AdEvent<std::string, bool, std::string, int> OnRewardGranted;

    /// Configures the client for the app and its zones (no app options).
    virtual void Configure(const std::string& appId, const std::vector<std::string>& zoneIds) = 0;
    /// Whether the requests from now on may ask for personalised advertising; until this
    /// is called with true, none does.
    virtual void SetPersonalisedAds(bool personalised) = 0;
    virtual void RequestInterstitialAd(const std::string& zoneId) = 0;
    virtual void ShowAd(const Ad& ad) = 0;
    virtual void DestroyAd(const Ad& ad) = 0;
};

}  // namespace qv::adcolony
