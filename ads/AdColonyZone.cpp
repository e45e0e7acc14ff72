/*
 * Serves one manager's AdColony zone: it tells the zone's events from others, sends its requests
 * and refuses them during the time-out after a failure. StartTimeOut opens that time-out,
 * MayRequest notes a refusal, and StepTimeOut, fed with frame times, reports once at its end
 * whether a refused request is due. The manager's fields are held by reference, so they must
 * outlive this object.
 */
#include "ads/AdColonyZone.h"

#include <algorithm>
#include <utility>

#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Component.h"

namespace qv {

// Returns a reference to one of its arguments, so both strings must outlive the result. Without an
// initializer the real unit is chosen.
const std::string& AdmobUnit(const AdsInitializer* init, const std::string& testUnit,
                             const std::string& unit) {
    return init != nullptr && init->testMode ? testUnit : unit;
}

bool AdColonyZone::Ours(const std::string& zoneId) const {
    const AdsInitializer* init = AdsInitializer::Instance();
    return init != nullptr && zoneId == init->*zone_;
}

bool AdColonyZone::MayRequest() {
    if (!timeOutActive_) return true;
    // A single flag, so several refusals lead to one request at the end.
    refused_ = true;
    return false;
}

void AdColonyZone::Request(AdNetworks* networks) const {
    const AdsInitializer* init = AdsInitializer::Instance();
    if (networks == nullptr || !networks->adcolony || init == nullptr) return;
    networks->adcolony->RequestInterstitialAd(init->*zone_);
}

void AdColonyZone::StartTimeOut() {
    if (timeOutActive_) return;
    timeOutActive_ = true;
    runningTime_ = 0.0f;
}

bool AdColonyZone::StepTimeOut(float deltaTime, float length) {
    if (!timeOutActive_) return false;
    runningTime_ += deltaTime;
    if (runningTime_ <= length) return false;
    timeOutActive_ = false;
    return std::exchange(refused_, false);
}

double AdColonyZone::SecondsUntilDue(float length) const {
    return timeOutActive_ ? std::max(0.0, static_cast<double>(length - runningTime_)) : NEVER_DUE;
}

void AdColonyZone::Remove(AdNetworks* networks, adcolony::Ad& kept) {
    if (kept) {
        // The handlers leave before DestroyAd, so an event it raises cannot reach the manager
        // being removed.
        link.Leave();
        if (networks != nullptr) networks->adcolony->DestroyAd(kept);
        kept.reset();
    }
    // Every subscription leaves, whether or not the network still holds an
    // advertisement: a network's late event must never reach a removed manager.
    link.Leave();
}

}  // namespace qv
