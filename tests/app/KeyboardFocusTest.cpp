// The keyboard reaches every button: Tab (and the arrows where no game is
// played under them) rings a button, Enter and Space press it, an alert opens
// with its safe answer ringed, and P opens and closes the pause panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

const std::vector<std::string> ARGS{"--headless", "--script", "-"};

// The name of the ringed button, or an empty text when the state has none.
std::string Focus(const Json& state) {
    return state["focus"].kind == Json::Kind::NUL ? "" : state["focus"].text;
}

// States 0 to 3 follow the ring through three tabs, state 4 is the settings panel that Enter
// opened, 5 and 6 are the arrow steps on it, and 7 comes after Space.
TEST(KeyboardFocus, TabRingsTheButtonsInReadingOrderAndEnterPressesTheRingedOne) {
    const RunResult run =
        RunInProcess(ARGS,
                     "wait 60\nstate\nkey tab\nstate\nkey tab\nstate\nkey tab\nstate\n"
                     "key enter\nwait 30\nstate\n"
                     "key down\nstate\nkey up\nstate\nkey space\nwait 40\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Focus(run.LineJson(0)), "") << "no ring before a key is used";
    EXPECT_EQ(Focus(run.LineJson(1)), "HandlePlayButtonOnPause");
    EXPECT_EQ(Focus(run.LineJson(2)), "HandleDailyButton");
    EXPECT_EQ(Focus(run.LineJson(3)), "ShowSettingsUI");
    const Json settings = run.LineJson(4);
    EXPECT_EQ(settings["panels"][0].text, "SettingsWindow");
    // On a panel the arrows walk its buttons, from the top.
    EXPECT_EQ(Focus(settings), "");
    EXPECT_EQ(Focus(run.LineJson(5)), "ToggleSound");
    EXPECT_EQ(Focus(run.LineJson(6)), "Close") << "up from the top wraps to the last";
    EXPECT_EQ(run.LineJson(7)["panels"].items.size(), 0u) << "Space pressed CLOSE";
}

// Back on the menu asks whether to leave the game. Enter follows with no arrow or tab before it,
// so the answer given is the one ringed on opening.
TEST(KeyboardFocus, AnAlertOpensWithItsSafeAnswerRingedAndEnterGivesIt) {
    const RunResult run =
        RunInProcess(ARGS, "wait 60\nkey back\nwait 2\nstate\nkey enter\nwait 2\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json asked = run.LineJson(0);
    EXPECT_EQ(asked["alert"]["title"].text, "Exit Game");
    EXPECT_EQ(Focus(asked), "Answer1") << "No, not Yes";
    const Json answered = run.LineJson(1);
    EXPECT_EQ(answered["alert"].kind, Json::Kind::NUL);
    // Had Enter given the other answer, the alert would be gone as well, so quit has to be checked
    // too.
    EXPECT_FALSE(answered["quit"].boolean);
}

// Enter drops the set when no button is ringed; here the tab before it moves the key to the pause
// button.
TEST(KeyboardFocus, InPlayARingedButtonTakesEnterInsteadOfTheBoardAndPTogglesThePause) {
    const RunResult run = RunInProcess(
        ARGS,
        "play\nwait 60\nkey tab\nstate\nkey enter\nwait 40\nstate\nkey p\nwait 30\nstate\n"
        "key p\nwait 30\nstate\nkey p\nwait 30\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string ringed = Focus(run.LineJson(0));
    // The Enter checks below mean something only if this button has the ring, so the test stops
    // here otherwise.
    ASSERT_EQ(ringed, "HandlePauseButton") << "the top button comes first";
    const Json pressed = run.LineJson(1);
    EXPECT_EQ(pressed["panels"][0].text, "PauseWindow");
    for (const Json& slot : pressed["slots"].items)
        EXPECT_TRUE(slot.items.empty()) << "Enter pressed the button, it dropped nothing";
    // Three presses of P give states 2, 3 and 4: closed, open, closed. The first closes a panel
    // that Enter had opened, so it does not matter how the pause began.
    EXPECT_EQ(run.LineJson(2)["panels"].items.size(), 0u) << "P closes the pause panel";
    EXPECT_FALSE(run.LineJson(2)["paused"].boolean);
    EXPECT_EQ(run.LineJson(3)["panels"][0].text, "PauseWindow") << "and opens it again";
    EXPECT_EQ(run.LineJson(4)["panels"].items.size(), 0u);
}

}  // namespace
}  // namespace qv::testing
