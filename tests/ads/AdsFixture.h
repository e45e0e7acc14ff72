/*
 * Builds a small scene of ad components and drives it frame by frame. Start has to come first: it
 * makes the simulated networks, provides the services and then creates the objects in one build.
 * Frames and Seconds move time on, and the helpers after them look at what the components asked of
 * the networks or wrote to the log. The network helpers go through pointers that are null until
 * Start has run.
 */
#pragma once
// The advertising components on a bare engine with the simulated networks:
// settings in memory, a local clock that starts at a fixed moment and runs
// with game time, and frames that let the networks answer between them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdDisplayer.h"
#include "ads/AdsInitializer.h"
#include "ads/Adsss.h"
#include "ads/InterstitialAdsManager.h"
#include "ads/NoAdsTimestamp.h"
#include "ads/RewardedAdsManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalTime.h"
#include "platform/storage/MemoryStore.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "tests/ProgramStart.h"

namespace qv::testing {

inline constexpr const char* ZONE_REWARDED = "vz0d4b7e92a1c6f35e08";
inline constexpr const char* ZONE_INTERSTITIAL = "vz9a27c4e0b58d13f6a2";
/// 2026-12-23T20:33:46+01:00, the clock's start in every test.
inline const LocalDateTime START = *ParseIso8601("2026-12-23T20:33:46+01:00");

class AdsFixture : public ::testing::Test {
protected:
    /// Which components to put on the scene.
    struct Parts {
        // With Start({}) the scene holds just the score manager, the coin manager and the
        // initializer; a test switches on the other components it needs.
        bool interstitials = false;
        bool rewarded = false;
        bool controller = false;
        bool chartboost = true;
        bool testMode = true;
    };

    void Start(Parts parts, const std::string& settings = "") {
        std::string error;
        const auto parsed = ParseAdsSettings(settings, error);
        // ASSERT_TRUE returns from the function it stands in, so Start has to return void. The
        // parser's message goes into the failure text.
        ASSERT_TRUE(parsed) << error;
        networks = MakeSimulatedNetworks(*parsed, 11);
        engine.Provide<AdNetworks>(networks);
        // Provided before any component exists. Otherwise the first call of StoredSettings would
        // provide a store of its own, and the test's `store` would not see what the components
        // write.
        engine.Provide<KeyValueStore>(store);
        Engine* e = &engine;
        // The function reads game time on each call, so the clock moves with the frames and not
        // with the machine's time. It holds a plain pointer to the engine.
        clock = std::make_shared<LocalClock>(START, [e] { return e->time.time; });
        engine.Provide<LocalClock>(clock);
        // Comes before the build, so no component can start from values an earlier test left.
        testing::AsAtProgramStart();

        engine.BeginBuild();
        engine.CreateObject("ScoreManager").AddComponent<ScoreManager>();
        engine.CreateObject("CoinManager").AddComponent<CoinManager>();
        AdsInitializer& init = engine.CreateObject("AdsInitializer").AddComponent<AdsInitializer>();
        // Fields are filled in while the build is open, since components may already have acted on
        // them once EndBuild returns.
        init.testMode = parts.testMode;
        init.adColonyAppId = "app5c1e0a7d93b24f6e81";
        init.adColonyRewardedId = ZONE_REWARDED;
        init.adColonyInterstitialId = ZONE_INTERSTITIAL;
        init.ironSourceAppKey = "1b7e4c92";
        init.ChartboostInUse = parts.chartboost;
        if (parts.interstitials) {
            auto& m = engine.CreateObject("Interstitials").AddComponent<InterstitialAdsManager>();
            m.interstitialAdId = "ca-app-pub-7310925846021957/8150369274";
            m.testInterstitialAdId = "ca-app-pub-3940256099942544/1033173712";
        }
        if (parts.rewarded) {
            auto& m = engine.CreateObject("Rewarded").AddComponent<RewardedAdsManager>();
            m.rewardedAdId = "ca-app-pub-7310925846021957/6637082519";
            m.testRewardedAdId = "ca-app-pub-3940256099942544/5224354917";
        }
        if (parts.controller) {
            auto& c = engine.CreateObject("Adsss").AddComponent<Adsss>();
            c.bannerId = "banner-1";
            c.bannerId2 = "banner-2";
            c.InterstitialId = "interstitial";
            c.RewardedId = "rewarded-1";
            c.RewardedId2 = "rewarded-2";
            c.ringDiscardsToReward = 5;
            c.bannerAdCounter = 2;
            c.useSecondBanner = true;
        }
        engine.EndBuild();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The simulator gets the time reached by the previous frame, so an answer that falls
            // due during a frame is delivered before the next one.
            networks->simulator->Pump(engine.time.time);
            engine.Frame(1.0f / 60.0f);
        }
    }
    // Adding 0.5 rounds to the nearest frame: 1.1 seconds make 66.5, cut to 66. Without it, a
    // product just below a whole number would lose a frame.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

    // This accessor and the next two dereference the instance, so the matching part must have been
    // switched on in Start.
    InterstitialAdsManager& Interstitials() { return *InterstitialAdsManager::Instance(); }
    RewardedAdsManager& Rewarded() { return *RewardedAdsManager::Instance(); }
    Adsss& Controller() { return *Adsss::instance(); }
    AdSimulator& Sim() { return *networks->simulator; }
    int Requests(AdNetworkId id) { return Sim().Requests(id); }
    /// Lines of the debug log that equal the text.
    int Logged(const std::string& text) {
        // Counts over all lines the log holds, so lines written while the scene was built are
        // included.
        int n = 0;
        for (const LogLine& line : engine.log.Lines())
            n += line.text == text ? 1 : 0;
        return n;
    }
    bool LoggedStartingWith(const std::string& prefix) {
        for (const LogLine& line : engine.log.Lines()) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            if (line.text.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    /// Stores the no-ads timestamp the given seconds before the clock's now.
    void StoreNoAdsSecondsAgo(long long seconds) {
        LocalDateTime at = LocalNow(engine);
        // Only the seconds move; the rest stays as LocalNow gave it. With the clock still at
        // START, 60 stores the moment 20:32:46. A negative number gives a moment in the future.
        at.utcSeconds -= seconds;
        store->SetString(NO_ADS_TIMESTAMP_KEY, FormatIso8601(at));
    }

    // Declared first and so destroyed last: the clock reads the engine through a plain pointer.
    Engine engine;
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::shared_ptr<AdNetworks> networks;
    std::shared_ptr<LocalClock> clock;
};

}  // namespace qv::testing
