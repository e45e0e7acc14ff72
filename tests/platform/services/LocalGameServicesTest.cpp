// The local game services: a sign-in shortly after start, answers that come
// later, achievements that unlock once, and the leaderboard display.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/TextRenderer.h"
#include "platform/services/LocalGameServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace qv {
namespace {

// Runs the services as a component in a real engine and records toasts and sign-ins. Time moves
// only through Frames, so a test decides exactly when a delayed answer may arrive.
class LocalGameServicesTest : public ::testing::Test {
protected:
    LocalGameServicesTest() {
        services = &engine.CreateObject("GameServices").AddComponent<LocalGameServices>();
        // Dates come from the frame counter instead of the real clock, which makes the date on the
        // leaderboard predictable.
        services->clock = [this] { return "day " + std::to_string(engine.time.frameCount); };
        // Only this achievement has a title; another one shows its id in the toast.
        services->achievementTitles["ach_50"] = "Fifty Up";
        services->showToast = [this](const std::string& text) { toasts.push_back(text); };
        signIns = GameServices::UserAuthenticated.Join([this] { ++signInCount; });
    }
    // Steps of 1/60 second: 40 frames are about 0.67 seconds and 10 about 0.17.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0f / 60.0f);
    }
    // A missing object or component gives "(none)", which keeps it apart from a text that is
    // present but empty.
    std::string TextOf(const std::string& object) const {
        const GameObject* o = engine.Find(object);
        const TextRenderer* text = o ? o->GetComponent<TextRenderer>() : nullptr;
        return text ? text->text : "(none)";
    }

    Engine engine;
    LocalGameServices* services;
    std::vector<std::string> toasts;
    int signInCount = 0;
    Connection signIns;
};

TEST_F(LocalGameServicesTest, ThePlayerIsSignedInShortlyAfterStart) {
    Frames(1);
    EXPECT_FALSE(services->SignedIn());
    EXPECT_EQ(signInCount, 0);
    // Asking again while the sign-in is on its way does not sign in twice.
    services->Authenticate();
    Frames(40);
    EXPECT_TRUE(services->SignedIn());
    // A call after the sign-in has finished must not raise the event again either, so the count
    // stays at 1.
    services->Authenticate();
    Frames(40);
    EXPECT_EQ(signInCount, 1);
}

TEST_F(LocalGameServicesTest, TheScoreLoadAnswersLaterWithTheBestReported) {
    Frames(1);
    services->ReportScore(30, "Score");
    services->ReportScore(75, "Score");
    // A higher score on another board, which must not leak into the answer for "Score".
    services->ReportScore(500, "Other");
    std::vector<std::pair<std::string, std::optional<std::int64_t>>> answers;
    auto note = [&](const std::string& name, std::optional<std::int64_t> score) {
        answers.emplace_back(name, score);
    };
    services->LoadPlayerScore("Score", note);
    services->LoadPlayerScore("Empty", note);
    // The callback must not run inside the call itself; the answers come with later frames, in the
    // order they were asked for.
    EXPECT_TRUE(answers.empty());
    Frames(10);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(std::string("Score"), std::optional<std::int64_t>(75)));
    // A board without scores answers with an empty optional, not with zero.
    EXPECT_EQ(answers[1], std::make_pair(std::string("Empty"), std::optional<std::int64_t>()));
}

TEST_F(LocalGameServicesTest, AnAchievementUnlocksOnceWithItsTitleInAToast) {
    Frames(1);
    services->UnlockAchievement("ach_50");
    services->UnlockAchievement("ach_50");
    services->UnlockAchievement("ach_other");
    // No frame runs between the calls and these checks: unlocking and its toast take effect at
    // once.
    EXPECT_EQ(services->Tables().Achievements(), (std::vector<std::string>{"ach_50", "ach_other"}));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Achievement unlocked: Fifty Up",
                                                "Achievement unlocked: ach_other"}));
}

TEST_F(LocalGameServicesTest, TheDisplayShowsTheTopTenBestFirstAndCloses) {
    Frames(1);
    // Twelve scores in mixed order, so the display must both sort and cut: 2 and 1 fall off the
    // end. A frame after each report gives each score its own date.
    for (int score : {5, 60, 12, 90, 33, 7, 41, 18, 25, 2, 70, 1}) {
        services->ReportScore(score, "Score");
        Frames(1);
    }
    services->ShowLeaderboardUI();
    EXPECT_TRUE(services->LeaderboardShown());
    const std::vector<std::string> expected{"90", "70", "60", "41", "33",
                                            "25", "18", "12", "7",  "5"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(TextOf("LeaderboardScore" + std::to_string(i + 1)), expected[i]) << i;
    }
    EXPECT_EQ(engine.Find("LeaderboardScore11"), nullptr);
    // 90 was the fourth report, made after the fourth frame.
    EXPECT_EQ(TextOf("LeaderboardDate1"), "day 4");
    const Color best = engine.Find("LeaderboardScore1")->GetComponent<TextRenderer>()->color;
    const Color next = engine.Find("LeaderboardScore2")->GetComponent<TextRenderer>()->color;
    // The first row stands out from the next by its colour.
    EXPECT_NE(best, next);

    Button* close = engine.Find("LeaderboardClose")->GetComponent<Button>();
    ASSERT_NE(close, nullptr);
    close->onClick();
    // The flag changes as soon as the button is clicked, while the overlay object is looked for
    // only after another frame.
    EXPECT_FALSE(services->LeaderboardShown());
    Frames(1);
    EXPECT_EQ(engine.Find("LeaderboardOverlay"), nullptr);
}

// Compares the buttons that can be reached with the display open and after it is closed. The play
// button on its own canvas must be blocked in between and come back afterwards.
TEST_F(LocalGameServicesTest, WhileTheDisplayStandsOnlyItsCloseButtonTakesClicks) {
    GameObject& screens = engine.CreateObject("Screens");
    screens.AddComponent<Canvas>();
    engine.CreateObject("BtnPlay", &screens).AddComponent<Button>().Bind("HandlePlayButton", [] {});
    Frames(1);
    services->ShowLeaderboardUI();
    std::vector<std::string> reachable;
    for (const Button* button : ButtonInput::ReachableButtons(engine))
        reachable.push_back(button->operation);
    EXPECT_EQ(reachable, std::vector<std::string>{"Close"});
    services->HideLeaderboardUI();
    // Gives the engine a frame to finish removing the display before the buttons are collected
    // again.
    Frames(1);
    reachable.clear();
    for (const Button* button : ButtonInput::ReachableButtons(engine))
        reachable.push_back(button->operation);
    EXPECT_EQ(reachable, std::vector<std::string>{"HandlePlayButton"});
}

TEST_F(LocalGameServicesTest, AnEmptyLeaderboardSaysSo) {
    Frames(1);
    services->ShowLeaderboardUI();
    EXPECT_EQ(TextOf("LeaderboardEmpty"), "No scores yet");
    // Showing it again replaces the display rather than stacking a second.
    services->ShowLeaderboardUI();
    // After this frame a replaced overlay must be gone, so counting root objects by name finds
    // only the second one.
    Frames(1);
    int overlays = 0;
    for (const GameObject* root : engine.Roots())
        overlays += root->name == "LeaderboardOverlay" ? 1 : 0;
    EXPECT_EQ(overlays, 1);
}

}  // namespace
}  // namespace qv
