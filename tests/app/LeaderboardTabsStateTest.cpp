// The leaderboard display's states as the runner reaches them: without a score
// service no tabs at all; with one, the tab and the board's status in the state
// line, and on screen the text that only that state shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ScreenStates.h"

namespace qv::testing {
namespace {

bool Shows(const Json& state, const std::string& text) {
    for (const Json& box : state["textBoxes"].items) {
        if (box["text"].text.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(LeaderboardTabs, EachStateShowsWhatItSaysAndNoServiceMeansNoTabs) {
    for (const LeaderboardScreen& screen : LeaderboardScreens()) {
        SCOPED_TRACE(screen.screen.name);
        const auto state = ParseJson(Reach(screen.screen, Shape{540, 960}));
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ((*state)["leaderboardTab"].text, screen.tab);
        const bool service = !screen.screen.args.empty();
        EXPECT_EQ(Shows(*state, "Global") && Shows(*state, "Daily"), service);
        if (*screen.status != '\0') {
            const char* board = std::string(screen.tab) == "daily" ? "daily" : "all";
            EXPECT_EQ((*state)["boards"][board]["status"].text, screen.status);
        }
        EXPECT_TRUE(Shows(*state, screen.shows)) << "no text shows '" << screen.shows << "'";
    }
}

}  // namespace
}  // namespace qv::testing
