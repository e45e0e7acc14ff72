/*
 * Builds the JSON text of the advertising state by appending piece after piece to one string, in a
 * fixed key order. The values come from the session's simulator, from the ad managers and
 * controller behind their static instances, and from what StoredAdConsent and NoAdsUntil return
 * for the engine. An instance that is null is written as empty or default values, so the keys stay
 * the same. Commas and closing braces sit in the literal of the next piece, so a key that moves
 * must take its punctuation along.
 */
#include "app/AdsStateJson.h"

#include <deque>

#include "ads/AdConsent.h"
#include "ads/AdDisplayer.h"
#include "ads/Adsss.h"
#include "ads/InterstitialAdsManager.h"
#include "ads/NoAdsTimestamp.h"
#include "ads/RewardedAdsManager.h"
#include "app/GameSession.h"
#include "platform/adnetworks/AdNetworks.h"

namespace qv {

namespace {

// A null queue and an empty one both come out as []; a queue of 2 and 5 comes out as [2,5].
std::string Queue(const std::deque<int>* queue) {
    std::string out = "[";
    if (queue != nullptr) {
        for (std::size_t i = 0; i < queue->size(); ++i) {
            if (i > 0) out += ",";
            out += std::to_string((*queue)[i]);
        }
    }
    return out + "]";
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

}  // namespace

std::string AdsStateJson(const GameSession& session) {
    Engine& engine = const_cast<Engine&>(session.engine);
    // The session must already hold a simulator, whereas each of the three instances below may be
    // null.
    const AdSimulator& sim = *session.Ads().simulator;
    const InterstitialAdsManager* interstitials = InterstitialAdsManager::Instance();
    const RewardedAdsManager* rewarded = RewardedAdsManager::Instance();
    const Adsss* controller = Adsss::instance();

    std::string json = "{\"interstitialQueue\":";
    json += Queue(interstitials ? &interstitials->availableAds : nullptr);
    json += ",\"rewardedQueue\":" + Queue(rewarded ? &rewarded->availableAds : nullptr);
    json += ",\"showing\":";
    if (const auto& showing = sim.Showing()) {
        json += std::string("{\"kind\":\"") +
                (showing->kind == AdKind::INTERSTITIAL ? "interstitial" : "rewarded") +
                "\",\"network\":\"" + AdNetworkName(showing->network) + "\"}";
    } else {
        json += "null";
    }
    // Loading is the controller's word and visibility the simulator's, so the two can differ;
    // without a controller the unit reads 1.
    const int unit = controller != nullptr ? controller->BannerUnit() : 1;
    json += std::string(",\"banner\":{\"loaded\":") +
            Bool(controller != nullptr && controller->bannerStatus) +
            ",\"visible\":" + Bool(sim.BannerVisible()) + ",\"unit\":" + std::to_string(unit) + "}";
    json += ",\"adInterval\":" + std::to_string(controller ? controller->adInterval : 0);
    json += ",\"gameCount\":" + std::to_string(AdDisplayer::gameCount);
    json += ",\"requests\":{";
    const AdNetworkId networks[] = {AdNetworkId::ADMOB, AdNetworkId::ADCOLONY,
                                    AdNetworkId::CHARTBOOST, AdNetworkId::IRONSOURCE};
    // The bound of 4, here and in the consent loop, has to follow the length of the array.
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) json += ",";
        json += std::string("\"") + AdNetworkName(networks[i]) +
                "\":" + std::to_string(sim.Requests(networks[i]));
    }
    // The stored answer (null while unanswered) and the flag each request carried.
    const std::string consent = StoredAdConsent(engine);
    json += "},\"consent\":{\"answer\":" +
            (consent.empty() ? std::string("null") : "\"" + consent + "\"");
    for (const bool personalised : {true, false}) {
        json += personalised ? ",\"personalised\":{" : ",\"nonPersonalised\":{";
        // The extra round at i = 4 writes the FRONT slot; the rounds before it use the network's
        // enum value as the slot number.
        for (std::size_t i = 0; i <= 4; ++i) {
            const std::size_t slot =
                i < 4 ? static_cast<std::size_t>(networks[i]) : AdSimulator::FRONT_SLOT;
            json += std::string(i > 0 ? "," : "") + "\"" +
                    (i < 4 ? AdNetworkName(networks[i]) : "FRONT") + "\":" +
                    std::to_string(personalised ? sim.PersonalisedRequests(slot)
                                                : sim.NonPersonalisedRequests(slot));
        }
        json += "}";
    }
    json += "},\"noAdsUntil\":";
    if (const auto until = NoAdsUntil(engine)) {
        json += "\"" + FormatIso8601(*until) + "\"";
    } else {
        json += "null";
    }
    return json + "}";
}

}  // namespace qv
