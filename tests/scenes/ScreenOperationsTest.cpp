// The screen manager's operations around the game: the review toggle, the
// share preview, the cross-promotion prompt, the leaderboard stand-in, the
// refills, the game-over best line, and the pause on focus loss.
#include <gtest/gtest.h>

#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Alert.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toast.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "services/SoundManager.h"
#include "tests/scenes/CoreFixture.h"
#include "ui/GameServicesAccess.h"
#include "ui/PauseController.h"
#include "ui/ScreenshotAccess.h"

namespace qv::testing {

// Stands in for the screenshot service. While shot is empty, Captured returns null, meaning there
// is no capture; otherwise it points into the optional, so the pointer holds only until shot is
// cleared or the fake goes away. Shares are merely counted.
class FakeScreenshots : public ScreenshotAccess {
public:
    std::optional<CapturedScreenshot> shot;
    int shares = 0;
    const CapturedScreenshot* Captured() const override { return shot ? &*shot : nullptr; }
    void ShareScreenshot() override { ++shares; }
};

// Helpers for the operations below. An empty or expired reference counts as not shown.
class ScreenOperations : public CoreFixture {
protected:
    bool Shown(const Ref<GameObject>& o) { return o && o->ActiveInHierarchy(); }
    bool Shown(const Ref<TextRenderer>& t) { return t && t->Object().ActiveInHierarchy(); }
    // Runs on until the game-over display is up: it comes about a second after the game ends, and
    // 70 frames leave a small margin over that.
    void EndGame() {
        FillBoard();
        Game().GenerateRings();
        Frames(70);
        ASSERT_TRUE(Shown(Screens().btnPlay));
    }
    // The addresses the current session was asked to open. Boot builds a new session, so the list
    // starts again with it.
    const std::vector<std::string>& Opened() { return session->RecordedUrls().opened; }
};

// A press of the change-ring button with no coin to spend says how one is earned.
TEST_F(ScreenOperations, ChangingTheSetWithoutACoinSaysHowACoinIsEarned) {
    PlayUntilFirstSet();
    Screens().HandleChangeRingButton();
    EXPECT_EQ(ToastText(session->engine), "") << "a coin was there to spend";
    // Adding the negative balance brings the count to zero whatever it was.
    CoinManager::Instance()->AddCoins(-CoinManager::Instance()->Coins());
    // Half a second, for the next set to come in after the first press discarded the old one.
    Frames(30);
    Screens().HandleChangeRingButton();
    EXPECT_EQ(ToastText(session->engine), "Clear 5 rings at once to earn a coin");
    EXPECT_EQ(CoinManager::Instance()->Coins(), 0);
}

TEST_F(ScreenOperations, TheReviewToggleHidesTheOverlayAndBringsItBack) {
    PlayUntilFirstSet();
    EndGame();
    UIManager& ui = Screens();
    // The overlay is up at the start, so the presses hide it, show it and hide it again.
    for (const bool shown : {false, true, false}) {
        ui.HandleReviewButton();
        EXPECT_EQ(Shown(ui.btnPlay), shown);
        EXPECT_EQ(Shown(ui.gameOverButtons), shown);
        EXPECT_EQ(Shown(ui.blackPanel), shown);
        EXPECT_EQ(Shown(ui.txtNoMoreMoves), shown);
        EXPECT_TRUE(Shown(ui.btnReview)) << "the toggle itself stays to be pressed again";
    }
    // The overlay is hidden after the third press. If this press still toggled, btnPlay would come
    // back and the check below would fail.
    UIManager::firstLoad = true;
    ui.HandleReviewButton();
    EXPECT_FALSE(Shown(ui.btnPlay)) << "before any screen manager started it does nothing";
    // The flag is static and not part of the session, so it is put back by hand.
    UIManager::firstLoad = false;
}

TEST_F(ScreenOperations, TheSharePreviewKeepsItsWidthAndTakesTheScreenshotsAspect) {
    FakeScreenshots screenshots;
    Screens().screenshots = &screenshots;
    GameObject& image = *Screens().sharedImage;
    auto& rect = *image.GetComponent<RectTransform>();

    Screens().ShowShareUI();
    EXPECT_FALSE(Shown(Screens().shareUI)) << "no capture, no panel";

    // The preview is 540 wide and the capture 1080, so the scale becomes 540 / 1080 = 0.5. The
    // rectangle takes the native size, and the width on screen stays 1080 * 0.5 = 540.
    rect.size = {540.0f, 960.0f};
    screenshots.shot = CapturedScreenshot{"shot", 1080, 1920};
    Screens().ShowShareUI();
    EXPECT_TRUE(Shown(Screens().shareUI));
    EXPECT_EQ(rect.size, (Vec2{1080.0f, 1920.0f})) << "native size of the sprite";
    EXPECT_FLOAT_EQ(image.LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(image.LocalScale().y, 0.5f);
    EXPECT_FLOAT_EQ(image.LocalScale().z, 0.5f);
    EXPECT_EQ(image.GetComponent<SpriteRenderer>()->texture, "shot");

    // The rectangle is now 1080 wide at scale 0.5. The width to keep is still 540; taking the
    // rectangle's width without its scale would give a scale of 1.
    Screens().ShowShareUI();
    EXPECT_FLOAT_EQ(image.LocalScale().x, 0.5f) << "the same screenshot again changes nothing";

    Screens().ShareScreenshot();
    EXPECT_FALSE(Shown(Screens().shareUI));
    EXPECT_EQ(screenshots.shares, 1);
}

TEST_F(ScreenOperations, OnlyTheFirstButtonOfThePromptOpensTheOtherGame) {
    const std::string listing = "https://play.google.com/store/apps/details?id=com.quorvel.vantile";
    struct Case {
        const char* name;
        int answer;  // -1: the back key
        bool opens;
    };
    for (const Case c :
         {Case{"download", 0, true}, Case{"no thanks", 1, false}, Case{"back key", -1, false}}) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so neither an open prompt nor a recorded address carries
        // over from the one before.
        Boot();
        Screens().ShowVantileConfirmation();
        Alert* alert = alerts::Topmost(engine());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title, "Vantile");
        EXPECT_EQ(alert->message, "Do you want to try your strategy and problem solving skills?");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Download Vantile", "No, Thanks"}));
        Frames(1);
        // Answer closes the prompt within the call, while the back key is input and is only
        // noticed when the next frame runs.
        if (c.answer >= 0) {
            alert->Answer(c.answer);
        } else {
            input.Back();
            Frames(1);
        }
        EXPECT_FALSE(alerts::AnyOpen(engine()));
        EXPECT_EQ(Opened(),
                  c.opens ? std::vector<std::string>{listing} : std::vector<std::string>{});
    }
}

