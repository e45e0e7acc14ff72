// The single-network controller: the every-third interstitial, the banner
// rotation, the rewarded coins, the stored switches and the pacing of retries.
#include "core/AdsEvent.h"
#include "tests/ads/AdsFixture.h"

namespace qv::testing {
namespace {

// Drives the controller by raising AdsEvent events and letting simulated time pass, then checks
// the simulator, the stored values, the coins and the log. Make starts the controller part alone
// and runs one frame; loads still need about a second after that, so tests call Seconds before
// they expect an ad. A shown ad stays on screen until CloseAd, and the reload that follows needs
// time too. Where an event would take long to come, tests call the controller's handlers or set
// its fields directly.
class SingleNetwork : public AdsFixture {
protected:
    void Make(const std::string& settings = "") {
        Parts parts;
        parts.controller = true;
        Start(parts, settings);
        Frames(1);
    }
};

TEST_F(SingleNetwork, CreatesTheSoundAndMusicSwitchesOnAFirstRun) {
    Make();
    // The default of -1 differs from both switch positions, so a key that was not written fails
    // the check instead of passing as "off".
    EXPECT_EQ(store->GetInt("SOUND", -1), 1);
    EXPECT_EQ(store->GetInt("MUSIC", -1), 1);
    EXPECT_EQ(Controller().savedSoundStatus, 1);
}

TEST_F(SingleNetwork, TheInterstitialComesOnEveryThirdRequest) {
    Make();
    Seconds(1.5);
    std::vector<bool> shown;
    // Requests 1 and 2 only count, 3 shows and starts the count again, 4 and 5 count, 6 shows.
    for (int request = 1; request <= 6; ++request) {
        AdsEvent::ShowInterstitialAd.Raise();
        shown.push_back(Sim().Showing().has_value());
        if (Sim().Showing()) {
            Seconds(2.1);
            Sim().CloseAd();
            Seconds(1.5);  // closed, requested again, loaded
        }
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true}));
}

TEST_F(SingleNetwork, ACountThatPassedThreeWhileNothingWasLoadedStillShows) {
    // A load of ten seconds keeps all four requests ahead of the first loaded ad.
    Make("admob.latency=10");
    for (int request = 1; request <= 4; ++request)
        AdsEvent::ShowInterstitialAd.Raise();
    EXPECT_FALSE(Sim().Showing());
    // The count runs on past three while nothing can be shown; it is neither held at three nor
    // started again.
    EXPECT_EQ(Controller().adInterval, 4);
    Seconds(10.5);
    // The fifth request finds the count already beyond three, so a test for exactly three would
    // miss it. Only a real show sets the count back to 0.
    AdsEvent::ShowInterstitialAd.Raise();
    EXPECT_TRUE(Sim().Showing());
    EXPECT_EQ(Controller().adInterval, 0);
}

TEST_F(SingleNetwork, TheNoAdsRewardCoversTheGameOverInterstitialToo) {
    Make();
    Seconds(1.5);
    StoreNoAdsSecondsAgo(3600);
    // The third request would normally show; the reward stored an hour ago holds it back.
    for (int request = 1; request <= 3; ++request)
        AdsEvent::ShowInterstitialAd.Raise();
    EXPECT_FALSE(Sim().Showing());
    // One hour already passed plus 23 makes 24 hours, the first moment outside the reward's day.
    // The next request shows at once because the held-back requests still counted.
    clock->Advance(23 * 3600.0);
    AdsEvent::ShowInterstitialAd.Raise();
    EXPECT_TRUE(Sim().Showing()) << "a day after the reward the count shows again";
}

TEST_F(SingleNetwork, AWaitingInterstitialOpensOnceThePanelCloses) {
    Make();
    Seconds(1.5);
    GameObject& panel = engine.CreateObject("Settings");
    // The object itself is named "Settings"; the tag is what carries "SettingsWindow".
    panel.tag = "SettingsWindow";
    for (int request = 1; request <= 3; ++request)
        AdsEvent::ShowInterstitialAd.Raise();
    // The show stays pending over several frames instead of being dropped on the first refusal.
    Frames(5);
    EXPECT_FALSE(Sim().Showing());
    EXPECT_TRUE(Controller().InterstitialPending());
    engine.Remove(panel);
    // No further request is raised here: the pending show opens by itself when frames run without
    // the panel.
    Frames(2);
    EXPECT_TRUE(Sim().Showing());
}

