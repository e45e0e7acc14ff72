#pragma once
// The game-state ad front: shows the mobile-services banner when it starts,
// counts finished games, and carries the rewarded ring-swap settings and the
// rewarded-completed event of the front.
#include "core/GameState.h"
#include "platform/adnetworks/AdFront.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class AdDisplayer : public Component {
public:
    static AdDisplayer* Instance() { return instance_.Get(); }
    /// Raised when the front reports a completed rewarded advertisement.
    static inline StaticEvent<> CompleteRewardedAd;
    /// Game overs counted since the program started; the game never resets it (a test
    /// program's fixtures do, as at program start).
    static inline int gameCount = 0;

    bool showBannerAd = true;
    adfront::BannerAdPosition bannerAdPosition = adfront::BannerAdPosition::BOTTOM;
    bool showInterstitialAd = true;
    int gamesPerInterstitial = 3;
    float showInterstitialDelay = 2.0f;
    /// Ring changes granted for a completed rewarded advertisement.
    int rewardedRingSwaps = 5;

    void OnGameStateChanged(GameState newState, GameState oldState);
    void OnCompleteRewardedAd(const std::string& network, const std::string& placement);
    /// Always false on this platform: asks the front whether its rewarded advertisement is
    /// ready and drops the answer; the game's rewarded offers go through Adsss.
    bool CanShowRewardedAd();
    /// Shows nothing on this platform: only asks, as CanShowRewardedAd does.
    void ShowRewardedAd();
    Sequence ShowInterstitial(float delay);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    adfront::AdFrontClient* Front() const;
    static inline Ref<AdDisplayer> instance_;
    bool isCopy_ = false;
    Connection stateChanged_;
    Connection rewardedCompleted_;
};

}  // namespace qv
