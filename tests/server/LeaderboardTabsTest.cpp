// The leaderboard display's Global and Daily tabs against a real redis-server
// and quorvel-scores: the boards the service holds and the player's place on
// them, once the player's own game has reached it; and a service that does
// not answer, shown as offline while the frames go on.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/BoardReader.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/ScoreSubmitter.h"
#include "app/StateJson.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/services/LocalGameServices.h"
#include "services/ScoreManager.h"
#include "tests/app/RunnerSupport.h"
#include "tests/server/PlayedGame.h"
#include "tests/server/ServiceProcesses.h"

namespace qv::testing {
namespace {

using nlohmann::json;

// Steps a whole game session by hand, with scripted clicks and frames, and compares the state it
// reports as JSON with what the score service answers over HTTP. GameOptions ties a session to a
// fixed seed and one service URL, Play feeds it script text, and State and TextsNamed turn the
// outcome into strings to compare. The fixture needs Redis up before the service, whose port is
// known only once it runs. The offline test uses no fixture, only URLs that refuse or stay silent.
// Both tests set UIManager::firstLoad before they build a session.
Options GameOptions(const std::string& url) {
    Options options;
    options.headless = true;
    options.seed = 5;
    options.seedGiven = true;
    options.scores = url;
    return options;
}

// Runs script lines on the session as the runner would; fails the test on a bad line.
void Play(GameSession& session, HeadlessInput& input, const std::string& script) {
    std::istringstream in(script);
    auto commands = ParseScript(in, 7);
    // A failed ASSERT leaves only Play, so the calling test goes on with its next line.
    ASSERT_TRUE(commands.Ok()) << commands.Error().Text();
    std::ostringstream out;
    ScriptPlayer player(session, input, out, 0);
    ScriptError failure;
    ASSERT_TRUE(player.Run(*commands, failure)) << failure.Text();
}

// The JSON is a snapshot, so callers take it again after each Play or Frame. Text that does not
// parse marks the test failed and gives an empty Json.
Json State(GameSession& session) {
    const auto state = ParseJson(StateJson(session));
    EXPECT_TRUE(state.has_value());
    return state.value_or(Json{});
}

// Keeps the order of the text boxes and any duplicates. Comparing with a one-element list
// therefore also proves that just one box has the name, and an empty list means that no box has
// it.
std::vector<std::string> TextsNamed(const Json& state, const std::string& name) {
    std::vector<std::string> texts;
    for (const Json& text : state["textBoxes"].items) {
        if (text["name"].text == name) texts.push_back(text["text"].text);
    }
    return texts;
}

class LeaderboardTabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // When an ASSERT fails here, the test body is skipped but TearDown still runs; stopping a
        // process that never started does nothing.
        ASSERT_TRUE(redis.Start(scratch.Path() / "redis"));
        ASSERT_TRUE(service.Start(scratch.Path(), redis.port)) << service.child.Err();
        url = "http://127.0.0.1:" + std::to_string(service.port);
    }
    void TearDown() override {
        service.Stop();
        redis.Stop();
    }
    // No answer gives a null json, and a body that does not parse gives a discarded one without an
    // exception. Neither is an object, which is what the caller checks.
    json Get(const std::string& path) {
        httplib::Client client("127.0.0.1", service.port);
        const auto answer = client.Get(path);
        return answer ? json::parse(answer->body, nullptr, false) : json();
    }
    ScratchDir scratch;
    RedisProcess redis;
    ServiceProcess service;
    std::string url;
};

