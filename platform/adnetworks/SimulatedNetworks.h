/*
 * Hands out the simulated clients behind their abstract interfaces, as the concrete classes stay
 * private to their source files. Each client keeps the simulator it is given, which therefore
 * lives at least as long as they do.
 */
#pragma once
// Makers of the simulated clients; each shares the one simulation.
#include <memory>

#include "platform/adnetworks/AdColony.h"
#include "platform/adnetworks/AdFront.h"
#include "platform/adnetworks/AdMob.h"
#include "platform/adnetworks/AdSimulator.h"
#include "platform/adnetworks/Chartboost.h"
#include "platform/adnetworks/IronSource.h"

namespace qv::sim {

std::shared_ptr<admob::AdMobClient> MakeAdMob(std::shared_ptr<AdSimulator> simulator);
std::shared_ptr<adcolony::AdColonyClient> MakeAdColony(std::shared_ptr<AdSimulator> simulator);
std::shared_ptr<chartboost::ChartboostClient> MakeChartboost(
    std::shared_ptr<AdSimulator> simulator);
std::shared_ptr<ironsource::IronSourceClient> MakeIronSource(
    std::shared_ptr<AdSimulator> simulator);
// Also posts the client's first loads, which the other makers leave to later calls.
std::shared_ptr<adfront::AdFrontClient> MakeAdFront(std::shared_ptr<AdSimulator> simulator);

}  // namespace qv::sim
