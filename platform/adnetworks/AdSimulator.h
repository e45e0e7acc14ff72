#pragma once
// The shared heart of the simulated ad networks: their game-time clock, the
// answers they have posted, their seeded dice, the count of load requests per
// network, the one full-screen advertisement on show and the banner strip.
//
//   [X] Answers arrive on the main thread in a later frame, never inside the
//       call that caused them (Pump runs between frames).
//   [X] Fill, latency, load and show failures, expiry, video length and
//       initialisation time per network, from an AdsSettings.
//   [X] One overlay at a time: an interstitial whose close button works after
//       2 s, a rewarded video that pays only when watched to its end.
//   [ ] No real network traffic, creatives, clicks or leaving the app.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/adnetworks/AdBehaviour.h"

namespace qv {

enum class AdKind { INTERSTITIAL, REWARDED };

/// A full-screen advertisement as the overlay shows it.
struct AdShowing {
    AdKind kind = AdKind::INTERSTITIAL;
    AdNetworkId network = AdNetworkId::ADMOB;
    /// Game seconds at which it opened.
    double openedAt = 0.0;
    /// Length of the video (rewarded only), seconds.
    double video = 0.0;
    bool rewardPaid = false;
    /// Called once when a rewarded video has been watched to its end.
    std::function<void()> onReward;
    /// Called once when the player closes it (in the frame after the click).
    std::function<void()> onClosed;
};

/// The outcome of one load, decided when it is requested.
struct LoadOutcome {
    bool filled = false;
    /// Why it did not fill: "No fill" or "Network error".
    std::string error;
};

class AdSimulator {
public:
    /// Seconds before an interstitial's close button works.
    static constexpr double CLOSE_DELAY = 2.0;

    AdSimulator(AdsSettings settings, std::uint64_t seed);

    const AdsSettings& Settings() const { return settings_; }
    const NetworkBehaviour& Behaviour(AdNetworkId network) const { return settings_.Of(network); }
    /// Changes the behaviour while running (tests).
    NetworkBehaviour& Behaviour(AdNetworkId network) { return settings_.Of(network); }

    /// Game seconds as of the last pump.
    double Now() const { return now_; }
    /// Delivers every answer that is due and was posted before this pump; runs the video clock.
    void Pump(double now);
    /// Posts an answer to be delivered at least `delay` game seconds from now, in a later pump.
    void Post(double delay, std::function<void()> answer);
    /// Answers posted and not yet delivered.
    std::size_t Pending() const { return posted_.size(); }
    /// Game seconds from `now` until something of the networks changes by itself: the next
    /// answer, the end of a video on show; a negative value when nothing is due.
    double SecondsUntilNextAnswer(double now) const;

    /// Counts a load request, made as personalised or not, and rolls its outcome.
    LoadOutcome RollLoad(AdNetworkId network, bool personalised);
    /// Where the front's loads are counted by consent, beside the four networks.
    static constexpr std::size_t FRONT_SLOT = AD_NETWORK_COUNT;
    /// Records one request's consent flag: a network's by its number, the front's at FRONT_SLOT.
    void RecordConsent(std::size_t slot, bool personalised);
    /// Requests made as personalised, and as non-personalised, by the same numbering.
    int PersonalisedRequests(std::size_t slot) const { return personalised_.at(slot); }
    int NonPersonalisedRequests(std::size_t slot) const { return nonPersonalised_.at(slot); }
    /// True when a show should fail, by the network's show-failure rate.
    bool RollShowFailure(AdNetworkId network);
    /// Load requests made to the network so far.
    int Requests(AdNetworkId network) const { return requests_[static_cast<std::size_t>(network)]; }

    /// Every AdMob ad unit an object was made for, in order (tests read which units a build asks).
    std::vector<std::string> adUnitsMade;

    // --- the overlay ----------------------------------------------------------
    /// Opens the overlay; false when another advertisement is on show.
    bool Present(AdShowing showing);
    const std::optional<AdShowing>& Showing() const { return showing_; }
    /// True when the close button of the advertisement on show works now.
    bool CloseActive() const;
    /// Seconds of video left (0 when none or watched).
    double VideoLeft() const;
    /// The close button; false when nothing shows or the button is not active yet.
    bool CloseAd();

    // --- the banner strip -------------------------------------------------------
    /// Each banner view registers a test that says whether it is on screen now.
    void RegisterBanner(std::weak_ptr<const void> owner, std::function<bool()> visible);
    /// True when some banner is on screen.
    bool BannerVisible() const;

private:
    struct Posted {
        std::uint64_t serial;
        double due;
        std::function<void()> answer;
    };
    struct Banner {
        std::weak_ptr<const void> owner;
        std::function<bool()> visible;
    };

    AdsSettings settings_;
    std::mt19937_64 dice_;
    double now_ = 0.0;
    std::uint64_t pumpSerial_ = 0;
    std::vector<Posted> posted_;
    std::array<int, AD_NETWORK_COUNT> requests_{};
    std::array<int, AD_NETWORK_COUNT + 1> personalised_{};
    std::array<int, AD_NETWORK_COUNT + 1> nonPersonalised_{};
    std::optional<AdShowing> showing_;
    std::vector<Banner> banners_;
};

}  // namespace qv
