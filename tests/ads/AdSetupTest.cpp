// Set-up of the networks, the game-state ad front, and the identifiers'
// forms: the pieces that run once at start or on a game's end.
#include "core/GameManager.h"
#include "core/GameState.h"
#include "tests/ads/AdsFixture.h"

namespace qv::testing {
namespace {

// GoogleTest makes a new fixture object for each test, so engine, store and networks are not
// shared between them; static values are, until Start puts them back.
class Setup : public AdsFixture {};

TEST_F(Setup, AdColonyIsConfiguredWithBothZonesAndTracked) {
    Start({});
    EXPECT_FALSE(AdsInitializer::Instance()->adColonyInitialized);
    // 66 frames, in which the simulated client gets to answer; the check before it shows that
    // building the scene alone does not set the flag.
    Seconds(1.1);
    EXPECT_TRUE(AdsInitializer::Instance()->adColonyInitialized);
}

TEST_F(Setup, ASecondInitializerStartsTheClientsButTheFirstStaysTheInstance) {
    Start({}, "adcolony.configure=2");
    AdsInitializer* first = AdsInitializer::Instance();
    engine.BeginBuild();
    AdsInitializer& copy = engine.CreateObject("AdsInitializer").AddComponent<AdsInitializer>();
    copy.adColonyRewardedId = "vz000000000000000000";
    engine.EndBuild();
    EXPECT_EQ(AdsInitializer::Instance(), first);
    EXPECT_FALSE(copy.Alive()) << "the copy removed its own object";
    // 150 frames, enough for the answer to arrive, and by then the copy is already gone.
    Seconds(2.5);
    EXPECT_TRUE(first->adColonyInitialized)
        << "the late answer reached the first, not the removed copy";
}

TEST_F(Setup, TheFrontShowsItsBannerAtStartOnlyWhenNoneIsShowing) {
    Start({});
    engine.BeginBuild();
    engine.CreateObject("AdDisplayer").AddComponent<AdDisplayer>();
    engine.EndBuild();
    // Building the scene shows no banner yet; it appears during the first frame.
    EXPECT_FALSE(networks->front->IsShowingBannerAd());
    Frames(1);
    EXPECT_TRUE(networks->front->IsShowingBannerAd());
}

TEST_F(Setup, TheFrontCountsGameOversOnlyAndASecondCopyDoesNothing) {
    // Start also sets gameCount back to 0, which the exact count below relies on, since the static
    // value outlives each test.
    Start({});
    engine.BeginBuild();
    engine.CreateObject("AdDisplayer").AddComponent<AdDisplayer>();
    engine.CreateObject("AdDisplayer").AddComponent<AdDisplayer>();
    engine.EndBuild();
    Frames(1);
    // Two of the four states are game overs. If both copies listened, the count would be 4 instead
    // of 2.
    for (GameState state :
         {GameState::Playing, GameState::Prepare, GameState::GameOver, GameState::GameOver}) {
        // The event is static, so it can be raised without a GameManager on the scene.
        GameManager::GameStateChanged.Raise(state, GameState::Playing);
    }
    EXPECT_EQ(AdDisplayer::gameCount, 2) << "one count per game over, from the one instance";
    EXPECT_EQ(engine.FindObjectsOfType<AdDisplayer>().size(), 1u);
}

}  // namespace
}  // namespace qv::testing