TEST_F(LeaderboardTabsTest, TheTabsShowTheServicesBoardsAndThePlayersPlaceAfterAGame) {
    // Two other players are on the boards first, through the service's own door.
    httplib::Client client("127.0.0.1", service.port);
    client.set_read_timeout(20, 0);
    const char* others[] = {"othergamer01", "othergamer02"};
    for (int i = 0; i < 2; ++i) {
        // Seeds 21 and 22 give two games apart from the session's own seed 5. PlayOneGame ends its
        // session before it returns, so none is alive when the one below is built.
        const PlayedGame game = PlayOneGame(21 + static_cast<std::uint64_t>(i), true);
        ASSERT_TRUE(game.over);
        const auto answer = client.Post(
            "/v1/scores", SubmissionBody(others[i], game.record, game.score), "application/json");
        ASSERT_TRUE(answer && answer->status == 200) << (answer ? answer->body : "no answer");
    }

    UIManager::firstLoad = true;
    GameSession session(GameOptions(url), true);
    AutoPlayer autoplayer(session, 1);
    autoplayer.careless = true;
    session.engine.SetInputSource(&autoplayer);
    session.Boot();
    // The bound of 100000 frames, about 1667 seconds of game time, ends the loop if the game never
    // does; the ASSERT after it tells the two endings apart.
    for (int i = 0; i < 100000 && !autoplayer.Finished(); ++i)
        session.Frame(1.0f / 60.0f);
    ASSERT_TRUE(autoplayer.Finished());
    const int score = ScoreManager::Instance()->Score();
    HeadlessInput input;
    session.engine.SetInputSource(&input);
    Play(session, input, "wait 2\nwait service\n");
    ASSERT_EQ(session.Scores().Queued(), 0) << "the game reached the service";
    const int rank = session.Scores().LastRank();
    ASSERT_GT(rank, 0);

    session.GameServicesStandIn()->ShowLeaderboardUI();
    Play(session, input, "wait 2\n");
    Json state = State(session);
    EXPECT_EQ(state["leaderboardTab"].text, "mine") << "it opens on the player's own board";
    const std::vector<std::string> tabs{"Mine", "Global", "Daily"};
    std::vector<std::string> labels;
    // A missing label becomes an empty string, so the comparison fails instead of an index running
    // past the end.
    for (const char* op : {"LeaderboardMine", "LeaderboardGlobal", "LeaderboardDaily"})
        labels.push_back(TextsNamed(state, op).empty() ? "" : TextsNamed(state, op)[0]);
    EXPECT_EQ(labels, tabs);
    EXPECT_EQ(TextsNamed(state, "LeaderboardScore1"),
              std::vector<std::string>{std::to_string(score)});

    // A player shown as P with rank 2 and score 1200 gets "P · #2 · best 1200". The best equals
    // the score because this is the player's one game, and both boards got the same three games,
    // so one line serves both tabs.
    const std::string standing = session.Scores().DisplayName() + " \u00b7 #" +
                                 std::to_string(rank) + " \u00b7 best " + std::to_string(score);
    // The same board goes by different names: the tab called global is the board all, both in the
    // state and in the service's query.
    struct Tab {
        const char* click;
        const char* tab;
        const char* board;
    };
    for (const Tab& tab :
         {Tab{"LeaderboardGlobal", "global", "all"}, Tab{"LeaderboardDaily", "daily", "daily"}}) {
        SCOPED_TRACE(tab.tab);
        // No wait follows the click, so the state is read while the answer is still out; after a
        // wait the loading checks would find ready.
        Play(session, input, std::string("click ") + tab.click + "\n");
        state = State(session);
        EXPECT_EQ(state["leaderboardTab"].text, tab.tab);
        EXPECT_EQ(state["boards"][tab.board]["status"].text, "loading");
        EXPECT_EQ(TextsNamed(state, "LeaderboardLoading"), std::vector<std::string>{"\u2026"});

        Play(session, input, "wait service\n");
        state = State(session);
        EXPECT_EQ(state["boards"][tab.board]["status"].text, "ready");
        // What the display shows is what the service holds, row by row.
        const json board = Get(std::string("/v1/leaderboard?board=") + tab.board + "&limit=10");
        // Checked before the lookups below, since a const json that is not an object throws on a
        // key.
        ASSERT_TRUE(board.is_object());
        ASSERT_EQ(board["entries"].size(), 3u);
        std::vector<std::string> names;
        std::vector<std::string> scores;
        for (const json& entry : board["entries"]) {
            names.push_back(entry["name"].get<std::string>());
            scores.push_back(std::to_string(entry["score"].get<long long>()));
        }
        std::vector<std::string> shownNames;
        std::vector<std::string> shownScores;
        // Rows count from 1. A missing or doubled row changes the length of the list, so the
        // comparison catches it as well as a wrong text.
        for (int n = 1; n <= 3; ++n) {
            for (const std::string& t : TextsNamed(state, "LeaderboardName" + std::to_string(n)))
                shownNames.push_back(t);
            for (const std::string& t : TextsNamed(state, "LeaderboardScore" + std::to_string(n)))
                shownScores.push_back(t);
        }
        EXPECT_EQ(shownNames, names);
        EXPECT_EQ(shownScores, scores);
        EXPECT_EQ(state["boards"][tab.board]["rank"].Int(), rank);
        EXPECT_EQ(TextsNamed(state, "LeaderboardStanding"), std::vector<std::string>{standing});
    }

    Play(session, input, "click LeaderboardMine\nwait 2\n");
    state = State(session);
    EXPECT_EQ(state["leaderboardTab"].text, "mine");
    EXPECT_EQ(TextsNamed(state, "LeaderboardScore1"),
              std::vector<std::string>{std::to_string(score)});
    EXPECT_TRUE(TextsNamed(state, "LeaderboardStanding").empty());
    Play(session, input, "click Close\nwait 2\n");
    // Once closed, the display has no tab, and the state says null.
    EXPECT_EQ(State(session)["leaderboardTab"].kind, Json::Kind::NUL);
}

