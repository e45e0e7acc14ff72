// The runner's advertising interface: --ads and --now, the clock command,
// the CloseAd click and the "ads" state.
#include <gtest/gtest.h>

#include "ads/InterstitialAdsManager.h"
#include "app/GameSession.h"
#include "app/StateJson.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/SqliteStore.h"
#include "tests/ProgramStart.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

// Plays scripts against the game and reads what the printed JSON state says about ads. Most tests
// hand one whole script to RunInProcess or SpawnProgram and then pick the printed states by order,
// the first being LineJson(0). The last test steps a GameSession itself, so that it can call the
// ads manager between scripts and see a command refused. Waits count frames, 60 to the second, and
// the numbers in the scripts are chosen against the length of the videos.
class BadAdOption : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BadAdOption, StopsTheProgramWithStatusTwoAndSaysWhy) {
    // Each parameter is an option and its bad text. The error has to name the option, and standard
    // output must stay empty.
    const RunResult run = SpawnProgram({"--headless", GetParam().first, GetParam().second});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().first), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The last pair has the right shape of a time but a month 13, so checking the form alone would not
// refuse it.
INSTANTIATE_TEST_SUITE_P(Texts, BadAdOption,
                         ::testing::Values(std::pair{"--ads", "fill=2"},
                                           std::pair{"--ads", "admob.speed=1"},
                                           std::pair{"--ads", "on"}, std::pair{"--now", "tomorrow"},
                                           std::pair{"--now", "2026-13-01T00:00:00Z"}));

