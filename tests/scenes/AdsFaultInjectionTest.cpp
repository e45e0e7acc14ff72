// Faults made real on the game scene: networks that always fail, answers that
// arrive after a scene reload, a reward reported twice in one frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdDisplayer.h"
#include "ads/AdsConstants.h"
#include "ads/AdsInitializer.h"
#include "ads/Adsss.h"
#include "ads/InterstitialAdsManager.h"
#include "ads/NoAdsTimestamp.h"
#include "ads/RewardedAdsManager.h"
#include "app/GameSession.h"
#include "core/AdsEvent.h"
#include "core/GameManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/audio/SoftwareMixer.h"
#include "services/CoinManager.h"
#include "tests/ProgramStart.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

// Boots the game with a text of ad settings, such as "fail=1" or "latency=2", steps it in frames
// of 1/60 s and reads what the managers, the ad events and the ad simulator then hold. Those
// managers and events are reached through statics that are not tied to one session, so Boot resets
// the program's state before it makes the session. Each test calls Boot first, because the other
// helpers work on the session it creates.
class AdsFaults : public ::testing::Test {
protected:
    void Boot(const std::string& settings) {
        testing::AsAtProgramStart();
        Options options;
        std::string error;
        options.ads = *ParseAdsSettings(settings, error);
        options.now = ParseIso8601("2026-12-23T20:33:46+01:00");
        session = std::make_unique<GameSession>(options, true);
        session->Boot();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            session->Frame(1.0f / 60.0f);
    }
    // Rounds to the nearest whole frame: 0.5 s is 30 frames and 2.1 s is 126. Without the added
    // 0.5, a product that falls just below a whole number would lose a frame in the cast.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    int Requests(AdNetworkId id) { return session->Ads().simulator->Requests(id); }
    template <class T>
    int Alive() {
        return static_cast<int>(session->engine.FindObjectsOfType<T>().size());
    }

    std::unique_ptr<GameSession> session;
};

TEST_F(AdsFaults, NetworksThatAlwaysFailCauseNoRequestStorm) {
    Boot("fail=1");
    // The first three minutes only set the baseline, so requests made at start-up do not count
    // towards the limits below.
    Seconds(180.0);
    int early[4];
    const AdNetworkId ids[] = {AdNetworkId::ADMOB, AdNetworkId::ADCOLONY, AdNetworkId::CHARTBOOST,
                               AdNetworkId::IRONSOURCE};
    for (int i = 0; i < 4; ++i)
        early[i] = Requests(ids[i]);
    Seconds(600.0);
    // Loaders per network: AdMob 5 (two managers, banner, interstitial, rewarded 1),
    // AdColony 2, Chartboost 2, ironSource 2 (its manager and its own video loading).
    const int loaders[] = {5, 2, 2, 2};
    for (int i = 0; i < 4; ++i) {
        // Holds the requests of the whole ten minutes, not of one. The limits are therefore 5 to
        // 11 tries per loader in ten minutes: 25 to 55 for AdMob with its five loaders, 10 to 22
        // for each of the others.
        const int perMinute = Requests(ids[i]) - early[i];
        EXPECT_LE(perMinute, loaders[i] * 11) << AdNetworkName(ids[i]) << " over ten minutes";
        EXPECT_GE(perMinute, loaders[i] * 5) << AdNetworkName(ids[i]) << " still tried";
    }
    EXPECT_TRUE(InterstitialAdsManager::Instance()->availableAds.empty());
    EXPECT_TRUE(RewardedAdsManager::Instance()->availableAds.empty());
    EXPECT_FALSE(Adsss::instance()->bannerStatus);
}