/// Game services never signed in: a leaderboard press can only ask for the sign-in.
class UninitializedGameServices : public GameServicesAccess {
public:
    // Goes up with each request. IsInitialized stays false even after Initialize, so every press
    // meets the same state.
    int initializeRequests = 0;
    bool IsInitialized() const override { return false; }
    void Initialize() override { ++initializeRequests; }
    void ShowLeaderboardUI() override {}
};

TEST_F(ScreenOperations, ALeaderboardPressBeforeSignInOnlyAsksForIt) {
    UninitializedGameServices services;
    Screens().gameServices = &services;
    Screens().ShowLeaderboardUI();
    Screens().ShowLeaderboardUI();
    // One request per press: an earlier request does not hold back the next.
    EXPECT_EQ(services.initializeRequests, 2);
}

TEST_F(ScreenOperations, WatchingTheAdRefillsOnlyWithPremiumFeatures) {
    PlayUntilFirstSet();
    const int before = CoinManager::Instance()->Coins();
    Game().enablePremiumFeatures = false;
    Screens().WatchRewardedAd();
    EXPECT_EQ(CoinManager::Instance()->Coins(), before);
    Game().enablePremiumFeatures = true;
    // Puts the offer up first, so that the checks below see the refill swap it back for the change
    // button.
    Screens().ShowWatchAdButton();
    Screens().WatchRewardedAd();
    EXPECT_EQ(CoinManager::Instance()->Coins(), before + 5);
    EXPECT_TRUE(Shown(Screens().btnChangeRing));
    EXPECT_FALSE(Shown(Screens().btnWatchAd));
}