TEST(AdsRunner, TheStateTellsQueuesBannerCountersAndRequests) {
    const RunResult run = RunInProcess({"--headless", "--script", "-"}, "wait 180\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    Json ads = run.LineJson(0)["ads"];
    EXPECT_EQ(ads["interstitialQueue"].items.size(), 4u);
    EXPECT_EQ(ads["rewardedQueue"].items.size(), 4u);
    // The key must be there and hold null, so its presence is asserted apart from its kind.
    ASSERT_TRUE(ads.Has("showing"));
    EXPECT_EQ(ads["showing"].kind, Json::Kind::NUL);
    EXPECT_TRUE(ads["banner"]["loaded"].boolean);
    EXPECT_FALSE(ads["banner"]["visible"].boolean) << "not shown before a display asks for it";
    EXPECT_EQ(ads["banner"]["unit"].Int(), 1);
    EXPECT_EQ(ads["adInterval"].Int(), 0);
    EXPECT_EQ(ads["gameCount"].Int(), 0);
    for (const char* network : {"ADMOB", "ADCOLONY", "CHARTBOOST", "IRONSOURCE"})
        EXPECT_GE(ads["requests"][network].Int(), 1) << network;
    ASSERT_TRUE(ads.Has("noAdsUntil"));
    EXPECT_EQ(ads["noAdsUntil"].kind, Json::Kind::NUL);
}

TEST(AdsRunner, WithAdsOffNothingIsQueued) {
    // The wait is the same 180 frames in which the test above finds four ads in both queues, so
    // empty queues here come from the option and not from looking too early.
    const RunResult run =
        RunInProcess({"--headless", "--ads", "off", "--script", "-"}, "wait 180\nstate\n");
    Json ads = run.LineJson(0)["ads"];
    EXPECT_TRUE(ads["interstitialQueue"].items.empty());
    EXPECT_TRUE(ads["rewardedQueue"].items.empty());
    EXPECT_FALSE(ads["banner"]["loaded"].boolean);
}

TEST(AdsRunner, TheWatchAdButtonRefillsCoinsFromAWatchedRewardedVideo) {
    // Spend the three coins, take a turn, and the watch-ad button takes the change button's place.
    const std::string spend =
        "play\nwait 120\n"
        "click HandleChangeRingButton\nwait 40\nclick HandleChangeRingButton\nwait 40\n"
        "click HandleChangeRingButton\nwait 40\ndrop 4\nwait 90\n";
    // The video lasts 2 seconds, 120 frames. The first state is taken at frame 60, halfway
    // through, and the click on CloseAd comes at frame 125, just after the end. Both runs use seed
    // 7, so the spending script meets the same game in each.
    const RunResult watched = RunInProcess(
        {"--headless", "--seed", "7", "--ads", "video=2", "--script", "-"},
        spend +
            "click ShowRewardedForCoins\nwait 60\nstate\nwait 65\nclick CloseAd\nwait 2\nstate\n");
    ASSERT_EQ(watched.status, 0) << watched.err;
    const Json during = watched.LineJson(0);
    EXPECT_EQ(during["ads"]["showing"]["kind"].text, "rewarded");
    EXPECT_TRUE(during["paused"].boolean) << "play waits while the video runs";
    EXPECT_EQ(during["coins"].Int(), 0) << "nothing before the end";
    // The three coins were spent first, so the 5 read here is the whole reward.
    EXPECT_EQ(watched.LineJson(1)["coins"].Int(), 5);
    EXPECT_FALSE(watched.LineJson(1)["paused"].boolean);

    // Here the ad is closed at frame 60 of 120. The 90 frames that follow run past the moment the
    // video would have ended, so a reward paid by time alone would show up in the count.
    const RunResult left = RunInProcess(
        {"--headless", "--seed", "7", "--ads", "video=2", "--script", "-"},
        spend + "click ShowRewardedForCoins\nwait 60\nclick CloseAd\nwait 90\nstate\n");
    ASSERT_EQ(left.status, 0) << left.err;
    EXPECT_EQ(left.LineJson(0)["coins"].Int(), 0) << "a video left early pays nothing";
}

TEST(AdsRunner, TheNoAdsOfferPlaysThroughFromTheSettingsPanel) {
    // The stored time can be worked out from the waits: 180 + 40 + 5 frames before the answer and
    // 190 of video make 415 frames, about 6.9 seconds. Started at 20:33:46 and kept in whole
    // seconds, that gives 20:33:52.
    const RunResult run = RunInProcess(
        {"--headless", "--now", "2026-12-23T20:33:46+01:00", "--ads", "video=3", "--script", "-"},
        "wait 180\nclick ShowSettingsUI\nwait 40\nclick ShowAlertNoAdsConfirmation\nwait 5\n"
        "answer 0\nwait 190\nclick CloseAd\nwait 3\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = run.LineJson(0);
    EXPECT_EQ(state["alert"]["message"].text,
              "Thanks for watching the ads. No more interruptions today.");
    // Stored in the one fixed form, and the day ends 24 hours later.
    EXPECT_EQ(state["store"]["NoAdsTimestamp"].text, "2026-12-23T20:33:52+01:00");
    EXPECT_EQ(state["ads"]["noAdsUntil"].text, "2026-12-24T20:33:52+01:00");
}

// A day without ads bought again while one runs would only overlap it: the offer goes,
// though a new video is ready, and comes back once the day is over.
TEST(AdsRunner, NoAdsTodayIsNotOfferedWhileANoAdsDayRuns) {
    // The first "answer 0" takes the offer and the second answers the alert that follows the
    // closed ad. The clock then moves 90000 seconds, 25 hours, which is one hour more than the day
    // without ads lasts.
    const std::string buy =
        "wait 120\nclick ShowSettingsUI\nwait 40\nclick ShowAlertNoAdsConfirmation\nwait 5\n"
        "answer 0\nwait 400\nclick CloseAd\nwait 30\nanswer 0\nwait 300\nstate\n"
        "clock +90000\nwait 2\nstate\n";
    const RunResult run = RunInProcess({"--headless", "--script", "-"}, buy);
    ASSERT_EQ(run.status, 0) << run.err;
    // Searches the state's list of buttons, so the offer counts as gone only when its button is no
    // longer listed.
    auto offered = [](const Json& state) {
        for (const Json& button : state["buttons"].items) {
            if (button.text == "ShowAlertNoAdsConfirmation") return true;
        }
        return false;
    };
    const Json during = run.LineJson(0);
    // The settings panel must still be open, or the missing button would prove nothing.
    ASSERT_EQ(during["panels"][0].text, "SettingsWindow");
    EXPECT_NE(during["ads"]["noAdsUntil"].kind, Json::Kind::NUL);
    EXPECT_FALSE(offered(during));
    EXPECT_TRUE(offered(run.LineJson(1))) << "the next day it is offered again";
}

TEST(AdsRunner, TheClockCommandMovesTheNoAdsDayForward) {
    ScratchDir dir;
    {
        Log log;
        // The store lives only in this block, so it is destroyed before the spawned program opens
        // the same data directory.
        auto store = SqliteStore::Open(SettingsPath(dir.Path().string()), log);
        // The form an earlier version stored.
        store->SetString("NoAdsTimestamp", "12/23/2026 8:00:00 PM");
    }
    // Spawned: the log goes to the program's own standard error.
    const RunResult run =
        SpawnProgram({"--headless", "--data-dir", dir.Path().string(), "--now",
                      "2026-12-23T20:33:46+01:00", "--log", "--script", "-"},
                     "play\nwait 40\nstate\ndrop 4\nwait 90\nclock +86400\ndrop 3\nwait 20\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The old form carries no offset. 8:00 PM is read as 20:00 at the +01:00 of --now, and the day
    // ends 24 hours after that.
    EXPECT_EQ(run.LineJson(0)["ads"]["noAdsUntil"].text, "2026-12-24T20:00:00+01:00");
    // At the first drop 33 minutes have passed since 20:00, which is 0 whole days. After 86400
    // more seconds it is a day and 33 minutes, which is 1.
    const auto first = run.err.find("Interval in days: 0");
    const auto second = run.err.find("Interval in days: 1");
    // Both positions are checked before they are compared, because npos is the largest value and a
    // missing second line would pass as the later one.
    ASSERT_NE(first, std::string::npos) << run.err;
    ASSERT_NE(second, std::string::npos) << run.err;
    EXPECT_LT(first, second);
}

TEST(AdsRunner, CloseAdClosesTheOverlayOnceItsButtonIsLive) {
    testing::AsAtProgramStart();
    Options options;
    GameSession session(options, true);
    HeadlessInput input;
    session.engine.SetInputSource(&input);
    session.Boot();
    std::ostringstream out;
    ScriptPlayer player(session, input, out, 0);
    // Every call plays on in the same session, so the game carries over from one script to the
    // next. A text that does not parse fails the test by itself, which leaves a false result to
    // mean that a command was refused.
    auto run = [&](const std::string& text, ScriptError& error) {
        std::istringstream script(text);
        auto parsed = ParseScript(script, 7);
        EXPECT_TRUE(parsed.Ok());
        return parsed.Ok() && player.Run(*parsed, error);
    };
    // Gives the networks the same 180 frames as the queue test above, so an interstitial is ready
    // to display.
    for (int i = 0; i < 180; ++i)
        player.Step();
    InterstitialAdsManager::Instance()->DisplayInterstitial();

    ScriptError error;
    ASSERT_TRUE(run("state\n", error));
    // In its first two seconds the card has no live close button to click.
    EXPECT_FALSE(run("click CloseAd\n", error));
    EXPECT_NE(error.message.find("CloseAd"), std::string::npos) << error.message;
    ASSERT_TRUE(run("wait 120\nclick CloseAd\nwait 1\nstate\n", error)) << error.Text();
    const auto lines = Lines(out.str());
    // The refused click wrote nothing to the output, so only the two state commands count.
    ASSERT_EQ(lines.size(), 2u);
    const Json opened = *ParseJson(lines[0]);
    EXPECT_EQ(opened["ads"]["showing"]["kind"].text, "interstitial");
    EXPECT_EQ(opened["ads"]["showing"]["network"].text, "ADMOB");
    const Json closed = *ParseJson(lines[1]);
    ASSERT_TRUE(closed["ads"].Has("showing"));
    EXPECT_EQ(closed["ads"]["showing"].kind, Json::Kind::NUL);
    EXPECT_FALSE(run("click CloseAd\n", error)) << "nothing left to close";
}

}  // namespace
}  // namespace qv::testing
