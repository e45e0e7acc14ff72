#include "ads/InterstitialAdsManager.h"

#include "platform/engine/Engine.h"

namespace qv {

void InterstitialAdsManager::Awake() {
    if (instance_) {
        GetEngine().Remove(Object());
        return;
    }
    instance_ = Ref<InterstitialAdsManager>(this);
    GetEngine().KeepAcrossLoads(Object());
}

void InterstitialAdsManager::CheckIfAdsShouldPlay() {
    ++checksRequested_;
}

}  // namespace qv
