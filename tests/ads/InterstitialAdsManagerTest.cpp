// The interstitial manager on the simulated networks: what it queues, when it
// rolls, what it shows, and how it paces a network that keeps failing.
#include <vector>

#include "ads/AdsConstants.h"
#include "tests/ads/AdsFixture.h"

namespace qv::testing {
namespace {

// Runs the interstitial manager against simulated networks. A network that finishes loading
// appends its id to availableAds; DisplayInterstitial takes the front entry and shows that
// network's ad, and the close asks the same network again, which brings its id back.
// CheckIfAdsShouldPlay stands before this: it reads the stored reward and, outside its day, rolls
// against a threshold chosen by score. Make only starts the parts, without running a frame, so
// each test sets its own timing from zero.
class Interstitial : public AdsFixture {
protected:
    void Make(const std::string& settings = "", bool chartboost = true) {
        Parts parts;
        parts.interstitials = true;
        parts.chartboost = chartboost;
        Start(parts, settings);
    }
};

TEST_F(Interstitial, QueuesEachNetworkInTheOrderItReportsReady) {
    // AdColony and Chartboost ask once their clients are up (1 s), then load.
    Make("admob.latency=0.5,ironsource.latency=1.5,adcolony.latency=1.0,chartboost.latency=1.5");
    // The ready times are 0.5 s for AdMob, 1.5 s for ironSource, 1 + 1 = 2 s for AdColony and 1 +
    // 1.5 = 2.5 s for Chartboost, so the four arrive well apart and all within 3 s.
    Seconds(3.0);
    EXPECT_EQ(Interstitials().availableAds,
              (std::deque<int>{AdsConstants::ADMOB, AdsConstants::IRONSOURCE,
                               AdsConstants::ADCOLONY, AdsConstants::CHARTBOOST}));
}

TEST_F(Interstitial, WithChartboostOffNoChartboostEntryOrRequestEver) {
    Make("", false);
    Seconds(5.0);
    // Counting requests also catches an ad that was asked for but did not reach the queue.
    EXPECT_EQ(Requests(AdNetworkId::CHARTBOOST), 0);
    for (int entry : Interstitials().availableAds)
        EXPECT_NE(entry, AdsConstants::CHARTBOOST);
}

TEST_F(Interstitial, TestModeAsksForThePublishedTestUnit) {
    Make();
    Frames(1);
    // The whole list is compared, so a second AdMob unit made in the first frame would fail the
    // test as well.
    EXPECT_EQ(Sim().adUnitsMade,
              (std::vector<std::string>{"ca-app-pub-3940256099942544/1033173712"}));
}

// Pairs the id as the queue holds it with the network the simulator should report for it.
struct ShowCase {
    int network;
    AdNetworkId shown;
};

class Shows : public Interstitial, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(Shows, TheFrontEntryIsShownClosedAndItsNetworkAskedAgain) {
    Make();
    Seconds(3.0);
    // A reference, so the count at the end sees the entry that the reload adds.
    auto& queue = Interstitials().availableAds;
    // Put the network under test at the front.
    std::erase(queue, GetParam().network);
    queue.push_front(GetParam().network);
    // Taken before the show: one more request afterwards means that the close asked exactly once.
    const int before = Requests(GetParam().shown);
    int closed = 0;
    Interstitials().OnInterstitialAdClosed = [&] { ++closed; };
    Interstitials().DisplayInterstitial();
    ASSERT_TRUE(Sim().Showing());
    EXPECT_EQ(Sim().Showing()->network, GetParam().shown);
    EXPECT_EQ(Sim().Showing()->kind, AdKind::INTERSTITIAL);
    Seconds(2.1);
    EXPECT_TRUE(Sim().CloseAd());
    // Time for the close to be reported and the next ad to load. One entry at the end means the
    // shown one was consumed and the new one was queued once.
    Seconds(1.5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Requests(GetParam().shown), before + 1);
    EXPECT_EQ(std::count(queue.begin(), queue.end(), GetParam().network), 1)
        << "loaded again and queued again";
}

INSTANTIATE_TEST_SUITE_P(
    Networks, Shows,
    ::testing::Values(ShowCase{AdsConstants::ADMOB, AdNetworkId::ADMOB},
                      ShowCase{AdsConstants::ADCOLONY, AdNetworkId::ADCOLONY},
                      ShowCase{AdsConstants::CHARTBOOST, AdNetworkId::CHARTBOOST},
                      ShowCase{AdsConstants::IRONSOURCE, AdNetworkId::IRONSOURCE}),
    [](const auto& p) { return std::string(AdNetworkName(p.param.shown)); });

TEST_F(Interstitial, AnEntryWhoseAdIsGoneIsConsumedAndNothingElseTried) {
    Make("expiry=4");
    Seconds(2.5);
    // With a single entry there would be nothing else to try, and the test would prove nothing.
    ASSERT_GE(Interstitials().availableAds.size(), 2u);
    Seconds(3.0);  // every loaded ad has expired, the queue still names them
    const std::size_t before = Interstitials().availableAds.size();
    Interstitials().DisplayInterstitial();
    EXPECT_FALSE(Sim().Showing());
    // Exactly one entry goes. The manager does not walk on to the next network in the same call,
    // so a stale entry costs one chance to show.
    EXPECT_EQ(Interstitials().availableAds.size(), before - 1);
}

TEST_F(Interstitial, TwoLoadsWithoutAShowLeaveTwoEntries) {
    Make();
    Seconds(2.0);
    // Reports a second load while the first entry is still queued. Entries are not merged, so the
    // queue can name a network more often than it has ads.
    Interstitials().HandleOnIronSourceInterstitialLoaded();
    EXPECT_EQ(std::count(Interstitials().availableAds.begin(), Interstitials().availableAds.end(),
                         AdsConstants::IRONSOURCE),
              2);
}

TEST_F(Interstitial, AReplacedAdMobInterstitialCanNoLongerQueue) {
    Make();
    // Both requests would finish within the 2 s. Only the ad of the second may add an entry; if
    // the replaced ad were still heard, the count would be 2.
    Interstitials().RequestAdmobInterstitialAd();  // replaces the one loading since start
    Seconds(2.0);
    EXPECT_EQ(std::count(Interstitials().availableAds.begin(), Interstitials().availableAds.end(),
                         AdsConstants::ADMOB),
              1);
}

// --- the decision ----------------------------------------------------------------------

struct Stored {
    const char* name;
    long long secondsAgo;  // of the stored reward; INT64 min for none
    bool rolls;
    const char* line;
};

class Decision : public Interstitial, public ::testing::WithParamInterface<Stored> {};

TEST_P(Decision, RollsOnlyOutsideTheDayAfterAReward) {
    Make();
    // The value -1 marks "nothing stored", so an age of minus one second cannot be used as a case.
    if (GetParam().secondsAgo != -1) StoreNoAdsSecondsAgo(GetParam().secondsAgo);
    // Drops the lines written during start-up, so the counts below belong to this one decision.
    engine.log.Clear();
    Interstitials().CheckIfAdsShouldPlay();
    EXPECT_EQ(Logged(GetParam().line), 1);
    // The logged age alone is not enough: the roll must be reached or skipped to match it.
    EXPECT_EQ(LoggedStartingWith("Roll of "), GetParam().rolls);
}

// The limit lies at a full day: 23 h 59 min is 86340 s and still counts as 0 days, while 86400 s
// counts as 1 and rolls. A moment too far ahead is treated like a missing one, not reported as a
// negative number of days.
INSTANTIATE_TEST_SUITE_P(
    Ages, Decision,
    ::testing::Values(Stored{"never", -1, true, "No ads has never been touched."},
                      Stored{"justNow", 0, false, "Interval in days: 0"},
                      Stored{"oneMinuteShort", 23 * 3600 + 59 * 60, false, "Interval in days: 0"},
                      Stored{"aWholeDay", 24 * 3600, true, "Interval in days: 1"},
                      // A clock a little behind the one that wrote the reward is believed.
                      Stored{"underAMinuteAhead", -59, false, "Interval in days: 0"},
                      // Further ahead, it was written by a wrong clock: set aside, ads roll.
                      Stored{"inTheFuture", -2 * 3600, true, "No ads has never been touched."},
                      Stored{"farFuture", -30 * 3600, true, "No ads has never been touched."},
                      Stored{"yearsAhead", -3LL * 365 * 86400, true,
                             "No ads has never been touched."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Interstitial, AnOldEnglishTimestampStillHoldsBackAds) {
    Make();
    // The clock reads 2026-12-23 20:33:46 at +01:00; an hour ago in the old form.
    store->SetString(NO_ADS_TIMESTAMP_KEY, "12/23/2026 7:33:46 PM");
    engine.log.Clear();
    Interstitials().CheckIfAdsShouldPlay();
    EXPECT_EQ(Logged("Interval in days: 0"), 1);
    EXPECT_FALSE(LoggedStartingWith("Roll of "));
}

struct RollCase {
    int score;
    bool belowHundredAtRoll;  // which threshold is set to the roll
    // With 1 the roll lies just below the threshold and shows; with 0 the two are equal and
    // nothing shows.
    int above;                // threshold minus roll
    bool shows;
};

class Roll : public Interstitial, public ::testing::WithParamInterface<RollCase> {};

TEST_P(Roll, ShowsOnlyStrictlyBelowTheThresholdOfItsScoreBand) {
    Make();
    // An ad must be queued by now, otherwise a winning roll would show nothing.
    Seconds(2.0);
    // The copy yields the number the manager will draw next without advancing the real generator.
    // Nothing else may draw from networks->decisions before the roll below, or the prediction no
    // longer holds.
    Random copy = networks->decisions;
    const int roll = copy.Range(100);
    InterstitialAdsManager& m = Interstitials();
    // One threshold is placed at the roll and the other at 0, where no roll can be below it. A
    // score that used the wrong band would therefore give the opposite result.
    m.percentageOfAdOccurringBefore100 =
        GetParam().belowHundredAtRoll ? roll + GetParam().above : 0;
    m.percentageOfAdOccurringAfterAndIncluding100 =
        GetParam().belowHundredAtRoll ? 0 : roll + GetParam().above;
    m.RollIfAdShouldDisplay(GetParam().score);
    EXPECT_EQ(Sim().Showing().has_value(), GetParam().shows);
}

// Score 99 belongs to the lower band and 100 to the upper. In the third and last cases only the
// other band's threshold is high enough, so nothing may show.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, Roll,
    ::testing::Values(RollCase{99, true, 1, true}, RollCase{99, true, 0, false},
                      RollCase{99, false, 1, false}, RollCase{100, false, 1, true},
                      RollCase{100, false, 0, false}, RollCase{100, true, 1, false}));

// --- waiting for the screen ---------------------------------------------------------------

TEST_F(Interstitial, WaitsWhileAPanelIsOpenAndKeepsItsEntry) {
    Make();
    Seconds(3.0);
    GameObject& panel = engine.CreateObject("Pause");
    panel.tag = "PauseWindow";
    // Taken before the request, to show that waiting does not consume the entry; it leaves the
    // queue only when the ad opens.
    const std::size_t queued = Interstitials().availableAds.size();
    Interstitials().DisplayInterstitial();
    Frames(30);
    EXPECT_FALSE(Sim().Showing());
    EXPECT_EQ(Interstitials().availableAds.size(), queued);
    engine.Remove(panel);
    Frames(2);
    EXPECT_TRUE(Sim().Showing());
    EXPECT_EQ(Interstitials().availableAds.size(), queued - 1);
}

TEST_F(Interstitial, NeverOpensOverAnotherAdvertisement) {
    Make();
    Seconds(3.0);
    Interstitials().DisplayInterstitial();
    ASSERT_TRUE(Sim().Showing());
    const AdNetworkId first = Sim().Showing()->network;
    // Asked for while the first ad is on screen, this show is kept as pending instead of being
    // refused.
    Interstitials().DisplayInterstitial();
    EXPECT_TRUE(Interstitials().DisplayPending());
    Seconds(2.1);
    Sim().CloseAd();
    // Two frames are too short for the first network to load again, so the pending show has to use
    // another network's entry.
    Frames(2);
    ASSERT_TRUE(Sim().Showing()) << "the waiting show comes once the first has closed";
    EXPECT_NE(Sim().Showing()->network, first);
}

// --- failures ------------------------------------------------------------------------------

TEST_F(Interstitial, ANetworkThatAlwaysFailsIsAskedAtMostOnceAMinuteAfterTheFirstFew) {
    Make("fail=1");
    Seconds(180.0);
    // The counts after three minutes are the baseline. The quick early retries lie before it, and
    // the checks further down measure the steady pace.
    const int admob = Requests(AdNetworkId::ADMOB);
    const int chartboost = Requests(AdNetworkId::CHARTBOOST);
    const int iron = Requests(AdNetworkId::IRONSOURCE);
    const int colony = Requests(AdNetworkId::ADCOLONY);
    // 1+2+4+...+32 s of back-off covers the first two minutes in seven requests.
    EXPECT_LE(admob, 9);
    // Ten minutes at a 60 s wait plus the load time allow about ten requests for each loader,
    // hence at most 11 and, for AdMob, at least 9.
    Seconds(600.0);
    EXPECT_LE(Requests(AdNetworkId::ADMOB) - admob, 11);
    EXPECT_LE(Requests(AdNetworkId::CHARTBOOST) - chartboost, 11);
    // ironSource also loads its rewarded videos on its own, at the same pace.
    EXPECT_LE(Requests(AdNetworkId::IRONSOURCE) - iron, 22);
    EXPECT_LE(Requests(AdNetworkId::ADCOLONY) - colony, 11);
    EXPECT_GE(Requests(AdNetworkId::ADMOB) - admob, 9) << "and it keeps trying";
}

TEST_F(Interstitial, BackOffStartsOverAfterASuccess) {
    Make("admob.fail=1");
    Seconds(70.0);  // failures at 1, 3, 7, 15, 31, 63 s: the next wait is 64 s... capped at 60
    Sim().Behaviour(AdNetworkId::ADMOB).fail = 0.0;
    // One capped wait of 60 s and a load of about 1 s fit in, so the pending retry succeeds and
    // adds the single entry.
    Seconds(62.0);
    ASSERT_EQ(std::count(Interstitials().availableAds.begin(), Interstitials().availableAds.end(),
                         AdsConstants::ADMOB),
              1);
    Sim().Behaviour(AdNetworkId::ADMOB).fail = 1.0;
    Interstitials().RequestAdmobInterstitialAd();
    // Counted after the explicit request, so the one extra request expected below is the retry.
    // Had the old wait been kept, none would come within 2.5 s.
    const int before = Requests(AdNetworkId::ADMOB);
    Seconds(2.5);  // fails at +1 s, asked again 1 s later, not a minute later
    EXPECT_EQ(Requests(AdNetworkId::ADMOB), before + 1);
}

TEST_F(Interstitial, AdColonyTimeOutCountsFromItsStartAndMakesTheRefusedRequestAtItsEnd) {
    Make("adcolony.fail=1,adcolony.latency=0.5");
    InterstitialAdsManager& m = Interstitials();
    Seconds(1.6);  // asked at 1 s, failed at 1.5 s
    ASSERT_TRUE(m.timeOutActive);
    // The failure was about 0.1 s ago. A time counted from the start of the session would already
    // read 1.6.
    EXPECT_LT(m.runningTime, 0.2f);
    const int during = Requests(AdNetworkId::ADCOLONY);
    // The time-out began near 1.5 s. After the next 29 s the session is at 30.6 s, still inside
    // it; 1.5 s later it is at 32.1 s and the refused request has been made.
    Seconds(29.0);
    EXPECT_EQ(Requests(AdNetworkId::ADCOLONY), during) << "refused while the time-out runs";
    Seconds(1.5);
    EXPECT_EQ(Requests(AdNetworkId::ADCOLONY), during + 1) << "made when it ends";
    // That request fails too: a new time-out of its own full length.
    Seconds(0.6);
    ASSERT_TRUE(m.timeOutActive);
    // The new time-out began at the second failure, near 32 s, and has run for about 0.7 s. Time
    // left over from the first one would show up here.
    EXPECT_LT(m.runningTime, 1.0f);
    Sim().Behaviour(AdNetworkId::ADCOLONY).fail = 0.0;
    // Long enough for the rest of this time-out and the half-second load that follows.
    Seconds(31.0);
    EXPECT_NE(std::find(m.availableAds.begin(), m.availableAds.end(), AdsConstants::ADCOLONY),
              m.availableAds.end())
        << "AdColony comes back after its failures";
}

TEST_F(Interstitial, AdColonyEventsOfTheOtherZoneAreIgnored) {
    Make();
    Seconds(3.0);
    const auto queue = Interstitials().availableAds;
    engine.log.Clear();
    // Both zones report through the same event, so the handler has to compare the zone before it
    // acts. The missing log line shows that it turned away before doing anything.
    networks->adcolony->OnRequestInterstitialFailedWithZone.Raise(ZONE_REWARDED);
    EXPECT_FALSE(Interstitials().timeOutActive);
    EXPECT_EQ(Interstitials().availableAds, queue);
    EXPECT_EQ(Logged("On Ad Colony Request Failed."), 0);
}

}  // namespace
}  // namespace qv::testing
