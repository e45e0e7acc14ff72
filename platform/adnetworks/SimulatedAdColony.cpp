// The simulated AdColony client. Its dashboard, which says which zones pay a
// reward, is simulated by the order of the configured zones: the first zone
// is the rewarded one, as the game configures [rewarded, interstitial].
#include <algorithm>

#include "platform/adnetworks/SimulatedNetworks.h"

namespace qv::sim {

namespace {
constexpr AdNetworkId NET = AdNetworkId::ADCOLONY;

// A loaded ad of either kind: nothing in it says whether its zone pays a reward, which ShowAd
// works out by comparing the zone with rewardedZone_.
class Ad : public adcolony::InterstitialAd {
public:
    Ad(std::string zone, double expiresAt) : zone_(std::move(zone)), expiresAt_(expiresAt) {}
    const std::string& ZoneId() const override { return zone_; }
    bool Expired() const override { return expired; }
    // An expiresAt_ of 0 means no expiry. The clock is tested as well as the flag because the flag
    // is set by a posted callback, which may run later than the moment itself: an ad loaded at 10
    // with an expiry of 30 stops being usable at 40 either way.
    bool Usable(double now) const {
        return !expired && !shown && !destroyed && (expiresAt_ <= 0.0 || now < expiresAt_);
    }
    bool expired = false;
    bool shown = false;
    bool destroyed = false;

private:
    std::string zone_;
    double expiresAt_;
};

class Client : public adcolony::AdColonyClient, public std::enable_shared_from_this<Client> {
public:
    void SetPersonalisedAds(bool personalised) override { personalised_ = personalised; }
    explicit Client(std::shared_ptr<AdSimulator> sim) : simulator_(std::move(sim)) {}

    void Configure(const std::string&, const std::vector<std::string>& zoneIds) override {
        const double delay = simulator_->Behaviour(NET).configure;
        // The first non-empty list settles the rewarded zone for good: after ["a", "b"], a later
        // ["c"] leaves it at "a".
        if (!zoneIds.empty() && rewardedZone_.empty()) rewardedZone_ = zoneIds.front();
        // A negative delay models a configuration that does not finish: no event is raised and
        // configured_ stays as it was.
        if (delay < 0.0) return;
        std::vector<adcolony::Zone> zones;
        for (const std::string& id : zoneIds)
            zones.push_back({id});
        // Posted callbacks hold the client weakly, so a pending answer neither keeps it alive nor
        // touches it once it is gone.
        std::weak_ptr<Client> weak = weak_from_this();
        simulator_->Post(delay, [weak, zones] {
            if (auto live = weak.lock()) {
                live->configured_ = true;
                live->OnConfigurationCompleted.Raise(zones);
            }
        });
    }

    void RequestInterstitialAd(const std::string& zoneId) override {
        LoadOutcome outcome = simulator_->RollLoad(NET, personalised_);
        // Configuration is tested when the request is made, not when it is answered. With a
        // configure delay of 2 and a latency of 1, a request at 1.5 still fails at 2.5.
        if (!configured_) outcome = {false, "Not configured"};
        const NetworkBehaviour& b = simulator_->Behaviour(NET);
        std::weak_ptr<Client> weak = weak_from_this();
        simulator_->Post(b.latency, [weak, zoneId, outcome] {
            auto live = weak.lock();
            if (!live) return;
            if (!outcome.filled) {
                live->OnRequestInterstitialFailedWithZone.Raise(zoneId);
                return;
            }
            live->Loaded(zoneId);
        });
    }

    void ShowAd(const adcolony::Ad& base) override {
        auto ad = std::dynamic_pointer_cast<Ad>(base);
        // An ad of another class, or one already expired, shown or destroyed, is ignored without
        // an event.
        if (!ad || !ad->Usable(simulator_->Now())) return;
        const bool rewarded = ad->ZoneId() == rewardedZone_;
        std::weak_ptr<Client> weak = weak_from_this();
        std::weak_ptr<Ad> weakAd = ad;
        AdShowing showing;
        showing.kind = rewarded ? AdKind::REWARDED : AdKind::INTERSTITIAL;
        showing.network = NET;
        showing.video = simulator_->Behaviour(NET).video;
        const std::string zone = ad->ZoneId();
        showing.onReward = [weak, zone] {
            if (auto live = weak.lock()) live->OnRewardGranted.Raise(zone, true, "coins", 1);
        };
        // Holds the ad strongly, so listeners still receive it at closing even if the game has let
        // go of it meanwhile.
        showing.onClosed = [weak, ad] {
            if (auto live = weak.lock()) live->OnClosed.Raise(ad);
        };
        // A refused showing leaves the ad unmarked, so the same ad can be shown later.
        if (!simulator_->Present(std::move(showing))) return;
        ad->shown = true;
        simulator_->Post(0.0, [weak, ad] {
            if (auto live = weak.lock()) live->OnOpened.Raise(ad);
        });
    }

    void DestroyAd(const adcolony::Ad& base) override {
        if (auto ad = std::dynamic_pointer_cast<Ad>(base)) ad->destroyed = true;
    }

private:
    bool personalised_ = false;
    void Loaded(const std::string& zoneId) {
        const double expiry = simulator_->Behaviour(NET).expiry;
        auto ad = std::make_shared<Ad>(zoneId, expiry > 0.0 ? simulator_->Now() + expiry : 0.0);
        if (expiry > 0.0) {
            std::weak_ptr<Client> weak = weak_from_this();
            std::weak_ptr<Ad> weakAd = ad;
            // The timer holds the ad weakly: one the game has dropped is not kept alive for it,
            // and one already shown or destroyed raises no OnExpiring.
            simulator_->Post(expiry, [weak, weakAd] {
                auto live = weak.lock();
                auto held = weakAd.lock();
                if (!live || !held || held->shown || held->destroyed) return;
                held->expired = true;
                live->OnExpiring.Raise(held);
            });
        }
        OnRequestInterstitial.Raise(ad);
    }

    std::shared_ptr<AdSimulator> simulator_;
    std::string rewardedZone_;
    bool configured_ = false;
};

}  // namespace

std::shared_ptr<adcolony::AdColonyClient> MakeAdColony(std::shared_ptr<AdSimulator> simulator) {
    // The client must be owned by a shared_ptr; otherwise weak_from_this() yields an empty pointer
    // and its callbacks would all be dropped.
    return std::make_shared<Client>(std::move(simulator));
}

}  // namespace qv::sim
