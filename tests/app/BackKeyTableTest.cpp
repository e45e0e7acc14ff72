// The back key on every screen, with and without an alert, a panel, an
// advertisement and a saved game: it closes the alert, then a live ad, then
// the topmost panel, and only then asks with the exit alert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Alert.h"
#include "tests/app/ScreenStates.h"

namespace qv::testing {
namespace {

// Brings the game to a screen, presses the back key and compares the JSON state with a table. Each
// row holds a Screen, whose scripts already include the key press, and what should be left
// showing. Reach plays the Screen and returns the state as text, and one loop checks every row the
// same way, with a few extra checks picked by the row's name. A second test covers an alert that
// is raised while an ad is on screen.
const std::string MENU = "wait 120\n";
// The 40 frames after the key let a closing or opening layer settle before the state is read or
// the key is pressed again.
const std::string BACK = "key back\nwait 40\n";

struct BackCase {
    const char* name;
    Screen before;
    /// What shows after the key: the alert's title ("" none), the open panels, the ad's kind.
    std::string alert;
    // The panels are compared as a whole list, so a panel left open by mistake fails the row just
    // as a missing one does.
    std::vector<std::string> panels;
    std::string ad;
    std::string state;
};

std::vector<std::string> Texts(const Json& array) {
    std::vector<std::string> out;
    for (const Json& item : array.items)
        out.push_back(item.text);
    return out;
}

TEST(BackKeyTable, EachScreenClosesItsTopmostLayerAndOnlyThenAsksToExit) {
    // Where a row names ShowInterstitial, the script before it reaches play and the script after
    // it runs with the ad up. The ad's close goes live after 120 frames, so "wait 20" presses the
    // key too early and the ad stays, while "wait 150" presses it in time. In the exit alert row
    // the key is pressed twice: the first press opens the alert and the second closes it without
    // quitting.
    const std::vector<BackCase> cases{
        {"menu", {"", {}, "", MENU + BACK}, "Exit Game", {}, "", "Prepare"},
        {"menu, saved game", {"", {}, PLAYING, MENU + BACK}, "Exit Game", {}, "", "Prepare"},
        {"menu, settings",
         {"", {}, "", MENU + "click ShowSettingsUI\nwait 40\n" + BACK},
         "",
         {},
         "",
         "Prepare"},
        {"menu, audio window",
         {"", {}, "", MENU + "click ShowAudioWindow\nwait 40\n" + BACK},
         "",
         {},
         "",
         "Prepare"},
        {"menu, Vantile alert",
         {"", {}, "", MENU + "click ShowVantileConfirmation\nwait 20\n" + BACK},
         "",
         {},
         "",
         "Prepare"},
        {"menu, leaderboard",
         {"", {}, GAME_OVER, MENU + "click ShowLeaderboardUI\nwait 40\n" + BACK},
         "",
         {},
         "",
         "Prepare"},
        {"rewarded video",
         {"",
          {},
          "",
          MENU +
              "click ShowSettingsUI\nwait 40\nclick ShowAlertNoAdsConfirmation\nwait 20\n"
              "answer 0\nwait 60\n" +
              BACK},
         "",
         {"SettingsWindow"},
         "",
         "Prepare"},
        {"menu, exit alert", {"", {}, "", MENU + BACK + BACK}, "", {}, "", "Prepare"},
        {"settings, no-ads offer",
         {"",
          {},
          "",
          MENU + "click ShowSettingsUI\nwait 40\nclick ShowAlertNoAdsConfirmation\nwait 20\n" +
              BACK},
         "",
         {"SettingsWindow"},
         "",
         "Prepare"},
        {"play", {"", {}, "", PLAYING + BACK}, "Exit Game", {}, "", "Playing"},
        {"play, pause panel",
         {"", {}, "", PLAYING + "click HandlePauseButton\nwait 40\n" + BACK},
         "",
         {},
         "",
         "Playing"},
        {"play, interstitial before its close is live",
         {"", {}, "", PLAYING, ShowInterstitial, "wait 20\n" + BACK},
         "",
         {},
         "interstitial",
         "Playing"},
        {"play, interstitial with its close live",
         {"", {}, "", PLAYING, ShowInterstitial, "wait 150\n" + BACK},
         "",
         {},
         "",
         "Playing"},
        {"game over", {"", {}, "", GAME_OVER + BACK}, "Exit Game", {}, "", "GameOver"},
        {"game over, share panel",
         {"", {}, "", GAME_OVER + "click ShowShareUI\nwait 40\n" + BACK},
         "",
         {},
         "",
         "GameOver"},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = ParseJson(Reach(c.before, {540, 960}));
        // A state that cannot be parsed ends the whole test, so the rows after it are not tried.
        ASSERT_TRUE(state.has_value());
        const Json& alert = (*state)["alert"];
        // No alert is null in the state and "" in the table, so null is turned into "" before the
        // two are compared.
        EXPECT_EQ(alert.kind == Json::Kind::NUL ? "" : alert["title"].text, c.alert);
        if (!c.alert.empty()) {
            // The only alert that any row expects is the exit alert, so its two buttons can be
            // fixed here.
            EXPECT_EQ(Texts(alert["buttons"]), (std::vector<std::string>{"Yes", "No"}));
        }
        EXPECT_EQ(Texts((*state)["panels"]), c.panels);
        const Json& showing = (*state)["ads"]["showing"];
        EXPECT_EQ(showing.kind == Json::Kind::NUL ? "" : showing["kind"].text, c.ad);
        EXPECT_EQ((*state)["state"].text, c.state);
        EXPECT_FALSE((*state)["quit"].boolean);
        // In the Vantile row this tells a closed alert from an accepted one, since both would
        // leave no alert behind.
        EXPECT_TRUE((*state)["opened"].items.empty()) << "the key never answers yes";
        const auto buttons = Texts((*state)["buttons"]);
        // The name is a plain char pointer. Wrapping the literal in std::string compares the text
        // and not the addresses.
        if (c.name == std::string("menu, saved game")) {
            EXPECT_TRUE((*state)["saved"].boolean) << "the saved game still waits";
        }
        if (c.name == std::string("play, pause panel")) {
            EXPECT_FALSE((*state)["paused"].boolean);
        }
        if (c.name == std::string("game over, share panel")) {
            EXPECT_NE(std::find(buttons.begin(), buttons.end(), "HandlePlayButton"), buttons.end())
                << "the game-over display stands under the share panel";
        }
    }
}

// An alert asked for while a full-screen ad shows waits, unseen, for the ad to close.
TEST(BackKeyTable, AnAlertAskedForDuringAnAdOpensOnlyOnceTheAdHasClosed) {
    // The alert is asked for right after the ad, with no frame between them, and both runs below
    // start from this same call.
    const auto askDuringAd = [](GameSession& session) {
        ShowInterstitial(session);
        alerts::Show(session.engine, "Vantile", "Try it?", "Yes", "No");
    };
    const auto during =
        ParseJson(Reach({"", {}, "", PLAYING, askDuringAd, "wait 30\n"}, {540, 960}));
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ((*during)["ads"]["showing"]["kind"].text, "interstitial");
    EXPECT_EQ((*during)["alert"].kind, Json::Kind::NUL) << "not open behind the card";
    // With position 0, rfind matches only at the start of the text. It returns 0 for an op that
    // begins with "Answer" and something else for the rest.
    for (const Json& element : (*during)["layout"].items)
        EXPECT_NE(element["op"].text.rfind("Answer", 0), 0u) << "its buttons take no click";

    // After 150 frames the close is live, so the click is accepted, and the waiting alert has 5
    // frames to open.
    const auto after = ParseJson(
        Reach({"", {}, "", PLAYING, askDuringAd, "wait 150\nclick CloseAd\nwait 5\n"}, {540, 960}));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ((*after)["ads"]["showing"].kind, Json::Kind::NUL);
    EXPECT_EQ((*after)["alert"]["title"].text, "Vantile");
}

}  // namespace
}  // namespace qv::testing
