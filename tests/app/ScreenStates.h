#pragma once
// The screens of the game as the tests reach them: screen shapes, the scripts
// that lead to a screen, and a runner that plays them on the real scene and
// returns the state line there. Shared by the layout audit and the back key.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ads/InterstitialAdsManager.h"
#include "app/BoardReader.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/StateJson.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/ui/Toast.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {

struct Shape {
    int width;
    int height;
};

inline const Shape SHAPES[] = {{540, 960}, {1080, 2340}, {768, 1024}, {960, 540}};

// A board that ends the game at the next drop, after one scored clearing.
inline const std::string GAME_OVER =
    "play\nwait 40\n"
    "setup slot 4 BIG 0 NORMAL 0\nsetup holder SMALL 0\ndrop 4\nwait 120\n"
    "setup slot 0 BIG 6 NORMAL 0 SMALL 4\nsetup slot 1 BIG 5 NORMAL 5 SMALL 1\n"
    "setup slot 2 BIG 2 NORMAL 4 SMALL 1\nsetup slot 3 BIG 5 NORMAL 6 SMALL 2\n"
    "setup slot 4 BIG 1 NORMAL 2 SMALL 1\nsetup slot 5 BIG 5 NORMAL 3 SMALL 5\n"
    "setup slot 6 BIG 5 NORMAL 0 SMALL 0\nsetup slot 7 BIG 4 NORMAL 2 SMALL 2\n"
    "setup slot 8 BIG 5 NORMAL 6\nsetup holder SMALL 1\ndrop 8\nwait 150\n";
// The same full board with nothing scored first: the game ends below the best.
inline const std::string GAME_OVER_NO_BEST =
    "play\nwait 40\n"
    "setup slot 0 BIG 6 NORMAL 0 SMALL 4\nsetup slot 1 BIG 5 NORMAL 5 SMALL 1\n"
    "setup slot 2 BIG 2 NORMAL 4 SMALL 1\nsetup slot 3 BIG 5 NORMAL 6 SMALL 2\n"
    "setup slot 4 BIG 1 NORMAL 2 SMALL 1\nsetup slot 5 BIG 5 NORMAL 3 SMALL 5\n"
    "setup slot 6 BIG 5 NORMAL 0 SMALL 0\nsetup slot 7 BIG 4 NORMAL 2 SMALL 2\n"
    "setup slot 8 BIG 5 NORMAL 6\nsetup holder SMALL 1\ndrop 8\nwait 150\n";
// The same full board, on the day's game: the menu after it shows the streak.
inline const std::string DAILY_GAME_OVER =
    "click HandleDailyButton\n" + GAME_OVER.substr(GAME_OVER.find("wait 40\n"));
// A game under way with its first drop made, so the first-game hint has gone.
inline const std::string PLAYING = "play\nwait 40\nsetup holder SMALL 0\ndrop 4\nwait 90\n";
// Three sets placed: the banner has been asked for twice and shows.
inline const std::string BANNER = PLAYING +
                                  "setup holder SMALL 1\ndrop 0\nwait 90\n"
                                  "setup holder SMALL 2\ndrop 8\nwait 90\n";
inline const std::vector<std::string> NO_ADS{"--ads", "off"};

// The toasts the game shows, each over the screen it shows on.
inline std::function<void(GameSession&)> Toast(const std::string& text) {
    return [text](GameSession& session) { ShowToast(session.engine, text); };
}

inline void ShowInterstitial(GameSession&) {
    if (InterstitialAdsManager* ads = InterstitialAdsManager::Instance())
        ads->DisplayInterstitial();
}

// A score service's boards without the network, for the screens that show them:
// answers at once with the widest rows a board can hold, or fails, or never answers,
// or answers the first read and none after.
class CannedBoards : public BoardTransport {
public:
    enum class Mode { FULL, FAILS, SILENT, FULL_ONCE };
    explicit CannedBoards(Mode mode) : mode_(mode) {}
    void Read(const std::string&, OnlineBoard, const std::string&, int limit) override {
        if (mode_ == Mode::FULL_ONCE && reads_++ > 0) return;
        Answer answer;
        answer.ok = mode_ == Mode::FULL || mode_ == Mode::FULL_ONCE;
        for (int i = 1; answer.ok && i <= limit; ++i)
            answer.rows.push_back({i, "Player 8" + std::to_string(880 + i % 10), 9999999 - i});
        answer.playerRank = answer.ok ? 4 : 0;
        answer.playerBest = answer.ok ? 9999995 : 0;
        if (mode_ != Mode::SILENT) answer_ = answer;
    }
    std::optional<Answer> Take() override {
        std::optional<Answer> taken = std::move(answer_);
        answer_.reset();
        return taken;
    }

private:
    Mode mode_;
    int reads_ = 0;
    std::optional<Answer> answer_;
};

