#include "ads/InterstitialAdsManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"

namespace qv {

void InterstitialAdsManager::Awake() {
    // A second copy does nothing more: it never starts.
    ClaimSingleInstance(*this, instance_);
}

void InterstitialAdsManager::CheckIfAdsShouldPlay() {
    ++checksRequested_;
}

}  // namespace qv
