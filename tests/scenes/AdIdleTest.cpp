// A window that sleeps until the engine's next due time still wakes for the
// ad networks' answers and keeps a video's countdown moving.
#include <gtest/gtest.h>

#include "ads/InterstitialAdsManager.h"
#include "ads/RewardedAdsManager.h"
#include "app/GameSession.h"
#include "platform/adnetworks/AdNetworks.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

TEST(AdIdle, TheEngineWakesForTheNextAnswerAndEveryFrameOfAVideo) {
    UIManager::firstLoad = true;
    Options options;
    std::string error;
    options.ads = *ParseAdsSettings("latency=5,configure=0.5", error);
    GameSession session(options, true);
    session.Boot();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            session.Frame(1.0f / 60.0f);
    };
    frames(90);
    // On the menu, with every load still out: due when the first answer comes, not never.
    const double due = session.engine.SecondsUntilNextDue();
    EXPECT_GT(due, 3.0);
    EXPECT_LE(due, 3.6);
    frames(400);
    ASSERT_FALSE(RewardedAdsManager::Instance()->availableAds.empty());
    RewardedAdsManager::Instance()->DisplayRewarded();
    frames(1);
    ASSERT_TRUE(session.Ads().simulator->Showing());
    EXPECT_EQ(session.engine.SecondsUntilNextDue(), 0.0) << "the countdown moves every frame";
}

}  // namespace
}  // namespace qv
