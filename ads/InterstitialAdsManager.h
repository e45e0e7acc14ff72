#pragma once
// Decides after each drop whether an interstitial plays. Until the ad
// networks are set up there is no ready network to show from, so the game
// only reaches the single instance when one is on the scene.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class InterstitialAdsManager : public Component {
public:
    static InterstitialAdsManager* Instance() { return instance_.Get(); }

    /// Called each time a dropped ring has reached its slot (AdsEvent::RingDropped).
    void CheckIfAdsShouldPlay();
    /// Times the decision was asked for, so the turn's calls can be followed.
    int ChecksRequested() const { return checksRequested_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Ref<InterstitialAdsManager> instance_;
    int checksRequested_ = 0;
    Connection ringDropped_;
};

}  // namespace qv
