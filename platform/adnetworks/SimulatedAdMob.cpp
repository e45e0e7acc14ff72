// The simulated AdMob client: every object loads after the network's latency
// and fills by its rates; shows open the shared overlay.
#include "platform/adnetworks/SimulatedNetworks.h"

namespace qv::sim {

namespace {
constexpr AdNetworkId NET = AdNetworkId::ADMOB;

/// What every AdMob object shares: its load state and whether it was destroyed.
struct LoadState {
    bool loading = false;
    bool loaded = false;
    bool destroyed = false;
    double loadedAt = 0.0;

    // Expiry counts from the moment the load was answered, not requested: loaded at 100 with an
    // expiry of 50, the ad is usable up to but not including 150. An expiry of 0 or less means it
    // does not age.
    bool Usable(const AdSimulator& sim) const {
        if (destroyed || !loaded) return false;
        const double expiry = sim.Behaviour(NET).expiry;
        return expiry <= 0.0 || sim.Now() < loadedAt + expiry;
    }
};

// Rolls a load and posts its answer; the answer is dropped once the object is gone.
template <class Self>
void StartLoad(Self& self, LoadState& state, const admob::AdRequest& request) {
    AdSimulator& sim = *self.simulator;
    // Destruction is final, as nothing clears the flag again; a load on a destroyed object makes
    // no roll and gets no answer.
    if (state.destroyed) return;
    state.loading = true;
    // The outcome is settled at the request, along with the consent it carried; only its delivery
    // waits for the latency.
    const LoadOutcome outcome = sim.RollLoad(NET, request.personalised);
    // Self has to be owned by a shared_ptr, or shared_from_this() throws. It also has to expose
    // simulator, state and the two load events, which the callback reaches through the locked
    // pointer.
    std::weak_ptr<Self> weak = std::static_pointer_cast<Self>(self.shared_from_this());
    sim.Post(sim.Behaviour(NET).latency, [weak, outcome] {
        auto live = weak.lock();
        // Destroy may have been called while the answer was under way, so the flag is tested again
        // here.
        if (!live || live->state.destroyed) return;
        live->state.loading = false;
        if (outcome.filled) {
            // State is updated before the event, so a listener that calls IsLoaded or Show from
            // OnAdLoaded finds the ad ready.
            live->state.loaded = true;
            live->state.loadedAt = live->simulator->Now();
            live->OnAdLoaded.Raise();
        } else {
            live->OnAdFailedToLoad.Raise(admob::AdError{outcome.error});
        }
    });
}

class Interstitial : public admob::InterstitialAd,
                     public std::enable_shared_from_this<Interstitial> {
public:
    explicit Interstitial(std::shared_ptr<AdSimulator> sim) : simulator(std::move(sim)) {}
    void LoadAd(const admob::AdRequest& request) override { StartLoad(*this, state, request); }
    bool IsLoaded() const override { return state.Usable(*simulator); }
    void Show() override {
        // An interstitial that is not ready, or is refused by the overlay below, reports nothing;
        // Rewarded raises OnAdFailedToShow in both cases.
        if (!IsLoaded()) return;
        std::weak_ptr<Interstitial> weak = weak_from_this();
        AdShowing showing;
        showing.kind = AdKind::INTERSTITIAL;
        showing.network = NET;
        showing.onClosed = [weak] {
            if (auto live = weak.lock(); live && !live->state.destroyed) live->OnAdClosed.Raise();
        };
        if (!simulator->Present(std::move(showing))) return;
        // A load pays for one showing. It is spent only after the overlay has accepted, so a
        // refused ad stays loaded.
        state.loaded = false;
        // Opening is posted rather than raised here, so listeners hear of it from the simulator
        // and not from inside Show.
        simulator->Post(0.0, [weak] {
            if (auto live = weak.lock(); live && !live->state.destroyed) live->OnAdOpening.Raise();
        });
    }
    // Besides blocking later loads, this silences what is still pending: an ad destroyed while on
    // screen raises no OnAdClosed.
    void Destroy() override { state.destroyed = true; }

    std::shared_ptr<AdSimulator> simulator;
    LoadState state;
};

class Rewarded : public admob::RewardedAd, public std::enable_shared_from_this<Rewarded> {
public:
    explicit Rewarded(std::shared_ptr<AdSimulator> sim) : simulator(std::move(sim)) {}
    void LoadAd(const admob::AdRequest& request) override { StartLoad(*this, state, request); }
    bool IsLoaded() const override { return state.Usable(*simulator); }
    // Each way out without a showing ends in one posted OnAdFailedToShow. What differs is the ad:
    // a rolled failure uses it up, while a refusal by the overlay leaves it loaded for another
    // try.
    void Show() override {
        std::weak_ptr<Rewarded> weak = weak_from_this();
        // The outer lambda uses this only during Show; the posted one keeps just the weak pointer
        // and the text. The text is held as a bare pointer, so pass string literals, which outlive
        // the delay.
        auto failed = [this, weak](const char* why) {
            simulator->Post(0.0, [weak, why] {
                if (auto live = weak.lock(); live && !live->state.destroyed) {
                    live->OnAdFailedToShow.Raise(admob::AdError{why});
                }
            });
        };
        if (!IsLoaded()) return failed("Ad not ready");
        if (simulator->RollShowFailure(NET)) {
            state.loaded = false;
            return failed("Internal error");
        }
        AdShowing showing;
        showing.kind = AdKind::REWARDED;
        showing.network = NET;
        showing.video = simulator->Behaviour(NET).video;
        showing.onReward = [weak] {
            if (auto live = weak.lock(); live && !live->state.destroyed) {
                live->OnUserEarnedReward.Raise(admob::Reward{"coins", 1.0});
            }
        };
        showing.onClosed = [weak] {
            if (auto live = weak.lock(); live && !live->state.destroyed) live->OnAdClosed.Raise();
        };
        if (!simulator->Present(std::move(showing))) return failed("Another ad is showing");
        state.loaded = false;
        simulator->Post(0.0, [weak] {
            if (auto live = weak.lock(); live && !live->state.destroyed) live->OnAdOpening.Raise();
        });
    }
    void Destroy() override { state.destroyed = true; }