// A listener that takes connections and never says a word: the read hangs in its
// thread until its own timeout, long after the display has said so.
class SilentListener {
public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Port 0 lets the system pick a free one, and getsockname reads which. The kernel
        // completes connections into the backlog although nothing accepts them, so a client
        // connects and then waits. If a step fails, port stays -1.
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd_, 8) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~SilentListener() {
        if (fd_ >= 0) close(fd_);
    }
    int port = -1;

private:
    int fd_ = -1;
};

TEST(LeaderboardOffline, AServiceThatIsDownOrSilentShowsOfflineWhileTheFramesGoOn) {
    SilentListener silent;
    ASSERT_GT(silent.port, 0);
    struct Case {
        const char* name;
        std::string url;
        /// True when the read is still out as the display gives up on it.
        bool stillWaiting;
    };
    // FreePort closes its socket before it returns, so a connection to that port is refused.
    const Case cases[] = {
        {"nobody listens", "http://127.0.0.1:" + std::to_string(FreePort()), false},
        {"a listener that never answers", "http://127.0.0.1:" + std::to_string(silent.port), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIManager::firstLoad = true;
        GameSession session(GameOptions(c.url), true);
        HeadlessInput input;
        session.engine.SetInputSource(&input);
        session.Boot();
        Play(session, input,
             "wait 60\nclick ShowLeaderboardUI\nwait 20\nclick LeaderboardGlobal\n");
        // Frames at the headless pace, no real time given: were a frame to wait for the
        // network, this loop would stand still and the silent case would never get here.
        std::string status;
        bool waitingWhenShown = false;
        // The read timeout in 60ths of a second plus a second to spare: a timeout of 5 would give
        // 360 frames.
        const int limit = static_cast<int>(BoardReader::READ_TIMEOUT * 60.0) + 60;
        for (int i = 0; i < limit; ++i) {
            session.Frame(1.0f / 60.0f);
            // The refused connection's answer needs a moment of real time to come back.
            if (!c.stillWaiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            status = OnlineBoardStatusName(session.Boards().View(OnlineBoard::ALL).status);
            if (status == "offline") {
                // Taken in the same frame that first shows offline, since the read may end soon
                // after.
                waitingWhenShown = session.Boards().Busy();
                break;
            }
        }
        EXPECT_EQ(status, "offline");
        EXPECT_EQ(State(session)["boards"]["all"]["status"].text, "offline");
        if (c.stillWaiting) {
            EXPECT_TRUE(waitingWhenShown) << "the read was still out";
        }
        // One more frame lets the display draw from the new status before its texts are read.
        session.Frame(1.0f / 60.0f);
        const Json state = State(session);
        EXPECT_EQ(TextsNamed(state, "LeaderboardOffline"), std::vector<std::string>{"Offline"});
        EXPECT_EQ(TextsNamed(state, "LeaderboardOfflineNote"),
                  std::vector<std::string>{"The score service did not answer"});
        EXPECT_TRUE(TextsNamed(state, "LeaderboardLoading").empty());
        EXPECT_EQ(state["leaderboardTab"].text, "global");
    }
}

}  // namespace
}  // namespace qv::testing
