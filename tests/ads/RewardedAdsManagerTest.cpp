// The rewarded manager: queueing, the reward turned into the stored no-ads
// moment in the next frame, and the network events it answers.
#include "ads/AdsConstants.h"
#include "tests/ads/AdsFixture.h"

namespace qv::testing {
namespace {

// Exercises the rewarded manager from the load to the stored no-ads moment. Networks queue their
// ids in availableAds, DisplayRewarded plays the front one, and a reward handler only marks that a
// reward is due; the timestamp is written in the next frame. The interstitial manager runs beside
// it, both to read the stored moment and to show that the two do not react to each other's
// AdColony zone.
class Rewarded : public AdsFixture {
protected:
    void Make(const std::string& settings = "video=3") {
        Parts parts;
        parts.rewarded = true;
        parts.interstitials = true;  // so the chance decision can read the reward
        Start(parts, settings);
    }
    // Moves a network to the front and drops its other entries. It loads nothing, so the network
    // must already have an ad ready for the show to work.
    void Front(int network) {
        auto& queue = RewardedAds().availableAds;
        std::erase(queue, network);
        queue.push_front(network);
    }
    RewardedAdsManager& RewardedAds() { return *RewardedAdsManager::Instance(); }
};

TEST_F(Rewarded, EveryNetworkIsQueuedOnceReady) {
    Make();
    Seconds(3.0);
    auto queue = RewardedAds().availableAds;
    // Sorted because the order depends on which network loads first, which does not matter here.
    std::sort(queue.begin(), queue.end());
    EXPECT_EQ(queue, (std::deque<int>{0, 1, 2, 3}));
    EXPECT_TRUE(RewardedAds().HasReadyAd());
}

TEST_F(Rewarded, TestModeAsksForThePublishedTestUnit) {
    Make();
    Frames(1);
    // Searched for instead of comparing the whole list, since the interstitial manager makes an ad
    // unit of its own in this fixture.
    EXPECT_NE(std::find(Sim().adUnitsMade.begin(), Sim().adUnitsMade.end(),
                        "ca-app-pub-3940256099942544/5224354917"),
              Sim().adUnitsMade.end());
}

class Rewards : public Rewarded, public ::testing::WithParamInterface<int> {};

TEST_P(Rewards, AVideoWatchedToItsEndStoresTheMomentInTheNextFrame) {
    Make();
    Seconds(3.0);
    Front(GetParam());
    RewardedAds().DisplayRewarded();
    ASSERT_TRUE(Sim().Showing());
    // Exactly the length of the video, so the reward comes in the last of these frames and has not
    // been stored yet.
    Seconds(3.0);
    // The reward arrived this frame; the timestamp follows in the next one.
    const std::string now = FormatIso8601(LocalNow(engine));
    Frames(2);
    EXPECT_EQ(store->GetString(NO_ADS_TIMESTAMP_KEY, ""), now);
    // Counts the timestamps written. It must still be 1 after the close, so the close is not taken
    // for another reward.
    EXPECT_EQ(RewardedAds().RewardsStored(), 1);
    EXPECT_TRUE(NoAdsWindowOpen(engine));
    EXPECT_TRUE(Sim().CloseAd());
    Seconds(1.5);
    EXPECT_EQ(RewardedAds().RewardsStored(), 1) << "closing pays nothing more";
}

INSTANTIATE_TEST_SUITE_P(Networks, Rewards,
                         ::testing::Values(AdsConstants::ADMOB, AdsConstants::ADCOLONY,
                                           AdsConstants::CHARTBOOST, AdsConstants::IRONSOURCE),
                         [](const auto& p) {
                             // The queue's ids equal the AdNetworkId values, so the test name can
                             // be made from the id.
                             return std::string(AdNetworkName(static_cast<AdNetworkId>(p.param)));
                         });

TEST_P(Rewards, AVideoLeftEarlyLeavesTheTimestampAlone) {
    Make();
    Seconds(3.0);
    Front(GetParam());
    RewardedAds().DisplayRewarded();
    // One second short of the end of the 3 s video.
    Seconds(2.0);
    EXPECT_TRUE(Sim().CloseAd());
    // Leaves time for a reward put off to a later frame, so the missing key is not just a matter
    // of checking too soon.
    Seconds(2.0);
    EXPECT_FALSE(store->HasKey(NO_ADS_TIMESTAMP_KEY));
    EXPECT_EQ(RewardedAds().RewardsStored(), 0);
}

TEST_F(Rewarded, RewardsFromSeveralNetworksInOneFrameGiveOneTimestamp) {
    Make();
    Seconds(3.0);
    // Three networks report in the same frame. The handlers set one shared flag, so the next frame
    // writes a single timestamp and the count is 1, not 3.
    RewardedAds().HandleUserEarnedReward({});
    RewardedAds().HandleOnChartboostCompletedRewardedVideo(chartboost::DEFAULT_LOCATION, 1);
    RewardedAds().HandleOnIronSourceRewardedVideoAdRewarded({});
    Frames(3);
    EXPECT_EQ(RewardedAds().RewardsStored(), 1);
    EXPECT_TRUE(store->HasKey(NO_ADS_TIMESTAMP_KEY));
}

TEST_F(Rewarded, AfterARewardTheInterstitialsStopForADayThenComeBack) {
    Make();
    Seconds(3.0);
    Front(AdsConstants::IRONSOURCE);
    RewardedAds().DisplayRewarded();
    Seconds(3.1);
    Sim().CloseAd();
    Frames(2);
    engine.log.Clear();
    Interstitials().CheckIfAdsShouldPlay();
    EXPECT_EQ(Logged("Interval in days: 0"), 1);
    // Moves the clock a full day on. The moment is then a little over 24 hours old, which counts
    // as 1 day and lets the interstitials return.
    clock->Advance(24 * 3600.0);
    Interstitials().CheckIfAdsShouldPlay();
    EXPECT_EQ(Logged("Interval in days: 1"), 1);
}

TEST_F(Rewarded, AnAdMobRewardLeavesOneUsableEntryNotTwo) {
    Make();
    Seconds(3.0);
    Front(AdsConstants::ADMOB);
    RewardedAds().DisplayRewarded();
    Seconds(3.1);
    Sim().CloseAd();
    // Long enough for a load begun at the reward and one begun at the close to finish, so a double
    // entry would be visible.
    Seconds(2.0);
    const auto& queue = RewardedAds().availableAds;
    EXPECT_EQ(std::count(queue.begin(), queue.end(), AdsConstants::ADMOB), 1)
        << "the shown ad is replaced on the reward; its close must not load a second one";
}

// The replacement made at the reward must not silence the shown ad: its close is
// still raised, and the request on close is still made.
TEST_F(Rewarded, AnAdMobCloseAfterTheRewardIsStillHeardAndAsksForTheNextAd) {
    Make();
    Seconds(3.0);
    Front(AdsConstants::ADMOB);
    int closed = 0;
    RewardedAds().OnRewardedAdClosed = [&] { ++closed; };
    RewardedAds().DisplayRewarded();
    Seconds(3.1);
    ASSERT_EQ(RewardedAds().RewardsStored(), 1);
    // Taken after the reward, so the request for the replacement is already included and only the
    // one made on close can add to it.
    const int beforeClose = Sim().Requests(AdNetworkId::ADMOB);
    ASSERT_TRUE(Sim().CloseAd());
    // Shorter than a load: the close has been reported, but the ad it asked for is not there yet.
    Seconds(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Sim().Requests(AdNetworkId::ADMOB), beforeClose + 1) << "the request on close";
    Seconds(2.0);
    // Two requests followed one show, yet only one entry may remain, because a replaced ad no
    // longer queues.
    const auto& queue = RewardedAds().availableAds;
    EXPECT_EQ(std::count(queue.begin(), queue.end(), AdsConstants::ADMOB), 1);
    // The queued entry is the live ad's: showing it plays.
    Front(AdsConstants::ADMOB);
    // The count alone cannot tell a live entry from a stale one; a stale one would be consumed
    // without a show.
    RewardedAds().DisplayRewarded();
    EXPECT_TRUE(Sim().Showing());
}

TEST_F(Rewarded, AShowFailureIsReportedAsTheNetworkSaysIt) {
    Make();
    Seconds(3.0);
    int closed = 0;
    int failed = 0;
    RewardedAds().OnRewardedAdClosed = [&] { ++closed; };
    RewardedAds().OnRewardedAdFailed = [&] { ++failed; };
    // The two networks end in different callbacks: an AdMob show failure is passed on as a close,
    // an ironSource one as a failure. Code that waits for the end of a video has to listen to
    // both.
    RewardedAds().HandleRewardedAdFailedToShow({"x"});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(failed, 0);
    RewardedAds().HandleOnIronSourceRewardedVideoAdShowFailed({1, "x"});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(failed, 1);
}

TEST_F(Rewarded, AnEmptyQueueShowsNothingAndIsNotReady) {
    Make("off");
    Seconds(3.0);
    EXPECT_FALSE(RewardedAds().HasReadyAd());
    engine.log.Clear();
    RewardedAds().DisplayRewarded();
    EXPECT_FALSE(Sim().Showing());
    // The empty queue is still logged with its length, so the call ends in a line and not in an
    // access to a missing front entry.
    EXPECT_EQ(Logged("Available ads: 0"), 1);
}

TEST_F(Rewarded, AQueuedNetworkWithNothingReadyIsNotReady) {
    Make("expiry=4,adcolony.expiry=0");
    Seconds(5.5);
    ASSERT_FALSE(RewardedAds().availableAds.empty());
    // HasReadyAd must ask whether an ad can play; looking only at the length of the queue would
    // answer yes here.
    EXPECT_FALSE(RewardedAds().HasReadyAd()) << "the queue names an expired video";
}

// The rewarded zone's own time-out and filter, beside the interstitial's (both managers
// share the AdColony side, each on its own zone and fields).
TEST_F(Rewarded, AdColonyTimeOutRefusesRequestsAndMakesTheRefusedOneAtItsEnd) {
    Make("adcolony.fail=1,adcolony.latency=0.5");
    RewardedAdsManager& m = RewardedAds();
    Seconds(1.6);  // asked at 1 s, failed at 1.5 s
    ASSERT_TRUE(m.timeOutActive);
    EXPECT_LT(m.runningTime, 0.2f);
    // Log lines are counted instead of network requests, because the interstitial manager also
    // asks AdColony in this fixture and would blur the number.
    const int during = Logged("Requested ad colony rewarded");
    // The time-out began near 1.5 s, so at 30.6 s it still runs, and 1.5 s later, at 32.1 s, it is
    // over and the refused request has been made.
    Seconds(29.0);
    EXPECT_EQ(Logged("Requested ad colony rewarded"), during) << "refused while it runs";
    Seconds(1.5);
    EXPECT_EQ(Logged("Requested ad colony rewarded"), during + 1) << "made when it ends";
    Sim().Behaviour(AdNetworkId::ADCOLONY).fail = 0.0;
    // That second request has failed by now and started another time-out, near 32 s. The 31 s
    // cover it and the half-second load of the request at its end.
    Seconds(31.0);
    EXPECT_NE(std::find(m.availableAds.begin(), m.availableAds.end(), AdsConstants::ADCOLONY),
              m.availableAds.end())
        << "AdColony comes back after its failures";
}

TEST_F(Rewarded, AdColonyEventsOfTheInterstitialZoneAreIgnored) {
    Make();
    Seconds(3.0);
    const auto queue = RewardedAds().availableAds;
    networks->adcolony->OnRequestInterstitialFailedWithZone.Raise(ZONE_INTERSTITIAL);
    // A grant for the other zone must not set awardReward, since the next frame would turn it into
    // a stored no-ads day.
    networks->adcolony->OnRewardGranted.Raise(ZONE_INTERSTITIAL, true, "coins", 1);
    EXPECT_FALSE(RewardedAds().timeOutActive);
    EXPECT_FALSE(RewardedAds().awardReward);
    EXPECT_EQ(RewardedAds().availableAds, queue);
}

}  // namespace
}  // namespace qv::testing
