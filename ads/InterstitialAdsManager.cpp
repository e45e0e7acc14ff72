#include "ads/InterstitialAdsManager.h"

#include "core/AdsEvent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"

namespace qv {

void InterstitialAdsManager::Awake() {
    // A second copy does nothing more: it never starts and never listens.
    if (!ClaimSingleInstance(*this, instance_)) return;
    ringDropped_ = AdsEvent::RingDropped.Join([this] { CheckIfAdsShouldPlay(); });
}

void InterstitialAdsManager::OnDestroy() {
    ringDropped_.Leave();
}

void InterstitialAdsManager::CheckIfAdsShouldPlay() {
    ++checksRequested_;
}

}  // namespace qv
