// The advertising identifiers the scene hands out have the networks' forms.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "scenes/AdSettings.h"

namespace qv {
namespace {

// Pairs the identifiers of a default-built AdSettings with the pattern of their network in one
// table and matches them in a loop, then checks that the two AdColony zones differ and that test
// mode is on.
TEST(AdSettings, EveryIdentifierHasItsNetworksForm) {
    const AdSettings ids;
    const std::regex admob("ca-app-pub-[0-9]{16}/[0-9]{10}");
    const std::regex app("app[0-9a-f]{18}");
    const std::regex zone("vz[0-9a-f]{18}");
    const std::regex key("[0-9a-f]{8}");
    const std::vector<std::pair<std::string, const std::regex*>> cases = {
        {ids.testBannerId, &admob},
        {ids.testInterstitialId, &admob},
        {ids.testRewardedId, &admob},
        {ids.bannerId, &admob},
        {ids.bannerId2, &admob},
        {ids.interstitialId, &admob},
        {ids.rewardedId, &admob},
        {ids.rewardedId2, &admob},
        {ids.adColonyAppId, &app},
        {ids.adColonyRewardedId, &zone},
        {ids.adColonyInterstitialId, &zone},
        {ids.ironSourceAppKey, &key},
    };
    // regex_match has to cover the whole text, so an extra digit or a trailing space fails as
    // surely as a wrong prefix.
    for (const auto& [id, form] : cases)
        EXPECT_TRUE(std::regex_match(id, *form)) << id;
    EXPECT_NE(ids.adColonyRewardedId, ids.adColonyInterstitialId)
        << "each manager filters AdColony events by its own zone";
    EXPECT_TRUE(ids.testMode);
}

}  // namespace
}  // namespace qv
