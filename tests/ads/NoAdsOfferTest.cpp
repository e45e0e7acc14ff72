// The no-ads-today offer: the alert, its two answers, the thanks, and the
// button that is there only while a video can play.
#include "ads/AdsConstants.h"
#include "ads/NoAdsTodayOffer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "tests/ads/AdsFixture.h"

namespace qv::testing {
namespace {

// Follows the no-ads offer from its alert to the stored reward. ShowAlertNoAdsConfirmation opens
// an alert, answer 0 plays the front video of the rewarded manager, and a video watched to its end
// stores the moment; the thanks wait until the video has closed. The last test covers the button
// that leads there, which is added to each settings panel and is active only while a video is
// ready.
class NoAdsOffer : public AdsFixture {
protected:
    void Make(const std::string& settings = "video=3") {
        Parts parts;
        parts.rewarded = true;
        Start(parts, settings);
    }
    RewardedAdsManager& Manager() { return *RewardedAdsManager::Instance(); }
    // Gives null when no alert is open, which the tests use to check that nothing covers a video.
    Alert* Open() { return alerts::Topmost(engine); }
};

TEST_F(NoAdsOffer, TheOfferAsksWithItsTextsAndYesPlaysTheFrontVideo) {
    Make();
    Seconds(3.0);
    // Read before the answer, because showing the video takes this entry off the queue.
    const int front = Manager().availableAds.front();
    Manager().ShowAlertNoAdsConfirmation();
    Alert* alert = Open();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "No Ads Today!");
    EXPECT_EQ(alert->message,
              "Do you want to avoid being interrupted by ads today? You can do that by watching a "
              "complete ad once.");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Yes, sure", "No Thanks"}));
    // Answers are positions in the buttons list: 0 is "Yes, sure" and 1 is "No Thanks".
    alert->Answer(0);
    ASSERT_TRUE(Sim().Showing());
    // The queue's ids and the AdNetworkId values use the same numbers, which is what makes this
    // cast valid.
    EXPECT_EQ(static_cast<int>(Sim().Showing()->network), front);
}

TEST_F(NoAdsOffer, NoThanksDoesNothingAtAll) {
    Make();
    Seconds(3.0);
    const auto queue = Manager().availableAds;
    Manager().ShowAlertNoAdsConfirmation();
    Open()->Answer(1);
    // Gives any work put off to a later frame the chance to run before the test checks that
    // nothing changed.
    Frames(2);
    EXPECT_FALSE(Sim().Showing());
    EXPECT_EQ(Manager().availableAds, queue);
    EXPECT_FALSE(store->HasKey(NO_ADS_TIMESTAMP_KEY));
}

TEST_F(NoAdsOffer, AWatchedVideoIsThankedOnceItIsOffTheScreen) {
    Make();
    Seconds(3.0);
    Manager().ShowAlertNoAdsConfirmation();
    Open()->Answer(0);
    Frames(2);  // the answered alert is gone
    // Runs past the end of the 3 s video. The moment is stored while the video is still on screen,
    // but the thanks must not open over it.
    Seconds(3.1);
    EXPECT_TRUE(store->HasKey(NO_ADS_TIMESTAMP_KEY));
    EXPECT_EQ(Open(), nullptr) << "no alert over the video";
    ASSERT_TRUE(Sim().CloseAd());
    Frames(2);
    Alert* thanks = Open();
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(thanks->message, "Thanks for watching the ads. No more interruptions today.");
    EXPECT_EQ(thanks->buttons, (std::vector<std::string>{"Continue"}));
}

TEST_F(NoAdsOffer, EachSettingsPanelGetsTheButtonShownOnlyWhileAVideoIsReady) {
    Make("video=3,latency=2");
    engine.BeginBuild();
    NoAdsTodayOffer& offer = engine.CreateObject("Offer").AddComponent<NoAdsTodayOffer>();
    // A name and a function that builds the button. The offer needs the function because each
    // newly opened panel gets a button of its own.
    offer.button = {"BtnNoAdsToday", [](Engine& e) -> GameObject& {
                        GameObject& o = e.CreateObject("BtnNoAdsToday");
                        o.AddComponent<Button>().Bind("ShowAlertNoAdsConfirmation",
                                                      [] { NoAdsTodayOffer::Offer(); });
                        return o;
                    }};
    engine.EndBuild();
    auto openPanel = [&] {
        GameObject& panel = engine.CreateObject("SettingsWindow");
        // The button is expected under this child and not directly under the panel.
        engine.CreateObject("Content", &panel);
        panel.tag = "SettingsWindow";
        return Ref<GameObject>(panel);
    };
    // Null means either that the panel is gone or that it has no button yet.
    auto buttonOf = [](const Ref<GameObject>& panel) {
        return panel ? panel->FindChild("BtnNoAdsToday") : nullptr;
    };
    Ref<GameObject> panel = openPanel();
    Frames(2);
    ASSERT_NE(buttonOf(panel), nullptr);
    EXPECT_EQ(buttonOf(panel)->Parent()->name, "Content");
    EXPECT_FALSE(buttonOf(panel)->ActiveSelf()) << "nothing loaded yet";
    Seconds(3.5);
    EXPECT_TRUE(buttonOf(panel)->ActiveSelf());
    buttonOf(panel)->GetComponent<Button>()->onClick();
    ASSERT_NE(Open(), nullptr) << "the press opens the offer";
    Open()->Answer(1);
    Frames(1);

    // Play every queued video away: the button goes while none is ready.
    while (!Manager().availableAds.empty()) {
        // Each pass uses up the front entry. A closed ad needs 2 s to load again, far longer than
        // the few frames of a pass, so the queue runs empty and the loop ends.
        Manager().DisplayRewarded();
        if (Sim().Showing()) {
            Frames(1);
            Sim().CloseAd();
        }
        Frames(1);
    }
    Frames(1);
    EXPECT_FALSE(buttonOf(panel)->ActiveSelf());
    // Outlasts the 2 s load, so the same button must become active again without the panel being
    // reopened.
    Seconds(3.0);
    EXPECT_TRUE(buttonOf(panel)->ActiveSelf()) << "back once a network has loaded again";

    // A panel opened again gets its own button, once.
    engine.Remove(*panel);
    Ref<GameObject> again = openPanel();
    // Several frames, so a button added once per frame instead of once per panel would raise the
    // child count above 1.
    Frames(3);
    ASSERT_NE(buttonOf(again), nullptr);
    EXPECT_EQ(again->FindChild("Content")->ChildCount(), 1u);
}

}  // namespace
}  // namespace qv::testing
