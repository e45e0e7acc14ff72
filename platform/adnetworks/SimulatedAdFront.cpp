// The simulated ad front: its banner stands once asked for; its interstitial
// and rewarded advertisement are ready once the network's latency has passed
// since start, by its fill rate, and are loaded again after each show.
#include "platform/adnetworks/AdNetworks.h"
#include "platform/adnetworks/SimulatedNetworks.h"

namespace qv::sim {

namespace {
constexpr AdNetworkId NET = AdNetworkId::FRONT;

class Front : public adfront::AdFrontClient, public std::enable_shared_from_this<Front> {
public:
    explicit Front(std::shared_ptr<AdSimulator> sim) : simulator_(std::move(sim)) {}
    void SetPersonalisedAds(bool personalised) override { personalised_ = personalised; }

    void Begin() {
        // The first loads go out between frames, once the game has told the front the
        // player's choice about personalised ads; the answers take as long as before.
        std::weak_ptr<Front> weak = weak_from_this();
        simulator_->Post(0.0, [weak] {
            if (auto live = weak.lock()) {
                live->Load(live->interstitialReady_);
                live->Load(live->rewardedReady_);
            }
        });
    }

    bool IsShowingBannerAd() const override { return bannerShowing_; }
    void ShowBannerAd(adfront::BannerAdPosition) override { bannerShowing_ = true; }
    bool IsInterstitialAdReady() const override { return interstitialReady_; }
    void ShowInterstitialAd() override {
        if (!interstitialReady_) return;
        AdShowing showing;
        showing.kind = AdKind::INTERSTITIAL;
        showing.network = NET;
        std::weak_ptr<Front> weak = weak_from_this();
        showing.onClosed = [weak] {
            if (auto live = weak.lock()) live->Load(live->interstitialReady_);
        };
        if (simulator_->Present(std::move(showing))) interstitialReady_ = false;
    }
    bool IsRewardedAdReady() const override { return rewardedReady_; }
    void ShowRewardedAd() override {
        if (!rewardedReady_) return;
        AdShowing showing;
        showing.kind = AdKind::REWARDED;
        showing.network = NET;
        showing.video = simulator_->Behaviour(NET).video;
        std::weak_ptr<Front> weak = weak_from_this();
        showing.onReward = [weak] {
            if (auto live = weak.lock()) live->RewardedAdCompleted.Raise("FRONT", "Default");
        };
        showing.onClosed = [weak] {
            if (auto live = weak.lock()) live->Load(live->rewardedReady_);
        };
        if (simulator_->Present(std::move(showing))) rewardedReady_ = false;
    }

private:
    // The front's loads are its own business; they do not count as the game's requests.
    void Load(bool& ready) {
        simulator_->RecordConsent(AdSimulator::FRONT_SLOT, personalised_);
        const NetworkBehaviour& b = simulator_->Behaviour(NET);
        const bool filled = b.fill > 0.0;
        std::weak_ptr<Front> weak = weak_from_this();
        bool* flag = &ready;
        simulator_->Post(b.latency, [weak, flag, filled] {
            if (weak.lock()) *flag = filled;
        });
    }

    std::shared_ptr<AdSimulator> simulator_;
    bool personalised_ = false;
    bool bannerShowing_ = false;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
};

}  // namespace

std::shared_ptr<adfront::AdFrontClient> MakeAdFront(std::shared_ptr<AdSimulator> simulator) {
    auto front = std::make_shared<Front>(std::move(simulator));
    front->Begin();
    return front;
}

}  // namespace qv::sim

namespace qv {

std::shared_ptr<AdNetworks> MakeSimulatedNetworks(const AdsSettings& settings, std::uint64_t seed) {
    auto networks = std::make_shared<AdNetworks>();
    networks->simulator = std::make_shared<AdSimulator>(settings, seed);
    networks->decisions.Seed(seed ^ 0xdec1de5ULL);
    networks->admob = sim::MakeAdMob(networks->simulator);
    networks->adcolony = sim::MakeAdColony(networks->simulator);
    networks->chartboost = sim::MakeChartboost(networks->simulator);
    networks->ironsource = sim::MakeIronSource(networks->simulator);
    networks->front = sim::MakeAdFront(networks->simulator);
    return networks;
}

}  // namespace qv
