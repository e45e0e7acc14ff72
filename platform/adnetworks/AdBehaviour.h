#pragma once
// How the simulated ad networks behave: per network a fill rate, a load
// latency, load and show failure rates, an expiry time, the length of a
// rewarded video and how long the client takes to initialise. Set from one
// text, `--ads SETTINGS`: a comma list of KEY=VALUE where a bare key applies to
// every network and `admob.`, `adcolony.`, `chartboost.`, `ironsource.` or
// `front.` narrows it to one; `off` means no network ever fills.
#include <array>
#include <optional>
#include <string>

namespace qv {

/// The simulated networks, in the numbering the managers' queues use; the ad
/// front comes last.
enum class AdNetworkId { ADMOB = 0, ADCOLONY = 1, CHARTBOOST = 2, IRONSOURCE = 3, FRONT = 4 };
inline constexpr int AD_NETWORK_COUNT = 5;

/// "ADMOB", "ADCOLONY", "CHARTBOOST", "IRONSOURCE", "FRONT".
const char* AdNetworkName(AdNetworkId network);

struct NetworkBehaviour {
    /// Share of loads that get an advertisement, 0 to 1.
    double fill = 1.0;
    /// Seconds of game time from a request to its answer.
    double latency = 1.0;
    /// Share of loads that fail with a network error (before fill is rolled), 0 to 1.
    double fail = 0.0;
    /// Share of shows that fail, 0 to 1.
    double showFail = 0.0;
    /// Seconds a loaded advertisement stays usable; 0 means it never expires.
    double expiry = 0.0;
    /// Seconds of a rewarded video.
    double video = 5.0;
    /// Seconds until the client reports itself initialised; negative means never.
    double configure = 1.0;
};

struct AdsSettings {
    std::array<NetworkBehaviour, AD_NETWORK_COUNT> networks{};
    const NetworkBehaviour& Of(AdNetworkId id) const {
        return networks[static_cast<std::size_t>(id)];
    }
    NetworkBehaviour& Of(AdNetworkId id) { return networks[static_cast<std::size_t>(id)]; }
};

/// Reads a `--ads` text; an empty text gives the defaults. On a bad text,
/// returns nothing and says what is wrong in `error`.
std::optional<AdsSettings> ParseAdsSettings(const std::string& text, std::string& error);

}  // namespace qv