/// The call that puts canned boards in the running session's reader.
inline std::function<void(GameSession&)> Boards(CannedBoards::Mode mode) {
    return [mode](GameSession& session) {
        session.Boards().UseTransport(std::make_unique<CannedBoards>(mode));
    };
}
// A service is set (nobody listens there): the display has its tabs.
inline const std::vector<std::string> WITH_SERVICE{"--scores", "http://127.0.0.1:9"};
inline const std::string OPEN_LEADERBOARD = "click ShowLeaderboardUI\nwait 40\n";

struct Screen {
    const char* name;
    /// Extra options ("--ads=off" turns the networks off: no video, no banner).
    std::vector<std::string> args;
    /// Played in an earlier run on the same data folder (a saved game, a best).
    std::string before;
    std::string script;
    /// Then, for what no script command asks for, and the rest of the way.
    std::function<void(GameSession&)> call = nullptr;
    std::string after = "";
};

inline Result<std::vector<ScriptCommand>, ScriptError> Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseScript(in, 7);
}

// Runs the rows' scripts in one session and returns its last state line.
inline std::string Reach(const Screen& screen, Shape shape) {
    ScratchDir data;
    std::vector<std::string> args{"--headless", "--data-dir", data.Str(), "--size",
                                  std::to_string(shape.width) + "x" + std::to_string(shape.height)};
    args.insert(args.end(), screen.args.begin(), screen.args.end());
    std::string error;
    const auto options = ParseOptions(args, error);
    if (!options) {
        ADD_FAILURE() << "options rejected: " << error;
        return "";
    }
    auto play = [&](const std::vector<std::string>& parts,
                    const std::function<void(GameSession&)>& call) -> std::string {
        UIManager::firstLoad = true;
        GameSession session(*options, true);
        HeadlessInput input;
        session.engine.SetInputSource(&input);
        session.Boot();
        std::ostringstream out;
        ScriptPlayer player(session, input, out, 0);
        // As the runner does: the first frame starts every component before the script acts.
        player.Step();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i == 1 && call) call(session);
            auto commands = Parse(parts[i]);
            if (!commands.Ok()) {
                ADD_FAILURE() << "script: " << commands.Error().Text();
                return "";
            }
            ScriptError failure;
            if (!player.Run(*commands, failure)) {
                ADD_FAILURE() << "the script no longer reaches the screen: " << failure.Text();
                return "";
            }
        }
        return StateJson(session);
    };
    if (!screen.before.empty()) play({screen.before}, nullptr);
    return play({screen.script, screen.after}, screen.call);
}

// The leaderboard display's tab states, each with what it must show.
struct LeaderboardScreen {
    Screen screen;
    /// The state's "leaderboardTab", and its board's status (empty: not an online tab).
    const char* tab;
    const char* status;
    /// A text of the display that only this state shows.
    const char* shows;
};

inline const std::vector<LeaderboardScreen>& LeaderboardScreens() {
    static const std::vector<LeaderboardScreen> screens{
        {{"leaderboard without a service", {}, GAME_OVER, "wait 120\n" + OPEN_LEADERBOARD},
         "mine",
         "",
         "2026"},
        {{"leaderboard with tabs, mine", WITH_SERVICE, GAME_OVER, "wait 120\n" + OPEN_LEADERBOARD},
         "mine",
         "",
         "Global"},
        {{"leaderboard, global board", WITH_SERVICE, "", "wait 120\n",
          Boards(CannedBoards::Mode::FULL),
          OPEN_LEADERBOARD + "click LeaderboardGlobal\nwait 20\n"},
         "global",
         "ready",
         "\u00b7 #4 \u00b7 best 9999995"},
        {{"leaderboard, daily board loading", WITH_SERVICE, "", "wait 120\n",
          Boards(CannedBoards::Mode::SILENT),
          OPEN_LEADERBOARD + "click LeaderboardDaily\nwait 20\n"},
         "daily",
         "loading",
         "\u2026"},
        {{"leaderboard, global board offline", WITH_SERVICE, "", "wait 120\n",
          Boards(CannedBoards::Mode::FAILS),
          OPEN_LEADERBOARD + "click LeaderboardGlobal\nwait 20\n"},
         "global",
         "offline",
         "The score service did not answer"},
        {{"leaderboard, a board read again", WITH_SERVICE, "", "wait 120\n",
          Boards(CannedBoards::Mode::FULL_ONCE),
          OPEN_LEADERBOARD + "click LeaderboardGlobal\nwait 20\nclick LeaderboardMine\nwait 2\n"
                             "click LeaderboardGlobal\nwait 20\n"},
         "global",
         "loading",
         "Player 8881"},
        {{"leaderboard, a board shown, then offline", WITH_SERVICE, "", "wait 120\n",
          Boards(CannedBoards::Mode::FULL_ONCE),
          OPEN_LEADERBOARD + "click LeaderboardGlobal\nwait 20\nclick LeaderboardMine\nwait 2\n"
                             "click LeaderboardGlobal\nwait 400\n"},
         "global",
         "offline",
         "Offline: this board may be old"},
    };
    return screens;
}

}  // namespace qv::testing