// --- banner rotation --------------------------------------------------------------------

struct Step {
    const char* action;  // "hide" or "closed"
    int unit;            // unit of the banner view afterwards
    int index;           // bannerAdIndex afterwards
    bool newView;        // a new view was made
};

TEST_F(SingleNetwork, TwoUnitsRotateEverySecondHideAndAfterACloseAsTheTableSays) {
    Make();
    Adsss& c = Controller();
    ASSERT_EQ(c.BannerUnit(), 1);
    ASSERT_EQ(c.bannerAdIndex, 2);
    // The index names the unit the next view is made with. Every second hide makes that view and
    // then moves the index: from 1/2 the second hide gives unit 2 and index 1, the fourth gives
    // unit 1 and index 2. A close makes a view of the indexed unit at once but leaves the index
    // alone, so two closes in a row both give unit 2, and the last hide makes unit 2 once more
    // before the index moves to 1.
    const std::vector<Step> steps = {
        {"hide", 1, 2, false},  {"hide", 2, 1, true},   {"hide", 2, 1, false}, {"hide", 1, 2, true},
        {"closed", 2, 2, true}, {"closed", 2, 2, true}, {"hide", 2, 2, false}, {"hide", 2, 1, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto* before = c.bannerView.get();
        if (std::string(steps[i].action) == "hide") {
            AdsEvent::HideBannerAd.Raise();
        } else {
            c.HandleBannerClosed();
        }
        EXPECT_EQ(c.BannerUnit(), steps[i].unit) << "step " << i;
        EXPECT_EQ(c.bannerAdIndex, steps[i].index) << "step " << i;
        EXPECT_EQ(c.bannerView.get() != before, steps[i].newView) << "step " << i;
    }
    // Ties unit number 1 of the table to the ad unit name it stands for.
    EXPECT_EQ(Sim().adUnitsMade.front(), "banner-1");
}

TEST_F(SingleNetwork, OneUnitMakesANewBannerOnEveryHide) {
    Make();
    // With one unit the every-second-hide pacing does not apply: each of the three hides must
    // replace the view, and the replacement has the same ad unit.
    Controller().useSecondBanner = false;
    for (int i = 0; i < 3; ++i) {
        const auto* before = Controller().bannerView.get();
        AdsEvent::HideBannerAd.Raise();
        EXPECT_NE(Controller().bannerView.get(), before);
        EXPECT_EQ(Controller().bannerView->AdUnit(), "banner-1");
    }
}

TEST_F(SingleNetwork, ARotationCountOfZeroNeverRotates) {
    Make();
    // Zero switches the rotation off. It must not be read as "rotate on every hide".
    Controller().bannerAdCounter = 0;
    const auto* view = Controller().bannerView.get();
    for (int i = 0; i < 5; ++i)
        AdsEvent::HideBannerAd.Raise();
    EXPECT_EQ(Controller().bannerView.get(), view);
}

TEST_F(SingleNetwork, TheBannerShowsWhenAskedAndNotTwiceWhileItsOverlayIsOpen) {
    Make();
    AdsEvent::ShowBannerAd.Raise();
    EXPECT_FALSE(Sim().BannerVisible()) << "not loaded yet";
    // The load finishes in this time. The show is raised again afterwards, so the test makes no
    // claim about whether the early request is remembered.
    Seconds(1.2);
    EXPECT_TRUE(Controller().bannerStatus);
    AdsEvent::ShowBannerAd.Raise();
    EXPECT_TRUE(Sim().BannerVisible());
    AdsEvent::HideBannerAd.Raise();
    EXPECT_FALSE(Sim().BannerVisible());
    // Calling the handler stands in for a tap that opens the overlay. From then on a show request
    // only logs, and the hidden banner stays hidden.
    Controller().HandleBannerOpening();
    engine.log.Clear();
    AdsEvent::ShowBannerAd.Raise();
    EXPECT_EQ(Logged("Banner already Showing!"), 1);
    EXPECT_FALSE(Sim().BannerVisible());
}

// --- rewarded --------------------------------------------------------------------------------

TEST_F(SingleNetwork, AWatchedRewardedVideoPaysItsCoinsOnceEvenIfReportedTwice) {
    Make("video=2");
    Seconds(1.5);
    // Compared with the balance before the show, so the test does not depend on the starting
    // coins.
    const int before = CoinManager::Instance()->Coins();
    AdsEvent::ShowRewardedForCoins.Raise();
    ASSERT_TRUE(Sim().Showing());
    // The video lasts 2 s, so the reward has arrived while the ad is still on screen.
    Seconds(2.1);
    EXPECT_EQ(CoinManager::Instance()->Coins(), before + 5);
    // The same ad reports its reward again. The balance must stay at five more than before, so
    // payment is tied to the show and not to each event.
    Controller().rewardedAD1->OnUserEarnedReward.Raise({"coins", 1.0});
    EXPECT_EQ(CoinManager::Instance()->Coins(), before + 5);
    Sim().CloseAd();
    Seconds(1.5);
    EXPECT_TRUE(Controller().rewardedAD1Status()) << "loaded again after the close";
}

TEST_F(SingleNetwork, AnUnloadedRewardedVideoIsAnErrorLineAndNoShow) {
    Make("off");
    Seconds(1.5);
    AdsEvent::ShowRewardedForCoins.Raise();
    EXPECT_FALSE(Sim().Showing());
    EXPECT_TRUE(engine.log.Contains("rewardedAD1 NOT AVAILABLE!!!!!!!!", LogLevel::ERROR));
    // The revive path uses the second rewarded ad, so its error line names rewardedAD2 and not
    // rewardedAD1.
    Controller().RewardedVideoForRevive();
    EXPECT_TRUE(engine.log.Contains("rewardedAD2 NOT AVAILABLE!!!!!!!!", LogLevel::ERROR));
}

TEST_F(SingleNetwork, ARewardOfTheSecondRewardedAdGrantsNothing) {
    Make();
    // The second ad is made by hand, and its reward is raised without a show, to test the handler
    // alone.
    Controller().CreateAndLoadRewardedAd2("rewarded-2");
    const int before = CoinManager::Instance()->Coins();
    Controller().rewardedAD2->OnUserEarnedReward.Raise({"coins", 1.0});
    EXPECT_EQ(CoinManager::Instance()->Coins(), before);
}

// --- failures ----------------------------------------------------------------------------------

TEST_F(SingleNetwork, FailedBannerInterstitialAndRewardedLoadsAreRetriedAtAGrowingDelay) {
    Make("admob.fail=1");
    // Long enough for the waits to grow to their limit, so the next count covers the steady pace
    // only.
    Seconds(120.0);
    const int early = Requests(AdNetworkId::ADMOB);
    // A wait of 60 s plus a load of about 1 s gives roughly 600 / 61 = 9.8 requests per loader,
    // hence 9 to 11 for each of the three.
    Seconds(600.0);
    const int late = Requests(AdNetworkId::ADMOB) - early;
    // Three loaders (banner, interstitial, rewarded 1), each at most once a minute by now.
    EXPECT_LE(late, 3 * 11);
    EXPECT_GE(late, 3 * 9);
    Sim().Behaviour(AdNetworkId::ADMOB).fail = 0.0;
    // Covers one full wait of 60 s and the load after it, so each loader must recover through its
    // own pending retry.
    Seconds(62.0);
    EXPECT_TRUE(Controller().bannerStatus);
    EXPECT_TRUE(Controller().interstitial->IsLoaded());
    EXPECT_TRUE(Controller().rewardedAD1Status());
}

}  // namespace
}  // namespace qv::testing
