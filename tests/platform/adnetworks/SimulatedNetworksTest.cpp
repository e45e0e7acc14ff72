// The simulated clients against their contract: answers come in a later
// pump after the latency, fill and failure follow the behaviour, shows open
// the one overlay, rewards come only for a video watched to its end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/adnetworks/AdNetworks.h"

namespace qv {
namespace {

// Each test owns one set of simulated clients and the clock that drives them. Time moves only when
// a test pumps, so delays are exact and nothing sleeps. Make replaces the set but leaves now as it
// is, so a set built late in a test gets its first pump at a time already past zero.
class Networks : public ::testing::Test {
protected:
    void Make(const std::string& settings = "") {
        std::string error;
        auto parsed = ParseAdsSettings(settings, error);
        // A failed ASSERT leaves only this helper, not the test that called it, and networks then
        // keeps its former value.
        ASSERT_TRUE(parsed) << error;
        networks = MakeSimulatedNetworks(*parsed, 7);
    }
    void SetUp() override { Make(); }
    /// Pumps in 1/60 s steps for the given seconds.
    void Run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame: Run(1.1) is 66 pumps, and
        // Run(0.02) is 1.2 + 0.5 cut down to a single pump.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            now += 1.0 / 60.0;
            networks->simulator->Pump(now);
        }
    }
    // Looks the simulator up on each call, so after a Make it gives the new one. A reference taken
    // before a Make still points at the replaced set.
    AdSimulator& Sim() { return *networks->simulator; }

    std::shared_ptr<AdNetworks> networks;
    double now = 0.0;
};

