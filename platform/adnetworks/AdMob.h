#pragma once
// The AdMob client as the game uses it: the client's initialisation, and
// banner views, interstitials and rewarded advertisements as objects with
// their own events. A phone build puts the network's SDK behind these classes.
#include <functional>
#include <memory>
#include <string>

#include "platform/adnetworks/AdEvent.h"

namespace qv::admob {

/// A load request; the game sends no targeting.
struct AdRequest {
    /// False asks for advertising that is not personalised, as every request is until the
    /// player allows more.
    bool personalised = false;
};
struct AdError {
    std::string message;
};
struct Reward {
    std::string type;
    double amount = 0.0;
};
/// The standard 320x50 banner.
struct AdSize {
    int width = 320;
    int height = 50;
};
enum class AdPosition { TOP, BOTTOM };

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    /// After this the object raises nothing more and never shows.
    virtual void Destroy() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<AdError> OnAdFailedToShow;
    AdEvent<Reward> OnUserEarnedReward;
    AdEvent<> OnAdClosed;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    /// The player opened the banner's own overlay.
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    /// The ad unit it was made for.
    virtual const std::string& AdUnit() const = 0;
};

class AdMobClient {
public:
    virtual ~AdMobClient() = default;
    /// Starts the client; `done` is called once it is ready.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnit) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnit) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnit, AdSize size,
                                                     AdPosition position) = 0;
};

}  // namespace qv::admob