    std::shared_ptr<AdSimulator> simulator;
    LoadState state;
};

class Banner : public admob::BannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(std::shared_ptr<AdSimulator> sim, std::string unit)
        : simulator(std::move(sim)), unit_(std::move(unit)) {}
    void LoadAd(const admob::AdRequest& request) override { StartLoad(*this, state, request); }
    // A loaded banner stays off screen until it is asked to show.
    void Show() override { hidden_ = false; }
    void Hide() override { hidden_ = true; }
    void Destroy() override { state.destroyed = true; }
    const std::string& AdUnit() const override { return unit_; }
    // Loading and showing may come in either order: Show before the answer arrives only clears
    // hidden_, and the banner appears once loaded is set. Expiry plays no part here, unlike in
    // Usable.
    bool Visible() const { return !state.destroyed && state.loaded && !hidden_; }

    std::shared_ptr<AdSimulator> simulator;
    LoadState state;

private:
    std::string unit_;
    bool hidden_ = true;
};

class Client : public admob::AdMobClient {
public:
    explicit Client(std::shared_ptr<AdSimulator> sim) : simulator_(std::move(sim)) {}
    void Initialize(std::function<void()> done) override {
        // An empty callback is accepted and skipped, since calling an empty std::function would
        // throw.
        if (done) simulator_->Post(0.0, std::move(done));
    }
    std::shared_ptr<admob::InterstitialAd> CreateInterstitial(const std::string& adUnit) override {
        // Units are recorded in order of creation, repeats included.
        simulator_->adUnitsMade.push_back(adUnit);
        return std::make_shared<Interstitial>(simulator_);
    }
    std::shared_ptr<admob::RewardedAd> CreateRewarded(const std::string& adUnit) override {
        simulator_->adUnitsMade.push_back(adUnit);
        return std::make_shared<Rewarded>(simulator_);
    }
    std::shared_ptr<admob::BannerView> CreateBanner(const std::string& adUnit, admob::AdSize,
                                                    admob::AdPosition) override {
        simulator_->adUnitsMade.push_back(adUnit);
        auto banner = std::make_shared<Banner>(simulator_, adUnit);
        std::weak_ptr<Banner> weak = banner;
        // The simulator asks this predicate for the banner's visibility. It captures the banner
        // weakly and answers false once the banner is gone.
        simulator_->RegisterBanner(banner, [weak] {
            auto live = weak.lock();
            return live && live->Visible();
        });
        return banner;
    }

private:
    std::shared_ptr<AdSimulator> simulator_;
};

}  // namespace

std::shared_ptr<admob::AdMobClient> MakeAdMob(std::shared_ptr<AdSimulator> simulator) {
    return std::make_shared<Client>(std::move(simulator));
}

}  // namespace qv::sim
