// The back key asks before the app quits, and answers or closes whatever is
// open first instead of stacking a second question on it.
#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessInput.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/LocalGameServices.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "ui/AndroidBackButtonHandler.h"

namespace qv {
namespace {

// Drives the handler the way a player does: a press goes into the headless input and the next
// frame delivers it.
class BackKeyTest : public ::testing::Test {
protected:
    BackKeyTest() {
        engine.SetInputSource(&input);
        engine.CreateObject("BackButtonHandler").AddComponent<AndroidBackButtonHandler>();
        Frame();
    }
    // The engine holds a plain pointer to the input, and the input, declared after the engine, is
    // destroyed first. Detaching here keeps the engine from being torn down with a dangling
    // pointer.
    ~BackKeyTest() override { engine.SetInputSource(nullptr); }
    void Frame() { engine.Frame(1.0f / 60.0f); }
    void Back() {
        input.Back();
        Frame();
    }
    // Counts unanswered alerts only, so one still found in the scene after its answer is not taken
    // for an open question.
    int OpenAlerts() const {
        int open = 0;
        for (const Alert* alert : engine.FindObjectsOfType<Alert>())
            open += alert->Answered() ? 0 : 1;
        return open;
    }

    Engine engine;
    HeadlessInput input;
};

TEST_F(BackKeyTest, TheKeyAsksWithTheExitAlertAndNoGoesOn) {
    Back();
    const Alert* alert = alerts::Topmost(engine);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Exit Game");
    EXPECT_EQ(alert->message, "Are you sure you want to exit?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Yes", "No"}));
    // Answers are indices into the buttons: 0 is "Yes", 1 is "No". The child objects carry the
    // same index in their names, so AlertButton1 must have the emphasised colour.
    EXPECT_EQ(alert->emphasised, 1) << "the safe answer is the one to press";
    const auto* no = alert->Object().FindChild("AlertButton1")->GetComponent<SpriteRenderer>();
    const auto* yes = alert->Object().FindChild("AlertButton0")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(no->color, alerts::style.firstButton);
    EXPECT_EQ(yes->color, alerts::style.otherButton);
    alerts::Topmost(engine)->Answer(1);
    Frame();
    EXPECT_EQ(OpenAlerts(), 0);
    EXPECT_FALSE(engine.quitRequested);
}

TEST_F(BackKeyTest, YesQuits) {
    Back();
    alerts::Topmost(engine)->Answer(0);
    // No frame runs in between: the quit is requested while the answer is being handled.
    EXPECT_TRUE(engine.quitRequested);
}

TEST_F(BackKeyTest, EveryPressAfterAnAnswerAsksAnew) {
    for (int press = 0; press < 3; ++press) {
        Back();
        // Stops the test here if no alert opened, because the next line uses the topmost one
        // without checking it.
        ASSERT_EQ(OpenAlerts(), 1) << press;
        alerts::Topmost(engine)->Answer(1);
        Frame();
    }
    EXPECT_FALSE(engine.quitRequested);
}

// The alert takes the key (its second button, "No"): the press never stacks a second one.
TEST_F(BackKeyTest, APressWhileAnAlertIsOpenAnswersItInstead) {
    Back();
    ASSERT_EQ(OpenAlerts(), 1);
    Back();
    EXPECT_EQ(OpenAlerts(), 0);
    EXPECT_FALSE(engine.quitRequested);

    // The start value -1 is no button index, so 0 proves that the handler ran. An alert with a
    // single button gets that button as its answer to the key.
    int answered = -1;
    alerts::Show(engine, "Saved", "Your game is saved.", "OK")->OnComplete([&](int i) {
        answered = i;
    });
    Back();
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(OpenAlerts(), 0);
}

// The key closes a panel by pressing its continue button, not by removing the panel itself. The
// button's own action therefore runs exactly once, and that action takes the panel away.
TEST_F(BackKeyTest, APressWithAPanelOpenClosesThePanel) {
    GameObject& panel = engine.CreateObject("PauseWindow");
    panel.AddComponent<Canvas>();
    panel.AddComponent<InputBlocker>();
    int continued = 0;
    GameObject& button = engine.CreateObject("BtnContinue", &panel);
    button.AddComponent<Button>().Bind("Continue", [&] {
        ++continued;
        engine.Remove(panel);
    });
    // Lets the panel's new components start before the key arrives.
    Frame();
    Back();
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(OpenAlerts(), 0);
    // With the panel gone the next press asks again.
    Back();
    EXPECT_EQ(OpenAlerts(), 1);
}

// The leaderboard comes before the exit question: the press hides it and opens no alert.
TEST_F(BackKeyTest, APressWithTheLeaderboardOpenClosesIt) {
    LocalGameServices& services =
        engine.CreateObject("GameServices").AddComponent<LocalGameServices>();
    Frame();
    services.ShowLeaderboardUI();
    Frame();
    Back();
    EXPECT_FALSE(services.LeaderboardShown());
    EXPECT_EQ(OpenAlerts(), 0);
}

}  // namespace
}  // namespace qv