TEST_F(AdsFaults, AnswersArrivingAfterASceneReloadReachOnlyTheFirstInstances) {
    Boot("latency=2");
    // The addresses are kept from before the reload, so that the checks below can tell a surviving
    // instance from a new one in its place.
    const InterstitialAdsManager* interstitials = InterstitialAdsManager::Instance();
    const RewardedAdsManager* rewarded = RewardedAdsManager::Instance();
    const Adsss* controller = Adsss::instance();
    Seconds(0.5);
    // Half a second in, the answers to the first requests are still out, since they take two
    // seconds. They arrive after this reload.
    session->engine.LoadScene(session->engine.ActiveSceneName());
    Frames(1);
    // The reloaded scene's copies removed themselves; the first ones go on.
    EXPECT_EQ(InterstitialAdsManager::Instance(), interstitials);
    EXPECT_EQ(RewardedAdsManager::Instance(), rewarded);
    EXPECT_EQ(Adsss::instance(), controller);
    // Instance() alone could name the right object while a second copy still lives in the scene,
    // so the live objects are counted too.
    EXPECT_EQ(Alive<InterstitialAdsManager>(), 1);
    EXPECT_EQ(Alive<RewardedAdsManager>(), 1);
    EXPECT_EQ(Alive<Adsss>(), 1);
    EXPECT_EQ(Alive<AdsInitializer>(), 1);
    EXPECT_EQ(Alive<AdDisplayer>(), 1);
    Seconds(6.0);
    // Each network once in each queue: no handler was joined twice.
    auto sorted = [](std::deque<int> q) {
        // The order of the answers does not matter here, so a copy of the queue is sorted. Sorting
        // keeps duplicates: a network that was queued twice would still show up as an extra entry.
        std::sort(q.begin(), q.end());
        return q;
    };
    EXPECT_EQ(sorted(interstitials->availableAds), (std::deque<int>{0, 1, 2, 3}));
    EXPECT_EQ(sorted(rewarded->availableAds), (std::deque<int>{0, 1, 2, 3}));
    EXPECT_TRUE(AdsInitializer::Instance()->adColonyInitialized);
    // The request events have the one controller's handlers only.
    EXPECT_EQ(AdsEvent::ShowInterstitialAd.HandlerCount(), 1u);
    // With a second handler joined, one request would be carried out twice.
    EXPECT_EQ(AdsEvent::ShowBannerAd.HandlerCount(), 1u);
}

TEST_F(AdsFaults, ARewardReportedTwiceInOneFramePaysOnce) {
    Boot("video=2");
    Seconds(2.0);
    CoinManager& coins = *CoinManager::Instance();
    const int before = coins.Coins();
    AdsEvent::ShowRewardedForCoins.Raise();
    ASSERT_TRUE(session->Ads().simulator->Showing());
    // Stops just short of the end of the two-second video, so the reports raised by hand come
    // first and the video's own report falls in the half second that follows.
    Seconds(1.9);
    // The network reports the reward twice, in one frame, besides the video's own report.
    Adsss::instance()->rewardedAD1->OnUserEarnedReward.Raise({"coins", 1.0});
    Adsss::instance()->rewardedAD1->OnUserEarnedReward.Raise({"coins", 1.0});
    Seconds(0.5);
    // Three reports have come in for one video, and the coins still rise by a single payment of 5.
    EXPECT_EQ(coins.Coins(), before + 5);

    RewardedAdsManager& manager = *RewardedAdsManager::Instance();
    // The second call comes before any frame has run, so the manager has to join the two reports
    // into one stored reward.
    manager.HandleOnIronSourceRewardedVideoAdRewarded({});
    manager.HandleOnIronSourceRewardedVideoAdRewarded({});
    Frames(2);
    EXPECT_EQ(manager.RewardsStored(), 1);
}

TEST_F(AdsFaults, AnOverlayPausesAndSilencesTheGameUntilItCloses) {
    Boot("");
    UIManager* screens = session->engine.FindObjectOfType<UIManager>();
    screens->HandlePlayButtonOnPause();
    Seconds(2.0);
    InterstitialAdsManager::Instance()->DisplayInterstitial();
    Frames(2);
    const GameManager* game = session->Game();
    ASSERT_TRUE(session->Ads().simulator->Showing());
    EXPECT_TRUE(game->isPaused);
    EXPECT_TRUE(session->Mixer().Muted());
    // The overlay stays up for a while before it is closed by hand, and the pause and the mute
    // must end with it.
    Seconds(2.1);
    session->Ads().simulator->CloseAd();
    Frames(2);
    EXPECT_FALSE(game->isPaused);
    EXPECT_FALSE(session->Mixer().Muted());
}

TEST_F(AdsFaults, AGameAlreadyPausedStaysPausedAfterTheOverlay) {
    Boot("");
    session->engine.FindObjectOfType<UIManager>()->HandlePlayButtonOnPause();
    Seconds(2.0);
    GameManager* game = session->Game();
    // Both are set before the overlay opens, so it finds the game paused and muted already. In the
    // test above both are off beforehand and must be off again afterwards; here both must stay on.
    game->isPaused = true;            // the pause panel's pause
    session->Mixer().SetMuted(true);  // the player's mute
    InterstitialAdsManager::Instance()->DisplayInterstitial();
    // The pause panel is not open here, so nothing holds the show back.
    Frames(2);
    ASSERT_TRUE(session->Ads().simulator->Showing());
    Seconds(2.1);
    session->Ads().simulator->CloseAd();
    Frames(2);
    EXPECT_TRUE(game->isPaused) << "the overlay gives back only what it took";
    EXPECT_TRUE(session->Mixer().Muted());
}

}  // namespace
}  // namespace qv
