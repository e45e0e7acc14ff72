// The simulated Chartboost client: one cached interstitial and one cached
// rewarded video per location; the client reports itself initialised once
// its configured start-up time has passed.
#include <map>

#include "platform/adnetworks/SimulatedNetworks.h"

namespace qv::sim {

namespace {
constexpr AdNetworkId NET = AdNetworkId::CHARTBOOST;

// Both ad kinds take the same path: the video flag given to Cache and Show picks the map and the
// events, while the maps remember only when each location was filled.
class Client : public chartboost::ChartboostClient, public std::enable_shared_from_this<Client> {
public:
    void SetPersonalisedAds(bool personalised) override { personalised_ = personalised; }
    explicit Client(std::shared_ptr<AdSimulator> sim) : simulator_(std::move(sim)) {}

    bool IsInitialized() const override {
        const double delay = simulator_->Behaviour(NET).configure;
        // Start-up is measured on the simulator's clock from 0, not from the client's creation.
        // The small tolerance lets a clock that lands just short through rounding, say 1.9999999
        // for a delay of 2, count as arrived. A negative delay means it is not initialised at any
        // time.
        return delay >= 0.0 && simulator_->Now() + 1e-6 >= delay;
    }
    void CacheInterstitial(const std::string& location) override { Cache(location, false); }
    bool HasInterstitial(const std::string& location) const override {
        return Has(interstitials_, location);
    }
    void ShowInterstitial(const std::string& location) override { Show(location, false); }
    void CacheRewardedVideo(const std::string& location) override { Cache(location, true); }
    bool HasRewardedVideo(const std::string& location) const override {
        return Has(videos_, location);
    }
    void ShowRewardedVideo(const std::string& location) override { Show(location, true); }

private:
    bool personalised_ = false;
    using Cached = std::map<std::string, double>;  // location -> cached at

    bool Has(const Cached& cache, const std::string& location) const {
        // An expired entry stays in the map but counts as absent. Cached at 10 with an expiry of
        // 60, a location is served until just before 70.
        const auto it = cache.find(location);
        if (it == cache.end()) return false;
        const double expiry = simulator_->Behaviour(NET).expiry;
        return expiry <= 0.0 || simulator_->Now() < it->second + expiry;
    }

    void Cache(const std::string& location, bool video) {
        LoadOutcome outcome = simulator_->RollLoad(NET, personalised_);
        // Tested at the request, so one made too early fails even if start-up ends before its
        // answer is delivered.
        if (!IsInitialized()) outcome = {false, "Not initialized"};
        std::weak_ptr<Client> weak = weak_from_this();
        simulator_->Post(simulator_->Behaviour(NET).latency, [weak, location, video, outcome] {
            auto live = weak.lock();
            if (!live) return;
            // Filling a location again overwrites its time, which renews the expiry; the map is
            // written before the event so that listeners already find the ad.
            if (outcome.filled) {
                (video ? live->videos_ : live->interstitials_)[location] = live->simulator_->Now();
                (video ? live->DidCacheRewardedVideo : live->DidCacheInterstitial).Raise(location);
            } else if (video) {
                live->DidFailToLoadRewardedVideo.Raise(location, outcome.error);
            } else {
                live->DidFailToLoadInterstitial.Raise(location, outcome.error);
            }
        });
    }

    void Show(const std::string& location, bool video) {
        Cached& cache = video ? videos_ : interstitials_;
        // Neither this return nor a refusal by the overlay raises an event; a caller learns
        // beforehand from HasInterstitial or HasRewardedVideo.
        if (!Has(cache, location)) return;
        std::weak_ptr<Client> weak = weak_from_this();
        AdShowing showing;
        showing.kind = video ? AdKind::REWARDED : AdKind::INTERSTITIAL;
        showing.network = NET;
        showing.video = simulator_->Behaviour(NET).video;
        showing.onReward = [weak, location] {
            if (auto live = weak.lock()) live->DidCompleteRewardedVideo.Raise(location, 1);
        };
        // Carries its own copies of the location and kind, because the cache entry is erased long
        // before the ad closes.
        showing.onClosed = [weak, location, video] {
            if (auto live = weak.lock()) {
                (video ? live->DidDismissRewardedVideo : live->DidDismissInterstitial)
                    .Raise(location);
            }
        };
        if (!simulator_->Present(std::move(showing))) return;
        // Erased only once the showing is accepted, so a refused ad remains cached. The location
        // then needs a new Cache call.
        cache.erase(location);
    }

    std::shared_ptr<AdSimulator> simulator_;
    Cached interstitials_;
    Cached videos_;
};

}  // namespace

std::shared_ptr<chartboost::ChartboostClient> MakeChartboost(
    std::shared_ptr<AdSimulator> simulator) {
    // make_shared is required: without a shared owner weak_from_this() is empty, and no cache
    // answer would arrive.
    return std::make_shared<Client>(std::move(simulator));
}

}  // namespace qv::sim
