#pragma once
// The ad clients the game reaches, as one service of the engine. The desktop
// and headless builds fill it with the simulated networks; a phone build
// would fill it with the real clients behind the same interfaces.
#include <cstdint>
#include <memory>

#include "platform/adnetworks/AdBehaviour.h"
#include "platform/adnetworks/AdColony.h"
#include "platform/adnetworks/AdFront.h"
#include "platform/adnetworks/AdMob.h"
#include "platform/adnetworks/AdSimulator.h"
#include "platform/adnetworks/Chartboost.h"
#include "platform/adnetworks/IronSource.h"
#include "platform/engine/Random.h"

namespace qv {

struct AdNetworks {
    /// The simulation behind the clients; null for real clients.
    std::shared_ptr<AdSimulator> simulator;
    std::shared_ptr<admob::AdMobClient> admob;
    std::shared_ptr<adcolony::AdColonyClient> adcolony;
    std::shared_ptr<chartboost::ChartboostClient> chartboost;
    std::shared_ptr<ironsource::IronSourceClient> ironsource;
    std::shared_ptr<adfront::AdFrontClient> front;
    /// The dice of the game's own ad decisions, a stream apart from the game's
    /// random source, so turning ads on or off never changes a replayed game.
    Random decisions;
};

/// The five simulated clients sharing one simulation.
std::shared_ptr<AdNetworks> MakeSimulatedNetworks(const AdsSettings& settings, std::uint64_t seed);

}  // namespace qv
