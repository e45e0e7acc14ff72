#pragma once
// The advertisement requests raised by the game and the screens. No handler
// is installed in advance: a request nobody serves simply does nothing. They
// are declared here, below the screens and the ad managers, because the game
// core and the screens raise them while only the ads layer serves them.
#include "platform/engine/StaticEvent.h"

namespace qv {

struct AdsEvent {
    static inline StaticEvent<> ShowBannerAd;
    static inline StaticEvent<> HideBannerAd;
    static inline StaticEvent<> ShowInterstitialAd;
    static inline StaticEvent<> ShowRewardedForCoins;
    static inline StaticEvent<> ShowRewardedForRevive;
    /// A dropped ring has reached its slot: the interstitial manager decides whether to show.
    static inline StaticEvent<> RingDropped;
};

}  // namespace qv