TEST_F(Networks, AnAnswerNeverComesInsideTheCallThatAskedNorBeforeItsLatency) {
    auto ad = networks->admob->CreateInterstitial("unit");
    int loaded = 0;
    Connection c = ad->OnAdLoaded.Join([&] { ++loaded; });
    ad->LoadAd({});
    EXPECT_EQ(loaded, 0);
    // With the default latency of one second, 57 frames (0.95 s) stop just short of the answer and
    // 6 more (1.05 s) go past it.
    Run(0.95);
    EXPECT_EQ(loaded, 0);
    Run(0.1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(Networks, ARequestMadeFromAnAnswerWaitsForTheNextPump) {
    Make("latency=0");
    auto ad = networks->admob->CreateInterstitial("unit");
    std::vector<int> loadsAtPump;
    int pump = 0;
    // The handler asks again from inside the answer. With no latency and no fill, a pump that also
    // served requests made while it runs would never finish.
    Connection c = ad->OnAdFailedToLoad.Join([&](const admob::AdError&) {
        loadsAtPump.push_back(pump);
        ad->LoadAd({});
    });
    // Changes the live simulator after Make, so the loads below fail without a new settings text.
    Sim().Behaviour(AdNetworkId::ADMOB).fill = 0.0;
    ad->LoadAd({});
    // The loop counts in the outer pump variable because the handler reads it by reference. The
    // time stays at 0.0, so it is the separate pumps, not passing time, that let each new request
    // be answered.
    for (pump = 1; pump <= 3; ++pump)
        Sim().Pump(0.0);
    EXPECT_EQ(loadsAtPump, (std::vector<int>{1, 2, 3}));
}

struct Outcome {
    const char* settings;
    bool filled;
    // The text expected from the networks that report a reason; it is empty where the load
    // succeeds, as it is not read then.
    const char* error;
};

class LoadOutcomes : public Networks, public ::testing::WithParamInterface<Outcome> {};

// Asks four networks once each under the same settings and logs every answer into one list.
// Comparing the whole list checks three things together: the outcome, that nothing is raised
// twice, and that answers come in the order of the requests.
TEST_P(LoadOutcomes, FillAndFailureFollowTheBehaviourOnEveryNetwork) {
    Make(GetParam().settings);
    std::vector<std::string> events;
    auto record = [&](const std::string& what) { events.push_back(what); };

    auto admob = networks->admob->CreateRewarded("unit");
    Connection a1 = admob->OnAdLoaded.Join([&] { record("admob loaded"); });
    Connection a2 = admob->OnAdFailedToLoad.Join(
        [&](const admob::AdError& e) { record("admob " + e.message); });
    Connection b1 = networks->adcolony->OnRequestInterstitial.Join(
        [&](const adcolony::Ad&) { record("adcolony loaded"); });
    Connection b2 = networks->adcolony->OnRequestInterstitialFailedWithZone.Join(
        [&](const std::string&) { record("adcolony failed"); });
    Connection c1 = networks->chartboost->DidCacheInterstitial.Join(
        [&](const std::string&) { record("chartboost loaded"); });
    Connection c2 = networks->chartboost->DidFailToLoadInterstitial.Join(
        [&](const std::string&, const std::string& e) { record("chartboost " + e); });
    Connection d1 =
        networks->ironsource->OnInterstitialAdReady.Join([&] { record("iron loaded"); });
    Connection d2 = networks->ironsource->OnInterstitialAdLoadFailed.Join(
        [&](const ironsource::Error& e) { record("iron " + e.description); });

    networks->adcolony->Configure("app", {"vz1", "vz2"});
    Run(1.1);  // configured, and Chartboost initialised
    admob->LoadAd({});
    networks->adcolony->RequestInterstitialAd("vz2");
    networks->chartboost->CacheInterstitial(chartboost::DEFAULT_LOCATION);
    networks->ironsource->LoadInterstitial();
    Run(1.1);

    const std::string outcome = GetParam().filled ? "loaded" : GetParam().error;
    // AdColony's failure event carries a zone and no reason, so its expected text is a plain
    // "failed" whatever the setting.
    const std::string adcolony = GetParam().filled ? "loaded" : "failed";
    EXPECT_EQ(events, (std::vector<std::string>{"admob " + outcome, "adcolony " + adcolony,
                                                "chartboost " + outcome, "iron " + outcome}));
    for (AdNetworkId id : {AdNetworkId::ADMOB, AdNetworkId::ADCOLONY, AdNetworkId::CHARTBOOST,
                           AdNetworkId::IRONSOURCE}) {
        // One load must count as one request even when it fails, so a retry made behind the
        // caller's back would show here.
        EXPECT_EQ(Sim().Requests(id), 1) << AdNetworkName(id);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, LoadOutcomes,
                         ::testing::Values(Outcome{"", true, ""}, Outcome{"off", false, "No fill"},
                                           Outcome{"fill=0", false, "No fill"},
                                           Outcome{"fail=1", false, "Network error"}),
                         [](const auto& p) {
                             // The index keeps the names apart, as gtest needs them unique: three
                             // of the four cases fail and would otherwise all be called "fails".
                             // They become fills0, fails1, fails2 and fails3.
                             return std::string(p.param.filled ? "fills" : "fails") +
                                    std::to_string(p.index);
                         });

TEST_F(Networks, AnInterstitialClosesOnlyAfterTwoSecondsAndAnnouncesItsCloseLater) {
    auto ad = networks->admob->CreateInterstitial("unit");
    std::vector<std::string> events;
    Connection o = ad->OnAdOpening.Join([&] { events.push_back("opening"); });
    Connection c = ad->OnAdClosed.Join([&] { events.push_back("closed"); });
    ad->LoadAd({});
    Run(1.1);
    ad->Show();
    ASSERT_TRUE(Sim().Showing());
    EXPECT_FALSE(ad->IsLoaded()) << "a shown interstitial is used up";
    // The overlay has been open for 114 frames here, 1.9 s, and CloseAd must refuse. Nine more
    // frames make 2.05 s, past the two seconds.
    Run(1.9);
    EXPECT_FALSE(Sim().CloseAd()) << "the close button is not live before 2 s";
    Run(0.15);
    EXPECT_TRUE(Sim().CloseAd());
    EXPECT_FALSE(Sim().Showing());
    // CloseAd takes the overlay down at once, but the closed event waits for a pump. The single
    // frame run next is enough to deliver it.
    EXPECT_EQ(events, (std::vector<std::string>{"opening"}));
    Run(0.02);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
}

// Per network: a video left early pays nothing; one watched to its end pays once.
struct VideoCase {
    const char* name;
    bool watchToEnd;
};

class Videos : public Networks, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(Videos, EveryNetworkPaysOnlyForAVideoWatchedToItsEnd) {
    Make("video=3");
    // One counter serves all five networks, so a payment from the wrong network, or a second one
    // for the same video, upsets the total at the next check.
    int rewards = 0;
    std::vector<Connection> c;
    auto admob = networks->admob->CreateRewarded("unit");
    c.push_back(admob->OnUserEarnedReward.Join([&](const admob::Reward&) { ++rewards; }));
    c.push_back(networks->adcolony->OnRewardGranted.Join(
        [&](const std::string&, bool, const std::string&, int) { ++rewards; }));
    c.push_back(networks->chartboost->DidCompleteRewardedVideo.Join(
        [&](const std::string&, int) { ++rewards; }));
    c.push_back(networks->ironsource->OnRewardedVideoAdRewarded.Join(
        [&](const ironsource::Placement&) { ++rewards; }));
    c.push_back(networks->front->RewardedAdCompleted.Join(
        [&](const std::string&, const std::string&) { ++rewards; }));
    // AdColony hands its ad over in the event, and ShowAd wants that same ad back, so it is kept
    // here until its turn to be shown.
    adcolony::Ad colony;
    c.push_back(networks->adcolony->OnRequestInterstitial.Join(
        [&](const adcolony::Ad& ad) { colony = ad; }));

    // Configure and Init come first, with time to complete, before the loads. ironSource and the
    // front get no load call in this test: their videos are expected to be ready by themselves
    // once the pumps have run.
    networks->adcolony->Configure("app", {"vzrewarded", "vzinterstitial"});
    networks->ironsource->Init("key", {ironsource::AdUnit::REWARDED_VIDEO});
    Run(1.1);
    admob->LoadAd({});
    networks->adcolony->RequestInterstitialAd("vzrewarded");
    networks->chartboost->CacheRewardedVideo(chartboost::DEFAULT_LOCATION);
    Run(1.1);
    ASSERT_TRUE(admob->IsLoaded());
    ASSERT_TRUE(colony);
    ASSERT_TRUE(networks->chartboost->HasRewardedVideo(chartboost::DEFAULT_LOCATION));
    ASSERT_TRUE(networks->ironsource->IsRewardedVideoAvailable());
    ASSERT_TRUE(networks->front->IsRewardedAdReady());

    const std::vector<std::function<void()>> shows = {
        [&] { admob->Show(); },
        [&] { networks->adcolony->ShowAd(colony); },
        [&] { networks->chartboost->ShowRewardedVideo(chartboost::DEFAULT_LOCATION); },
        [&] { networks->ironsource->ShowRewardedVideo(); },
        [&] { networks->front->ShowRewardedAd(); },
    };
    int expected = 0;
    // The videos run one after another, each closed before the next opens, because there is a
    // single overlay.
    for (const auto& show : shows) {
        show();
        ASSERT_TRUE(Sim().Showing());
        EXPECT_EQ(Sim().Showing()->kind, AdKind::REWARDED);
        // The video lasts 3 s by the settings: 3.05 s is 183 frames and passes its end, 2.5 s is
        // 150 frames and leaves it half a second early.
        Run(GetParam().watchToEnd ? 3.05 : 2.5);
        EXPECT_TRUE(Sim().CloseAd()) << "a video can always be left";
        // Rewards are raised from a pump, so a few frames must pass after the close before the
        // counter is compared.
        Run(0.05);
        if (GetParam().watchToEnd) ++expected;
        EXPECT_EQ(rewards, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Watch, Videos,
                         ::testing::Values(VideoCase{"watched", true}, VideoCase{"left", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Networks, OneOverlayAtATime) {
    auto first = networks->admob->CreateInterstitial("unit");
    auto second = networks->admob->CreateRewarded("unit");
    std::string failure;
    Connection c =
        second->OnAdFailedToShow.Join([&](const admob::AdError& e) { failure = e.message; });
    first->LoadAd({});
    second->LoadAd({});
    Run(1.1);
    first->Show();
    // Both ads are loaded by now, so the open overlay is the one reason left for this show to
    // fail. The failure also arrives by a pump, hence the short run below.
    second->Show();
    Run(0.05);
    EXPECT_EQ(Sim().Showing()->kind, AdKind::INTERSTITIAL);
    EXPECT_FALSE(failure.empty()) << "the second show fails instead of stacking";
}

TEST_F(Networks, ADestroyedObjectRaisesNothingMore) {
    auto ad = networks->admob->CreateRewarded("unit");
    int loaded = 0;
    Connection c = ad->OnAdLoaded.Join([&] { ++loaded; });
    ad->LoadAd({});
    // Destroyed while the answer is still under way; the two seconds that follow cover the latency
    // twice over.
    ad->Destroy();
    Run(2.0);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(Networks, AConnectionMayOutliveItsAdObject) {
    Connection c;
    {
        auto ad = networks->admob->CreateInterstitial("unit");
        c = ad->OnAdLoaded.Join([] {});
        // Proves that the handler really was registered on the event before the object goes away,
        // so that Leave below has something to undo.
        EXPECT_EQ(ad->OnAdLoaded.HandlerCount(), 1u);
    }
    // The object is freed; leaving its event must not touch it (the sanitized build checks).
    EXPECT_TRUE(c.Connected());
    c.Leave();
    EXPECT_FALSE(c.Connected());
}

TEST_F(Networks, AnAdExpiresAfterItsTime) {
    Make("expiry=10");
    adcolony::Ad expired;
    adcolony::Ad held;
    Connection l =
        networks->adcolony->OnRequestInterstitial.Join([&](const adcolony::Ad& ad) { held = ad; });
    Connection e =
        networks->adcolony->OnExpiring.Join([&](const adcolony::Ad& ad) { expired = ad; });
    auto admob = networks->admob->CreateInterstitial("unit");
    admob->LoadAd({});
    networks->adcolony->Configure("app", {"vz1"});
    Run(1.1);
    networks->adcolony->RequestInterstitialAd("vz1");
    Run(1.1);
    EXPECT_TRUE(admob->IsLoaded());
    // The AdMob ad came at about 1 s and the AdColony one at about 2.1 s. This run ends at 12.2 s,
    // more than ten seconds after both.
    Run(10.0);
    EXPECT_FALSE(admob->IsLoaded());
    ASSERT_TRUE(expired);
    EXPECT_TRUE(expired->Expired());
}

TEST_F(Networks, AdColonyNeverConfiguredFailsItsRequests) {
    Make("adcolony.configure=never");
    int configured = 0;
    int failed = 0;
    Connection a = networks->adcolony->OnConfigurationCompleted.Join(
        [&](const std::vector<adcolony::Zone>&) { ++configured; });
    Connection b = networks->adcolony->OnRequestInterstitialFailedWithZone.Join(
        [&](const std::string&) { ++failed; });
    networks->adcolony->Configure("app", {"vz1"});
    // Five seconds are far beyond the usual configure time, so the zero count means never rather
    // than not yet. The request that follows must still get one failure, not silence.
    Run(5.0);
    networks->adcolony->RequestInterstitialAd("vz1");
    Run(2.0);
    EXPECT_EQ(configured, 0);
    EXPECT_EQ(failed, 1);
}

TEST_F(Networks, ABannerIsOnScreenOnlyWhenLoadedAndShown) {
    auto banner = networks->admob->CreateBanner("unit", {}, admob::AdPosition::BOTTOM);
    banner->LoadAd({});
    // Show before the load is remembered: the banner appears when its ad arrives, with no second
    // call.
    banner->Show();
    EXPECT_FALSE(Sim().BannerVisible()) << "not loaded yet";
    Run(1.1);
    EXPECT_TRUE(Sim().BannerVisible());
    banner->Hide();
    EXPECT_FALSE(Sim().BannerVisible());
    banner->Show();
    // Destroyed while shown, so the banner has to leave the screen without a Hide.
    banner->Destroy();
    EXPECT_FALSE(Sim().BannerVisible());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Each network's way of asking for one advertisement, and of being told the choice.
struct ConsentCase {
    const char* name;
    // Index of this network in the simulator's per-network request counts.
    std::size_t slot;
    // Sets the lasting flag on networks that keep one. AdMob's version does nothing, because its
    // choice travels inside each request.
    std::function<void(AdNetworks&, bool)> tell;
    std::function<void(AdNetworks&, bool personalised)> request;
};

TEST_F(Networks, EveryNetworkRecordsOnEachRequestTheFlagItWasToldLast) {
    const ConsentCase cases[] = {
        {"AdMob", static_cast<std::size_t>(AdNetworkId::ADMOB), [](AdNetworks&, bool) {},
         [](AdNetworks& n, bool personalised) {
             admob::AdRequest request;
             request.personalised = personalised;
             n.admob->CreateInterstitial("unit")->LoadAd(request);
         }},
        {"AdColony", static_cast<std::size_t>(AdNetworkId::ADCOLONY),
         [](AdNetworks& n, bool p) { n.adcolony->SetPersonalisedAds(p); },
         [](AdNetworks& n, bool) { n.adcolony->RequestInterstitialAd("zone"); }},
        {"Chartboost", static_cast<std::size_t>(AdNetworkId::CHARTBOOST),
         [](AdNetworks& n, bool p) { n.chartboost->SetPersonalisedAds(p); },
         [](AdNetworks& n, bool) {
             n.chartboost->CacheInterstitial(chartboost::DEFAULT_LOCATION);
         }},
        {"ironSource", static_cast<std::size_t>(AdNetworkId::IRONSOURCE),
         [](AdNetworks& n, bool p) { n.ironsource->SetPersonalisedAds(p); },
         [](AdNetworks& n, bool) { n.ironsource->LoadInterstitial(); }},
    };
    for (const ConsentCase& c : cases) {
        // A fresh set for each case brings the counts back to zero and makes "never told" true
        // again.
        Make();
        Run(0.1);  // the front's own first loads
        AdSimulator& sim = Sim();
        // Never told: non-personalised.
        c.request(*networks, false);
        // No pump runs between the request and this check, so a request has to be counted when it
        // is made, not when it is answered.
        EXPECT_EQ(sim.NonPersonalisedRequests(c.slot), 1) << c.name;
        EXPECT_EQ(sim.PersonalisedRequests(c.slot), 0) << c.name;
        c.tell(*networks, true);
        c.request(*networks, true);
        c.request(*networks, true);
        EXPECT_EQ(sim.PersonalisedRequests(c.slot), 2) << c.name;
        c.tell(*networks, false);
        c.request(*networks, false);
        EXPECT_EQ(sim.NonPersonalisedRequests(c.slot), 2) << c.name;
        EXPECT_EQ(sim.PersonalisedRequests(c.slot), 2) << c.name;
        // No other network's count moved.
        for (std::size_t other = 0; other < AD_NETWORK_COUNT; ++other) {
            // Only the personalised counts are compared for the others, since the front loads ads
            // of its own that no case asked for.
            if (other == c.slot) continue;
            EXPECT_EQ(sim.PersonalisedRequests(other), 0) << c.name << " moved " << other;
        }
    }
}

TEST_F(Networks, TheFrontsFirstLoadsCarryTheChoiceGivenBeforeTheFirstPump) {
    // Has to come before the first pump, since the front sends its own two loads once pumping
    // starts, and they carry the flag as it stands then.
    networks->front->SetPersonalisedAds(true);
    Run(0.1);
    EXPECT_EQ(Sim().PersonalisedRequests(AdSimulator::FRONT_SLOT), 2);
    EXPECT_EQ(Sim().NonPersonalisedRequests(AdSimulator::FRONT_SLOT), 0);
}

}  // namespace
}  // namespace qv
