// The simulated ironSource client. Interstitials load when asked; rewarded
// videos are loaded by the client itself after Init and after each show, and
// a failed load is tried again by the client after a delay that doubles up
// to a minute, as a mediation SDK paces itself.
#include <algorithm>

#include "platform/adnetworks/SimulatedNetworks.h"

namespace qv::sim {

namespace {
constexpr AdNetworkId NET = AdNetworkId::IRONSOURCE;
constexpr double RETRY_LIMIT = 60.0;

// Interstitials and videos each have one slot, held as the time of loading. The game refills the
// interstitial slot through LoadInterstitial; the video slot is refilled by LoadVideo, which Init
// starts and each closed video starts again.
class Client : public ironsource::IronSourceClient, public std::enable_shared_from_this<Client> {
public:
    void SetPersonalisedAds(bool personalised) override { personalised_ = personalised; }
    explicit Client(std::shared_ptr<AdSimulator> sim) : simulator_(std::move(sim)) {}

    void Init(const std::string&, const std::vector<ironsource::AdUnit>& adUnits) override {
        // Later calls do nothing, whatever units they name, so a second chain of video loads
        // cannot start beside the first.
        if (initialised_) return;
        initialised_ = true;
        if (std::find(adUnits.begin(), adUnits.end(), ironsource::AdUnit::REWARDED_VIDEO) !=
            adUnits.end()) {
            LoadVideo();
        }
    }

    void LoadInterstitial() override {
        const LoadOutcome outcome = simulator_->RollLoad(NET, personalised_);
        std::weak_ptr<Client> weak = weak_from_this();
        simulator_->Post(simulator_->Behaviour(NET).latency, [weak, outcome] {
            auto live = weak.lock();
            if (!live) return;
            if (outcome.filled) {
                // Set before the event, so IsInterstitialReady is already true for listeners of
                // OnInterstitialAdReady.
                live->interstitialAt_ = live->simulator_->Now();
                live->OnInterstitialAdReady.Raise();
            } else {
                live->OnInterstitialAdLoadFailed.Raise({509, outcome.error});
            }
        });
    }

    bool IsInterstitialReady() const override { return Fresh(interstitialAt_); }

    void ShowInterstitial() override {
        std::weak_ptr<Client> weak = weak_from_this();
        // Captures by reference are fine for the outer lambda, which runs only within this call;
        // the posted one copies the weak pointer and the text pointer, so the text has to be a
        // literal.
        auto failed = [&](const char* why) {
            simulator_->Post(0.0, [weak, why] {
                if (auto live = weak.lock()) live->OnInterstitialAdShowFailed.Raise({520, why});
            });
        };
        if (!IsInterstitialReady()) return failed("No ads to show");
        if (simulator_->RollShowFailure(NET)) {
            // A rolled failure uses the ad up and a new LoadInterstitial is needed, whereas a
            // refusal by the overlay below keeps it.
            interstitialAt_ = -1.0;
            return failed("Show failed");
        }
        AdShowing showing;
        showing.kind = AdKind::INTERSTITIAL;
        showing.network = NET;
        showing.onClosed = [weak] {
            if (auto live = weak.lock()) live->OnInterstitialAdClosed.Raise();
        };
        if (!simulator_->Present(std::move(showing))) return failed("Another ad is showing");
        interstitialAt_ = -1.0;
        // Listeners hear Opened before ShowSucceeded, both after the slot has been emptied.
        simulator_->Post(0.0, [weak] {
            if (auto live = weak.lock()) {
                live->OnInterstitialAdOpened.Raise();
                live->OnInterstitialAdShowSucceeded.Raise();
            }
        });
    }

    bool IsRewardedVideoAvailable() const override { return Fresh(videoAt_); }

    void ShowRewardedVideo() override {
        std::weak_ptr<Client> weak = weak_from_this();
        auto failed = [&](const char* why) {
            simulator_->Post(0.0, [weak, why] {
                if (auto live = weak.lock()) live->OnRewardedVideoAdShowFailed.Raise({520, why});
            });
        };
        if (!IsRewardedVideoAvailable()) return failed("No ads to show");
        if (simulator_->RollShowFailure(NET)) return failed("Show failed");
        AdShowing showing;
        showing.kind = AdKind::REWARDED;
        showing.network = NET;
        showing.video = simulator_->Behaviour(NET).video;
        showing.onReward = [weak] {
            if (auto live = weak.lock()) {
                // Ended comes before Rewarded, and the reward is the default Placement: 1 of
                // "coins".
                live->OnRewardedVideoAdEnded.Raise();
                live->OnRewardedVideoAdRewarded.Raise(ironsource::Placement{});
            }
        };
        showing.onClosed = [weak] {
            if (auto live = weak.lock()) {
                // Closed is raised before the next load starts, so its availability event cannot
                // arrive ahead of the closing.
                live->OnRewardedVideoAdClosed.Raise();
                live->LoadVideo();
            }
        };
        if (!simulator_->Present(std::move(showing))) return failed("Another ad is showing");
        // Emptied before the posted events, so the announcement that no video is available agrees
        // with IsRewardedVideoAvailable.
        videoAt_ = -1.0;
        simulator_->Post(0.0, [weak] {
            if (auto live = weak.lock()) {
                live->OnRewardedVideoAdOpened.Raise();
                live->OnRewardedVideoAvailabilityChanged.Raise(false);
                live->OnRewardedVideoAdStarted.Raise();
            }
        });
    }

private:
    bool personalised_ = false;
    // Negative times mark an empty slot, because 0 is a valid loading time. Otherwise the ad is
    // fresh until its expiry has passed, or for good when the expiry is 0 or less.
    bool Fresh(double at) const {
        if (at < 0.0) return false;
        const double expiry = simulator_->Behaviour(NET).expiry;
        return expiry <= 0.0 || simulator_->Now() < at + expiry;
    }

    // Runs as a chain through the simulator: a fill ends it, a failure posts the next attempt.
    // Each attempt reads personalised_ afresh, so a changed choice applies from the next one.
    void LoadVideo() {
        const LoadOutcome outcome = simulator_->RollLoad(NET, personalised_);
        std::weak_ptr<Client> weak = weak_from_this();
        simulator_->Post(simulator_->Behaviour(NET).latency, [weak, outcome] {
            auto live = weak.lock();
            if (!live) return;
            if (outcome.filled) {
                // A fill resets the pace, so the next run of failures starts again from one
                // second.
                live->retryDelay_ = 1.0;
                live->videoAt_ = live->simulator_->Now();
                live->OnRewardedVideoAvailabilityChanged.Raise(true);
                return;
            }
            // The current delay is used before it is doubled: successive failures wait 1, 2, 4, 8,
            // 16, 32 and then 60 seconds, counted from the failed answer, so the latency comes on
            // top. A failure raises no event; the game only sees that no video has become
            // available.
            const double delay = live->retryDelay_;
            live->retryDelay_ = std::min(RETRY_LIMIT, delay * 2.0);
            live->simulator_->Post(delay, [weak] {
                if (auto again = weak.lock()) again->LoadVideo();
            });
        });
    }

    std::shared_ptr<AdSimulator> simulator_;
    bool initialised_ = false;
    double interstitialAt_ = -1.0;
    double videoAt_ = -1.0;
    double retryDelay_ = 1.0;
};

}  // namespace

std::shared_ptr<ironsource::IronSourceClient> MakeIronSource(
    std::shared_ptr<AdSimulator> simulator) {
    // Needs a shared owner: with an empty weak_from_this() the load answers and retries would be
    // dropped.
    return std::make_shared<Client>(std::move(simulator));
}

}  // namespace qv::sim
