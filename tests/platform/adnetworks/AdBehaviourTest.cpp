/*
 * Feeds comma-separated KEY=VALUE texts to ParseAdsSettings and checks the outcome from both
 * sides. A good text must give a settings object, read here per network through Of or the networks
 * list; a bad one must give a false result and an error that quotes the fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/adnetworks/AdBehaviour.h"

namespace qv {
namespace {

TEST(AdsSettingsText, EmptyGivesEveryNetworkAFillAfterAboutASecond) {
    std::string error;
    const auto settings = ParseAdsSettings("", error);
    ASSERT_TRUE(settings);
    for (const NetworkBehaviour& b : settings->networks) {
        EXPECT_EQ(b.fill, 1.0);
        EXPECT_EQ(b.latency, 1.0);
        EXPECT_EQ(b.video, 5.0);
    }
}

TEST(AdsSettingsText, BareKeysApplyEverywhereAndPrefixedKeysToOneNetwork) {
    std::string error;
    const auto settings = ParseAdsSettings(
        "fill=0.9,latency=1.5,fail=0.05,video=5,admob.fill=0,adcolony.configure=never", error);
    ASSERT_TRUE(settings) << error;
    // The bare fill=0.9 reaches IRONSOURCE below, while admob.fill=0 replaces it for ADMOB alone.
    EXPECT_EQ(settings->Of(AdNetworkId::ADMOB).fill, 0.0);
    EXPECT_EQ(settings->Of(AdNetworkId::IRONSOURCE).fill, 0.9);
    EXPECT_EQ(settings->Of(AdNetworkId::CHARTBOOST).latency, 1.5);
    EXPECT_EQ(settings->Of(AdNetworkId::FRONT).fail, 0.05);
    // The word never is stored as a negative time, so the sign tells it from a real delay, zero
    // included.
    EXPECT_LT(settings->Of(AdNetworkId::ADCOLONY).configure, 0.0);
    EXPECT_GE(settings->Of(AdNetworkId::CHARTBOOST).configure, 0.0);
}

TEST(AdsSettingsText, OffMeansNoNetworkFills) {
    std::string error;
    const auto settings = ParseAdsSettings("off", error);
    ASSERT_TRUE(settings);
    for (const NetworkBehaviour& b : settings->networks)
        EXPECT_EQ(b.fill, 0.0);
}

class BadSpec : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BadSpec, IsRefusedWithAMessageNamingTheFault) {
    std::string error;
    EXPECT_FALSE(ParseAdsSettings(GetParam().first, error));
    // The pair's second text is a fragment the message must hold; those in single quotes pin the
    // offending word itself.
    EXPECT_NE(error.find(GetParam().second), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadSpec,
    ::testing::Values(std::pair{"fill", "KEY=VALUE"}, std::pair{"fill=lots", "'lots'"},
                      std::pair{"fill=1.5", "0 to 1"}, std::pair{"latency=-1", "from 0"},
                      std::pair{"colour=1", "'colour'"}, std::pair{"unity.fill=1", "'unity'"},
                      std::pair{"fill=1,,video=2", "empty item"}, std::pair{"video=nan", "'nan'"},
                      std::pair{"fill=", "''"}));

}  // namespace
}  // namespace qv
