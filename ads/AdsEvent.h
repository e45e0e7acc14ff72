#pragma once
// The advertisement requests raised by the game and the screens. No handler
// is installed in advance: a request nobody serves simply does nothing.
#include "platform/engine/StaticEvent.h"

namespace qv {

struct AdsEvent {
    static inline StaticEvent<> ShowBannerAd;
    static inline StaticEvent<> HideBannerAd;
    static inline StaticEvent<> ShowInterstitialAd;
    static inline StaticEvent<> ShowRewardedForCoins;
    static inline StaticEvent<> ShowRewardedForRevive;
};

}  // namespace qv
