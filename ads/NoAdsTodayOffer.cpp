#include "ads/NoAdsTodayOffer.h"

#include "ads/RewardedAdsManager.h"
#include "platform/engine/GameObject.h"

namespace qv {

void NoAdsTodayOffer::Offer() {
    if (RewardedAdsManager* rewarded = RewardedAdsManager::Instance()) {
        rewarded->ShowAlertNoAdsConfirmation();
    }
}

void NoAdsTodayOffer::Refresh() {
    GameObject* shown = button.Get();
    if (shown == nullptr) return;
    const RewardedAdsManager* rewarded = RewardedAdsManager::Instance();
    const bool ready = rewarded != nullptr && rewarded->HasReadyAd();
    if (shown->ActiveSelf() != ready) shown->SetActive(ready);
}

}  // namespace qv