TEST_F(ScreenOperations, ARewardedCompletionPaysOncePerJoining) {
    // A local event takes the place of the real one, so the test decides when a completion is
    // raised.
    StaticEvent<> completed;
    UIManager* ui = &Screens();
    ui->rewardedRingSwaps = 4;
    ui->completeRewardedAd = completed.Join([ui] { ui->OnCompleteRewardedAd(); });
    const int before = CoinManager::Instance()->Coins();
    completed.Raise();
    // The first raise pays 4 coins and drops the connection, so this one finds no handler and the
    // total is 4, not 8.
    completed.Raise();
    EXPECT_EQ(CoinManager::Instance()->Coins(), before + 4);
    EXPECT_EQ(completed.HandlerCount(), 0u);
}

TEST_F(ScreenOperations, TheGameOverDisplayTellsANewBestFromAnOldOne) {
    struct Case {
        const char* name;
        int storedBest;
        int score;
        bool newBest;
    };
    // A new best has to be strictly higher: 9 against 5 counts, 9 against 9 does not.
    for (const Case c :
         {Case{"beaten", 5, 9, true}, Case{"tied", 9, 9, false}, Case{"short", 20, 9, false}}) {
        SCOPED_TRACE(c.name);
        BootWithStored([&c](KeyValueStore& store) { store.SetInt("HIGHSCORE", c.storedBest); });
        PlayUntilFirstSet();
        ScoreManager::Instance()->AddScore(c.score);
        EndGame();
        EXPECT_EQ(Screens().txtFinalScore->text, std::to_string(c.score));
        EXPECT_EQ(Shown(Screens().txtNewBest), c.newBest);
        EXPECT_EQ(Shown(Screens().txtFinalBest), !c.newBest);
        if (!c.newBest) {
            // Without a new best the line shows the stored value: "BEST 9" when tied and "BEST 20"
            // when short.
            EXPECT_EQ(Screens().txtFinalBest->text, "BEST " + std::to_string(c.storedBest));
        }
    }
}

TEST_F(ScreenOperations, LosingFocusInPlayOpensThePauseOnceAndWaitsForContinue) {
    PlayUntilFirstSet();
    SoundManager& sound = *SoundManager::Instance();
    input.Focus(false);
    Frames(1);
    EXPECT_TRUE(Game().isPaused);
    EXPECT_EQ(sound.MusicState(), PlayingState::Paused);
    // A second loss with no return in between, while the game is already paused, must not add
    // another panel.
    input.Focus(false);
    Frames(1);
    EXPECT_EQ(engine().FindObjectsOfType<PauseController>().size(), 1u) << "one panel";
    input.Focus(true);
    Frames(1);
    EXPECT_TRUE(Game().isPaused) << "coming back waits for the player";
    EXPECT_EQ(sound.MusicState(), PlayingState::Paused);
    // Called directly on the panel, so the game and the music resume without a frame in between.
    engine().FindObjectsOfType<PauseController>()[0]->Continue();
    EXPECT_FALSE(Game().isPaused);
    EXPECT_EQ(sound.MusicState(), PlayingState::Playing);
}

TEST_F(ScreenOperations, AMenuWithoutItsBestScoreObjectSaysSoOnceAndStillStarts) {
    // Set as at a program's start, so the check at the end can see the screen manager clear it.
    UIManager::firstLoad = true;
    GameSession bare(Options{}, true);
    bare.Boot();
    GameObject* best = bare.engine.Find("MMBestScore");
    ASSERT_NE(best, nullptr);
    // Renamed after Boot but before the first frame, so the lookup by name during the screen
    // manager's start finds nothing.
    best->name = "Renamed";
    // Stepped by hand, because the fixture's Frames drives only the fixture's own session.
    bare.Frame(1.0f / 60.0f);
    int lines = 0;
    for (const LogLine& line : bare.engine.log.Lines()) {
        // Only errors that name the missing object count; other log lines do not disturb the
        // result.
        if (line.level == LogLevel::ERROR && line.text.find("MMBestScore") != std::string::npos)
            ++lines;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(UIManager::firstLoad) << "the screen manager started all the same";
}

TEST_F(ScreenOperations, LosingFocusOnTheMenuOpensNothing) {
    // The same input as in the test of focus loss during play, but play was never pressed, so
    // there is no game to pause.
    input.Focus(false);
    Frames(1);
    EXPECT_TRUE(engine().FindObjectsOfType<PauseController>().empty());
    EXPECT_FALSE(Game().isPaused);
    EXPECT_EQ(SoundManager::Instance()->MusicState(), PlayingState::Stopped)
        << "the menu is silent";
}

}  // namespace qv::testing
